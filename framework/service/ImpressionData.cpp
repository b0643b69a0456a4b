/*
 * Sums impressions and converts their list to and from JSON text through the engine's serializer.
 */
#include "framework/service/ImpressionData.h"

#include "engine/json/JsonUtility.h"

namespace framework {

ImpressionData ImpressionData::MergedWith(const ImpressionData& other) const {
  // Works on a copy; the keys are not compared, so the other side's names are dropped.
  ImpressionData merged = *this;
  merged.WatchCount += other.WatchCount;
  merged.AdRevenue += other.AdRevenue;
  return merged;
}

std::string ImpressionDataContainer::ToJsonText() const {
  return engine::JsonUtility::ToJson(*this);
}

ImpressionDataContainer ImpressionDataContainer::FromJsonText(const std::string& text) {
  return engine::JsonUtility::FromJson<ImpressionDataContainer>(text);
}

}  // namespace framework
