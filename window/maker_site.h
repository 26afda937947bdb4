#pragma once
// The maker's web site: its name as shown to users and its base address, as
// the window's settings give it (window/window_settings.h).

#include "text/text_primitives.h"

// "Morvy网" in code page 936.
Text MakerSiteName();
// Plain http, the host, no trailing slash.
Text MakerSiteBase();
