#pragma once
// StatTable: the stats of a store by key, enumerated in insertion order.
//
// The table owns its stats. The persistent store replaces entries while loading, so code that
// keeps a BaseStat& (or subscribes to its Changed) takes it after PlayerStats::Initialize.
#include <memory>
#include <string>

#include "framework/runtime/OrderedDictionary.h"
#include "framework/stats/BaseStat.h"

namespace framework {

using StatTable = framework::OrderedDictionary<std::string, std::unique_ptr<BaseStat>>;

}  // namespace framework
