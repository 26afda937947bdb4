#include "couriers/tracking_number.h"

#include <gtest/gtest.h>

namespace {

TEST(TrackingNumber, NormalisesWhatUsersTypeOrPaste) {
  const struct {
    const char* name;
    const char* typed;
    const char* expected;
  } cases[] = {
      {"as is", "SF1385628716739", "SF1385628716739"},
      {"lower case and groups", "sf 1385-6287 1673 9", "SF1385628716739"},
      {"full-width", "ＹＴ８９６２６４６７８５３８９", "YT8962646785389"},
      {"ideographic space and a full-width hyphen", "ＪＤ　Ｘ０２４４０７２６１７００－", "JDX024407261700"},
      {"line breaks around", "\r\n773277027280336\n", "773277027280336"},
      {"Chinese kept", "单号YT1", "单号YT1"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TrackingNumber_Normalize(c.typed), c.expected) << c.name;
}

}  // namespace
