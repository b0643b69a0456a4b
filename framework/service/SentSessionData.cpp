#include "framework/service/SentSessionData.h"

#include <algorithm>

#include "engine/device/Uuid.h"
#include "engine/json/JsonUtility.h"
#include "framework/service/DeliveryBatch.h"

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

std::vector<std::string> SentSessionDataContainer::Ids() const {
  std::vector<std::string> ids;
  ids.reserve(SentImpressionDataList.size());
  for (const SentSessionData& entry : SentImpressionDataList)
    ids.push_back(entry.Id.value_or(""));
  return ids;
}

bool SentSessionDataContainer::RemoveId(const std::string& id) {
  const auto it = std::find_if(SentImpressionDataList.begin(), SentImpressionDataList.end(),
                               [&](const SentSessionData& entry) { return entry.Id == id; });
  if (it == SentImpressionDataList.end())
    return false;
  SentImpressionDataList.erase(it);
  return true;
}

bool SentSessionDataContainer::GiveMissingIds() {
  bool given = false;
  for (SentSessionData& entry : SentImpressionDataList) {
    if (entry.Id && !entry.Id->empty())
      continue;
    entry.Id = engine::NewUuid();
    given = true;
  }
  return given;
}

SentSessionDataContainer SentSessionDataContainer::FirstBatch() const {
  SentSessionDataContainer batch;
  DeliveryBatch bounds(batch.ToJsonText().size());
  for (const SentSessionData& entry : SentImpressionDataList) {
    SentSessionData sent = entry;
    sent.Id.reset();
    if (!bounds.TryAdd(engine::JsonUtility::ToJson(sent).size() + 1))
      break;
    batch.SentImpressionDataList.push_back(entry);
  }
  return batch;
}

std::string SentSessionDataContainer::SentText() const {
  SentSessionDataContainer sent = *this;
  for (SentSessionData& entry : sent.SentImpressionDataList)
    entry.Id.reset();
  return sent.ToJsonText();
}

std::string SentSessionDataContainer::SentIdsText() const {
  std::string text;
  for (const std::string& id : Ids())
    text += (text.empty() ? "" : ",") + id;
  return text;
}

std::string SentSessionDataContainer::ToJsonText() const {
  return engine::JsonUtility::ToJson(*this);
}

SentSessionDataContainer SentSessionDataContainer::FromJsonText(const std::string& text) {
  return engine::JsonUtility::FromJson<SentSessionDataContainer>(text);
}

}  // namespace framework
