#include "engine/device/Application.h"

#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine/device/DataFolder.h"
#include "engine/device/DeviceFacts.h"
#include "engine/device/FactFiles.h"
#include "engine/device/ProductInfo.h"
#include "engine/device/Reachability.h"
#include "engine/device/SystemLanguage.h"
#include "engine/log/Debug.h"

extern char** environ;

namespace engine {
namespace {

struct DataFolder {
  std::string path;
  bool resolved = false;
  bool byDefault = false;  // found from the environment and the product, not set
  bool made = false;
};

DataFolder& dataFolder() {
  static DataFolder folder;
  return folder;
}

Product& product() {
  static Product current;
  return current;
}

std::string OrDefault(const std::string& value, const char* fallback) {
  return value.empty() ? fallback : value;
}

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The strings in `entry` point into `buffer`, so the home path must be copied into the result
// before this function returns. A lookup without a match returns 0 and leaves `found` null, hence
// both tests.
std::string HomeFolder() {
  std::string home = Env("HOME");
  if (!home.empty())
    return home;
  passwd entry{};
  passwd* found = nullptr;
  char buffer[4096];
  if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found)
    return found->pw_dir;
  return ".";
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size())
    return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
      return false;
  return true;
}

// Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed and count as
// below 0x20.
bool HasControlCharacters(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
      return true;
  return false;
}

}  // namespace

std::string DefaultDataFolder() {
  const std::string overridden = Env("SHAPECLASH_DATA_DIR");
  if (!overridden.empty())
    return overridden;
  // XDG asks to ignore a relative XDG_DATA_HOME.
  const std::string xdg = Env("XDG_DATA_HOME");
  const std::string base = !xdg.empty() && xdg[0] == '/' ? xdg : HomeFolder() + "/.local/share";
  return base + "/" + OrDefault(product().dataFolderName, ProductInfo::DataFolderName);
}

void Application::SetProduct(Product identity) {
  product() = std::move(identity);
  DataFolder& folder = dataFolder();
  if (folder.byDefault)
    folder = DataFolder{};
}

RuntimePlatform Application::platform() {
  return RuntimePlatform::LinuxPlayer;
}

std::string Application::version() {
  return OrDefault(product().version, ProductInfo::Version);
}

std::string Application::identifier() {
  return OrDefault(product().identifier, ProductInfo::Identifier);
}

std::string Application::productName() {
  return OrDefault(product().productName, ProductInfo::ProductName);
}

const std::string& Application::persistentDataPath() {
  DataFolder& folder = dataFolder();
  if (!folder.resolved) {
    folder.path = DefaultDataFolder();
    folder.resolved = true;
    folder.byDefault = true;
  }
  if (!folder.made) {
    std::string error;
    folder.made = FactFiles::MakePrivateFolders(folder.path, error);
    if (!folder.made)
      Debug::LogError("Application: cannot create the data folder (" + error + ")");
  }
  return folder.path;
}

void Application::SetPersistentDataPath(std::string path) {
  DataFolder& folder = dataFolder();
  folder.resolved = !path.empty();
  folder.byDefault = false;
  folder.path = std::move(path);
  folder.made = false;
}

std::string Application::systemLanguage() {
  return LanguageOfLocale(EnvironmentLocale());
}

NetworkReachability Application::internetReachability() {
  return ReadReachability(DeviceFacts::Current());
}

bool Application::OpenURL(const std::string& url) {
  if (HasControlCharacters(url)) {
    Debug::LogError("Application.OpenURL: refused a URL with control characters");
    return false;
  }
  if (!(StartsWithNoCase(url, "http://") && url.size() > 7) &&
      !(StartsWithNoCase(url, "https://") && url.size() > 8)) {
    Debug::LogError("Application.OpenURL: only http and https URLs are opened, refused \"" + url +
                    "\"");
    return false;
  }
  const std::string opener = DeviceFacts::Current().urlOpener;
  // The URL is one argument of the opener: no shell ever sees it.
  char* argv[] = {const_cast<char*>(opener.c_str()), const_cast<char*>(url.c_str()), nullptr};
  pid_t child = 0;
  // posix_spawnp returns the error number instead of setting errno, so `rc` is what strerror gets.
  const int rc = posix_spawnp(&child, opener.c_str(), nullptr, nullptr, argv, environ);
  if (rc != 0) {
    Debug::LogError("Application.OpenURL: cannot start " + opener + " (" + std::strerror(rc) + ")");
    return false;
  }
  // The opener may wait for the browser; reap it off the main thread.
  std::thread([child] { waitpid(child, nullptr, 0); }).detach();
  return true;
}

}  // namespace engine
