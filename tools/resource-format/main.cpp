// resource-format: lays resource files out as TemplateText does, in place.
//
//   resource-format [--float-literals] resources/Levels/*.json
//
// --float-literals rewrites every fractional number as the shortest decimal of the float it is
// closest to (0.036000000000000004 -> 0.036): the same value for float fields, a different one
// for double fields, so check the result with test_resources' dumps.
#include <cmath>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "engine/json/JsonWriter.h"
#include "engine/resources/TemplateText.h"

namespace {

void ShortenFloats(engine::Json& value) {
  if (value.is_structured()) {
    for (auto& item : value)
      ShortenFloats(item);
    return;
  }
  if (!value.is_number_float())
    return;
  const double v = value.get<double>();
  if (std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max())
    value = engine::JsonFloat(static_cast<float>(v));
}

bool Format(const std::string& path, bool floats) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  engine::Json value = engine::Json::parse(text.str(), nullptr, false);
  if (!in || value.is_discarded()) {
    std::cerr << path << ": not readable JSON\n";
    return false;
  }
  if (floats)
    ShortenFloats(value);
  std::ofstream(path) << engine::TemplateText::Format(value) << "\n";
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bool floats = false;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--float-literals")
      floats = true;
    else
      files.push_back(arg);
  }
  if (files.empty()) {
    std::cerr << "usage: resource-format [--float-literals] FILE...\n";
    return 2;
  }
  bool ok = true;
  for (const std::string& file : files)
    ok = Format(file, floats) && ok;
  return ok ? 0 : 1;
}
