#pragma once
// WindowOverlay: something drawn over the game in the window (the developer options panel). The
// window hands it every SDL event first and lets it draw after the game's frame is presented,
// before the swap.
union SDL_Event;

namespace app {

class WindowOverlay {
 public:
  virtual ~WindowOverlay() = default;
  // True: the overlay used the event and the game does not see it.
  virtual bool ProcessEvent(const SDL_Event& event) = 0;
  // Draws over the presented frame (nothing while hidden).
  virtual void Frame() = 0;
};

}  // namespace app
