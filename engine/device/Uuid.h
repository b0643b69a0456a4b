#pragma once
// NewUuid: a random (version 4) UUID in its 36-character lower-case text form, for naming
// things that must stay distinguishable across processes and restarts (a queued delivery).
#include <string>

namespace engine {

std::string NewUuid();

}  // namespace engine
