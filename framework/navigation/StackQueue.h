#pragma once
// StackQueue<T>: a double-ended container over a linked list. The front is the stack end (Push,
// Pop, PeekStack), the back the queue end (Enqueue, Dequeue, PeekQueue).
//
// Rules:
// - Pop, Dequeue and the peeks return T{} (null for pointers) when the container is empty.
// - CheckIfExists compares with T's operator==.
// - Enumeration runs from front to back; iterators stay valid until their element is removed.
#include <algorithm>
#include <cstddef>
#include <list>
#include <utility>

namespace framework {

template <class T>
class StackQueue {
 public:
  using const_iterator = typename std::list<T>::const_iterator;

  StackQueue() = default;
  // Copies `sequence` in enumeration order: its first element becomes the front.
  template <class Sequence>
  explicit StackQueue(const Sequence& sequence)
      : _items(std::begin(sequence), std::end(sequence)) {}

  void Push(T obj) { _items.push_front(std::move(obj)); }
  void Enqueue(T obj) { _items.push_back(std::move(obj)); }

  T Pop() {
    if (_items.empty())
      return T{};
    T front = std::move(_items.front());
    _items.pop_front();
    return front;
  }
  T Dequeue() {
    if (_items.empty())
      return T{};
    T back = std::move(_items.back());
    _items.pop_back();
    return back;
  }

  T PeekStack() const { return _items.empty() ? T{} : _items.front(); }
  T PeekQueue() const { return _items.empty() ? T{} : _items.back(); }

  bool CheckIfExists(const T& obj) const {
    return std::find(_items.begin(), _items.end(), obj) != _items.end();
  }

  size_t Count() const { return _items.size(); }
  void Clear() { _items.clear(); }

  const_iterator begin() const { return _items.begin(); }
  const_iterator end() const { return _items.end(); }

 private:
  std::list<T> _items;
};

}  // namespace framework
