#pragma once
// The subject of a search in both of its forms: the UTF-16 units that the
// engine reads, made from the code page 936 text by Code_GbkToUtf16, and the
// way back from a span of units to code page 936 text.

#include <string>
#include <string_view>

#include "text/text_primitives.h"

class RegexSubject {
 public:
  // The text is read up to its first zero byte, as a zero-terminated text is.
  void Assign(std::string_view gbk);

  std::u16string_view Units() const { return units_; }

  // The units [begin, end) as code page 936 text; empty when out of range.
  Text Slice(int begin, int end) const;
  // The whole subject as code page 936 text, as converted back from the units.
  const Text& Gbk() const;

 private:
  // Code_GbkToUtf16 makes no zero unit of a byte other than zero, so these
  // hold none: a span converts back alike whether or not the conversion
  // stops at a zero unit (Code_WideToGbk) or goes through it (Code_Utf16ToGbk).
  std::u16string units_;
  mutable Text gbk_;
  mutable bool gbkBuilt_ = false;
};
