#pragma once
// SentSessionData: one session entry waiting for the service: its unique key, played seconds
// and raw impression text. SentSessionDataContainer: the pending entries, as banked in
// "gmSentImpressionData" and sent as "sessionData". UpdateSessionResponseDTO: the accepted keys.
//
// Rules: JSON keys "k", "d", "i"; the container's list is "impressionDataList". FromJsonText
// reads "{}" (and any refused text) as an empty container. RemoveLast removes the last entry
// with the key and tells whether there was one.
#include <cstdint>
#include <string>
#include <vector>

namespace framework {

struct SentSessionData {
  std::string Key;
  int32_t Duration = 0;
  std::string ImpressionData;

  template <class V>
  void Fields(V& v) {
    v("k", Key);
    v("d", Duration);
    v("i", ImpressionData);
  }
  bool operator==(const SentSessionData&) const = default;
};

struct SentSessionDataContainer {
  std::vector<SentSessionData> SentImpressionDataList;

  template <class V>
  void Fields(V& v) {
    v("impressionDataList", SentImpressionDataList);
  }

  std::vector<std::string> Keys() const;
  bool RemoveLast(const std::string& key);
  std::string ToJsonText() const;
  static SentSessionDataContainer FromJsonText(const std::string& text);
};

struct UpdateSessionResponseDTO {
  std::vector<std::string> Keys;

  template <class V>
  void Fields(V& v) {
    v("Keys", Keys);
  }
};

}  // namespace framework
