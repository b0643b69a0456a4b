#include "framework/service/ProgressRows.h"

#include <utility>

#include "engine/json/JsonUtility.h"
#include "engine/prefs/PlayerPrefs.h"
#include "framework/runtime/SerializableDictionary.h"

namespace framework {

ProgressRows::ProgressRows(std::string prefix, std::string legacyKey)
    : _prefix(std::move(prefix)), _legacyKey(std::move(legacyKey)) {}

std::string ProgressRows::RowKey(size_t row) const {
  return _prefix + "." + std::to_string(row);
}

std::string ProgressRows::CountKey() const {
  return _prefix + ".count";
}

size_t ProgressRows::Count() const {
  const int32_t count = engine::PlayerPrefs::GetInt(CountKey(), 0);
  return count > 0 ? size_t(count) : 0;
}

bool ProgressRows::HasLegacy() const {
  return engine::PlayerPrefs::HasKey(_legacyKey);
}

std::vector<PlayerProgress> ProgressRows::Read() const {
  std::vector<PlayerProgress> steps;
  const size_t count = Count();
  steps.reserve(count);
  for (size_t row = 0; row < count; ++row) {
    PlayerProgress step;
    if (engine::JsonUtility::FromJsonOverwrite(engine::PlayerPrefs::GetString(RowKey(row)), step))
      steps.push_back(std::move(step));
  }
  if (HasLegacy()) {
    SerializableDictionary<std::string, PlayerProgress> legacy;
    if (engine::JsonUtility::FromJsonOverwrite(engine::PlayerPrefs::GetString(_legacyKey), legacy))
      for (const auto& [key, step] : legacy)
        steps.push_back(step);
  }
  return steps;
}

void ProgressRows::Put(size_t row, const PlayerProgress& step) {
  engine::PlayerPrefs::Batch stored;
  engine::PlayerPrefs::SetString(RowKey(row), engine::JsonUtility::ToJson(step));
  if (row >= Count())
    engine::PlayerPrefs::SetInt(CountKey(), int32_t(row + 1));
}

void ProgressRows::Replace(const std::vector<PlayerProgress>& steps) {
  engine::PlayerPrefs::Batch stored;
  Truncate(steps.size());
  for (size_t row = 0; row < steps.size(); ++row)
    engine::PlayerPrefs::SetString(RowKey(row), engine::JsonUtility::ToJson(steps[row]));
  if (steps.empty())
    engine::PlayerPrefs::DeleteKey(CountKey());
  else
    engine::PlayerPrefs::SetInt(CountKey(), int32_t(steps.size()));
  engine::PlayerPrefs::DeleteKey(_legacyKey);
}

void ProgressRows::Clear() {
  Replace({});
}

void ProgressRows::Truncate(size_t rows) {
  for (size_t row = rows, count = Count(); row < count; ++row)
    engine::PlayerPrefs::DeleteKey(RowKey(row));
}

}  // namespace framework
