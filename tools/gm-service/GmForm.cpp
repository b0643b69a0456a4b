#include "tools/gm-service/GmForm.h"

#include <httplib.h>

#include <algorithm>

namespace tools {

GmForm DecodeForm(const std::string& body) {
  GmForm form;
  for (size_t start = 0; !body.empty() && start <= body.size();) {
    const size_t end = std::min(body.find('&', start), body.size());
    const std::string pair = body.substr(start, end - start);
    const size_t equals = std::min(pair.find('='), pair.size());
    if (!pair.empty())
      form.emplace(
          httplib::detail::decode_url(pair.substr(0, equals), true),
          httplib::detail::decode_url(pair.substr(std::min(equals + 1, pair.size())), true));
    start = end + 1;
  }
  return form;
}

}  // namespace tools
