#pragma once
// ImpressionData: one ad network's impressions of one unit format, with their summed revenue.
// ImpressionDataContainer: the list of them, as banked in "gmRawImpressionData".
//
// Rules: JSON keys are the one-letter names "g", "n", "f", "c", "r"; the container's list is
// "impressionDataList". Key() is the collection key network + "_" + unit format. FromJsonText
// reads "{}" (and any refused text) as an empty container.
#include <cstdint>
#include <string>
#include <vector>

namespace framework {

struct ImpressionData {
  std::string AdGroupType;
  std::string AdNetwork;
  std::string AdUnitFormat;
  int32_t WatchCount = 0;
  double AdRevenue = 0;

  std::string Key() const { return AdNetwork + "_" + AdUnitFormat; }
  // This impression's group, network and format with both counts and revenues summed.
  ImpressionData MergedWith(const ImpressionData& other) const;

  template <class V>
  void Fields(V& v) {
    v("g", AdGroupType);
    v("n", AdNetwork);
    v("f", AdUnitFormat);
    v("c", WatchCount);
    v("r", AdRevenue);
  }
  bool operator==(const ImpressionData&) const = default;
};

struct ImpressionDataContainer {
  std::vector<ImpressionData> ImpressionDataList;

  template <class V>
  void Fields(V& v) {
    v("impressionDataList", ImpressionDataList);
  }

  std::string ToJsonText() const;
  static ImpressionDataContainer FromJsonText(const std::string& text);
};

}  // namespace framework
