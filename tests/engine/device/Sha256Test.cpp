/*
 * Checks SHA-256 and HMAC-SHA-256 results against fixed digests written as lowercase hex. The
 * digest table pins one-shot hashing, and the piecewise test then uses one-shot hashing as its
 * reference. So the piecewise test proves agreement between the two routes, while correctness
 * rests on the table.
 */
#include "engine/device/Sha256.h"

#include <gtest/gtest.h>

namespace {

using engine::Sha256;

struct Vector {
  std::string input;
  const char* digest;
};

TEST(Sha256Test, MatchesPublishedDigests) {
  // Padding adds one marker byte and an 8-byte length. 55 bytes therefore fill one 64-byte block
  // exactly (55 + 1 + 8), while 56 spill into a second.
  const Vector vectors[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      // Lengths around the padding boundary.
      {std::string(55, 'x'), "d5e285683cd4efc02d021a5c62014694958901005d6f71e89e0989fac77e4072"},
      {std::string(56, 'x'), "04c26261370ee7541549d16dee320c723e3fd14671e66a099afe0a377c16888e"},
      {std::string(64, 'x'), "7ce100971f64e7001e8fe5a51973ecdfe1ced42befe7ee8d5fd6219506b5393c"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& v : vectors)
    EXPECT_EQ(Sha256::Hex(Sha256::Hash(v.input)), v.digest) << "length " << v.input.size();
}

TEST(Sha256Test, PiecewiseUpdatesGiveTheSameDigest) {
  const std::string text(200, 'q');
  Sha256 sha;
  // 7 does not divide 64, so pieces straddle blocks: the tenth covers bytes 63 to 69. substr
  // clamps the last piece to 4 bytes.
  for (size_t i = 0; i < text.size(); i += 7)
    sha.Update(std::string_view(text).substr(i, 7));
  EXPECT_EQ(sha.Finish(), Sha256::Hash(text));
}

TEST(Sha256Test, HmacMatchesRfc4231) {
  EXPECT_EQ(Sha256::Hex(Sha256::Hmac("Jefe", "what do ya want for nothing?")),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  EXPECT_EQ(Sha256::Hex(Sha256::Hmac(std::string(131, '\xaa'),
                                     "Test Using Larger Than Block-Size Key - Hash Key First")),
            "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
  // The second argument keeps the first 4 bytes, giving 8 hex digits.
  EXPECT_EQ(Sha256::Hex(Sha256::Hmac("Jefe", "what do ya want for nothing?"), 4), "5bdcc146");
}

}  // namespace
