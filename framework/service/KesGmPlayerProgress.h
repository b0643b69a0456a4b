#pragma once
// KesGmPlayerProgress: times named steps ("GameStart" once per install, one per level attempt),
// pauses them in the background, aggregates finished ones by name and result and delivers them
// to "{0}/updatePlayerProgress", keeping undelivered data in the preferences store.
//
// Levels and steps:
// - Levels start at 1; the level-less forms use the level stored under "gmProgressLevel"
//   (default 1). A level's step is named "L" + the level with at least three digits (L001,
//   L1000). A level of 0 or below logs "Level can NOT be lower than 1!" and changes nothing.
// - The first StartProgress stops "GameStart" (running since the first construction of the
//   install) with status 1 and stores 1 under "gmProgressGameStart", in the commit that keeps
//   the finished step. A finished step leaves the running ones, joins the delivery and raises
//   the level in one commit, made before its delivery starts.
// - StopProgress(status): 0 failed, 1 succeeded, 2 failed but passed (delivered as 0); 1 and 2
//   raise "gmProgressLevel" by one. Other values log the long status message, nothing changes.
// - Host pause(true) / focus(false) stop every running clock, pause(false) / focus(true) restart
//   them. In persistent mode the running steps bank their time and are stored first, so they
//   survive a restart (read back with stopped clocks; StartProgress resumes them).
//
// Delivery:
// - Finished steps are merged by Key (name + status: counts and durations add up) into the
//   finalized dictionary, which is kept in the store until the service has taken it. Steps
//   finished while a delivery is in flight wait and go with the next one.
// - A delivery seals the finalized steps into a batch when it first sends them: at most
//   MaxBatchSteps steps and MaxBatchBytes of "progress" text (the rest waits for the next
//   batch), with an id (a UUID, form field "batchId") made then and sent again with every resend,
//   so that the service stores the batch once however often it arrives. A sealed batch never
//   changes: steps finished after it was sealed wait for the next one. The batch, its id and the
//   waiting steps are stored so that a restart resends the same batch under the same id.
// - Storage: the finalized steps and the waiting ones are kept as rows (ProgressRows under
//   "gmPlayerProgress" and "gmWaitingPlayerProgress"), the batch id under "gmProgressBatchId".
//   Filing a step writes its one row, so a long run offline costs the same per level; the
//   whole lists are rewritten only when they change as a whole (sealing, delivery, upgrade).
//   Older versions stored each list as one dictionary text under those keys: the constructor
//   reads that form too and rewrites it as rows.
// - One delivery at a time ("gmSendProgress"). Before the handshake the data waits for
//   KesGm::Initialized. An unreadable answer or "ServerReturnCode" -1 keeps the batch and
//   retries after 10 s of real time ("gmRetrySendProgress"); any other answer ends it. When the
//   service's "trackProgress" is off, everything collected is discarded.
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/LifeToken.h"
#include "engine/routines/Routine.h"
#include "framework/runtime/KesLog.h"
#include "framework/runtime/SerializableDictionary.h"
#include "framework/service/DeliveryBatch.h"
#include "framework/service/PlayerProgress.h"
#include "framework/service/PlayerProgressCollection.h"
#include "framework/service/ProgressRows.h"

namespace framework {

class KesGmPlayerProgress {
 public:
  using ProgressDictionary = SerializableDictionary<std::string, PlayerProgress>;

  static constexpr const char* PlayerProgressKey = "gmPlayerProgress";
  static constexpr const char* NonFinalizedPlayerProgressKey = "gmNonFinalizedPlayerProgress";
  static constexpr const char* RetryCoroutineKey = "gmRetrySendProgress";
  static constexpr const char* SendCoroutineKey = "gmSendProgress";
  static constexpr const char* GameStartKey = "gmProgressGameStart";
  static constexpr const char* ProgressLevel = "gmProgressLevel";
  static constexpr const char* GameStartStepName = "GameStart";
  static constexpr const char* WaitingPlayerProgressKey = "gmWaitingPlayerProgress";
  static constexpr const char* ProgressBatchIdKey = "gmProgressBatchId";
  static constexpr float RetryInterval = 10.0f;
  static constexpr size_t MaxBatchSteps = DeliveryBatch::MaxItems;
  static constexpr size_t MaxBatchBytes = DeliveryBatch::MaxBytes;

  explicit KesGmPlayerProgress(bool persistentProgressEnabled);
  ~KesGmPlayerProgress();
  KesGmPlayerProgress(const KesGmPlayerProgress&) = delete;
  KesGmPlayerProgress& operator=(const KesGmPlayerProgress&) = delete;

  void StartProgress();
  void StartProgress(int level);
  void PauseProgress();
  void PauseProgress(int level);
  void ResumeProgress();
  void ResumeProgress(int level);
  void StopProgress(int status);
  void StopProgress(int level, int status);

  // "L" + level, at least three digits.
  static std::string StepName(int level);
  // The delivery's "progress" field: the collection's list as a bare JSON array.
  static std::string ProgressField(const PlayerProgressCollection& collection);

  // Inspection (valid until the next call that changes the steps).
  const ProgressDictionary& NonFinalizedProgress() const { return _nonFinalizedProgressDictionary; }
  const ProgressDictionary& FinalizedProgress() const { return _finalizedPlayerProgressDictionary; }
  const std::vector<PlayerProgress>& WaitingToBeSentProgress() const {
    return _waitingToBeSentProgressList;
  }
  // The sealed batch's id; empty while the finalized steps have not been sent.
  const std::string& BatchId() const { return _batchId; }
  bool IsTrackProgressActive() const { return _isTrackProgressActive; }
  bool IsPersistent() const { return _isPersistent; }

  KesLog Log{"KesGm", DebugLevels::Debug};

 private:
  static bool IsGameStartTracked();
  static int StoredLevel();
  static bool ReadDictionary(const char* key, ProgressDictionary& dictionary);

  bool CheckLevel(int level) const;
  void StartStep(const std::string& name);
  PlayerProgress* GetNonFinalizedProgress(const std::string& name, const char* caller);
  void FinishStep(const std::string& name, int status);
  // Finishes the running step and stores the change in one commit; true when a delivery is to
  // start (after the commit, so that nothing is sent that a kill could take back).
  bool StoreFinishedStep(const std::string& name, int status);
  // Files the finished step for delivery and stores it; true when a delivery is to start.
  bool HandToDelivery(PlayerProgress step);
  // Merges the step into the finalized ones and stores its row.
  void Merge(const PlayerProgress& step);
  void FileWaiting(PlayerProgress step);
  void SendProgress();
  engine::Routine SendProgressRoutine();
  void SealBatch();
  void ReadStoredDelivery();
  void ScheduleRetry();
  void SendAfterInitialized();

  void OnPauseStateChanged(bool paused);
  void OnFocusStateChanged(bool focused);
  void PauseAll();
  void ResumeAll();

  void SaveFinalized();
  void SaveNonFinalized();
  void DeleteStoredProgress();

  bool _isTrackProgressActive = false;
  bool _isPersistent = false;
  bool _sending = false;  // our routine holds SendCoroutineKey
  bool _retryPending = false;
  std::string _batchId;
  bool _sendAfterInitializedPending = false;
  ProgressDictionary _nonFinalizedProgressDictionary;
  ProgressDictionary _finalizedPlayerProgressDictionary;
  std::vector<PlayerProgress> _waitingToBeSentProgressList;
  PlayerProgressCollection _playerProgressCollection;
  ProgressRows _finalizedRows{PlayerProgressKey, PlayerProgressKey};
  ProgressRows _waitingRows{WaitingPlayerProgressKey, WaitingPlayerProgressKey};
  engine::Subscription _pauseStateChanged;
  engine::Subscription _focusStateChanged;
  // Delayed actions and one-shot handlers check it before touching this object.
  engine::LifeToken _life;
};

}  // namespace framework
