/*
 * Holds one process-wide vertical sync count, starting at 1 and clamped when set.
 */
#include "engine/render/QualitySettings.h"

namespace engine {

namespace {
int vSync = 1;
}  // namespace

int QualitySettings::vSyncCount() {
  return vSync;
}
void QualitySettings::SetVSyncCount(int count) {
  vSync = count < 0 ? 0 : (count > 4 ? 4 : count);
}

}  // namespace engine
