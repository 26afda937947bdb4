#include "window/update_check.h"

#include "text/code_page.h"
#include "update/update_manifest.h"
#include "window/maker_site.h"
#include "window/window_runtime.h"

namespace {

Text QuestionText(const UpdateManifest& manifest) {
  return Gbk("【友情提醒】：本软件有最新新版本，请前往下载！\r\n\r\n文件名称：") +
         manifest.fileName + Gbk("\r\n文件版本：") + manifest.version + Gbk("\r\n文件大小：") +
         manifest.fileSize + Gbk("\r\n文件MD5：") + manifest.fileMd5 +
         Gbk("\r\n\r\n最新版本特性：\r\n") + manifest.notes;
}

}  // namespace

void Update_Check() {
  // Each check reads a fresh manifest, so nothing is left over from the last one.
  const UpdateManifest manifest =
      Update_ReadManifest(Ui_FetchPage(MakerSiteBase() + "/api/kuaidi.txt"));

  if (manifest.version.empty()) {
    Ui_MessageBox(Gbk("检查更新失败，可能是端口发生故障！请稍后再试~或将问题反馈到官网！"));
    Ui_OpenUrl(MakerSiteBase() + "/kuaidi-chaxun.html?api_error");
    return;
  }
  if (manifest.version != UpdateOwnVersion) {
    // Timer ticks go on while the question is open; the address is this
    // check's own, so Yes opens what the manifest named.
    if (Ui_MessageBox(QuestionText(manifest), MessageButtons::YesNo, Gbk("问题")) ==
        MessageAnswer::Yes) {
      Ui_OpenUrl(manifest.downloadAddress);
    }
    return;
  }
  Ui_MessageBox(Gbk("恭喜您，您使用的版本为最新版本！"));
}
