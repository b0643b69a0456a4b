#include "sdk/appsflyer/AppsFlyerDeepLink.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "sdk/core/UrlText.h"

namespace sdk {

std::variant<std::string, AppsFlyerDeepLink::Malformed> AppsFlyerDeepLink::Parse(
    std::string_view url) {
  constexpr std::string_view kScheme = "shapeclash://";
  std::string lowered(url.substr(0, std::min(url.size(), kScheme.size())));
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  if (lowered != kScheme)
    return Malformed{"not a shapeclash:// link"};
  if (url.size() == kScheme.size())
    return Malformed{"nothing after shapeclash://"};
  for (const char c : url) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7f)
      return Malformed{"the link holds white space or a control character"};
  }
  const size_t fragment = std::min(url.find('#'), url.size());
  const size_t question = std::min(url.find('?'), fragment);
  std::string_view query =
      question < fragment ? url.substr(question + 1, fragment - question - 1) : std::string_view();

  nlohmann::ordered_json data = nlohmann::ordered_json::object();
  while (!query.empty()) {
    const size_t end = std::min(query.find('&'), query.size());
    const std::string_view pair = query.substr(0, end);
    query = end < query.size() ? query.substr(end + 1) : std::string_view();
    if (pair.empty())
      continue;  // "a=1&&b=2"
    const size_t eq = std::min(pair.find('='), pair.size());
    const auto name = UrlText::DecodeQueryPart(pair.substr(0, eq));
    const auto value = UrlText::DecodeQueryPart(eq < pair.size() ? pair.substr(eq + 1) : "");
    if (!name || !value)
      return Malformed{"a broken %-escape in the query"};
    if (name->empty())
      return Malformed{"a query pair without a name"};
    if (!data.contains(*name))
      data[*name] = *value;
  }
  if (!data.contains("link"))
    data["link"] = std::string(url);
  return data.dump();
}

}  // namespace sdk
