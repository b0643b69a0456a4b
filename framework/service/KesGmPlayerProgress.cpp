#include "framework/service/KesGmPlayerProgress.h"

#include <cstdint>
#include <cstdio>
#include <utility>

#include "engine/device/Uuid.h"
#include "engine/json/JsonUtility.h"
#include "engine/net/WWWForm.h"
#include "engine/net/WebRequest.h"
#include "engine/prefs/PlayerPrefs.h"
#include "framework/runtime/CoroutineController.h"
#include "framework/service/KesGm.h"
#include "framework/service/KesGmControllerBase.h"
#include "framework/service/KesGmHelper.h"

namespace framework {

namespace {

constexpr const char* LevelTooLowMessage = "Level can NOT be lower than 1!";
constexpr const char* WrongStatusMessage =
    "Stop progress could not be initiated. Please send one of the following options as status "
    "parameter:\n- 0: Player failed the level.\n- 1: Player succeeded the level.\n- 2: Player "
    "failed the level, but still increase the player's level in GM.";
constexpr const char* EndpointPath = "/updatePlayerProgress";
constexpr int RequestTimeoutSeconds = 30;

// The service's "keep it and retry" answer.
bool IsRetryCode(const engine::Json& result) {
  // An object without a code is not a retry answer, so SendProgressRoutine counts it as delivered.
  if (!result.is_object() || !result.contains("ServerReturnCode"))
    return false;
  int32_t code = 0;
  return KesGmHelper::TryParseInt(KesGmHelper::ValueText(result["ServerReturnCode"]), code) &&
         code == -1;
}

// Adds a finalized step to `dictionary`, summing count and duration into a step of the same key.
void AddStep(KesGmPlayerProgress::ProgressDictionary& dictionary, const PlayerProgress& step) {
  // Two steps of one key with count 1 and durations 20 and 35 become one entry with count 2 and
  // duration 55; the other members keep the values of the first.
  const std::string key = step.Key();
  if (!dictionary.ContainsKey(key)) {
    dictionary.Add(key, step);
    return;
  }
  PlayerProgress& existing = dictionary.At(key);
  existing.stepCount += step.stepCount;
  existing.stepDuration += step.stepDuration;
}

// {"ProgressList":[...]} without the member name and the outer braces: the bare array.
std::string BareProgressArray(const std::string& collectionJson) {
  std::string text = collectionJson;
  const std::string member = "\"ProgressList\":";
  // Each removal is conditional, so a text without the member name or a brace passes that stage
  // unchanged.
  if (const size_t at = text.find(member); at != std::string::npos)
    text.erase(at, member.size());
  if (!text.empty() && text.front() == '{')
    text.erase(0, 1);
  if (!text.empty() && text.back() == '}')
    text.pop_back();
  return text;
}

}  // namespace

KesGmPlayerProgress::KesGmPlayerProgress(bool persistentProgressEnabled)
    : _isPersistent(persistentProgressEnabled) {
  KesGm::DoAfterInitialized(
      _life.Guard([this](const engine::Json&, const KesGmGameSettings& settings) {
        _isTrackProgressActive = settings.TrackProgress();
      }));
  _pauseStateChanged = KesGmControllerBase::PauseStateChanged.Add(
      [this](bool paused) { OnPauseStateChanged(paused); });
  _focusStateChanged = KesGmControllerBase::FocusStateChanged.Add(
      [this](bool focused) { OnFocusStateChanged(focused); });

  if (!IsGameStartTracked())
    StartStep(GameStartStepName);
  ReadStoredDelivery();
  if (_finalizedPlayerProgressDictionary.Count() > 0)
    SendProgress();
  if (_isPersistent && engine::PlayerPrefs::HasKey(NonFinalizedPlayerProgressKey)) {
    ProgressDictionary stored;
    if (ReadDictionary(NonFinalizedPlayerProgressKey, stored)) {
      // The game start runs from construction until the first level starts, across restarts.
      PlayerProgress gameStart;
      const bool gameStartRunning =
          _nonFinalizedProgressDictionary.TryGetValue(GameStartStepName, gameStart);
      _nonFinalizedProgressDictionary = std::move(stored);
      if (gameStartRunning) {
        if (_nonFinalizedProgressDictionary.ContainsKey(GameStartStepName))
          _nonFinalizedProgressDictionary.At(GameStartStepName).Resume();
        else
          _nonFinalizedProgressDictionary.Set(GameStartStepName, gameStart);
      }
    }
  }
}

// The flags are checked along with the keys because CoroutineController is shared, and a routine
// found under the same key need not belong to this instance.
KesGmPlayerProgress::~KesGmPlayerProgress() {
  // Routines keep `this`: ours must not be stepped again.
  if (_sending && CoroutineController::IsCoroutineRunning(SendCoroutineKey))
    CoroutineController::StopCoroutine(std::string(SendCoroutineKey));
  if (_retryPending && CoroutineController::IsCoroutineRunning(RetryCoroutineKey))
    CoroutineController::StopCoroutine(std::string(RetryCoroutineKey));
}

std::string KesGmPlayerProgress::ProgressField(const PlayerProgressCollection& collection) {
  return BareProgressArray(engine::JsonUtility::ToJson(collection));
}

// Pads to at least three digits: 7 becomes L007 and 1234 becomes L1234. FinishStep looks for the
// 'L' when it decides whether to raise the stored level.
std::string KesGmPlayerProgress::StepName(int level) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%03d", level);
  return std::string("L") + digits;
}

bool KesGmPlayerProgress::IsGameStartTracked() {
  return engine::PlayerPrefs::GetInt(GameStartKey, 0) == 1;
}

int KesGmPlayerProgress::StoredLevel() {
  return engine::PlayerPrefs::GetInt(ProgressLevel, 1);
}

bool KesGmPlayerProgress::ReadDictionary(const char* key, ProgressDictionary& dictionary) {
  return engine::JsonUtility::FromJsonOverwrite(engine::PlayerPrefs::GetString(key), dictionary);
}

void KesGmPlayerProgress::ReadStoredDelivery() {
  const std::vector<PlayerProgress> finalized = _finalizedRows.Read();
  for (const PlayerProgress& step : finalized)
    AddStep(_finalizedPlayerProgressDictionary, step);
  _waitingToBeSentProgressList = _waitingRows.Read();
  if (_finalizedPlayerProgressDictionary.Count() > 0)
    _batchId = engine::PlayerPrefs::GetString(ProgressBatchIdKey);
  const bool merged = _batchId.empty() && !_waitingToBeSentProgressList.empty();
  if (_batchId.empty()) {
    // Nothing sealed: what waited joins the finalized steps.
    for (const PlayerProgress& step : _waitingToBeSentProgressList)
      AddStep(_finalizedPlayerProgressDictionary, step);
    _waitingToBeSentProgressList.clear();
  }
  // Rows follow the dictionary's order: what no longer matches it (the older single-text form,
  // merged steps) is stored again.
  if (merged || _finalizedRows.HasLegacy() || _waitingRows.HasLegacy() ||
      finalized.size() != _finalizedPlayerProgressDictionary.Count())
    SaveFinalized();
}

bool KesGmPlayerProgress::CheckLevel(int level) const {
  if (level > 0)
    return true;
  Log.Error(LevelTooLowMessage);
  return false;
}

// ---- Starting, pausing, stopping -------------------------------------------------------------

void KesGmPlayerProgress::StartProgress() {
  StartProgress(StoredLevel());
}

void KesGmPlayerProgress::StartProgress(int level) {
  if (!CheckLevel(level))
    return;
  if (!IsGameStartTracked()) {
    bool send = false;
    {
      // The flag and the finished game start commit together: a kill between them would lose
      // the step for good.
      engine::PlayerPrefs::Batch gameStart;
      engine::PlayerPrefs::SetInt(GameStartKey, 1);
      send = StoreFinishedStep(GameStartStepName, 1);
    }
    if (send)
      engine::PlayerPrefs::AfterCommit([this] { SendProgress(); });
  }
  StartStep(StepName(level));
}

void KesGmPlayerProgress::StartStep(const std::string& name) {
  PlayerProgress step(name);
  Log.Debug("Progress Started: " + name);
  if (!_nonFinalizedProgressDictionary.ContainsKey(name)) {
    _nonFinalizedProgressDictionary.Add(name, std::move(step));
    return;
  }
  // In persistent mode the step may have come back from storage, so starting it again continues
  // it. Otherwise the running step goes on unchanged. In both cases the new step object is
  // discarded.
  if (_isPersistent)
    _nonFinalizedProgressDictionary.At(name).Resume();
  else
    Log.Error("Same progress with key: " + name + "is ALREADY being tracked!");
}

// The returned pointer leads into the dictionary and must not be used after the entry is removed.
// Null means the step is not running, which is already logged under both method names.
PlayerProgress* KesGmPlayerProgress::GetNonFinalizedProgress(const std::string& name,
                                                             const char* caller) {
  if (_nonFinalizedProgressDictionary.ContainsKey(name))
    return &_nonFinalizedProgressDictionary.At(name);
  const std::string message = "Player progress with key " + name + " does NOT exist!";
  Log.Error(message, "GetNonFinalizedProgress");
  Log.Error(message, caller);
  return nullptr;
}

void KesGmPlayerProgress::PauseProgress() {
  PauseProgress(StoredLevel());
}

void KesGmPlayerProgress::PauseProgress(int level) {
  if (!CheckLevel(level))
    return;
  if (PlayerProgress* step = GetNonFinalizedProgress(StepName(level), "PauseProgress"))
    step->Pause();
}

void KesGmPlayerProgress::ResumeProgress() {
  ResumeProgress(StoredLevel());
}

void KesGmPlayerProgress::ResumeProgress(int level) {
  if (!CheckLevel(level))
    return;
  if (PlayerProgress* step = GetNonFinalizedProgress(StepName(level), "ResumeProgress"))
    step->Resume();
}

void KesGmPlayerProgress::StopProgress(int status) {
  StopProgress(StoredLevel(), status);
}

void KesGmPlayerProgress::StopProgress(int level, int status) {
  if (status < 0 || status > 2) {
    Log.Error(WrongStatusMessage);
    return;
  }
  if (!CheckLevel(level))
    return;
  FinishStep(StepName(level), status);
}

void KesGmPlayerProgress::FinishStep(const std::string& name, int status) {
  // Inside a caller's Batch (the level end) the request waits for that commit.
  if (StoreFinishedStep(name, status))
    engine::PlayerPrefs::AfterCommit([this] { SendProgress(); });
}

bool KesGmPlayerProgress::StoreFinishedStep(const std::string& name, int status) {
  PlayerProgress* running = GetNonFinalizedProgress(name, "StopProgress");
  if (!running)
    return false;
  Log.Debug("Progress Stopped.Name:" + name + " Status:" + std::to_string(status));
  PlayerProgress step = *running;
  step.Finalize(status == 1 ? 1 : 0);
  _nonFinalizedProgressDictionary.Remove(name);
  // The step leaves the running ones, joins the delivery and passes its level in one commit: a
  // kill between them would lose the step or replay the level.
  engine::PlayerPrefs::Batch finished;
  // A stale stored copy would come back after a restart and add its time to a later attempt.
  if (_isPersistent)
    SaveNonFinalized();
  const bool send = HandToDelivery(std::move(step));
  if ((status == 1 || status == 2) && name.find('L') != std::string::npos)
    engine::PlayerPrefs::SetInt(ProgressLevel, StoredLevel() + 1);
  return send;
}

// ---- Delivery ---------------------------------------------------------------------------------

bool KesGmPlayerProgress::HandToDelivery(PlayerProgress step) {
  if (CoroutineController::IsCoroutineRunning(SendCoroutineKey)) {
    FileWaiting(std::move(step));
    return false;
  }
  if (!_batchId.empty()) {
    // The sealed batch goes first, as it was; this step follows in the next one.
    FileWaiting(std::move(step));
    return true;
  }
  Merge(step);
  return true;
}

void KesGmPlayerProgress::FileWaiting(PlayerProgress step) {
  _waitingToBeSentProgressList.push_back(std::move(step));
  _waitingRows.Put(_waitingToBeSentProgressList.size() - 1, _waitingToBeSentProgressList.back());
}

void KesGmPlayerProgress::Merge(const PlayerProgress& step) {
  AddStep(_finalizedPlayerProgressDictionary, step);
  const std::string key = step.Key();
  _finalizedRows.Put(_finalizedPlayerProgressDictionary.IndexOf(key),
                     _finalizedPlayerProgressDictionary.At(key));
}

void KesGmPlayerProgress::SendProgress() {
  // The routine fills the collection when it sends: copying every waiting step here would make
  // each offline level cost more than the last.
  if (_finalizedPlayerProgressDictionary.Count() == 0) {
    Log.Error("PlayerProgressCollection is EMPTY", "SendProgress");
    return;
  }
  // A running delivery already carries every finalized step; later ones wait for it.
  if (CoroutineController::IsCoroutineRunning(SendCoroutineKey))
    return;
  // This delivery carries what the pending retry would have sent.
  if (_retryPending && CoroutineController::IsCoroutineRunning(RetryCoroutineKey))
    CoroutineController::StopCoroutine(std::string(RetryCoroutineKey));
  _retryPending = false;
  _sending = true;
  CoroutineController::StartCoroutine(SendProgressRoutine(), SendCoroutineKey, false);
}

void KesGmPlayerProgress::SealBatch() {
  if (!_batchId.empty())
    return;
  ProgressDictionary batch;
  std::vector<PlayerProgress> later;
  DeliveryBatch bounds(2);  // the brackets
  for (const std::string& key : _finalizedPlayerProgressDictionary.Keys()) {
    const PlayerProgress& step = _finalizedPlayerProgressDictionary.At(key);
    if (bounds.TryAdd(engine::JsonUtility::ToJson(step).size() + 1))
      batch.Add(key, step);
    else
      later.push_back(step);
  }
  _finalizedPlayerProgressDictionary = std::move(batch);
  _waitingToBeSentProgressList.insert(_waitingToBeSentProgressList.begin(), later.begin(),
                                      later.end());
  _batchId = engine::NewUuid();
  SaveFinalized();
}

engine::Routine KesGmPlayerProgress::SendProgressRoutine() {
  if (!KesGm::IsInitialized()) {
    // The store already holds every finalized step: each was stored as it was filed.
    Log.Error("KesGm is NOT Initialized yet!");
    SendAfterInitialized();
    _sending = false;
    co_return;
  }
  if (!_isTrackProgressActive) {
    Log.Error("Player Progress is disabled in GM. Please enable it.");
    _waitingToBeSentProgressList.clear();
    _finalizedPlayerProgressDictionary.Clear();
    _nonFinalizedProgressDictionary.Clear();
    _batchId.clear();
    DeleteStoredProgress();
    _sending = false;
    co_return;
  }

  SealBatch();
  _playerProgressCollection.ProgressList = _finalizedPlayerProgressDictionary.Values();
  engine::WWWForm form = KesGm::CreatePlayerRequest();
  form.AddField("progress", ProgressField(_playerProgressCollection));
  form.AddField("batchId", _batchId);
  const std::unique_ptr<engine::WebRequest> request =
      KesGm::Post(EndpointPath, form, RequestTimeoutSeconds, false);
  Log.Debug("Sending UpdatePlayerProgress request");
  co_yield request->UntilDone();

  engine::Json result;
  (void)KesGmHelper::GetServerResult(request->text(), result);
  const std::string rejected =
      "UpdatePlayerProgress REJECTED! responseCode: " + std::to_string(request->responseCode()) +
      " errorCode: " + request->text();
  const bool delivered = result.is_object() && !IsRetryCode(result);
  // The batch, its id and what waited change together: a kill between them would resend or
  // lose steps.
  engine::PlayerPrefs::Batch stored;
  if (!delivered) {
    // The sealed batch stays stored as it was.
    Log.Error(rejected);
    ScheduleRetry();
  } else {
    if (request->responseCode() != 200)
      Log.Error(rejected);
    _finalizedPlayerProgressDictionary.Clear();
    _batchId.clear();
    std::vector<PlayerProgress> waiting = std::move(_waitingToBeSentProgressList);
    _waitingToBeSentProgressList.clear();
    DeleteStoredProgress();
    for (const PlayerProgress& step : waiting) {
      Log.Debug("Adding Waiting Progress: " + step.Key() + " to Finalized Dictionary");
      Merge(step);
    }
  }
  _sending = false;

  if (delivered && _finalizedPlayerProgressDictionary.Count() > 0) {
    CoroutineController::DoAfterFixedUpdate(_life.Guard([this] { SendProgress(); }), std::nullopt,
                                            true);
  }
}

void KesGmPlayerProgress::ScheduleRetry() {
  _retryPending = true;
  CoroutineController::DoAfterGivenTime(RetryInterval, _life.Guard([this] {
    _retryPending = false;
    SendProgress();
  }),
                                        std::string(RetryCoroutineKey), true, true);
}

void KesGmPlayerProgress::SendAfterInitialized() {
  // One registration is enough: the delivery takes everything finalized by then.
  if (_sendAfterInitializedPending)
    return;
  _sendAfterInitializedPending = true;
  KesGm::DoAfterInitialized(_life.Guard([this] {
    _sendAfterInitializedPending = false;
    SendProgress();
  }));
}

// ---- Background -------------------------------------------------------------------------------

void KesGmPlayerProgress::OnPauseStateChanged(bool paused) {
  if (paused)
    PauseAll();
  else
    ResumeAll();
}

// Losing focus has the same effect as a pause. One switch to the background may raise both events,
// so Pause and Resume can reach a step twice in a row.
void KesGmPlayerProgress::OnFocusStateChanged(bool focused) {
  if (focused)
    ResumeAll();
  else
    PauseAll();
}

// In persistent mode SaveDuration runs on each step and the result is stored before anything is
// paused, so the time so far is kept if the game is closed in the background.
void KesGmPlayerProgress::PauseAll() {
  if (_isPersistent) {
    std::vector<std::string> names = _nonFinalizedProgressDictionary.Keys();
    for (const std::string& name : names)
      _nonFinalizedProgressDictionary.At(name).SaveDuration();
    SaveNonFinalized();
  }
  for (const std::string& name : _nonFinalizedProgressDictionary.Keys())
    _nonFinalizedProgressDictionary.At(name).Pause();
}

void KesGmPlayerProgress::ResumeAll() {
  for (const std::string& name : _nonFinalizedProgressDictionary.Keys())
    _nonFinalizedProgressDictionary.At(name).Resume();
}

// ---- Store ------------------------------------------------------------------------------------

void KesGmPlayerProgress::SaveFinalized() {
  // Steps waiting for the delivery in flight are stored too, so that a restart loses nothing;
  // apart from the batch, which must be resent as it was.
  engine::PlayerPrefs::Batch stored;
  _finalizedRows.Replace(_finalizedPlayerProgressDictionary.Values());
  _waitingRows.Replace(_waitingToBeSentProgressList);
  if (_batchId.empty())
    engine::PlayerPrefs::DeleteKey(ProgressBatchIdKey);
  else
    engine::PlayerPrefs::SetString(ProgressBatchIdKey, _batchId);
}

void KesGmPlayerProgress::SaveNonFinalized() {
  // Removing the key keeps a finished step from being restored at the next start.
  if (_nonFinalizedProgressDictionary.Count() == 0)
    engine::PlayerPrefs::DeleteKey(NonFinalizedPlayerProgressKey);
  else
    engine::PlayerPrefs::SetString(NonFinalizedPlayerProgressKey,
                                   engine::JsonUtility::ToJson(_nonFinalizedProgressDictionary));
}

void KesGmPlayerProgress::DeleteStoredProgress() {
  engine::PlayerPrefs::Batch stored;
  _finalizedRows.Clear();
  _waitingRows.Clear();
  engine::PlayerPrefs::DeleteKey(ProgressBatchIdKey);
  // The running steps are still running: their stored copy stays current rather than gone.
  if (_isPersistent)
    SaveNonFinalized();
}

}  // namespace framework
