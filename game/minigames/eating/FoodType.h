#pragma once
// FoodType: what a food item is, so the eater shows the matching prop in its hand.
#include "engine/core/FieldVisitor.h"

namespace game {

enum class FoodType { Burger = 0, Pizza = 1, Glass = 2 };

inline constexpr engine::EnumName kFoodTypeNames[] = {{"Burger", 0}, {"Pizza", 1}, {"Glass", 2}};
constexpr engine::EnumNames FieldEnumNames(FoodType) {
  return {kFoodTypeNames};
}

}  // namespace game
