#include "framework/stats/PlayerStats.h"

#include <fmt/format.h>

#include <cstdlib>
#include <optional>
#include <typeindex>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/time/DateTime.h"
#include "framework/runtime/CoroutineController.h"
#include "framework/stats/BoolStat.h"
#include "framework/stats/DateStat.h"
#include "framework/stats/ObjectStat.h"
#include "framework/stats/StatTypeName.h"
#include "framework/stats/StringStat.h"

namespace framework {

using engine::PlayerPrefs;

framework::KesLog PlayerStats::Log("Plugins.ZinStats.PlayerStats", framework::DebugLevels::Info);

namespace {

constexpr float AutosaveIntervalSeconds = 15.0f;

// Formatting the Debug lines costs allocations on every save; skip it when they would be dropped.
bool DebugLinesShown() {
  return framework::KesLog::IsDebugModeOn &&
         PlayerStats::Log.DebugLevel <= framework::DebugLevels::Debug;
}

std::string ShowValue(int32_t value) {
  return fmt::format("{}", value);
}
std::string ShowValue(int64_t value) {
  return fmt::format("{}", value);
}
std::string ShowValue(float value) {
  return fmt::format("{}", value);
}
std::string ShowValue(bool value) {
  return value ? "True" : "False";
}
const std::string& ShowValue(const std::string& value) {
  return value;
}

// The culture name as .NET shows it: "en-US" for LANG=en_US.UTF-8, "" for the C locale.
std::string CurrentCultureName() {
  const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  for (const char* name : names) {
    const char* value = std::getenv(name);
    if (!value || !*value)
      continue;
    std::string culture(value);
    culture = culture.substr(0, culture.find_first_of(".@"));
    if (culture == "C" || culture == "POSIX")
      return "";
    for (char& c : culture)
      if (c == '_')
        c = '-';
    return culture;
  }
  return "";
}

void WarnDateNotShown(const std::string& key) {
  PlayerStats::Log.Warning(
      key + " can not be represented as string with current language info. Culture: " +
      CurrentCultureName());
}

bool IsObservableStatType(std::type_index type) {
  if (type == typeid(ObservableModelRef))
    return true;
  const std::string name = StatTypeName(type);
  return name.find("ObservableList") != std::string::npos ||
         name.find("ObservableDict") != std::string::npos;
}

[[noreturn]] void ThrowWrongType(std::type_index type) {
  throw InvalidCastException(
      fmt::format("Wrong Type {0} in default player data dictionary ", StatTypeName(type)));
}

template <class V>
void LogLoaded(const char* format, const V& value, const std::string& key) {
  if (DebugLinesShown())
    PlayerStats::Log.Debug(fmt::format(fmt::runtime(format), ShowValue(value), key));
}

template <class V>
void LogSaved(const char* operation, const V& value, const std::string& key) {
  if (DebugLinesShown())
    PlayerStats::Log.Debug(fmt::format("Value {0} with Key {1} Saved", ShowValue(value), key),
                           operation);
}

// A new stat of the same class and range holding `value`: loading replaces the entry.
template <class S, class V>
void ReplaceRanged(StatTable& stats, const std::string& key, const S& old, V value) {
  stats.Set(key, std::make_unique<S>(old.Min(), old.Max(), value));
}

}  // namespace

void PlayerStats::Initialize(StatTable& stats) {
  _stats = &stats;
  _savesHeld = false;
  {
    PlayerPrefs::Batch seeds;
    // Re-counted on every pass and indexed, not iterated: loading replaces entries in place.
    for (size_t i = 0; i < _stats->Count(); ++i) {
      const std::string key = _stats->ElementAt(i).first;
      if (PlayerPrefs::HasKey(key))
        Load(key);
      else
        Save(key, *_stats->ElementAt(i).second);
    }
  }
  engine::Routine routine = SaveTimerCoroutine();
  _autosaveKey = framework::CoroutineController::GenerateKey(routine);
  framework::CoroutineController::StartCoroutine(std::move(routine), false, nullptr);
}

void PlayerStats::Shutdown() {
  if (!_autosaveKey.empty() && framework::CoroutineController::IsCoroutineRunning(_autosaveKey))
    framework::CoroutineController::StopCoroutine(_autosaveKey);
  _autosaveKey.clear();
  _stats = nullptr;
  _savesHeld = false;
}

bool PlayerStats::HasStat(const std::string& statKey) {
  return _stats && _stats->ContainsKey(statKey);
}

engine::NamedRoutine<"PlayerStats", "SaveTimerCoroutine"> PlayerStats::SaveTimerCoroutine() {
  for (;;) {
    SaveDirtyStats();
    co_yield engine::WaitForSecondsRealtime(AutosaveIntervalSeconds);
  }
}

void PlayerStats::SaveDirtyStats() {
  if (!_stats || _savesHeld)
    return;
  {
    std::optional<PlayerPrefs::Batch> transaction;
    for (auto& [key, stat] : *_stats) {
      if (!stat->IsDirty())
        continue;
      if (!transaction)
        transaction.emplace();
      Save(key, *stat);
      if (DebugLinesShown())
        Log.Debug(fmt::format(" {0} stat saved as {1}", key, StatTypeName(stat->GetStatType())),
                  "SaveTimerCoroutine");
    }
  }
  // A disk that refused the transaction keeps the stats dirty: the next save writes them again.
  if (PlayerPrefs::isHoldingBack())
    return;
  for (auto& entry : *_stats)
    if (entry.second->IsDirty())
      entry.second->SetIsDirty(false);
}

void PlayerStats::Load(const std::string& key) {
  if (DebugLinesShown())
    Log.Debug("Populating " + key);
  BaseStat& stat = *_stats->At(key);
  const std::type_index type = stat.GetStatType();
  if (type == typeid(int32_t)) {
    const auto& old = detail::StatAs<IntStat>(stat);
    const int32_t value = PlayerPrefs::GetInt(key, old.Current());
    ReplaceRanged(*_stats, key, old, value);
    LogLoaded("Value {0} with Key {1} Loaded", value, key);
  } else if (type == typeid(float)) {
    const auto& old = detail::StatAs<FloatStat>(stat);
    const float value = PlayerPrefs::GetFloat(key, old.Current());
    ReplaceRanged(*_stats, key, old, value);
    LogLoaded("Value {0} with Key {1} Loaded", value, key);
  } else if (type == typeid(std::string)) {
    std::string value = PlayerPrefs::GetString(key, detail::StatAs<StringStat>(stat).Current());
    _stats->Set(key, std::make_unique<StringStat>(value));
    LogLoaded("Value {0} with Key {1} Loaded", value, key);
  } else if (IsObservableStatType(type)) {
    auto& held = detail::StatAs<StringStat>(stat);
    const std::string value = PlayerPrefs::GetString(key, held.Current());
    held.Reconstruct(value);
    LogLoaded("Value {0} with Key {1} Loaded", value, key);
  } else if (type == typeid(bool)) {
    const bool value = PlayerPrefs::GetBool(key, stat.Get<bool>());
    _stats->Set(key, std::make_unique<BoolStat>(value));
    LogLoaded("Value {0} with Key {1} Loaded", value, key);
  } else if (type == typeid(int64_t)) {
    const auto& old = detail::StatAs<LongStat>(stat);
    const int64_t value = PlayerPrefs::GetLong(key, old.Current());
    ReplaceRanged(*_stats, key, old, value);
    LogLoaded("Value {0} with key {1} Loaded", value, key);
  } else if (type == typeid(engine::DateTime)) {
    const int64_t ticks = PlayerPrefs::GetLong(key, stat.Get<engine::DateTime>().Ticks());
    try {
      const engine::DateTime date(ticks);
      _stats->Set(key, std::make_unique<DateStat>(date));
      LogLoaded("Value {0} with key {1} Loaded", date.ToString(), key);
    } catch (const std::exception&) {
      WarnDateNotShown(key);
    }
  } else {
    ThrowWrongType(type);
  }
}

void PlayerStats::Save(const std::string& key, const BaseStat& stat) {
  const std::type_index type = stat.GetStatType();
  if (type == typeid(int32_t)) {
    const int32_t value = stat.Get<int32_t>();
    PlayerPrefs::SetInt(key, value);
    LogSaved("SaveInt", value, key);
  } else if (type == typeid(float)) {
    const float value = stat.Get<float>();
    PlayerPrefs::SetFloat(key, value);
    LogSaved("SaveFloat", value, key);
  } else if (type == typeid(std::string)) {
    const std::string value = stat.Get<std::string>();
    PlayerPrefs::SetString(key, value);
    LogSaved("SaveString", value, key);
  } else if (type == typeid(bool)) {
    const bool value = stat.Get<bool>();
    PlayerPrefs::SetBool(key, value);
    LogSaved("SaveBool", value, key);
  } else if (type == typeid(int64_t)) {
    const int64_t value = stat.Get<int64_t>();
    PlayerPrefs::SetLong(key, value);
    LogSaved("SaveLong", value, key);
  } else if (IsObservableStatType(type)) {
    PlayerPrefs::SetString(key, detail::StatAs<const StringStat>(stat).Current());
  } else if (const auto* date = dynamic_cast<const DateStat*>(&stat)) {
    PlayerPrefs::SetLong(key, date->Current());
    try {
      LogSaved("SaveDate", date->CurrentDate().ToString(), key);
    } catch (const std::exception&) {
      WarnDateNotShown(key);
    }
  } else {
    ThrowWrongType(type);
  }
}

}  // namespace framework
