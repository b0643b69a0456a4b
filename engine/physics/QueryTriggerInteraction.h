#pragma once
// QueryTriggerInteraction: whether a query sees trigger colliders; UseGlobal follows
// Physics::queriesHitTriggers (true by default).
namespace engine {

enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

}  // namespace engine
