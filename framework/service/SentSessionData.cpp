/*
 * Handles the list of pending session entries: lists their keys in stored order, drops an entry by
 * key, and converts the list to and from JSON text.
 */
#include "framework/service/SentSessionData.h"

#include "engine/json/JsonUtility.h"

namespace framework {

std::vector<std::string> SentSessionDataContainer::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(SentImpressionDataList.size());
  for (const SentSessionData& entry : SentImpressionDataList)
    keys.push_back(entry.Key);
  return keys;
}

bool SentSessionDataContainer::RemoveLast(const std::string& key) {
  for (auto it = SentImpressionDataList.rbegin(); it != SentImpressionDataList.rend(); ++it) {
    if (it->Key == key) {
      // A reverse iterator's base() lies one past its element, so the step by next gives the
      // element itself: for the last entry, end() - 1.
      SentImpressionDataList.erase(std::next(it).base());
      return true;
    }
  }
  return false;
}

std::string SentSessionDataContainer::ToJsonText() const {
  return engine::JsonUtility::ToJson(*this);
}

SentSessionDataContainer SentSessionDataContainer::FromJsonText(const std::string& text) {
  return engine::JsonUtility::FromJson<SentSessionDataContainer>(text);
}

}  // namespace framework
