#pragma once
// ProgressRows: a list of progress steps kept in the preferences store one row per step, so that
// filing or changing one step writes one row however many wait: the row "<prefix>.<n>" holds
// step n's JSON object (the four fields of PlayerProgress) and "<prefix>.count" the number of
// rows. A level run offline adds a step per level; writing the whole list each time made every
// level cost more than the last.
//
// Rules:
// - Rows are numbered from 0 in list order; Put(n) with n at or past the count extends the list
//   to n + 1 rows. Unreadable rows are skipped when read (logged by the JSON reader).
// - Older versions kept the list as one text under the legacy key: the serializable
//   dictionary's JSON form (keys and steps as parallel arrays). Read returns the rows followed by
//   that list's steps; Replace and Clear remove the legacy text. HasLegacy says whether it is
//   still there.
// - Writes go straight to the store: group them in a PlayerPrefs::Batch to commit them together.
#include <cstddef>
#include <string>
#include <vector>

#include "framework/service/PlayerProgress.h"

namespace framework {

class ProgressRows {
 public:
  ProgressRows(std::string prefix, std::string legacyKey);

  std::string RowKey(size_t row) const;
  std::string CountKey() const;

  std::vector<PlayerProgress> Read() const;
  bool HasLegacy() const;
  size_t Count() const;

  void Put(size_t row, const PlayerProgress& step);
  // The stored list becomes `steps` (rows past their count removed, the legacy text too).
  void Replace(const std::vector<PlayerProgress>& steps);
  void Clear();

 private:
  void Truncate(size_t rows);

  std::string _prefix;
  std::string _legacyKey;
};

}  // namespace framework
