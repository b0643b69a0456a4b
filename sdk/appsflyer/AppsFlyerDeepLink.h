#pragma once
// AppsFlyerDeepLink: a "shapeclash://" link opened on the game, as the attribution data the
// receiver's onAppOpenAttribution takes: a JSON object of the query's decoded pairs in their
// order, plus "link" (the whole URL) unless the query names it.
//
// Malformed: another scheme, nothing after "://", a byte that a URL cannot hold (space,
// control), a broken %-escape or a pair without a name. A repeated name keeps its first value.
#include <string>
#include <string_view>
#include <variant>

namespace sdk {

struct AppsFlyerDeepLink {
  struct Malformed {
    std::string reason;
  };
  // The attribution JSON, or why the link was refused.
  static std::variant<std::string, Malformed> Parse(std::string_view url);
};

}  // namespace sdk
