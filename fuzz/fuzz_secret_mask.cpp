// The masking of secrets on an arbitrary key and text: it ends, the text
// grows by at most the mask for each of its bytes, and no form of a key
// without "*" (which the mask itself is made of) is left in a UTF-8 text.
#include <array>
#include <cstdlib>

#include "fuzz/fuzz_input.h"
#include "query/secret_mask.h"
#include "query/track_service.h"

namespace {

void Expect(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const std::string key = input.Text();
  const std::string text = input.Text();
  const SecretMask mask(std::array{key});

  std::string utf8 = text;
  mask.MaskUtf8(utf8);
  Expect(utf8.size() <= 3 * text.size());
  std::string gbk = text;
  mask.MaskGbk(gbk);
  Expect(gbk.size() <= 3 * text.size());
  if (key.empty()) Expect(utf8 == text && gbk == text);
  if (!key.empty() && key.find('*') == std::string::npos) {
    Expect(utf8.find(key) == std::string::npos);
    Expect(utf8.find(Query_PercentEncode(key)) == std::string::npos);
  }
  return 0;
}
