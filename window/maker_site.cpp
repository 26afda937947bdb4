#include "window/maker_site.h"

#include "text/code_page.h"
#include "window/window_settings.h"

Text MakerSiteName() {
  static const Text name = Gbk("Morvy网");
  return name;
}

Text MakerSiteBase() { return Window_Settings().makerSiteBase; }
