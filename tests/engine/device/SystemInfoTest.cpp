// g++ 12 reports a false -Wmaybe-uninitialized inside <regex> when optimizing.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/utsname.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "engine/device/Application.h"
#include "engine/log/LogCapture.h"
#include "tests/engine/device/DeviceFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::Application;
using engine::SystemInfo;

// Adds a persistent data path inside the temporary folder, so a stored device id lands there. The
// base TearDown clears that path again.
class SystemInfoTest : public sc::test::DeviceFixture {
 protected:
  void SetUp() override {
    // This override replaces the base SetUp, so the base must be called explicitly to point
    // DeviceFacts at the fixture folders.
    DeviceFixture::SetUp();
    Application::SetPersistentDataPath(dir.file("data"));
  }
  // A file that cannot be opened reads as an empty string.
  std::string ReadFile(const std::string& relative) {
    std::ifstream in(dir.path() / relative);
    return {std::istreambuf_iterator<char>(in), {}};
  }
};

TEST_F(SystemInfoTest, OperatingSystemNamesKernelReleaseAndMachine) {
  // The expected text is built from the running kernel, so the test holds on whichever Linux
  // machine runs it.
  utsname name{};
  ASSERT_EQ(uname(&name), 0);
  EXPECT_EQ(SystemInfo::operatingSystem(),
            std::string("Linux ") + name.release + " " + name.machine);
}

TEST_F(SystemInfoTest, DeviceModelComesFromDmi) {
  struct Case {
    // nullopt means the file is not written, whereas "\n" writes a file that is blank after
    // trimming. Both must count as having no value.
    std::optional<std::string> vendor, product;
    std::string expected;
  };
  const Case cases[] = {
      {"LENOVO\n", "20XW\n", "LENOVO 20XW"},
      {"  Dell Inc. \n", "XPS 13 9310\n", "Dell Inc. XPS 13 9310"},
      {"QEMU\n", std::nullopt, "QEMU"},
      {std::nullopt, "Standard PC\n", "Standard PC"},
      {"\n", "\n", "Linux PC"},
      {std::nullopt, std::nullopt, "Linux PC"},
  };
  for (const auto& c : cases) {
    // Removes the files of the previous case. Otherwise the fourth row, which has no vendor, would
    // still find "QEMU" from the third.
    fs::remove_all(dir.path() / "sys");
    if (c.vendor)
      Write("sys/class/dmi/id/sys_vendor", *c.vendor);
    if (c.product)
      Write("sys/class/dmi/id/product_name", *c.product);
    EXPECT_EQ(SystemInfo::deviceModel(), c.expected);
  }
}

TEST_F(SystemInfoTest, UniqueIdIsDerivedFromTheMachineIdForThisApp) {
  Write("etc/machine-id", "0123456789abcdef0123456789abcdef\n");
  const std::string id = SystemInfo::deviceUniqueIdentifier();
  // HMAC-SHA-256(key: machine id, message: "com.kesgames.shapeclash"), first 16 bytes.
  EXPECT_EQ(id, "1b1a7035c92313cc833cf00ecd196b13");
  EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), id);
  // An id derived from the machine id can be computed again, so nothing is stored for it.
  EXPECT_FALSE(fs::exists(dir.path() / "data/device-id"));

  // A new machine id must show up within the same process, so the result may not be cached across
  // calls.
  Write("etc/machine-id", "fedcba9876543210fedcba9876543210\n");
  EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), "1e53f90082b33f426f57e6eaf61d6c6b");
}

TEST_F(SystemInfoTest, UniqueIdFallsBackToTheDbusMachineId) {
  // This text is not a usable id, so the next source is read. It holds the same machine id as the
  // test above, hence the same result.
  Write("etc/machine-id", "uninitialized\n");
  Write("var/lib/dbus/machine-id", "0123456789abcdef0123456789abcdef\n");
  EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), "1b1a7035c92313cc833cf00ecd196b13");
}

TEST_F(SystemInfoTest, WithoutAMachineIdARandomIdIsMadeOnceAndKept) {
  const std::string id = SystemInfo::deviceUniqueIdentifier();
  EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{32}"))) << id;
  EXPECT_EQ(ReadFile("data/device-id"), id + "\n");
  struct stat st {};
  ASSERT_EQ(::stat(dir.file("data/device-id").c_str(), &st), 0);
  // The mask drops the file type and keeps the permission and special bits: the owner alone may
  // read and write.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  // With no machine id to derive from, the same answer has to come from the first call's random
  // id.
  EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), id);

  // A damaged file is replaced by a fresh id.
  Write("data/device-id", "garbage\n");
  const std::string replaced = SystemInfo::deviceUniqueIdentifier();
  EXPECT_NE(replaced, id);
  EXPECT_EQ(ReadFile("data/device-id"), replaced + "\n");
}

TEST_F(SystemInfoTest, UnstorableRandomIdIsWarnedAbout) {
  // A regular file stands where the data folder should be. Creating a file below it fails even for
  // root, which permission bits would not ensure.
  Write("blocker", "");
  Application::SetPersistentDataPath(dir.file("blocker"));
  engine::LogCapture log;
  const std::string id = SystemInfo::deviceUniqueIdentifier();
  // The caller still gets a full-length id when saving fails.
  EXPECT_EQ(id.size(), 32u);
  EXPECT_TRUE(log.Contains("SystemInfo: cannot store the device id in " + dir.file("blocker") +
                           "/device-id; it will change on the next run"))
      << ::testing::PrintToString(log.Texts());
}

}  // namespace
