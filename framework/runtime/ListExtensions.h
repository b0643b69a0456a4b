#pragma once
// ListExtensions: random picks and identity search on any indexed list (std::vector, std::deque,
// std::array, ...).
//
// Rules:
// - GetRandomElement draws indices with engine::Random::Range (upper bound exclusive). With a
//   predicate it tries up to 100 draws and returns the first accepted element; after 100
//   rejections, or without a predicate, it returns the element at one more draw, untested.
// - The ranged form draws from [startIndex, endIndex). A drawn index outside the list (an empty
//   list, a range past its end) throws std::out_of_range, as C#'s indexer does.
// - IndexOf compares identity, never value: for a list of pointers or engine::Ref the pointed-to
//   object, for a list of values the element's own address. `item` may be a pointer, a Ref or a
//   reference. -1 when absent.
// - The returned reference lives as long as the element does.
#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "engine/core/Ref.h"
#include "engine/math/Random.h"

namespace framework {

class ListExtensions {
 public:
  ListExtensions() = delete;

  static constexpr int MaxPredicateAttempts = 100;

  template <class List>
  using Element = std::remove_cvref_t<decltype(std::declval<List&>()[0])>;
  template <class List>
  using Predicate = std::function<bool(const Element<List>&)>;

  template <class List>
  static decltype(auto) GetRandomElement(List& list, const Predicate<List>& predicate = nullptr) {
    return GetRandomElement(list, 0, int(std::size(list)), predicate);
  }

  template <class List>
  static decltype(auto) GetRandomElement(List& list, int startIndex, int endIndex,
                                         const Predicate<List>& predicate = nullptr) {
    if (predicate) {
      for (int attempt = 0; attempt < MaxPredicateAttempts; ++attempt) {
        auto& element = ElementAt(list, engine::Random::Range(startIndex, endIndex));
        if (predicate(element))
          return element;
      }
    }
    return ElementAt(list, engine::Random::Range(startIndex, endIndex));
  }

  template <class List, class Item>
  static int IndexOf(const List& list, const Item& item) {
    const void* wanted = Identity(item);
    int index = 0;
    for (const auto& element : list) {
      if (Identity(element) == wanted)
        return index;
      ++index;
    }
    return -1;
  }

 private:
  template <class>
  struct IsRef : std::false_type {};
  template <class T>
  struct IsRef<engine::Ref<T>> : std::true_type {};

  template <class List>
  static auto& ElementAt(List& list, int index) {
    if (index < 0 || size_t(index) >= std::size(list))
      throw std::out_of_range("ListExtensions: index out of range");
    return list[size_t(index)];
  }

  template <class T>
  static const void* Identity(const T& value) {
    if constexpr (std::is_pointer_v<T>)
      return static_cast<const void*>(value);
    else if constexpr (IsRef<T>::value)
      return static_cast<const void*>(value.get());
    else
      return static_cast<const void*>(std::addressof(value));
  }
};

}  // namespace framework
