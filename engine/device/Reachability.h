#pragma once
// Reachability: network reachability from the kernel's routing table.
//
// Rules: reachable (by local area network, the only kind a desktop tells apart) when
// <proc>/net/route has a default route (destination 00000000, route flag up) whose interface
// is up in <sys>/class/net/<iface> (flags has IFF_UP, operstate "up" or "unknown"). An
// interface without readable state there is trusted on the route's flag alone.
#include "engine/device/Application.h"
#include "engine/device/DeviceFacts.h"

namespace engine {

NetworkReachability ReadReachability(const DeviceFacts& facts);

}  // namespace engine
