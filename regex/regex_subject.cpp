#include "regex/regex_subject.h"

#include <algorithm>

#include "text/code_page.h"

void RegexSubject::Assign(std::string_view gbk) {
  units_ = Code_GbkToUtf16(gbk.substr(0, std::min(gbk.size(), gbk.find('\0'))));
  gbk_.clear();
  gbkBuilt_ = false;
}

Text RegexSubject::Slice(int begin, int end) const {
  if (begin < 0 || end < begin || static_cast<size_t>(end) > units_.size()) return {};
  return Code_Utf16ToGbk(Units().substr(begin, end - begin));
}

const Text& RegexSubject::Gbk() const {
  if (!gbkBuilt_) {
    gbk_ = Code_Utf16ToGbk(units_);
    gbkBuilt_ = true;
  }
  return gbk_;
}
