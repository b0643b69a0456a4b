#include "tools/gm-service/GmDatabase.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <initializer_list>
#include <iostream>

#include "tools/gm-service/GmEndpoints.h"
#include "tools/gm-service/GmStatement.h"

namespace tools {
namespace {

constexpr const char* Schema = R"sql(
CREATE TABLE IF NOT EXISTS installs(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  game_id INTEGER NOT NULL, device_id TEXT NOT NULL, platform INTEGER NOT NULL,
  device_model TEXT NOT NULL, device_os TEXT NOT NULL, lang TEXT NOT NULL,
  user_age TEXT NOT NULL, client_version TEXT NOT NULL, advertiser_id TEXT NOT NULL,
  ab_test_id INTEGER, ab_test_group INTEGER, initialize_count INTEGER NOT NULL,
  UNIQUE(game_id, device_id));
CREATE TABLE IF NOT EXISTS progress(
  id INTEGER PRIMARY KEY, player_id INTEGER NOT NULL, step_name TEXT NOT NULL,
  step_count INTEGER NOT NULL, step_duration INTEGER NOT NULL, status INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS progress_batches(
  player_id INTEGER NOT NULL, batch_id TEXT NOT NULL, UNIQUE(player_id, batch_id));
CREATE TABLE IF NOT EXISTS acknowledgements(id INTEGER PRIMARY KEY, keys TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS legacy_sessions(
  id INTEGER PRIMARY KEY, player_id INTEGER NOT NULL, duration INTEGER NOT NULL,
  rewarded_watched INTEGER NOT NULL, interstitial_watched INTEGER NOT NULL,
  banner_watched INTEGER NOT NULL, est_banner_revenue INTEGER NOT NULL,
  est_interstitial_revenue INTEGER NOT NULL, est_rewarded_revenue INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS reports(
  id INTEGER PRIMARY KEY, endpoint TEXT NOT NULL, form TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS request_counts(
  endpoint TEXT PRIMARY KEY, count INTEGER NOT NULL);
)sql";

// Entries are told apart by their id, never by their content (two entries of one second may
// hold the same key, duration and impressions).
constexpr const char* SessionsTable = R"sql(
CREATE TABLE IF NOT EXISTS sessions(
  id INTEGER PRIMARY KEY, player_id INTEGER NOT NULL, entry_id TEXT, entry_key TEXT NOT NULL,
  duration INTEGER NOT NULL, impression_data TEXT NOT NULL, UNIQUE(player_id, entry_id));
)sql";

// A database made before entries had ids kept one row per content; its rows move over as they are.
constexpr const char* MigrateSessionsSql = R"sql(
ALTER TABLE sessions RENAME TO sessions_by_content;
CREATE TABLE sessions(
  id INTEGER PRIMARY KEY, player_id INTEGER NOT NULL, entry_id TEXT, entry_key TEXT NOT NULL,
  duration INTEGER NOT NULL, impression_data TEXT NOT NULL, UNIQUE(player_id, entry_id));
INSERT INTO sessions(id, player_id, entry_key, duration, impression_data)
  SELECT id, player_id, entry_key, duration, impression_data FROM sessions_by_content;
DROP TABLE sessions_by_content;
)sql";

// The file exists with owner-only access before SQLite opens it; its journal files inherit it.
bool CreatePrivateFile(const std::string& path, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = "cannot create database file " + path;
    return false;
  }
  // The mode given to open applies only to a file it creates, so a file that already existed is
  // narrowed to the owner here.
  const bool ok = ::fchmod(fd, 0600) == 0;
  ::close(fd);
  if (!ok)
    error = "cannot make database file " + path + " private";
  return ok;
}

using Json = nlohmann::json;

// A column as stored: the schema's columns hold only integers, texts and nulls.
Json Value(const GmStatement& row, int column) {
  if (row.IsNull(column))
    return nullptr;
  if (row.IsText(column))
    return row.Text(column);
  return row.Int(column);
}

// Every row of the statement as an object with one key per column, in column order.
Json Rows(GmStatement& row, std::initializer_list<const char*> keys) {
  // Starts as an array so that an empty table gives [] and not null.
  Json rows = Json::array();
  while (row.Step()) {
    Json object = Json::object();
    int column = 0;
    // Keys are matched to columns by position alone: the list has to follow the SELECT's columns
    // in number and order, or values land under the wrong names.
    for (const char* key : keys)
      object[key] = Value(row, column++);
    rows.push_back(std::move(object));
  }
  return rows;
}

Json Rows(sqlite3* db, const char* sql, std::initializer_list<const char*> keys) {
  GmStatement row(db, sql);
  return Rows(row, keys);
}

Json InstallsJson(sqlite3* db) {
  // Only this table stores the bare row id, so the base is added in the query. The result matches
  // the playerId of the other lists, whose rows already hold the full number.
  GmStatement row(db, R"sql(
    SELECT id + ?1, device_id, game_id, platform, advertiser_id, ab_test_id, ab_test_group,
           initialize_count, device_model, device_os, lang, user_age, client_version
    FROM installs ORDER BY id)sql");
  row.Bind(1, GmDatabase::PlayerIdBase);
  return Rows(
      row, {"playerId", "deviceId", "gameId", "platform", "advertiserId", "abTestId", "abTestGroup",
            "initializeCount", "deviceModel", "deviceOs", "lang", "userAge", "clientVersion"});
}

Json ProgressJson(sqlite3* db) {
  return Rows(db,
              "SELECT player_id, step_name, step_count, step_duration, status "
              "FROM progress ORDER BY id",
              {"playerId", "stepName", "stepCount", "stepDuration", "status"});
}

Json SessionsJson(sqlite3* db) {
  return Rows(db,
              "SELECT player_id, entry_key, duration, impression_data FROM sessions "
              "ORDER BY id",
              {"playerId", "key", "duration", "impressionData"});
}

// "acknowledgements" holds the texts as sent, "acknowledgedKeys" the single keys in them.
void AddAcknowledgementsJson(sqlite3* db, Json& state) {
  Json texts = Json::array(), keys = Json::array();
  GmStatement row(db, "SELECT keys FROM acknowledgements ORDER BY id");
  while (row.Step()) {
    const std::string text = row.Text(0);
    texts.push_back(text);
    // Splits at commas and drops empty pieces. For "a,,b" the starts are 0, 2 and 3: the first
    // gives "a", the second finds a comma at once and adds nothing, and the third runs to the end
    // and gives "b". The next start, 5, is past the length 4 and ends the loop. An empty text adds
    // no key.
    for (size_t start = 0; start <= text.size();) {
      // After the last comma find returns npos, which min turns into the text's length, so the
      // final piece ends there.
      const size_t comma = std::min(text.find(',', start), text.size());
      if (comma > start)
        keys.push_back(text.substr(start, comma - start));
      start = comma + 1;
    }
  }
  state["acknowledgements"] = std::move(texts);
  state["acknowledgedKeys"] = std::move(keys);
}

Json LegacySessionsJson(sqlite3* db) {
  return Rows(db, R"sql(
    SELECT player_id, duration, rewarded_watched, interstitial_watched, banner_watched,
           est_banner_revenue, est_interstitial_revenue, est_rewarded_revenue
    FROM legacy_sessions ORDER BY id)sql",
              {"playerId", "duration", "rewardedWatched", "interstitialWatched", "bannerWatched",
               "estBannerRevenue", "estInterstitialRevenue", "estRewardedRevenue"});
}

// Every report endpoint is listed, with or without reports.
Json ReportsJson(sqlite3* db) {
  Json reports = Json::object();
  for (std::string_view endpoint : GmEndpoints::Reports)
    reports[std::string(endpoint)] = Json::array();
  GmStatement row(db, "SELECT endpoint, form FROM reports ORDER BY id");
  // Parsing without exceptions: a text that is not valid JSON yields a discarded value instead of
  // throwing out of State.
  while (row.Step())
    reports[row.Text(0)].push_back(Json::parse(row.Text(1), nullptr, false));
  return reports;
}

Json RequestsJson(sqlite3* db) {
  Json requests = Json::object();
  // Every known endpoint starts at 0, because the table has a row only for those requested at
  // least once.
  for (std::string_view endpoint : GmEndpoints::All)
    requests[std::string(endpoint)] = 0;
  GmStatement row(db, "SELECT endpoint, count FROM request_counts");
  while (row.Step())
    requests[row.Text(0)] = row.Int(1);
  return requests;
}

}  // namespace

std::unique_ptr<GmDatabase> GmDatabase::Open(const std::string& path, std::string& error) {
  if (!CreatePrivateFile(path, error))
    return nullptr;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    error = "cannot open database " + path + ": " + sqlite3_errmsg(db);
    sqlite3_close_v2(db);
    return nullptr;
  }
  std::unique_ptr<GmDatabase> database(new GmDatabase(db));
  sqlite3_busy_timeout(db, 5000);
  if (!database->Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;") ||
      !database->Exec(Schema) || !database->MigrateSessions()) {
    error = "cannot prepare database " + path + ": " + sqlite3_errmsg(db);
    return nullptr;
  }
  return database;
}

GmDatabase::~GmDatabase() {
  sqlite3_close_v2(_db);
}

// Takes no lock, as its callers either hold the mutex already or, in Open, have not yet shared the
// object.
bool GmDatabase::Exec(const char* sql) {
  return sqlite3_exec(_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK || Fail(sql);
}

bool GmDatabase::MigrateSessions() {
  const auto holds = [this](const char* sql) { return GmStatement(_db, sql).Step(); };
  if (!holds("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'sessions'") ||
      holds("SELECT 1 FROM pragma_table_info('sessions') WHERE name = 'entry_id'"))
    return Exec(SessionsTable);
  if (!Exec("BEGIN IMMEDIATE"))
    return false;
  if (Exec(MigrateSessionsSql) && Exec("COMMIT"))
    return true;
  Exec("ROLLBACK");
  return false;
}

GmDatabase::Transaction::Transaction(GmDatabase& database)
    : _database(database), _lock(database._mutex) {
  _open = _database.Exec("BEGIN IMMEDIATE");
}

GmDatabase::Transaction::~Transaction() {
  if (_open)
    _database.Exec("ROLLBACK");
}

bool GmDatabase::Transaction::Commit() {
  if (!_open)
    return false;
  _open = false;
  if (_database.Exec("COMMIT"))
    return true;
  _database.Exec("ROLLBACK");  // a failed COMMIT may leave the transaction open
  return false;
}

// Returns false in every case, so that callers can write "work || Fail(...)". It prints the
// connection's latest error, so it has to run before another database call replaces that.
bool GmDatabase::Fail(const char* what) {
  std::cerr << "gm-service: database error (" << what << "): " << sqlite3_errmsg(_db) << "\n";
  return false;
}

// Adds the device or refreshes the row it already has, and returns the same player id each time:
// the first call for a game and device stores a count of 1, the second raises it to 2. An empty
// advertiser id keeps the stored one, and the A/B test columns are left alone, so an earlier
// assignment survives.
std::optional<int64_t> GmDatabase::RegisterInstall(const GmInstallRecord& record) {
  std::lock_guard lock(_mutex);
  GmStatement upsert(_db, R"sql(
    INSERT INTO installs(game_id, device_id, platform, device_model, device_os, lang, user_age,
                         client_version, advertiser_id, initialize_count)
    VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, 1)
    ON CONFLICT(game_id, device_id) DO UPDATE SET
      platform = excluded.platform, device_model = excluded.device_model,
      device_os = excluded.device_os, lang = excluded.lang, user_age = excluded.user_age,
      client_version = excluded.client_version,
      advertiser_id = CASE WHEN excluded.advertiser_id <> '' THEN excluded.advertiser_id
                           ELSE advertiser_id END,
      initialize_count = initialize_count + 1
    RETURNING id)sql");
  upsert.Bind(1, record.gameId)
      .Bind(2, record.deviceId)
      .Bind(3, record.platform)
      .Bind(4, record.deviceModel)
      .Bind(5, record.deviceOs)
      .Bind(6, record.lang)
      .Bind(7, record.userAge)
      .Bind(8, record.clientVersion)
      .Bind(9, record.advertiserId);
  if (!upsert.Step()) {
    Fail("register install");
    return std::nullopt;
  }
  // The id is read while the returned row is current, before the statement is run to its end. A
  // failure there still counts as a failed registration.
  const int64_t id = upsert.Int(0);
  if (!upsert.Run()) {
    Fail("register install");
    return std::nullopt;
  }
  return id + PlayerIdBase;
}

// Changes the row whose id is playerId less the base. An id without an install matches no row,
// which is not an SQL error, so true does not prove that the player exists.
bool GmDatabase::SetAbTest(int64_t playerId, int64_t abTestId, int64_t abTestGroup) {
  std::lock_guard lock(_mutex);
  GmStatement update(_db, "UPDATE installs SET ab_test_id = ?1, ab_test_group = ?2 WHERE id = ?3");
  update.Bind(1, abTestId).Bind(2, abTestGroup).Bind(3, playerId - PlayerIdBase);
  return update.Run() || Fail("set A/B test");
}

bool GmDatabase::SetAdvertiserId(int64_t playerId, const std::string& advertiserId) {
  std::lock_guard lock(_mutex);
  GmStatement update(_db, "UPDATE installs SET advertiser_id = ?1 WHERE id = ?2");
  update.Bind(1, advertiserId).Bind(2, playerId - PlayerIdBase);
  return update.Run() || Fail("set advertiser id");
}

// Both the id and the game have to match, so a player of one game is not found under another.
bool GmDatabase::HasPlayer(int64_t gameId, int64_t playerId) {
  std::lock_guard lock(_mutex);
  GmStatement query(_db, "SELECT 1 FROM installs WHERE id = ?1 AND game_id = ?2");
  query.Bind(1, playerId - PlayerIdBase).Bind(2, gameId);
  return query.Step();
}

template <typename Item, typename BindItem>
std::optional<int> GmDatabase::InsertAll(const char* what, const char* sql,
                                         const std::vector<Item>& items, BindItem bind) {
  // A savepoint: the batch is whole or absent, inside a request's transaction or alone.
  if (!Exec("SAVEPOINT insert_all"))
    return std::nullopt;
  GmStatement insert(_db, sql);
  int changed = 0;
  for (const Item& item : items) {
    insert.Reset();
    bind(insert, item);
    if (!insert.Run()) {
      Fail(what);
      Exec("ROLLBACK TO insert_all");
      Exec("RELEASE insert_all");
      return std::nullopt;
    }
    changed += sqlite3_changes(_db);
  }
  if (!Exec("RELEASE insert_all")) {
    Exec("ROLLBACK TO insert_all");
    Exec("RELEASE insert_all");
    return std::nullopt;
  }
  return changed;
}

bool GmDatabase::AddProgress(int64_t playerId, const std::string& batchId,
                             const std::vector<GmProgressStep>& steps) {
  std::lock_guard lock(_mutex);
  if (!batchId.empty()) {
    GmStatement seen(_db,
                     "INSERT OR IGNORE INTO progress_batches(player_id, batch_id) VALUES(?1, ?2)");
    seen.Bind(1, playerId).Bind(2, batchId);
    if (!seen.Run())
      return Fail("add progress batch");
    if (sqlite3_changes(_db) == 0)
      return true;  // a resend: the batch is held already
  }
  return InsertAll("add progress",
                   "INSERT INTO progress(player_id, step_name, step_count, step_duration, "
                   "status) VALUES(?1, ?2, ?3, ?4, ?5)",
                   steps,
                   [&](GmStatement& insert, const GmProgressStep& step) {
                     insert.Bind(1, playerId)
                         .Bind(2, step.stepName)
                         .Bind(3, step.stepCount)
                         .Bind(4, step.stepDuration)
                         .Bind(5, step.status);
                   })
      .has_value();
}

std::optional<int> GmDatabase::AddSessionEntries(int64_t playerId,
                                                 const std::vector<GmSessionEntry>& entries) {
  std::lock_guard lock(_mutex);
  // OR IGNORE: an id already held changes no row, so it is not counted as new; an entry without
  // an id has a null one, which never conflicts.
  return InsertAll("add session entries",
                   "INSERT OR IGNORE INTO sessions(player_id, entry_id, entry_key, duration, "
                   "impression_data) VALUES(?1, NULLIF(?2, ''), ?3, ?4, ?5)",
                   entries, [&](GmStatement& insert, const GmSessionEntry& entry) {
                     insert.Bind(1, playerId)
                         .Bind(2, entry.id)
                         .Bind(3, entry.key)
                         .Bind(4, entry.duration)
                         .Bind(5, entry.impressionData);
                   });
}

// Keeps the text unsplit, exactly one row per call; the single keys are worked out when the state
// is read.
bool GmDatabase::AddAcknowledgement(const std::string& keys) {
  std::lock_guard lock(_mutex);
  GmStatement insert(_db, "INSERT INTO acknowledgements(keys) VALUES(?1)");
  insert.Bind(1, keys);
  return insert.Run() || Fail("add acknowledgement");
}

bool GmDatabase::AddLegacySession(int64_t playerId, const GmLegacySession& session) {
  std::lock_guard lock(_mutex);
  GmStatement insert(_db, R"sql(
    INSERT INTO legacy_sessions(player_id, duration, rewarded_watched, interstitial_watched,
                                banner_watched, est_banner_revenue, est_interstitial_revenue,
                                est_rewarded_revenue)
    VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8))sql");
  insert.Bind(1, playerId)
      .Bind(2, session.duration)
      .Bind(3, session.rewardedWatched)
      .Bind(4, session.interstitialWatched)
      .Bind(5, session.bannerWatched)
      .Bind(6, session.estBannerRevenue)
      .Bind(7, session.estInterstitialRevenue)
      .Bind(8, session.estRewardedRevenue);
  return insert.Run() || Fail("add legacy session");
}

bool GmDatabase::AddReport(const std::string& endpoint, const nlohmann::json& form) {
  std::lock_guard lock(_mutex);
  GmStatement insert(_db, "INSERT INTO reports(endpoint, form) VALUES(?1, ?2)");
  insert.Bind(1, endpoint).Bind(2, form.dump(-1, ' ', false, Json::error_handler_t::replace));
  return insert.Run() || Fail("add report");
}

// A failure is only logged and not returned, so a lost count does not fail the request being
// counted.
void GmDatabase::CountRequest(const std::string& endpoint) {
  std::lock_guard lock(_mutex);
  GmStatement upsert(_db,
                     "INSERT INTO request_counts(endpoint, count) VALUES(?1, 1) "
                     "ON CONFLICT(endpoint) DO UPDATE SET count = count + 1");
  upsert.Bind(1, endpoint);
  if (!upsert.Run())
    Fail("count request");
}

nlohmann::json GmDatabase::State() {
  // Held across all the queries, so the lists agree with each other: no write through this object
  // can fall between them.
  std::lock_guard lock(_mutex);
  nlohmann::json state = {
      {"installs", InstallsJson(_db)}, {"progress", ProgressJson(_db)},
      {"sessions", SessionsJson(_db)}, {"legacySessions", LegacySessionsJson(_db)},
      {"reports", ReportsJson(_db)},   {"requests", RequestsJson(_db)}};
  AddAcknowledgementsJson(_db, state);
  return state;
}

}  // namespace tools
