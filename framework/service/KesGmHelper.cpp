#include "framework/service/KesGmHelper.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include "framework/runtime/CoroutineWorker.h"

namespace framework {

namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  return text;
}

// from_chars refuses a leading '+', which the service's readers accept.
std::string_view SkipPlus(std::string_view text) {
  // "+-5" keeps its plus so that from_chars refuses it instead of reading -5; a lone "+" is left
  // to fail the same way.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-')
    text.remove_prefix(1);
  return text;
}

template <class T>
bool ParseWhole(std::string_view text, T& value) {
  text = SkipPlus(Trim(text));
  if (text.empty())
    return false;
  T parsed{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // Leftover characters fail the whole text: "12abc" stops at the 'a', and "3.5" read as an
  // integer stops at the point. A value outside T's range arrives as an error in ec.
  if (ec != std::errc() || end != text.data() + text.size())
    return false;
  value = parsed;
  return true;
}

template <class T>
std::string Shortest(T value) {
  if (std::isnan(value))
    return "NaN";
  if (std::isinf(value))
    return value > 0 ? "Infinity" : "-Infinity";
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (ec != std::errc())
    return "0";
  return std::string(buffer, end);
}

}  // namespace

bool KesGmHelper::GetServerResult(const std::string& response, engine::Json& result) {
  engine::Json parsed = engine::JsonUtility::ParseOrDiscard(response);
  if (parsed.is_discarded()) {
    Log.Error("Response CAN NOT be parsed: " + response);
    result = nullptr;
    return false;
  }
  result = parsed.is_object() ? std::move(parsed) : engine::Json(nullptr);

  int32_t code = -1;
  const bool hasCode = result.is_object() && result.contains("ServerReturnCode");
  std::string raw;
  if (hasCode) {
    raw = ValueText(result["ServerReturnCode"]);
    const bool read = TryParseInt(raw, code);
    if (!read)
      code = 0;
    if (read && code == 0)
      return true;
  }
  std::string message = "Server Error! ServerReturnCode: " + std::to_string(code);
  if (hasCode)
    message += " result[\"ServerReturnCode\"] = " + raw;
  Log.Error(message);
  return false;
}

std::string KesGmHelper::FailureText(const std::string& head, const engine::WebRequest& request) {
  return head + "\nresponseCode: " + std::to_string(request.responseCode()) +
         "\nerror: " + request.error() + "\ntext: " + request.text();
}

std::string KesGmHelper::ValueText(const engine::Json& value) {
  if (value.is_string())
    return value.get<std::string>();
  if (value.is_number_float())
    return NumberText(value.get<double>());
  return value.dump();
}

std::string KesGmHelper::NumberText(float value) {
  return Shortest(value);
}

std::string KesGmHelper::NumberText(double value) {
  return Shortest(value);
}

bool KesGmHelper::TryParseInt(std::string_view text, int32_t& value) {
  return ParseWhole(text, value);
}

bool KesGmHelper::TryParseLong(std::string_view text, int64_t& value) {
  return ParseWhole(text, value);
}

bool KesGmHelper::TryParseFloat(std::string_view text, float& value) {
  return ParseWhole(text, value);
}

bool KesGmHelper::TryConvertInt(const engine::Json& json, int32_t& value) {
  if (json.is_number_unsigned()) {
    // Unsigned values are tested first because is_number_integer is true for them too, and one
    // above the int64_t range would wrap in the branch below.
    const uint64_t v = json.get<uint64_t>();
    if (v > uint64_t(INT32_MAX))
      return false;
    value = int32_t(v);
    return true;
  }
  if (json.is_number_integer()) {
    const int64_t v = json.get<int64_t>();
    if (v < INT32_MIN || v > INT32_MAX)
      return false;
    value = int32_t(v);
    return true;
  }
  if (json.is_number_float()) {
    // 2.5 gives 2 and 3.5 gives 4. The negated range test below also turns away NaN.
    const double v = std::nearbyint(json.get<double>());
    if (!(v >= INT32_MIN && v <= INT32_MAX))
      return false;
    value = int32_t(v);
    return true;
  }
  if (json.is_boolean()) {
    value = json.get<bool>() ? 1 : 0;
    return true;
  }
  return json.is_string() && TryParseInt(json.get<std::string>(), value);
}

bool KesGmHelper::TryParseBool(std::string_view text, bool& value) {
  text = Trim(text);
  // Only the text is lowered, so word must be given in lower case.
  auto equals = [&](std::string_view word) {
    if (text.size() != word.size())
      return false;
    for (size_t i = 0; i < word.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(text[i])) != word[i])
        return false;
    return true;
  };
  if (equals("true")) {
    value = true;
    return true;
  }
  if (equals("false")) {
    value = false;
    return true;
  }
  return false;
}

void KesGmHelper::StartUnkeyed(engine::Routine routine) {
  (void)CoroutineWorker::Instance().StartCoroutine(std::move(routine));
}

}  // namespace framework
