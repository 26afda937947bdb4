// Masking a secret: every form a service may say it back in, once per
// occurrence, in UTF-8 and in code page 936 alike.
#include <gtest/gtest.h>

#include <array>

#include "query/secret_mask.h"
#include "text/code_page.h"

namespace {

struct Row {
  const char* name;
  std::string secret;
  std::string text;
  std::string masked;
};

TEST(SecretMask, EveryOccurrenceOfEveryFormBecomesTheMaskOnce) {
  const Row rows[] = {
      {"as given", "密钥SeCrEt42", "key 密钥SeCrEt42 无效", "key *** 无效"},
      {"percent-encoded", "密钥SeCrEt42", "key=%E5%AF%86%E9%92%A5SeCrEt42&", "key=***&"},
      {"percent-encoded, lower-case hex", "密钥SeCrEt42", "%e5%af%86%e9%92%a5SeCrEt42", "***"},
      {"back to back and overlapping", "aba", "ababa aba", "***ba ***"},
      {"a key of the mask's own character", "*", "a*b**", "a***b******"},
      {"a key that is the mask", "***", "x***y", "x***y"},
      {"an empty key", "", "anything", "anything"},
      {"other letter case is another text", "SeCrEt", "secret", "secret"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string text = row.text;
    SecretMask(std::array{row.secret}).MaskUtf8(text);
    EXPECT_EQ(text, row.masked);
  }
}

TEST(SecretMask, CodePage936IsMaskedAtCharacterStartsOnly) {
  const Row rows[] = {
      {"the key's 936 bytes", "密钥SeCrEt42", Gbk("签收 密钥SeCrEt42"), Gbk("签收 ***")},
      // 丂 is 81 40 in code page 936: its second byte is "@", which is no
      // character of its own.
      {"a trail byte that reads as the key", "@x", Gbk("丂x @x"), Gbk("丂x ***")},
      {"percent-encoded", "密钥", "k=%E5%AF%86%E9%92%A5", "k=***"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string text = row.text;
    SecretMask(std::array{row.secret}).MaskGbk(text);
    EXPECT_EQ(text, row.masked);
  }
}

}  // namespace
