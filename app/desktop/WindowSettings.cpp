#include "app/desktop/WindowSettings.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/log/Debug.h"

namespace app {

namespace {

std::optional<int> IntField(const nlohmann::json& json, const char* name) {
  const auto found = json.find(name);
  if (found == json.end() || !found->is_number_integer())
    return std::nullopt;
  return found->get<int>();
}

}  // namespace

WindowSettings WindowSettings::Load(const std::string& file) {
  WindowSettings settings;
  std::ifstream in(file);
  if (!in)
    return settings;
  const nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
  if (!json.is_object()) {
    engine::Debug::LogWarning("Window: " + file + " is not a JSON object; using the defaults");
    return settings;
  }
  settings.x = IntField(json, "x");
  settings.y = IntField(json, "y");
  settings.width = IntField(json, "width").value_or(0);
  settings.height = IntField(json, "height").value_or(0);
  settings.quality = IntField(json, "quality").value_or(-1);
  return settings;
}

bool WindowSettings::Save(const std::string& file) const {
  nlohmann::json json = {{"width", width}, {"height", height}, {"quality", quality}};
  if (x && y) {
    json["x"] = *x;
    json["y"] = *y;
  }
  const std::string temporary = file + ".tmp";
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << json.dump(2) << '\n';
    if (!out.flush()) {
      engine::Debug::LogWarning("Window: cannot write " + temporary);
      return false;
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, file, error);
  if (error)
    engine::Debug::LogWarning("Window: cannot write " + file + ": " + error.message());
  return !error;
}

WindowSettings WindowSettings::FitTo(const WindowArea& desktop) const {
  WindowSettings fitted = *this;
  if (fitted.width <= 0 || fitted.height <= 0) {
    fitted.height = desktop.height * 85 / 100;
    fitted.width = fitted.height * 9 / 16;
    fitted.x.reset();
    fitted.y.reset();
  }
  fitted.width = std::clamp(fitted.width, MinimumSide, std::max(MinimumSide, desktop.width));
  fitted.height = std::clamp(fitted.height, MinimumSide, std::max(MinimumSide, desktop.height));
  if (fitted.x && fitted.y) {
    // At least a corner stays on the desktop, where the player can grab it.
    fitted.x = std::clamp(*fitted.x, desktop.x - fitted.width + MinimumSide,
                          desktop.x + desktop.width - MinimumSide);
    fitted.y = std::clamp(*fitted.y, desktop.y, desktop.y + desktop.height - MinimumSide);
  }
  return fitted;
}

}  // namespace app
