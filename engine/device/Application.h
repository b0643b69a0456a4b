#pragma once
// Application and device facts of the machine the game runs on (Linux desktop here).
#include <string>

namespace engine {

enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer };
enum class NetworkReachability {
  NotReachable,
  ReachableViaCarrierDataNetwork,
  ReachableViaLocalAreaNetwork
};

// A game's identity. Empty fields stand for ProductInfo's (Shape Clash's).
struct Product {
  std::string version;         // "1.0.0"
  std::string identifier;      // bundle identifier, "com.example.game"
  std::string productName;     // "Example Game"
  std::string dataFolderName;  // the default data folder's name under $XDG_DATA_HOME
};

class Application {
 public:
  // Another game on the engine names itself once at start-up, before anything reads the facts
  // below; SetProduct({}) goes back to ProductInfo's. A data folder found by default before the
  // call is looked up again under the new name; one set by SetPersistentDataPath stays.
  static void SetProduct(Product product);
  static RuntimePlatform platform();
  static std::string version();     // the game's version, e.g. "1.0.0"
  static std::string identifier();  // bundle identifier
  static std::string productName();
  // The data directory: SHAPECLASH_DATA_DIR, else $XDG_DATA_HOME/<data folder name>, else
  // ~/.local/share/<data folder name> ("shapeclash" unless SetProduct names another). Created
  // (mode 0700) on first use.
  static const std::string& persistentDataPath();
  // Another folder (created on the next use); an empty path goes back to the default.
  static void SetPersistentDataPath(std::string path);
  static std::string systemLanguage();                // from the locale: "English", "Turkish", ...
  static NetworkReachability internetReachability();  // from the default route
  // Opens a URL with the platform's opener (xdg-open), without a shell. False when it cannot.
  static bool OpenURL(const std::string& url);
};

class SystemInfo {
 public:
  static std::string operatingSystem();         // from uname, e.g. "Linux 6.1.0-18-amd64 x86_64"
  static std::string deviceModel();             // from DMI, e.g. "LENOVO 20XW"
  static std::string deviceUniqueIdentifier();  // stable, app-specific, derived from machine-id
};

}  // namespace engine
