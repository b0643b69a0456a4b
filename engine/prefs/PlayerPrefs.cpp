#include "engine/prefs/PlayerPrefs.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/log/Debug.h"
#include "engine/prefs/PrefsStore.h"

namespace engine {
namespace {

struct State {
  std::unique_ptr<PrefsStore> store;
  std::string path;
  bool open = false;
  bool warnedUnopened = false;
  std::function<void()> commitObserver;
  std::vector<std::function<void()>> afterCommit;
};

// A function-local static is built on first use, so preferences can be used even from another
// file's static initialiser.
State& state() {
  static State s;
  return s;
}

// The open store, or the in-memory one used before Open and after a failed Open.
PrefsStore* current() {
  State& s = state();
  if (!s.store) {
    if (!s.warnedUnopened) {
      // Close does not reset this flag, so the warning appears once per process however often the
      // store is closed.
      s.warnedUnopened = true;
      Debug::LogWarning("PlayerPrefs: no store opened; values are kept in memory only");
    }
    // This store lasts until the next Open or Close, and its values are not carried over into a
    // file opened later.
    s.store = PrefsStore::OpenMemory();
  }
  return s.store.get();
}

// After a write or a batch's end: tells the observer when that was a commit.
bool InBatch() {
  const State& s = state();
  return s.store && s.store->batchDepth() > 0;
}

// After a write or a batch's end: tells the observer when that was a commit, then runs what
// waited for it.
void Committed() {
  State& s = state();
  if (InBatch())
    return;
  if (s.commitObserver && s.store)
    s.commitObserver();
  while (!s.afterCommit.empty()) {
    auto actions = std::move(s.afterCommit);
    s.afterCommit.clear();
    for (auto& action : actions)
      action();
  }
}

}  // namespace

bool PlayerPrefs::Open(const std::string& path) {
  // The former store is released before the new one opens, so reopening the same path never has
  // both alive here.
  Close();
  State& s = state();
  s.store = PrefsStore::OpenFile(path);
  if (s.store) {
    s.open = true;
    s.path = path;
    return true;
  }
  Debug::LogError("PlayerPrefs: using an in-memory store; nothing will be saved");
  // The fallback keeps later calls working, but `open` stays false and `path` empty, so isOpen()
  // tells the two cases apart.
  s.store = PrefsStore::OpenMemory();
  return false;
}

void PlayerPrefs::Close() {
  State& s = state();
  s.store.reset();
  s.open = false;
  s.path.clear();
  // Closing commits an open batch, so what waited for it runs now.
  Committed();
}

bool PlayerPrefs::isOpen() {
  return state().open;
}

const std::string& PlayerPrefs::path() {
  return state().path;
}

bool PlayerPrefs::isHoldingBack() {
  const State& s = state();
  return s.store && s.store->holdingBack();
}

void PlayerPrefs::SetInt(const std::string& key, int32_t value) {
  if (auto* store = current())
    store->SetInteger(key, PrefsType::Int, value);
  Committed();
}

int32_t PlayerPrefs::GetInt(const std::string& key, int32_t defaultValue) {
  auto* store = current();
  const auto value = store ? store->GetInteger(key, PrefsType::Int) : std::nullopt;
  // SetInt only takes 32-bit values, so narrowing the 64-bit result loses nothing that was written
  // through it.
  return value ? int32_t(*value) : defaultValue;
}

void PlayerPrefs::SetFloat(const std::string& key, float value) {
  if (auto* store = current())
    store->SetReal(key, PrefsType::Float, double(value));
  Committed();
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
  auto* store = current();
  const auto value = store ? store->GetReal(key, PrefsType::Float) : std::nullopt;
  return value ? float(*value) : defaultValue;
}

void PlayerPrefs::SetLong(const std::string& key, int64_t value) {
  if (auto* store = current())
    store->SetInteger(key, PrefsType::Long, value);
  Committed();
}

int64_t PlayerPrefs::GetLong(const std::string& key, int64_t defaultValue) {
  auto* store = current();
  const auto value = store ? store->GetInteger(key, PrefsType::Long) : std::nullopt;
  return value ? *value : defaultValue;
}

void PlayerPrefs::SetBool(const std::string& key, bool value) {
  if (auto* store = current())
    store->SetInteger(key, PrefsType::Bool, value ? 1 : 0);
  Committed();
}

bool PlayerPrefs::GetBool(const std::string& key, bool defaultValue) {
  auto* store = current();
  const auto value = store ? store->GetInteger(key, PrefsType::Bool) : std::nullopt;
  // An absent value gives the default, while a stored 0 is a real false and must not fall back to
  // it.
  return value ? *value != 0 : defaultValue;
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
  if (auto* store = current())
    store->SetText(key, PrefsType::String, value);
  Committed();
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  auto* store = current();
  auto value = store ? store->GetText(key, PrefsType::String) : std::nullopt;
  return value ? std::move(*value) : defaultValue;
}

bool PlayerPrefs::HasKey(const std::string& key) {
  auto* store = current();
  return store && store->Has(key);
}

void PlayerPrefs::DeleteKey(const std::string& key) {
  if (auto* store = current())
    store->Delete(key);
  Committed();
}

void PlayerPrefs::DeleteAll() {
  if (auto* store = current())
    store->DeleteAll();
  Committed();
}

void PlayerPrefs::Save() {
  // Reads the store directly instead of calling current(): saving before any use should neither
  // create a memory store nor log the warning.
  if (auto* store = state().store.get())
    store->RequestCheckpoint();
}

int64_t PlayerPrefs::checkpointCount() {
  auto* store = state().store.get();
  return store ? store->checkpointCount() : 0;
}

int64_t PlayerPrefs::callerThreadCheckpointCount() {
  auto* store = state().store.get();
  return store ? store->callerThreadCheckpointCount() : 0;
}

int64_t PlayerPrefs::checkpointedFrames() {
  auto* store = state().store.get();
  return store ? store->checkpointedFrames() : 0;
}

void PlayerPrefs::WaitForCheckpoints() {
  if (auto* store = state().store.get())
    store->WaitForCheckpoints();
}

void PlayerPrefs::AfterCommit(std::function<void()> action) {
  if (!action)
    return;
  if (!InBatch()) {
    action();
    return;
  }
  state().afterCommit.push_back(std::move(action));
}

void PlayerPrefs::SetCommitObserver(std::function<void()> observer) {
  state().commitObserver = std::move(observer);
}

PlayerPrefs::Batch::Batch() {
  // Going through current() means a batch begun before Open still has a store to group its writes
  // in.
  if (auto* store = current())
    store->BeginBatch();
}

PlayerPrefs::Batch::~Batch() {
  // A store opened or closed inside the batch ignores the unmatched end.
  if (auto* store = state().store.get())
    store->EndBatch();
  Committed();
}

}  // namespace engine
