// The options panel in a real SDL window with a GL 3.3 core context (Xvfb in the test command):
// F1 toggles it, it draws over the frame, and pointer events over it stay away from the game.
#include "app/desktop/OptionsPanel.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/support/EngineFixture.h"

namespace app::test {
namespace {

constexpr int kWidth = 360, kHeight = 640;

class OptionsPanelTest : public sc::test::EngineTest {
 protected:
  void SetUp() override {
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
      GTEST_SKIP() << "no display for an SDL window: " << SDL_GetError();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    _window = SDL_CreateWindow("options panel test", SDL_WINDOWPOS_UNDEFINED,
                               SDL_WINDOWPOS_UNDEFINED, kWidth, kHeight, SDL_WINDOW_OPENGL);
    ASSERT_NE(_window, nullptr) << SDL_GetError();
    _context = SDL_GL_CreateContext(_window);
    ASSERT_NE(_context, nullptr) << SDL_GetError();
    SDL_GL_MakeCurrent(_window, _context);
    _panel = std::make_unique<OptionsPanel>(engine(), _window, _context);
  }
  void TearDown() override {
    _panel.reset();
    if (_context)
      SDL_GL_DeleteContext(_context);
    if (_window)
      SDL_DestroyWindow(_window);
    SDL_Quit();
  }

  static SDL_Event Key(Uint32 type, SDL_Keycode key) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = key;
    return event;
  }
  static SDL_Event Click(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = x;
    event.button.y = y;
    return event;
  }
  bool PressF1() {
    const bool down = _panel->ProcessEvent(Key(SDL_KEYDOWN, SDLK_F1));
    const bool up = _panel->ProcessEvent(Key(SDL_KEYUP, SDLK_F1));
    return down && up;
  }
  // A frame of the "game" (a clear), then the panel, read back before the swap.
  std::vector<uint8_t> DrawFrame() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0.2f, 0.6f, 0.3f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    _panel->Frame();
    std::vector<uint8_t> pixels(size_t(kWidth * kHeight * 4));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    SDL_GL_SwapWindow(_window);
    return pixels;
  }
  static size_t Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    size_t n = 0;
    for (size_t i = 0; i < a.size(); i += 4)
      n += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
    return n;
  }

  SDL_Window* _window = nullptr;
  SDL_GLContext _context = nullptr;
  std::unique_ptr<OptionsPanel> _panel;
};

TEST_F(OptionsPanelTest, F1ShowsThePanelAndASecondF1HidesIt) {
  EXPECT_FALSE(_panel->shown());
  EXPECT_TRUE(PressF1());
  EXPECT_TRUE(_panel->shown());
  EXPECT_TRUE(PressF1());
  EXPECT_FALSE(_panel->shown());
  // Other keys belong to the game, shown or not.
  EXPECT_FALSE(_panel->ProcessEvent(Key(SDL_KEYDOWN, SDLK_ESCAPE)));
  PressF1();
  EXPECT_FALSE(_panel->ProcessEvent(Key(SDL_KEYDOWN, SDLK_ESCAPE)));
}

TEST_F(OptionsPanelTest, FrameDrawsThePanelOnlyWhenShown) {
  const std::vector<uint8_t> bare = DrawFrame();
  EXPECT_EQ(Differing(bare, DrawFrame()), 0u);  // hidden: the game's frame untouched
  PressF1();
  const std::vector<uint8_t> withPanel = DrawFrame();
  const size_t changed = Differing(bare, withPanel);
  EXPECT_GT(changed, size_t(kWidth * kHeight / 10)) << "the panel covers little of the window";
  EXPECT_LT(changed, size_t(kWidth * kHeight)) << "the game's frame is not visible beside it";
  PressF1();
  EXPECT_EQ(Differing(bare, DrawFrame()), 0u);
}

TEST_F(OptionsPanelTest, PointerEventsOverTheShownPanelAreConsumed) {
  PressF1();
  DrawFrame();
  const SDL_Rect r = _panel->rect();
  ASSERT_GT(r.w, 0);
  ASSERT_GT(r.h, 0);
  const int insideX = r.x + r.w / 2, insideY = r.y + r.h / 2;
  const int outsideX = kWidth - 2, outsideY = kHeight - 2;
  ASSERT_FALSE(outsideX < r.x + r.w && outsideY < r.y + r.h);
  EXPECT_TRUE(_panel->ProcessEvent(Click(insideX, insideY)));
  SDL_Event up = Click(insideX, insideY);
  up.type = SDL_MOUSEBUTTONUP;
  EXPECT_TRUE(_panel->ProcessEvent(up));
  DrawFrame();
  EXPECT_FALSE(_panel->ProcessEvent(Click(outsideX, outsideY)));
  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.x = float(insideX) / kWidth;
  finger.tfinger.y = float(insideY) / kHeight;
  EXPECT_TRUE(_panel->ProcessEvent(finger));
  // Hidden, the same click reaches the game.
  PressF1();
  EXPECT_FALSE(_panel->ProcessEvent(Click(insideX, insideY)));
}

}  // namespace
}  // namespace app::test
