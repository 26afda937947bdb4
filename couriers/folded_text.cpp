#include "couriers/folded_text.h"

#include "text/utf8.h"

namespace {

char16_t FoldUnit(char16_t unit) {
  if (unit >= 0xFF01 && unit <= 0xFF5E) return static_cast<char16_t>(unit - 0xFEE0);
  if (unit == 0x3000 || unit == 0x00A0) return u' ';
  if ((unit >= 0x2010 && unit <= 0x2015) || unit == 0x2212 || unit == 0xFE58 || unit == 0xFE63)
    return u'-';
  return unit;
}

bool IsSpace(char16_t unit) {
  return unit == u' ' || unit == u'\t' || unit == u'\n' || unit == u'\r' || unit == u'\f' ||
         unit == u'\v';
}

}  // namespace

std::u16string Fold_Text(std::string_view utf8) {
  std::u16string units;
  Utf8_AppendUtf16(utf8, units);
  for (char16_t& unit : units) unit = FoldUnit(unit);
  return units;
}

std::string Fold_Ascii(std::u16string_view units) {
  std::string ascii;
  ascii.reserve(units.size());
  for (char16_t unit : units) {
    if (unit < 0x80) ascii.push_back(static_cast<char>(unit));
  }
  return ascii;
}

std::string Fold_Key(std::string_view utf8) {
  std::u16string units = Fold_Text(utf8);
  size_t begin = 0, end = units.size();
  while (begin < end && IsSpace(units[begin])) ++begin;
  while (end > begin && IsSpace(units[end - 1])) --end;
  std::u16string_view kept(units.data() + begin, end - begin);
  std::u16string lowered(kept);
  for (char16_t& unit : lowered) {
    if (unit >= u'A' && unit <= u'Z') unit = static_cast<char16_t>(unit + (u'a' - u'A'));
  }
  std::string key;
  Utf8_AppendFromUtf16(lowered, key);
  return key;
}
