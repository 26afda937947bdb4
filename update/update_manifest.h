#pragma once
// The maker's update manifest (MakerSiteBase + "/api/kuaidi.txt"): a code
// page 936 text whose fields each run from a label such as "[文件版本]：" to
// the next "【morvy】" marker.

#include "text/text_primitives.h"

// The fields of one manifest, code page 936. A field that the manifest lacks
// is empty.
struct UpdateManifest {
  Text version;
  Text fileName;
  Text fileSize;
  Text fileMd5;
  Text downloadAddress;
  Text notes;
};

UpdateManifest Update_ReadManifest(const Text& manifestText);

// The version a manifest's is compared with.
inline constexpr const char* UpdateOwnVersion = "1.0";
