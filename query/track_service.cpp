#include "query/track_service.h"

namespace {
bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}
}  // namespace

std::string Query_PercentEncode(std::string_view text) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(text.size());
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    if (IsUnreserved(c)) {
      encoded += ch;
    } else {
      encoded += '%';
      encoded += Hex[c >> 4];
      encoded += Hex[c & 0x0F];
    }
  }
  return encoded;
}

std::string Query_DetectionAddress(std::string_view base, std::string_view number) {
  return std::string(base) + "/autonumber/autoComNum?text=" + Query_PercentEncode(number);
}

std::string Query_TraceAddress(std::string_view base, std::string_view companyCode,
                        std::string_view number) {
  // The company code comes from a reply, so it is encoded like the number: a
  // real code ("yuantong") is unchanged, while "&", "#" or a line break in a
  // hostile reply cannot add parameters or cut the address. The tail is constant.
  return std::string(base) + "/query?type=" + Query_PercentEncode(companyCode) + "&postid=" +
         Query_PercentEncode(number) + "&id=1&valicode=&temp=0.8770382014516336";
}
