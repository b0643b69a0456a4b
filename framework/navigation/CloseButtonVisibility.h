#pragma once
// ShowCloseButton: shows or hides a view's close button together with its elements; while shown,
// `listener` connects the button's click to `onClick` (one connection, however often it is
// shown). Without a button nothing is touched, the elements included.
#include <functional>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

namespace framework {

inline void ShowCloseButton(const engine::Ref<engine::Button>& button,
                            const std::vector<engine::Ref<engine::GameObject>>& elements,
                            engine::Subscription& listener, bool shown,
                            std::function<void()> onClick) {
  if (!button)
    return;
  for (const auto& element : elements)
    if (element)
      element->SetActive(shown);
  button->gameObject().SetActive(shown);
  if (shown)
    listener = button->onClick.Add(std::move(onClick));
  else
    listener.Remove();
}

}  // namespace framework
