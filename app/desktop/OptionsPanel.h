#pragma once
// OptionsPanel: the developer options panel over OptionsModel, drawn with Dear ImGui into the
// window's GL 3.3 context above the game's presented frame. F1 shows and hides it.
//
//   app::OptionsPanel panel(engine, window, glContext);   // after the GL context is made
//   while (running) {
//     while (SDL_PollEvent(&event))
//       if (!panel.ProcessEvent(event)) { ...the game's input... }
//     ...the game's frame, presented into the default framebuffer...
//     panel.Frame();
//     SDL_GL_SwapWindow(window);
//   }
//
// Rules:
// - The GL context must be current in the constructor, in Frame and in the destructor; the
//   panel owns its ImGui context and the backends' GL objects, and makes nothing else.
// - ProcessEvent returns true for events the game must not see: F1 (down and up), and while
//   the panel is shown, pointer events (mouse, wheel, touch) over the panel or while one of its
//   widgets is held, and keys while one of its text fields has the keyboard.
// - Frame measures the time since its previous call (the frame time the graph shows) whether
//   shown or not, and draws only when shown, into the default framebuffer; the GL state it
//   touches is put back (the ImGui backend restores its own, the framebuffer binding is ours).
// - The panel's rectangle is the one its last drawn frame laid out (window coordinates).
#include <SDL.h>

#include <cstdint>
#include <string>

#include "app/desktop/OptionsModel.h"
#include "app/desktop/WindowOverlay.h"

struct ImGuiContext;

namespace engine {
class Engine;
}

namespace app {

class OptionsPanel final : public WindowOverlay {
 public:
  static constexpr SDL_Keycode ToggleKey = SDLK_F1;

  OptionsPanel(engine::Engine& engine, SDL_Window* window, void* glContext);
  ~OptionsPanel() override;
  OptionsPanel(const OptionsPanel&) = delete;
  OptionsPanel& operator=(const OptionsPanel&) = delete;

  bool ProcessEvent(const SDL_Event& event) override;
  void Frame() override;
  bool shown() const { return _shown; }

  OptionsModel& model() { return _model; }
  SDL_Rect rect() const { return _rect; }

 private:
  bool OverPanel(const SDL_Event& event) const;
  bool Contains(float x, float y) const;
  void MeasureFrame();
  void Draw();
  void DrawPlayer();
  void DrawService();
  void DrawRemoteValues();
  void DrawEvents();
  void DrawNavigation();
  void DrawTracking();
  void DrawFrames();
  void DrawPreferences();

  OptionsModel _model;
  SDL_Window* _window;
  ImGuiContext* _context = nullptr;
  bool _shown = false;
  SDL_Rect _rect{0, 0, 0, 0};
  uint64_t _lastFrame = 0;
  // Widget state between frames.
  int _level = 1, _coins = 0, _league = 0, _position = 1;
  int _abTestId = 0, _abTestGroup = 0;
  int _progressLevel = 1, _progressStatus = 0;
  int _popup = 0, _overlay = 0;
  bool _filled = false;  // the inputs took the game's values once shown
};

}  // namespace app
