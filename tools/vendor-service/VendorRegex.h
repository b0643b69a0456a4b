#pragma once
// <regex> for the stand-in's field patterns. g++ 12 reports a false -Wmaybe-uninitialized inside
// <regex> when optimizing (as with the sanitizers' -O1); the warning comes from instantiations
// made at the end of the including file, so it stays off for the rest of that file.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <regex>
