#pragma once
// FoodType: what a food item is, so the eater shows the matching prop in its hand.
namespace game {

enum class FoodType { Burger = 0, Pizza = 1, Glass = 2 };

}  // namespace game
