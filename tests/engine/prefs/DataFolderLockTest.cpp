#include "engine/prefs/DataFolderLock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/support/SmallDisk.h"
#include "tests/support/TempDir.h"

namespace {

using engine::DataFolderLock;

TEST(DataFolderLockTest, OneHolderAtATimeAndTheSecondLearnsWho) {
  sc::test::TempDir dir;
  DataFolderLock::Attempt first = DataFolderLock::Acquire(dir.path().string());
  ASSERT_TRUE(first.lock);
  EXPECT_FALSE(first.inUse);
  const DataFolderLock::Attempt second = DataFolderLock::Acquire(dir.path().string());
  EXPECT_FALSE(second.lock);
  EXPECT_TRUE(second.inUse);
  EXPECT_EQ(second.holder, ::getpid());
  first.lock.reset();
  EXPECT_TRUE(DataFolderLock::Acquire(dir.path().string()).lock);
  struct stat st {};
  ASSERT_EQ(::stat((dir.path() / DataFolderLock::FileName).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(DataFolderLockTest, AReadOnlyFolderIsLockedThroughAnEarlierFileOrNotAtAll) {
  sc::test::SmallDisk disk;
  if (!disk.mounted())
    GTEST_SKIP() << disk.problem();
  ASSERT_TRUE(disk.SetReadOnly(true));
  const DataFolderLock::Attempt none = DataFolderLock::Acquire(disk.path().string());
  EXPECT_FALSE(none.lock);
  EXPECT_FALSE(none.inUse);
  EXPECT_NE(none.unlocked.find("Read-only file system"), std::string::npos) << none.unlocked;

  ASSERT_TRUE(disk.SetReadOnly(false));
  DataFolderLock::Acquire(disk.path().string());  // leaves its file behind
  ASSERT_TRUE(disk.SetReadOnly(true));
  DataFolderLock::Attempt held = DataFolderLock::Acquire(disk.path().string());
  EXPECT_TRUE(held.lock) << held.unlocked;
  EXPECT_TRUE(DataFolderLock::Acquire(disk.path().string()).inUse);
  held.lock.reset();
  ASSERT_TRUE(disk.SetReadOnly(false));
}

}  // namespace
