#include "update/update_manifest.h"

#include "text/code_page.h"
#include "text/text_between.h"

namespace {

// A field's value runs from just after its label to the first marker after
// it; every label is searched from the start, so the order does not matter.
Text ManifestField(const Text& manifestText, std::string_view label) {
  static const Text marker = Gbk("【morvy】");
  return Text_Between(manifestText, Gbk(label), marker);
}

}  // namespace

UpdateManifest Update_ReadManifest(const Text& manifestText) {
  return {ManifestField(manifestText, "[文件版本]："), ManifestField(manifestText, "[文件名称]："),
          ManifestField(manifestText, "[文件大小]："), ManifestField(manifestText, "[文件MD5]："),
          ManifestField(manifestText, "[下载地址]："), ManifestField(manifestText, "[更新说明]：")};
}
