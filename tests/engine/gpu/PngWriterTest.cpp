#include "engine/gpu/PngWriter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "engine/log/LogCapture.h"
#include "tests/support/TempDir.h"

namespace sc::test {
namespace {

using engine::gpu::ReadPng;
using engine::gpu::WritePng;
using ::testing::HasSubstr;
using ::testing::SizeIs;

TEST(PngWriter, RowsAndAlphaSurviveARoundTrip) {
  TempDir dir;
  std::vector<uint8_t> rgba(5 * 3 * 4);
  for (size_t i = 0; i < rgba.size(); ++i)
    rgba[i] = uint8_t(i * 37 + 11);
  ASSERT_TRUE(WritePng(dir.file("frame.png"), 5, 3, rgba));
  auto read = ReadPng(dir.file("frame.png"));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->width, 5);
  EXPECT_EQ(read->height, 3);
  EXPECT_EQ(read->rgba, rgba);
}

struct BadWrite {
  const char* name;
  std::string file;  // under the temporary folder
  int width, height;
  size_t bytes;
};

TEST(PngWriter, AFailedWriteIsLoggedNamingTheFile) {
  const BadWrite cases[] = {
      {"missing folder", "no/such/folder/a.png", 2, 2, 16},
      {"short pixels", "short.png", 2, 2, 12},
      {"empty size", "empty.png", 0, 2, 0},
  };
  TempDir dir;
  for (const BadWrite& c : cases) {
    engine::LogCapture log;
    std::vector<uint8_t> rgba(c.bytes, 7);
    EXPECT_FALSE(WritePng(dir.file(c.file), c.width, c.height, rgba)) << c.name;
    auto errors = log.Texts(engine::LogType::Error);
    ASSERT_THAT(errors, SizeIs(1)) << c.name;
    EXPECT_THAT(errors[0], HasSubstr(dir.file(c.file))) << c.name;
  }
}

TEST(PngWriter, AFileThatIsNotAPngIsLoggedNamingIt) {
  TempDir dir;
  std::ofstream(dir.file("fake.png")) << "not a png at all";
  engine::LogCapture log;
  EXPECT_FALSE(ReadPng(dir.file("fake.png")));
  EXPECT_FALSE(ReadPng(dir.file("absent.png")));
  auto errors = log.Texts(engine::LogType::Error);
  ASSERT_THAT(errors, SizeIs(2));
  EXPECT_THAT(errors[0], HasSubstr("fake.png"));
  EXPECT_THAT(errors[1], HasSubstr("absent.png"));
}

}  // namespace
}  // namespace sc::test
