// Font files that cannot be used: one error naming the file, no font, and the caller goes on.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/log/LogCapture.h"
#include "engine/ui/Font.h"
#include "tests/support/TempDir.h"

namespace {

TEST(FontFileTest, AMissingOrMalformedFileIsOneErrorNamingIt) {
  sc::test::TempDir dir;
  std::ofstream(dir.file("garbage.ttf")) << "not a font at all";
  std::ofstream(dir.file("empty.ttf"));
  for (const std::string name : {"missing.ttf", "garbage.ttf", "empty.ttf"}) {
    SCOPED_TRACE(name);
    engine::LogCapture log;
    EXPECT_EQ(engine::Font::Open(dir.file(name)), nullptr);
    EXPECT_EQ(log.Texts(engine::LogType::Error),
              std::vector<std::string>{"Font: cannot open font file " + dir.file(name)});
  }
}

}  // namespace
