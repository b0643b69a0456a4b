#pragma once
// SystemLanguage: the language name (Unity's SystemLanguage) of a POSIX locale.
//
// Rules: the locale is the first set of LC_ALL, LC_MESSAGES, LANG; "tr_TR.UTF-8" gives
// "Turkish"; "C", "POSIX", unset or unknown give "English".
#include <string>
#include <string_view>

namespace engine {

std::string LanguageOfLocale(std::string_view locale);
// The locale from the environment, as the C library picks the message language.
std::string EnvironmentLocale();

}  // namespace engine
