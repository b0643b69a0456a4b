#pragma once
// SentSessionData: one session entry waiting for the service: its unique key, played seconds
// and raw impression text. SentSessionDataContainer: the pending entries, as banked in
// "gmSentImpressionData" and sent as "sessionData". UpdateSessionResponseDTO: the accepted keys.
//
// Rules: JSON keys "k", "d", "i"; the container's list is "impressionDataList". FromJsonText
// reads "{}" (and any refused text) as an empty container. RemoveLast removes the last entry
// with the key and tells whether there was one.
// - Each entry has an id made when it is queued ("id", stored with it), which the service uses
//   to store it once however often it is sent. The ids travel in a field of their own
//   (SentIdsText, for "entryIds"): the sent "sessionData" (SentText) holds no ids.
// - FirstBatch: the leading entries whose SentText keeps to the DeliveryBatch bounds (one
//   entry at least, however large), in order.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace framework {

struct SentSessionData {
  std::string Key;
  int32_t Duration = 0;
  std::string ImpressionData;
  std::optional<std::string> Id;

  template <class V>
  void Fields(V& v) {
    v("k", Key);
    v("d", Duration);
    v("i", ImpressionData);
    v("id", Id);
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
  std::vector<std::string> Ids() const;
  bool RemoveLast(const std::string& key);
  bool RemoveId(const std::string& id);
  // Gives an id to each entry without one (queued by an earlier version); whether any was given.
  bool GiveMissingIds();
  SentSessionDataContainer FirstBatch() const;
  std::string SentText() const;
  std::string SentIdsText() const;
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
