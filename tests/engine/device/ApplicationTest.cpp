#include "engine/device/Application.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/device/DataFolder.h"
#include "engine/device/SystemLanguage.h"
#include "engine/log/LogCapture.h"
#include "tests/engine/device/DeviceFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::Application;
using engine::LogCapture;
using engine::LogType;
using engine::NetworkReachability;

// Gives the permission bits with the set-id and sticky bits, or 07777 when stat fails, so a
// missing path cannot pass for 0700.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 07777;
}

class ApplicationTest : public sc::test::DeviceFixture {};

TEST_F(ApplicationTest, ProductFacts) {
  EXPECT_EQ(Application::platform(), engine::RuntimePlatform::LinuxPlayer);
  EXPECT_EQ(Application::version(), "1.0.0");
  EXPECT_EQ(Application::identifier(), "com.kesgames.shapeclash");
  EXPECT_EQ(Application::productName(), "Shape Clash");
}

TEST_F(ApplicationTest, AnotherGameNamesItselfAndItsDataFolder) {
  const std::string xdg = dir.file("xdg");
  SetEnv("SHAPECLASH_DATA_DIR", std::nullopt);
  SetEnv("XDG_DATA_HOME", xdg);
  EXPECT_EQ(Application::persistentDataPath(), xdg + "/shapeclash");  // found before the call
  Application::SetProduct({"2.3.0", "com.example.sprint", "Sprint", "sprint"});
  EXPECT_EQ(Application::version(), "2.3.0");
  EXPECT_EQ(Application::identifier(), "com.example.sprint");
  EXPECT_EQ(Application::productName(), "Sprint");
  EXPECT_EQ(Application::persistentDataPath(), xdg + "/sprint");
  EXPECT_TRUE(fs::is_directory(xdg + "/sprint"));

  // Fields left empty are Shape Clash's; a folder that was set stays set.
  const std::string set = dir.file("set");
  Application::SetPersistentDataPath(set);
  Application::SetProduct({"", "com.example.other", "", ""});
  EXPECT_EQ(Application::version(), "1.0.0");
  EXPECT_EQ(Application::identifier(), "com.example.other");
  EXPECT_EQ(Application::productName(), "Shape Clash");
  EXPECT_EQ(engine::DefaultDataFolder(), xdg + "/shapeclash");
  EXPECT_EQ(Application::persistentDataPath(), set);
}

struct FolderCase {
  std::optional<std::string> dataDir, xdg, home;
  std::string expected;
};

// The first usable source wins: SHAPECLASH_DATA_DIR as it stands, then XDG_DATA_HOME with
// /shapeclash added, then the folder under HOME. A relative XDG_DATA_HOME is passed over:
// relative/xdg leads to /home/p/.local/share/shapeclash.
TEST_F(ApplicationTest, DefaultDataFolderFollowsTheEnvironment) {
  const FolderCase cases[] = {
      {"/data/sc", "/xdg", "/home/p", "/data/sc"},
      {std::nullopt, "/xdg", "/home/p", "/xdg/shapeclash"},
      {"", "/xdg", "/home/p", "/xdg/shapeclash"},
      {std::nullopt, "relative/xdg", "/home/p", "/home/p/.local/share/shapeclash"},
      {std::nullopt, std::nullopt, "/home/p", "/home/p/.local/share/shapeclash"},
  };
  for (const auto& c : cases) {
    // Setting all three in each pass keeps values of the previous case from leaking in.
    SetEnv("SHAPECLASH_DATA_DIR", c.dataDir);
    SetEnv("XDG_DATA_HOME", c.xdg);
    SetEnv("HOME", c.home);
    EXPECT_EQ(engine::DefaultDataFolder(), c.expected);
  }
}

TEST_F(ApplicationTest, DataFolderIsCreatedOwnerOnly) {
  const std::string folder = dir.file("data/nested");
  Application::SetPersistentDataPath(folder);
  EXPECT_EQ(Application::persistentDataPath(), folder);
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(ModeOf(folder), 0700u);
  // The level made on the way gets the same mode as the last one.
  EXPECT_EQ(ModeOf(dir.file("data")), 0700u);
}

TEST_F(ApplicationTest, DataFolderThatCannotBeMadeIsLogged) {
  // A regular file where a folder is needed makes the creation fail with "Not a directory".
  Write("blocker", "");
  const std::string folder = dir.file("blocker/data");
  Application::SetPersistentDataPath(folder);
  // Capture starts after the setter, so the expected error comes from the getter, which tries to
  // make the folder and returns the path even on failure.
  LogCapture log;
  EXPECT_EQ(Application::persistentDataPath(), folder);
  EXPECT_EQ(log.Texts(LogType::Error),
            std::vector<std::string>{"Application: cannot create the data folder (cannot create " +
                                     folder + ": Not a directory)"});
}

TEST_F(ApplicationTest, EmptyPathGoesBackToTheFolderFromTheEnvironment) {
  const std::string folder = dir.file("env-data");
  SetEnv("SHAPECLASH_DATA_DIR", folder);
  // The explicit path wins although the environment variable is already set.
  Application::SetPersistentDataPath(dir.file("elsewhere"));
  EXPECT_EQ(Application::persistentDataPath(), dir.file("elsewhere"));
  Application::SetPersistentDataPath("");
  EXPECT_EQ(Application::persistentDataPath(), folder);
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(ModeOf(folder), 0700u);
}

TEST_F(ApplicationTest, LanguageComesFromTheLocaleName) {
  const std::pair<const char*, const char*> cases[] = {
      {"tr_TR.UTF-8", "Turkish"},
      {"de_DE", "German"},
      {"fr", "French"},
      {"pt_BR.UTF-8", "Portuguese"},
      {"es_ES@euro", "Spanish"},
      {"ja_JP.eucJP", "Japanese"},
      {"ru_RU.KOI8-R", "Russian"},
      {"nb_NO.UTF-8", "Norwegian"},
      {"zh_CN.UTF-8", "ChineseSimplified"},
      {"zh_TW.Big5", "ChineseTraditional"},
      {"zh_HK", "ChineseTraditional"},
      {"EN_us", "English"},
      {"C", "English"},
      {"POSIX", "English"},
      {"C.UTF-8", "English"},
      {"", "English"},
      {"xx_YY", "English"},
      {"ko_KR.UTF-8", "Korean"},
  };
  // The part after the dot or @ is ignored, and so is letter case (EN_us). For zh the region
  // decides between the two scripts. Unknown names such as xx_YY fall back to English.
  for (const auto& [locale, language] : cases)
    EXPECT_EQ(engine::LanguageOfLocale(locale), language) << locale;
}

TEST_F(ApplicationTest, LanguagePrefersLcAllThenLcMessagesThenLang) {
  // Three different languages, so the answer shows which variable was read.
  SetEnv("LC_ALL", "tr_TR.UTF-8");
  SetEnv("LC_MESSAGES", "de_DE.UTF-8");
  SetEnv("LANG", "fr_FR.UTF-8");
  EXPECT_EQ(Application::systemLanguage(), "Turkish");
  SetEnv("LC_ALL", "");
  EXPECT_EQ(Application::systemLanguage(), "German");
  SetEnv("LC_MESSAGES", std::nullopt);
  EXPECT_EQ(Application::systemLanguage(), "French");
  SetEnv("LANG", std::nullopt);
  EXPECT_EQ(Application::systemLanguage(), "English");
}

constexpr const char* RouteHeader =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

struct RouteCase {
  const char* name;
  std::string routes;  // without the header; empty for a missing file
  std::string flags, operstate;
  NetworkReachability expected;
};

TEST_F(ApplicationTest, ReachabilityComesFromTheDefaultRoute) {
  // Destination and mask are both zero, which matches every address: that is what makes a default
  // route.
  const std::string defaultRoute = "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
  // The mask limits this one to a single subnet, so it does not count as a way out.
  const std::string localRoute = "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
  const RouteCase cases[] = {
      {"default route on an up interface", defaultRoute + localRoute, "0x1003", "up",
       NetworkReachability::ReachableViaLocalAreaNetwork},
      {"operstate unknown (tunnels)", defaultRoute, "0x1091", "unknown",
       NetworkReachability::ReachableViaLocalAreaNetwork},
      {"no interface state readable", defaultRoute, "", "",
       NetworkReachability::ReachableViaLocalAreaNetwork},
      {"only a local route", localRoute, "0x1003", "up", NetworkReachability::NotReachable},
      {"interface administratively down", defaultRoute, "0x1002", "down",
       NetworkReachability::NotReachable},
      {"interface without carrier", defaultRoute, "0x1003", "down",
       NetworkReachability::NotReachable},
      {"route not up", "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n", "0x1003",
       "up", NetworkReachability::NotReachable},
      {"empty table", "", "0x1003", "up", NetworkReachability::NotReachable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A flags or operstate file left from the previous case could change this one's result.
    fs::remove_all(dir.path() / "proc");
    fs::remove_all(dir.path() / "sys");
    Write("proc/net/route", std::string(RouteHeader) + c.routes);
    // An empty field leaves the file out; an interface whose state cannot be read is still taken
    // as up.
    if (!c.flags.empty())
      Write("sys/class/net/eth0/flags", c.flags + "\n");
    if (!c.operstate.empty())
      Write("sys/class/net/eth0/operstate", c.operstate + "\n");
    EXPECT_EQ(Application::internetReachability(), c.expected);
  }
  fs::remove_all(dir.path() / "proc");
  EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
}

TEST_F(ApplicationTest, OpenUrlRefusesWhatIsNotAPlainWebAddress) {
  // A bad scheme and a control character get different messages, and the second does not quote the
  // URL. The explicit length 21 keeps the NUL in the string; built from a plain literal it would
  // end after 20 characters.
  const std::pair<std::string, std::string> cases[] = {
      {"file:///etc/passwd",
       "Application.OpenURL: only http and https URLs are opened, refused \"file:///etc/passwd\""},
      {"javascript:alert(1)",
       "Application.OpenURL: only http and https URLs are opened, refused "
       "\"javascript:alert(1)\""},
      {"--help", "Application.OpenURL: only http and https URLs are opened, refused \"--help\""},
      {"https://",
       "Application.OpenURL: only http and https URLs are opened, refused \"https://\""},
      {"", "Application.OpenURL: only http and https URLs are opened, refused \"\""},
      {"https://example.com/\nX-Injected: 1",
       "Application.OpenURL: refused a URL with control characters"},
      {std::string("https://example.com/\0", 21),
       "Application.OpenURL: refused a URL with control characters"},
      {"https://example.com/\x7f", "Application.OpenURL: refused a URL with control characters"},
  };
  // A command that exists, so a false result means the URL was refused, not that the opener could
  // not start.
  facts.urlOpener = "true";
  engine::DeviceFacts::Set(facts);
  for (const auto& [url, message] : cases) {
    LogCapture log;
    EXPECT_FALSE(Application::OpenURL(url));
    EXPECT_EQ(log.Texts(LogType::Error), std::vector<std::string>{message});
  }
}

TEST_F(ApplicationTest, OpenUrlPassesTheUrlAsOneArgumentWithoutAShell) {
  // The opener reports its arguments through a FIFO, so the test waits on the pipe, not a timer.
  const std::string fifo = dir.file("args.fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string script = dir.file("opener.sh");
  Write("opener.sh", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" + fifo + "'\n");
  fs::permissions(script, fs::perms::owner_all);
  facts.urlOpener = script;
  engine::DeviceFacts::Set(facts);

  // A shell would split this at the space and semicolon, run touch and expand $(id). The
  // upper-case scheme has to be accepted.
  const std::string url = "HTTPS://example.com/a b;touch " + dir.file("pwned") + "&x=$(id)";
  // Must return without waiting for the opener to finish: the script blocks on the FIFO until the
  // test opens it below. ASSERT ends the test on failure, since opening a FIFO that never gets a
  // writer would block for good.
  ASSERT_TRUE(Application::OpenURL(url));
  std::ifstream args(fifo);
  std::string count, first;
  std::getline(args, count);
  std::getline(args, first);
  EXPECT_EQ(count, "1");
  EXPECT_EQ(first, url);
  EXPECT_FALSE(fs::exists(dir.file("pwned")));
}

TEST_F(ApplicationTest, OpenUrlReportsAMissingOpener) {
  facts.urlOpener = "no-such-opener-shapeclash";
  engine::DeviceFacts::Set(facts);
  LogCapture log;
  // The failed start is reported to the caller, with the system's error text in the log.
  EXPECT_FALSE(Application::OpenURL("http://example.com"));
  EXPECT_EQ(log.Texts(LogType::Error),
            std::vector<std::string>{"Application.OpenURL: cannot start no-such-opener-shapeclash "
                                     "(No such file or directory)"});
}

}  // namespace
