#include <gtest/gtest.h>

#include "engine/device/Sha256.h"
#include "sdk/core/Base64.h"
#include "sdk/core/Gzip.h"

namespace {

struct Base64Vector {
  std::string bytes, text;
};

TEST(Base64Test, EncodesAndDecodesTheStandardVectors) {
  const Base64Vector vectors[] = {{"", ""},
                                  {"f", "Zg=="},
                                  {"fo", "Zm8="},
                                  {"foo", "Zm9v"},
                                  {"foob", "Zm9vYg=="},
                                  {"fooba", "Zm9vYmE="},
                                  {"foobar", "Zm9vYmFy"},
                                  {std::string("\xff\xfe\x00", 3), "//4A"}};
  for (const auto& v : vectors) {
    EXPECT_EQ(sdk::Base64::Encode(v.bytes), v.text) << v.text;
    EXPECT_EQ(sdk::Base64::Decode(v.text), v.bytes) << v.text;
  }
}

TEST(Base64Test, RefusesTextThatIsNotPaddedStandardBase64) {
  for (const char* text : {"Zg=", "Zm9", "Zm-v", "Z===", "Zg==Zg==", "Zm9v\n"})
    EXPECT_FALSE(sdk::Base64::Decode(text).has_value()) << text;
}

TEST(Base64Test, SignsTheEmptyArrayWithTheSandboxSecretAsTheCollectorExpects) {
  const auto digest = engine::Sha256::Hmac("16813a12f718bc5c620f56944e1abc3ea13ccbac", "[]");
  EXPECT_EQ(sdk::Base64::Encode(
                std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size())),
            "BvRPkIqao98oRNnPIsPRbAL/pkdCDlrBkbmv8OHAFoE=");
}

TEST(GzipTest, RoundTripsAndWritesAGzipMember) {
  std::string text;
  for (int i = 0; i < 5000; ++i)
    text += "event " + std::to_string(i) + "\n";
  const std::string packed = sdk::Gzip::Compress(text);
  ASSERT_GE(packed.size(), 18u);
  EXPECT_EQ(uint8_t(packed[0]), 0x1f);
  EXPECT_EQ(uint8_t(packed[1]), 0x8b);
  EXPECT_LT(packed.size(), text.size() / 4);
  EXPECT_EQ(sdk::Gzip::Decompress(packed, text.size()), text);
  EXPECT_EQ(sdk::Gzip::Decompress(sdk::Gzip::Compress(""), 0), "");
}

TEST(GzipTest, RefusesTruncatedCorruptOrOversizedBodies) {
  const std::string packed = sdk::Gzip::Compress(std::string(100000, 'a'));
  EXPECT_FALSE(sdk::Gzip::Decompress(packed.substr(0, packed.size() - 4), 1 << 20));
  EXPECT_FALSE(sdk::Gzip::Decompress("not gzip at all", 1 << 20));
  EXPECT_FALSE(sdk::Gzip::Decompress(packed, 99999));  // inflates past the cap
  EXPECT_FALSE(sdk::Gzip::Decompress(packed + "x", 1 << 20));
  EXPECT_TRUE(sdk::Gzip::Decompress(packed, 100000));
}

}  // namespace
