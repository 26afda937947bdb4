#include "update/update_check.h"

#include "text/code_page.h"
#include "text/text_between.h"
#include "ui/maker_site.h"
#include "ui/window_runtime.h"

namespace {

// The fields of the maker's manifest. A field that the manifest lacks is
// empty; each check reads a fresh manifest, so nothing is left over from the
// last one.
struct UpdateManifest {
  Text version;
  Text fileName;
  Text fileSize;
  Text fileMd5;
  Text downloadAddress;
  Text notes;
};

// A field's value runs from just after its label to the first marker after
// it; every label is searched from the start, so the order does not matter.
Text ManifestField(const Text& manifestText, std::string_view label) {
  static const Text marker = Gbk("【morvy】");
  return Text_Between(manifestText, Gbk(label), marker);
}

UpdateManifest ReadManifest(const Text& manifestText) {
  return {ManifestField(manifestText, "[文件版本]："), ManifestField(manifestText, "[文件名称]："),
          ManifestField(manifestText, "[文件大小]："), ManifestField(manifestText, "[文件MD5]："),
          ManifestField(manifestText, "[下载地址]："), ManifestField(manifestText, "[更新说明]：")};
}

Text QuestionText(const UpdateManifest& manifest) {
  return Gbk("【友情提醒】：本软件有最新新版本，请前往下载！\r\n\r\n文件名称：") +
         manifest.fileName + Gbk("\r\n文件版本：") + manifest.version + Gbk("\r\n文件大小：") +
         manifest.fileSize + Gbk("\r\n文件MD5：") + manifest.fileMd5 +
         Gbk("\r\n\r\n最新版本特性：\r\n") + manifest.notes;
}

}  // namespace

void Update_Check() {
  const UpdateManifest manifest = ReadManifest(Ui_FetchPage(MakerSiteBase() + "/api/kuaidi.txt"));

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
