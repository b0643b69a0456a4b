#pragma once
// GmDatabase: the service's SQLite store of installs, level progress, session entries,
// acknowledgements, legacy sessions, plain reports and request counts.
//
// Rules:
// - One connection, guarded by a mutex: every call is safe from any server thread.
// - The file is created with mode 0600 (and set to it when it exists), in WAL mode; closing
//   checkpoints it, so the same file opened again (by this or another process) holds everything.
// - Every value from outside is bound as a parameter. A failed write changes nothing (batches
//   are one transaction) and returns false; the reason goes to the error stream.
// - A Transaction holds the connection for one request: its writes are kept only when it is
//   committed (what it has not committed is rolled back when it ends).
// - A progress batch or session entry with an id is stored once per player and id; a resend with
//   a known id stores nothing. Entries and batches without an id are stored every time.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct sqlite3;

namespace tools {

struct GmInstallRecord {
  int64_t gameId = 0;
  std::string deviceId;
  int64_t platform = 0;
  std::string deviceModel, deviceOs, lang, userAge, clientVersion;
  std::string advertiserId;  // empty: keep the one stored before
};

struct GmProgressStep {
  std::string stepName;
  int64_t stepCount = 0, stepDuration = 0, status = 0;
};

struct GmSessionEntry {
  std::string id;  // empty: none given
  std::string key;
  int64_t duration = 0;
  std::string impressionData;
};

struct GmLegacySession {
  int64_t duration = 0, rewardedWatched = 0, interstitialWatched = 0, bannerWatched = 0;
  int64_t estBannerRevenue = 0, estInterstitialRevenue = 0, estRewardedRevenue = 0;
};

class GmDatabase {
 public:
  // Player ids start above 32 bits so that clients must keep them as 64-bit integers.
  static constexpr int64_t PlayerIdBase = int64_t(1) << 32;

  static std::unique_ptr<GmDatabase> Open(const std::string& path, std::string& error);
  ~GmDatabase();
  GmDatabase(const GmDatabase&) = delete;
  GmDatabase& operator=(const GmDatabase&) = delete;

  // Registers the install or, for a known (gameId, deviceId), refreshes its fields and counts
  // the handshake; the player id, or nothing on failure.
  std::optional<int64_t> RegisterInstall(const GmInstallRecord& record);
  bool SetAbTest(int64_t playerId, int64_t abTestId, int64_t abTestGroup);
  bool SetAdvertiserId(int64_t playerId, const std::string& advertiserId);
  bool HasPlayer(int64_t gameId, int64_t playerId);

  // A batch whose id the player has sent before is left out (true: it is held).
  bool AddProgress(int64_t playerId, const std::string& batchId,
                   const std::vector<GmProgressStep>& steps);
  // Entries whose id is already held for the player are left out; returns how many were new.
  std::optional<int> AddSessionEntries(int64_t playerId,
                                       const std::vector<GmSessionEntry>& entries);
  bool AddAcknowledgement(const std::string& keys);
  bool AddLegacySession(int64_t playerId, const GmLegacySession& session);
  bool AddReport(const std::string& endpoint, const nlohmann::json& form);
  void CountRequest(const std::string& endpoint);

  nlohmann::json State();

  class Transaction {
   public:
    explicit Transaction(GmDatabase& database);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    bool ok() const { return _open; }
    bool Commit();

   private:
    GmDatabase& _database;
    std::unique_lock<std::recursive_mutex> _lock;
    bool _open = false;
  };

 private:
  explicit GmDatabase(sqlite3* db) : _db(db) {}
  bool Exec(const char* sql);
  bool Fail(const char* what);
  bool MigrateSessions();
  // Runs `sql` once per item, bound by `bind`, in one transaction: every row is stored or none.
  // How many rows it changed, or nothing on failure.
  template <typename Item, typename BindItem>
  std::optional<int> InsertAll(const char* what, const char* sql, const std::vector<Item>& items,
                               BindItem bind);

  std::recursive_mutex _mutex;  // a Transaction holds it across the calls of one request
  sqlite3* _db;
};

}  // namespace tools
