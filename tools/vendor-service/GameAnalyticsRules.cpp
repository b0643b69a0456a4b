#include "tools/vendor-service/GameAnalyticsRules.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>
#include "tools/vendor-service/VendorRegex.h"

namespace tools::GameAnalyticsRules {
namespace {

using Json = nlohmann::json;

// One part of an event id: 1 to 64 of these characters.
const std::string GaPart = "[A-Za-z0-9\\s\\-_\\.\\(\\)\\!\\?]{1,64}";

const std::regex& OsVersionPattern() {
  static const std::regex pattern(
      "^(ios|android|windows|windows_phone|blackberry|roku|tizen|nacl|mac_osx|tvos|webplayer|"
      "ps4|xboxone|uwp_mobile|uwp_desktop|uwp_console|uwp_iot|uwp_surfacehub|webgl|xbox360|ps3|"
      "psm|vita|wiiu|samsung_tv|linux|watch_os) [0-9]{0,5}(\\.[0-9]{0,5}){0,2}$");
  return pattern;
}

const std::vector<std::string> Platforms = {
    "ios",        "android",    "windows",     "windows_phone", "blackberry", "roku",
    "tizen",      "nacl",       "mac_osx",     "tvos",          "webplayer",  "ps4",
    "xboxone",    "uwp_mobile", "uwp_desktop", "uwp_console",   "uwp_iot",    "uwp_surfacehub",
    "webgl",      "xbox360",    "ps3",         "psm",           "vita",       "wiiu",
    "samsung_tv", "linux",      "watch_os"};

constexpr size_t MaxPatternText = 5 * 65 + 16;

class GaChecker {
 public:
  explicit GaChecker(const Json& event) : _event(event) {}
  Json errors() && { return std::move(_errors); }

  // Each check reads one field; `required` false skips a field the event does not have.
  void Integer(const char* field, bool required, int64_t low, int64_t high) {
    const Json* value = Find(field, required);
    if (!value)
      return;
    if (!value->is_number_integer() && !value->is_number_unsigned())
      return Fail("invalid_type", field);
    // Parsed text gives non-negative numbers as unsigned, possibly past INT64_MAX.
    const bool inRange = value->is_number_unsigned()
                             ? value->get<uint64_t>() <= uint64_t(high) &&
                                   (low <= 0 || value->get<uint64_t>() >= uint64_t(low))
                             : value->get<int64_t>() >= low && value->get<int64_t>() <= high;
    if (!inRange)
      Fail("out_of_range", field);
  }
  void Number(const char* field, bool required) {
    if (const Json* value = Find(field, required); value && !value->is_number())
      Fail("invalid_type", field);
  }
  void Text(const char* field, bool required, size_t maxLength) {
    if (const std::string* text = FindText(field, required); text && text->size() > maxLength)
      Fail("too_long", field);
  }
  // Longer texts than any pattern takes are not matched (the matcher recurses per character).
  void Pattern(const char* field, bool required, const std::regex& pattern) {
    if (const std::string* text = FindText(field, required);
        text && (text->size() > MaxPatternText || !std::regex_match(*text, pattern)))
      Fail("pattern_mismatch", field);
  }
  void NonEmpty(const char* field) {
    if (const std::string* text = FindText(field, true); text && text->empty())
      Fail("out_of_range", field);
  }
  void OneOf(const char* field, bool required, const std::vector<std::string>& allowed) {
    if (const std::string* text = FindText(field, required);
        text && std::find(allowed.begin(), allowed.end(), *text) == allowed.end())
      Fail("not_allowed", field);
  }
  void Fail(const char* type, const std::string& field) {
    _errors.push_back({{"error_type", type}, {"path", "/" + field}});
  }
  const Json& event() const { return _event; }

 private:
  const Json* Find(const char* field, bool required) {
    const auto found = _event.find(field);
    if (found != _event.end())
      return &*found;
    if (required)
      Fail("missing_field", field);
    return nullptr;
  }
  const std::string* FindText(const char* field, bool required) {
    const Json* value = Find(field, required);
    if (!value)
      return nullptr;
    if (!value->is_string()) {
      Fail("invalid_type", field);
      return nullptr;
    }
    return &value->get_ref<const std::string&>();
  }

  const Json& _event;
  Json _errors = Json::array();
};

void DefaultAnnotations(GaChecker& check) {
  static const std::regex sdkVersion("^(rest api v2|[a-z0-9_]+ [0-9]+\\.[0-9]+\\.[0-9]+)$");
  static const std::regex sessionId(
      "^[a-f0-9]{8}-[a-f0-9]{4}-[a-f0-9]{4}-[a-f0-9]{4}-[a-f0-9]{12}$");
  check.Integer("v", true, 2, 2);
  check.NonEmpty("user_id");
  check.Integer("client_ts", true, 1000000000, 99999999999);
  check.Pattern("sdk_version", true, sdkVersion);
  check.Pattern("os_version", true, OsVersionPattern());
  check.Text("manufacturer", true, 64);
  check.Text("device", true, 64);
  check.OneOf("platform", true, Platforms);
  check.Pattern("session_id", true, sessionId);
  check.Integer("session_num", true, 1, INT64_MAX);
  for (const char* optional : {"build", "custom_01", "custom_02", "custom_03"})
    check.Text(optional, false, 32);
  check.OneOf("connection_type", false, {"offline", "wwan", "wifi", "lan"});
  check.NonEmpty("event_uuid");
}

void Design(GaChecker& check) {
  static const std::regex id("^" + GaPart + "(:" + GaPart + "){0,4}$");
  check.Pattern("event_id", true, id);
  check.Number("value", false);
}

void Business(GaChecker& check) {
  static const std::regex id("^" + GaPart + ":" + GaPart + "$");
  static const std::regex currency("^[A-Z]{3}$");
  check.Pattern("event_id", true, id);
  check.Pattern("currency", true, currency);
  check.Integer("amount", true, INT64_MIN, INT64_MAX);
  check.Integer("transaction_num", true, 0, INT64_MAX);
  check.Text("cart_type", false, 32);
}

void Progression(GaChecker& check) {
  static const std::regex id("^(Start|Fail|Complete):" + GaPart + "(:" + GaPart + "){0,2}$");
  check.Pattern("event_id", true, id);
  check.Integer("attempt_num", false, 0, INT64_MAX);
  check.Integer("score", false, INT64_MIN, INT64_MAX);
}

void Resource(GaChecker& check) {
  static const std::regex id("^(Sink|Source):[A-Za-z]{1,64}:" + GaPart + ":" + GaPart + "$");
  check.Pattern("event_id", true, id);
  check.Number("amount", true);
}

void Error(GaChecker& check) {
  check.OneOf("severity", true, {"debug", "info", "warning", "error", "critical"});
  check.Text("message", true, 8192);
}

}  // namespace

Json Errors(const Json& event) {
  if (!event.is_object())
    return Json::array({{{"error_type", "invalid_type"}, {"path", "/"}}});
  GaChecker check(event);
  DefaultAnnotations(check);
  static const std::vector<std::pair<std::string, std::function<void(GaChecker&)>>> categories = {
      {"user", [](GaChecker&) {}},
      {"session_end", [](GaChecker& c) { c.Integer("length", true, 0, INT64_MAX); }},
      {"design", Design},
      {"business", Business},
      {"progression", Progression},
      {"resource", Resource},
      {"error", Error},
  };
  const auto category = event.find("category");
  if (category == event.end()) {
    check.Fail("missing_field", "category");
  } else if (!category->is_string()) {
    check.Fail("invalid_type", "category");
  } else {
    const auto rules = std::find_if(categories.begin(), categories.end(), [&](const auto& entry) {
      return entry.first == category->get_ref<const std::string&>();
    });
    if (rules == categories.end())
      check.Fail("not_allowed", "category");
    else
      rules->second(check);
  }
  return std::move(check).errors();
}

}  // namespace tools::GameAnalyticsRules
