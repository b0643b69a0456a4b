#pragma once
// RunnerFrontEnd: what a window adds to a HeadlessRunner's run. The runner keeps the game's life
// (storage, engine, scene, levels, quit and save); a front end brings the platform's events, the
// screen the frames are shown on, and its own pacing (vertical sync, the frame-rate cap).
//
// Rules:
// - Attach comes once the scene is loaded, Detach before the engine goes (also after a failed
//   start that made an engine); both at most once per run.
// - BeforeFrame feeds this frame's events into the engine; false is the player's quit (the window
//   was closed): the runner finishes as on SIGINT, saving first, but exits 0.
// - AfterFrame shows what the frame drew and waits for the next frame's turn.
// - With a front end the bot plays only with --autoplay; a person plays otherwise.
// - SetFocusSink (before Attach) hears the window losing (false) and regaining (true) the
//   foreground, beside the engine's application focus: the outside services' hide-game seam.
#include <functional>

namespace engine {
class Engine;
}  // namespace engine

namespace app {

class RunnerFrontEnd {
 public:
  virtual ~RunnerFrontEnd() = default;
  virtual void Attach(engine::Engine& engine) = 0;
  virtual bool BeforeFrame() = 0;
  virtual void AfterFrame() = 0;
  virtual void Detach() = 0;
  virtual void SetFocusSink(std::function<void(bool focused)>) {}
};

}  // namespace app
