#include "app/desktop/OptionsPanel.h"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <epoxy/gl.h>
#include <fmt/format.h>
#include <imgui.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "engine/log/Debug.h"

namespace app {

namespace {

constexpr const char* GlslVersion = "#version 330 core";
constexpr float PanelMargin = 8.0f;
constexpr float PanelWidth = 420.0f;

bool IsPointerEvent(Uint32 type) {
  switch (type) {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
      return true;
    default:
      return false;
  }
}

bool IsKeyEvent(Uint32 type) {
  return type == SDL_KEYDOWN || type == SDL_KEYUP || type == SDL_TEXTINPUT ||
         type == SDL_TEXTEDITING;
}

// The items of a combo box, as ImGui's C-string array.
std::vector<const char*> Labels(const std::vector<std::string>& names) {
  std::vector<const char*> labels;
  for (const std::string& name : names)
    labels.push_back(name.c_str());
  return labels;
}

// Long values wrap inside the panel instead of running past its edge.
void Row(const char* label, const std::string& value) {
  ImGui::TextUnformatted(label);
  ImGui::SameLine(150);
  ImGui::PushTextWrapPos(0.0f);
  ImGui::TextUnformatted(value.c_str());
  ImGui::PopTextWrapPos();
}

}  // namespace

OptionsPanel::OptionsPanel(engine::Engine& engine, SDL_Window* window, void* glContext)
    : _model(engine), _window(window) {
  IMGUI_CHECKVERSION();
  ImGuiContext* previous = ImGui::GetCurrentContext();
  _context = ImGui::CreateContext();
  ImGui::SetCurrentContext(_context);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // the panel's layout is fixed; nothing to remember in the cwd
  io.LogFilename = nullptr;
  ImGui::StyleColorsDark();
  if (!ImGui_ImplSDL2_InitForOpenGL(window, glContext) || !ImGui_ImplOpenGL3_Init(GlslVersion))
    engine::Debug::LogError("options panel: the ImGui backends did not start");
  ImGui::SetCurrentContext(previous ? previous : _context);
  _lastFrame = SDL_GetPerformanceCounter();
}

OptionsPanel::~OptionsPanel() {
  ImGui::SetCurrentContext(_context);
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext(_context);
}

bool OptionsPanel::ProcessEvent(const SDL_Event& event) {
  if ((event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) && event.key.keysym.sym == ToggleKey) {
    if (event.type == SDL_KEYDOWN && !event.key.repeat) {
      _shown = !_shown;
      _filled = false;
    }
    return true;
  }
  if (!_shown)
    return false;
  ImGui::SetCurrentContext(_context);
  ImGui_ImplSDL2_ProcessEvent(&event);
  if (IsPointerEvent(event.type))
    return OverPanel(event) || ImGui::IsAnyItemActive();
  if (IsKeyEvent(event.type))
    return ImGui::GetIO().WantCaptureKeyboard;
  return false;
}

bool OptionsPanel::OverPanel(const SDL_Event& event) const {
  switch (event.type) {
    case SDL_MOUSEMOTION:
      return Contains(float(event.motion.x), float(event.motion.y));
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return Contains(float(event.button.x), float(event.button.y));
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      int width = 0, height = 0;
      SDL_GetWindowSize(_window, &width, &height);
      return Contains(event.tfinger.x * float(width), event.tfinger.y * float(height));
    }
    default: {
      int x = 0, y = 0;
      SDL_GetMouseState(&x, &y);
      return Contains(float(x), float(y));
    }
  }
}

bool OptionsPanel::Contains(float x, float y) const {
  return x >= float(_rect.x) && y >= float(_rect.y) && x < float(_rect.x + _rect.w) &&
         y < float(_rect.y + _rect.h);
}

void OptionsPanel::MeasureFrame() {
  const uint64_t now = SDL_GetPerformanceCounter();
  _model.RecordFrameTime(float(double(now - _lastFrame) / double(SDL_GetPerformanceFrequency())));
  _lastFrame = now;
}

void OptionsPanel::Frame() {
  MeasureFrame();
  if (!_shown)
    return;
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(_context);
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  Draw();
  ImGui::Render();
  GLint framebuffer = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(framebuffer));
  ImGui::SetCurrentContext(previous ? previous : _context);
}

void OptionsPanel::Draw() {
  if (!_filled) {
    _level = _model.level();
    _coins = _model.coins();
    _league = std::max(0, _model.leagueIndex());
    _position = _model.leaguePosition();
    const OptionsModel::ServiceState service = _model.Service();
    _abTestId = service.abTestId;
    _abTestGroup = service.abTestGroup;
    _progressLevel = std::max(1, _model.level());
    _filled = true;
  }
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowPos(ImVec2(PanelMargin, PanelMargin), ImGuiCond_Always);
  ImGui::SetNextWindowSize(ImVec2(std::min(PanelWidth, display.x - 2 * PanelMargin),
                                  std::max(1.0f, display.y * 0.85f - PanelMargin)),
                           ImGuiCond_Always);
  ImGui::Begin("Developer options (F1)", nullptr,
               ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                   ImGuiWindowFlags_NoSavedSettings);
  const ImVec2 pos = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
  _rect = {int(pos.x), int(pos.y), int(size.x + 0.5f), int(size.y + 0.5f)};
  DrawPlayer();
  DrawService();
  DrawRemoteValues();
  DrawEvents();
  DrawNavigation();
  DrawTracking();
  DrawFrames();
  DrawPreferences();
  ImGui::Separator();
  ImGui::TextWrapped("%s", _model.lastMessage().c_str());
  ImGui::End();
}

void OptionsPanel::DrawPlayer() {
  if (!ImGui::CollapsingHeader("Player", ImGuiTreeNodeFlags_DefaultOpen))
    return;
  if (!_model.hasPlayer()) {
    ImGui::TextUnformatted("no player stats loaded");
    return;
  }
  Row("level / coins", fmt::format("{} / {}", _model.level(), _model.coins()));
  ImGui::InputInt("level", &_level);
  ImGui::SameLine();
  if (ImGui::Button("Set##level"))
    _model.SetLevel(_level);
  ImGui::InputInt("coins", &_coins, 10, 100);
  ImGui::SameLine();
  if (ImGui::Button("Set##coins"))
    _model.SetCoins(_coins);
  const std::vector<OptionsModel::League> leagues = _model.Leagues();
  std::vector<std::string> names;
  for (const auto& league : leagues)
    names.push_back(fmt::format("{} ({} places)", league.name, league.playerCount));
  Row("league / place", fmt::format("{} / {}", _model.leagueIndex(), _model.leaguePosition()));
  const std::vector<const char*> labels = Labels(names);
  if (labels.empty())
    ImGui::InputInt("league", &_league);
  else
    ImGui::Combo("league", &_league, labels.data(), int(labels.size()));
  ImGui::InputInt("place", &_position);
  if (ImGui::Button("Set league"))
    _model.SetLeague(_league, _position);
}

void OptionsPanel::DrawService() {
  if (!ImGui::CollapsingHeader("Service", ImGuiTreeNodeFlags_DefaultOpen))
    return;
  const OptionsModel::ServiceState s = _model.Service();
  Row("status", s.status + (s.initialized ? "" : " (not initialized)"));
  Row("player id", std::to_string(s.playerId));
  Row("service", s.url.empty() ? "none (offline)" : s.url);
  Row("queued reports",
      fmt::format("{} progress step(s){}, {} s of session banked", s.progressSteps,
                  s.progressBatchSealed ? ", a batch out" : "", s.bankedSessionSeconds));
  Row("A/B test", fmt::format("id {} group {}", s.abTestId, s.abTestGroup));
  ImGui::InputInt("A/B id", &_abTestId);
  ImGui::InputInt("A/B group", &_abTestGroup);
  if (ImGui::Button("Set and report A/B"))
    _model.SetAbTest(_abTestId, _abTestGroup);
  if (const std::optional<bool> report = _model.lastAbTestReport()) {
    ImGui::SameLine();
    ImGui::TextUnformatted(*report ? "accepted" : "failed");
  }
  if (ImGui::TreeNode("last answer")) {
    ImGui::TextWrapped("%s", s.lastAnswer.c_str());
    ImGui::TreePop();
  }
}

void OptionsPanel::DrawRemoteValues() {
  if (!ImGui::CollapsingHeader("Remote values"))
    return;
  const std::vector<OptionsModel::RemoteValue> values = _model.RemoteValues();
  if (values.empty())
    ImGui::TextUnformatted("none");
  if (!ImGui::BeginTable("remote", 3, ImGuiTableFlags_Borders | ImGuiTableFlags_RowBg))
    return;
  for (const OptionsModel::RemoteValue& value : values) {
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    ImGui::TextUnformatted(value.key.c_str());
    ImGui::TableNextColumn();
    ImGui::TextUnformatted(value.value.c_str());
    ImGui::TableNextColumn();
    ImGui::TextUnformatted(ToString(value.source));
  }
  ImGui::EndTable();
}

void OptionsPanel::DrawEvents() {
  if (!ImGui::CollapsingHeader("Events"))
    return;
  ImGui::TextUnformatted("no analytics client: events go as progress reports");
  ImGui::InputInt("event level", &_progressLevel);
  const char* statuses[] = {"0 failed", "1 succeeded", "2 failed, passed"};
  ImGui::Combo("status", &_progressStatus, statuses, 3);
  if (ImGui::Button("Send progress event"))
    _model.SendProgressEvent(_progressLevel, _progressStatus);
}

void OptionsPanel::DrawNavigation() {
  if (!ImGui::CollapsingHeader("Popups and overlays"))
    return;
  const std::vector<std::string> popups = _model.PopupTypes();
  const std::vector<std::string> overlays = _model.OverlayTypes();
  const std::vector<const char*> popupLabels = Labels(popups), overlayLabels = Labels(overlays);
  if (!popupLabels.empty()) {
    _popup = std::clamp(_popup, 0, int(popupLabels.size()) - 1);
    ImGui::Combo("popup", &_popup, popupLabels.data(), int(popupLabels.size()));
    ImGui::SameLine();
    if (ImGui::Button("Open##popup"))
      _model.ForcePopup(popups[size_t(_popup)]);
  }
  if (!overlayLabels.empty()) {
    _overlay = std::clamp(_overlay, 0, int(overlayLabels.size()) - 1);
    ImGui::Combo("overlay", &_overlay, overlayLabels.data(), int(overlayLabels.size()));
    ImGui::SameLine();
    if (ImGui::Button("Open##overlay"))
      _model.ForceOverlay(overlays[size_t(_overlay)]);
  }
  if (popupLabels.empty() && overlayLabels.empty())
    ImGui::TextUnformatted("no navigation managers in the scene");
}

void OptionsPanel::DrawTracking() {
  if (!ImGui::CollapsingHeader("Tracking permission"))
    return;
  bool asks = _model.trackingPromptAsks();
  if (ImGui::Checkbox("device asks permission to track", &asks))
    _model.SetTrackingPromptAsks(asks);
  if (!asks) {
    ImGui::TextUnformatted("the desktop needs no permission (NotNecessary)");
    return;
  }
  int answer = _model.trackingPromptAnswer() == framework::IDFAAuthorizationStatus::Denied;
  const char* answers[] = {"Authorized", "Denied"};
  if (ImGui::Combo("system prompt answers", &answer, answers, 2))
    _model.SetTrackingPromptAnswer(answer ? framework::IDFAAuthorizationStatus::Denied
                                          : framework::IDFAAuthorizationStatus::Authorized);
  ImGui::Text("status %s, permission %s", ToString(_model.trackingStatus()),
              _model.trackingRequested() ? "asked" : "not asked yet");
  if (ImGui::Button("Show the pre-prompt"))
    _model.ShowTrackingPrePrompt();
}

void OptionsPanel::DrawFrames() {
  if (!ImGui::CollapsingHeader("Frames and rendering", ImGuiTreeNodeFlags_DefaultOpen))
    return;
  std::vector<float> times = _model.FrameTimes();
  for (float& t : times)
    t *= 1000.0f;
  if (!times.empty()) {
    const float mean = std::accumulate(times.begin(), times.end(), 0.0f) / float(times.size());
    const float worst = *std::max_element(times.begin(), times.end());
    const std::string overlay = fmt::format("mean {:.1f} ms, max {:.1f} ms", mean, worst);
    ImGui::PlotLines("frame ms", times.data(), int(times.size()), 0, overlay.c_str(), 0.0f,
                     std::max(34.0f, worst), ImVec2(0, 60));
  }
  if (const std::optional<engine::gpu::FrameStats> gpu = _model.GpuStats())
    Row("game frame",
        fmt::format("{} draws, {} passes, {} pipeline changes, {} bytes up", gpu->draws,
                    gpu->passes, gpu->pipelineChanges, gpu->uploadedBytes));
  else
    Row("game frame", "no GPU device attached");
  const OptionsModel::RenderState r = _model.Render();
  Row("render resolution", fmt::format("{}x{}", r.renderWidth, r.renderHeight));
  Row("offscreen target", fmt::format("{}x{}", r.targetWidth, r.targetHeight));
  Row("quality",
      r.quality < 0 ? std::string("none") : fmt::format("{} ({})", r.quality, r.qualitySource));
  Row("vsync / fps cap", fmt::format("{} / {}", r.vSyncCount, r.targetFrameRate));
}

void OptionsPanel::DrawPreferences() {
  if (!ImGui::CollapsingHeader("Preferences"))
    return;
  if (!_model.clearRequested()) {
    if (ImGui::Button("Clear the preferences..."))
      _model.RequestClearPreferences();
    return;
  }
  ImGui::TextUnformatted("Delete every stored value and start over as a new player?");
  if (ImGui::Button("Yes, clear")) {
    _model.ConfirmClearPreferences();
    _filled = false;
  }
  ImGui::SameLine();
  if (ImGui::Button("No"))
    _model.CancelClearPreferences();
}

}  // namespace app
