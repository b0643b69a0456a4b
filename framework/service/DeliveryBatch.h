#pragma once
// DeliveryBatch: the bounds of one request that delivers queued work to the service (progress
// steps, session entries, acknowledged keys), so that however much waited offline no request
// grows past what the service takes in one form; the rest follows in later requests.
//
// Rules: at most MaxItems items and MaxBytes of text (the frame included); items are offered in
// order and the first always joins, so one item over MaxBytes goes alone. A refused item leaves
// the batch as it was.
#include <cstddef>

namespace framework {

class DeliveryBatch {
 public:
  static constexpr size_t MaxItems = 64;
  static constexpr size_t MaxBytes = 4096;

  // `frameBytes`: the text around the items (brackets, a wrapping object).
  explicit DeliveryBatch(size_t frameBytes = 0) : _bytes(frameBytes) {}

  // Whether an item of `bytes` (its separator included) joins.
  bool TryAdd(size_t bytes);
  size_t Count() const { return _count; }

 private:
  size_t _count = 0;
  size_t _bytes;
};

}  // namespace framework
