#include "tools/vendor-service/VendorStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <iostream>

#include "engine/prefs/SqliteStatement.h"

namespace tools {
namespace {

constexpr const char* VendorSchema = R"sql(
PRAGMA journal_mode=WAL;
PRAGMA synchronous=NORMAL;
CREATE TABLE IF NOT EXISTS events(
  seq INTEGER PRIMARY KEY, channel TEXT NOT NULL, uuid TEXT NOT NULL, event TEXT NOT NULL,
  UNIQUE(channel, uuid));
CREATE TABLE IF NOT EXISTS event_counts(
  channel TEXT PRIMARY KEY, received INTEGER NOT NULL, duplicates INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS request_counts(endpoint TEXT PRIMARY KEY, count INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS installs(device_id TEXT PRIMARY KEY, kind TEXT NOT NULL);
)sql";

// Made before SQLite opens it, so the file is never readable by others, even for a moment.
bool MakePrivateFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0)
    return false;
  ::close(fd);
  return true;
}

void Warn(const engine::SqliteDatabase& db, const char* what) {
  std::cerr << "vendor-service: cannot " << what << ": " << db.errorMessage() << "\n";
}

}  // namespace

std::unique_ptr<VendorStore> VendorStore::Open(const std::string& path, std::string& error) {
  if (!MakePrivateFile(path)) {
    error = "cannot create database " + path;
    return nullptr;
  }
  engine::SqliteDatabase::OpenError openError;
  auto db =
      engine::SqliteDatabase::Open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, openError);
  if (!db) {
    error = "cannot open database " + path + ": " + openError.message;
    return nullptr;
  }
  sqlite3_busy_timeout(db->handle(), 5000);
  if (!db->Exec(VendorSchema)) {
    error = "cannot prepare database " + path + ": " + db->errorMessage();
    return nullptr;
  }
  return std::unique_ptr<VendorStore>(new VendorStore(std::move(db)));
}

bool VendorStore::Offer(const std::string& channel, const std::string& uuid,
                        const nlohmann::json& event) {
  std::lock_guard lock(_mutex);
  engine::SqliteStatement insert(
      _db->handle(), "INSERT OR IGNORE INTO events(channel, uuid, event) VALUES(?1, ?2, ?3)");
  insert.Bind(1, channel);
  insert.Bind(2, uuid);
  insert.Bind(3, event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  if (insert.Step() != SQLITE_DONE)
    Warn(*_db, "store an event");
  const bool stored = sqlite3_changes(_db->handle()) > 0;
  Count(channel, !stored);
  return stored;
}

void VendorStore::Count(const std::string& channel, bool duplicate) {
  engine::SqliteStatement count(_db->handle(),
                                "INSERT INTO event_counts(channel, received, duplicates) "
                                "VALUES(?1, 1, ?2) ON CONFLICT(channel) DO UPDATE SET "
                                "received = received + 1, duplicates = duplicates + ?2");
  count.Bind(1, channel);
  count.Bind(2, int64_t(duplicate ? 1 : 0));
  if (count.Step() != SQLITE_DONE)
    Warn(*_db, "count an event");
}

void VendorStore::CountRequest(const std::string& endpoint) {
  std::lock_guard lock(_mutex);
  engine::SqliteStatement count(_db->handle(),
                                "INSERT INTO request_counts(endpoint, count) VALUES(?1, 1) "
                                "ON CONFLICT(endpoint) DO UPDATE SET count = count + 1");
  count.Bind(1, endpoint);
  if (count.Step() != SQLITE_DONE)
    Warn(*_db, "count a request");
}

void VendorStore::SetInstall(const std::string& deviceId, const std::string& kind) {
  std::lock_guard lock(_mutex);
  engine::SqliteStatement set(_db->handle(),
                              "INSERT INTO installs(device_id, kind) VALUES(?1, ?2) "
                              "ON CONFLICT(device_id) DO UPDATE SET kind = ?2");
  set.Bind(1, deviceId);
  set.Bind(2, kind);
  if (set.Step() != SQLITE_DONE)
    Warn(*_db, "set an install");
}

std::optional<std::string> VendorStore::InstallKind(const std::string& deviceId) {
  std::lock_guard lock(_mutex);
  engine::SqliteStatement find(_db->handle(), "SELECT kind FROM installs WHERE device_id = ?1");
  find.Bind(1, deviceId);
  if (find.Step() != SQLITE_ROW)
    return std::nullopt;
  return find.ColumnText(0);
}

nlohmann::json VendorStore::Held() {
  std::lock_guard lock(_mutex);
  nlohmann::json held = nlohmann::json::object();
  for (const char* channel : Channels) {
    held[channel] = nlohmann::json::array();
    held["received"][channel] = 0;
    held["duplicates"][channel] = 0;
  }
  engine::SqliteStatement events(_db->handle(), "SELECT channel, event FROM events ORDER BY seq");
  while (events.Step() == SQLITE_ROW)
    held[events.ColumnText(0)].push_back(
        nlohmann::json::parse(events.ColumnText(1), nullptr, false));
  engine::SqliteStatement counts(_db->handle(),
                                 "SELECT channel, received, duplicates FROM event_counts");
  while (counts.Step() == SQLITE_ROW) {
    held["received"][counts.ColumnText(0)] = counts.ColumnInt64(1);
    held["duplicates"][counts.ColumnText(0)] = counts.ColumnInt64(2);
  }
  held["installs"] = nlohmann::json::object();
  engine::SqliteStatement installs(_db->handle(), "SELECT device_id, kind FROM installs");
  while (installs.Step() == SQLITE_ROW)
    held["installs"][installs.ColumnText(0)] = installs.ColumnText(1);
  held["requests"] = nlohmann::json::object();
  engine::SqliteStatement requests(_db->handle(), "SELECT endpoint, count FROM request_counts");
  while (requests.Step() == SQLITE_ROW)
    held["requests"][requests.ColumnText(0)] = requests.ColumnInt64(1);
  return held;
}

}  // namespace tools
