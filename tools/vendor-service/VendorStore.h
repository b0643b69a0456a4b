#pragma once
// VendorStore: what the vendor stand-in received, in SQLite: events per channel kept once per
// UUID in arrival order, per channel counts of events received and of duplicates among them,
// requests per endpoint, and what each device's conversion-data lookup answers.
//
// Rules:
// - Offer stores an event unless its channel already holds its UUID; either way the event
//   counts as received, a duplicate also as a duplicate. Whether it was new.
// - Held(): {"gameanalytics":[...], "engineanalytics":[...], "facebook":[...],
//   "appsflyer":[...], "received":{channel:N}, "duplicates":{channel:N}, "installs":
//   {device_id:kind}, "requests":{endpoint:N}}, events as stored JSON in arrival order.
// - The file is made owner-only (0600) and kept in WAL mode; its content survives a restart.
//   Safe to use from the server's threads at once.
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/prefs/SqliteDatabase.h"

namespace tools {

class VendorStore {
 public:
  static constexpr const char* Channels[] = {"gameanalytics", "engineanalytics", "facebook",
                                             "appsflyer"};

  static std::unique_ptr<VendorStore> Open(const std::string& path, std::string& error);

  bool Offer(const std::string& channel, const std::string& uuid, const nlohmann::json& event);
  void CountRequest(const std::string& endpoint);
  void SetInstall(const std::string& deviceId, const std::string& kind);
  // The kind set for the device, nothing when none was.
  std::optional<std::string> InstallKind(const std::string& deviceId);
  nlohmann::json Held();

 private:
  explicit VendorStore(std::unique_ptr<engine::SqliteDatabase> db) : _db(std::move(db)) {}
  void Count(const std::string& channel, bool duplicate);

  std::mutex _mutex;
  std::unique_ptr<engine::SqliteDatabase> _db;
};

}  // namespace tools
