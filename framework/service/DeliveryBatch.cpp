#include "framework/service/DeliveryBatch.h"

namespace framework {

bool DeliveryBatch::TryAdd(size_t bytes) {
  if (_count > 0 && (_count == MaxItems || _bytes + bytes > MaxBytes))
    return false;
  ++_count;
  _bytes += bytes;
  return true;
}

}  // namespace framework
