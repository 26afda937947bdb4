#include "couriers/tracking_number.h"

#include "couriers/folded_text.h"
#include "text/utf8.h"

std::string TrackingNumber_Normalize(std::string_view typed) {
  std::u16string kept;
  for (char16_t unit : Fold_Text(typed)) {
    if (unit == u' ' || unit == u'-' || unit == u'\t' || unit == u'\r' || unit == u'\n') continue;
    if (unit >= u'a' && unit <= u'z') unit = static_cast<char16_t>(unit - (u'a' - u'A'));
    kept.push_back(unit);
  }
  std::string number;
  Utf8_AppendFromUtf16(kept, number);
  return number;
}
