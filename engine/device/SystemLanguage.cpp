/*
 * Turns a POSIX locale into a language name by looking up its language code in a table. Chinese is
 * handled apart, since its name depends on the territory or script. Codes without an entry, such
 * as "C" or an empty locale, come out as English.
 */
#include "engine/device/SystemLanguage.h"

#include <cctype>
#include <cstdlib>

namespace engine {
namespace {

struct Language {
  std::string_view code;
  std::string_view name;
};

// Several codes may share one name, as nb, nn and no do; codes must be lower case because the
// lookup text is lowered first.
constexpr Language Languages[] = {
    {"af", "Afrikaans"},  {"ar", "Arabic"},        {"eu", "Basque"},        {"be", "Belarusian"},
    {"bg", "Bulgarian"},  {"ca", "Catalan"},       {"cs", "Czech"},         {"da", "Danish"},
    {"nl", "Dutch"},      {"en", "English"},       {"et", "Estonian"},      {"fo", "Faroese"},
    {"fi", "Finnish"},    {"fr", "French"},        {"de", "German"},        {"el", "Greek"},
    {"he", "Hebrew"},     {"hi", "Hindi"},         {"hu", "Hungarian"},     {"is", "Icelandic"},
    {"id", "Indonesian"}, {"it", "Italian"},       {"ja", "Japanese"},      {"ko", "Korean"},
    {"lv", "Latvian"},    {"lt", "Lithuanian"},    {"nb", "Norwegian"},     {"nn", "Norwegian"},
    {"no", "Norwegian"},  {"pl", "Polish"},        {"pt", "Portuguese"},    {"ro", "Romanian"},
    {"ru", "Russian"},    {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"}, {"bs", "SerboCroatian"},
    {"sk", "Slovak"},     {"sl", "Slovenian"},     {"es", "Spanish"},       {"sv", "Swedish"},
    {"th", "Thai"},       {"tr", "Turkish"},       {"uk", "Ukrainian"},     {"vi", "Vietnamese"},
};

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::string LanguageOfLocale(std::string_view locale) {
  // language[_territory][.codeset][@modifier]
  const std::string code = Lower(locale.substr(0, locale.find_first_of("_.@")));
  // Lowering keeps the length, so the code's size marks where the rest starts: "zh_TW.UTF-8"
  // leaves "_TW.UTF-8", whose first three characters become "_tw" and select ChineseTraditional.
  const std::string_view rest = locale.substr(std::min(locale.size(), code.size()));
  if (code == "zh") {
    const std::string territory = Lower(rest.substr(0, std::min<size_t>(3, rest.size())));
    const bool traditional = territory == "_tw" || territory == "_hk" || territory == "_mo" ||
                             Lower(rest).find("hant") != std::string::npos;
    return traditional ? "ChineseTraditional" : "ChineseSimplified";
  }
  for (const auto& language : Languages)
    if (language.code == code)
      return std::string(language.name);
  return "English";
}

// The order is the precedence POSIX gives these variables. One that is set but empty counts as
// unset, so the next is tried.
std::string EnvironmentLocale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value)
      return value;
  }
  return "";
}

}  // namespace engine
