#pragma once
// VendorAnswer: what one vendor endpoint answers, and the request fields the handlers read.
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tools {

struct VendorAnswer {
  int status = 200;
  std::string body;
  std::string contentType = "application/json";

  static VendorAnswer Json(int status, const nlohmann::json& body) {
    return {status, body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
            "application/json"};
  }
  static VendorAnswer Text(int status, std::string body) {
    return {status, std::move(body), "text/plain"};
  }
};

// One request as received: the path's ids, the headers and query fields the endpoint reads
// (by lower-case name) and the body's bytes exactly as sent.
struct VendorRequest {
  std::vector<std::string> ids;
  std::map<std::string, std::string> headers;
  std::map<std::string, std::string> query;
  std::string body;

  std::string Header(const std::string& name) const {
    const auto found = headers.find(name);
    return found == headers.end() ? std::string() : found->second;
  }
  std::string Query(const std::string& name) const {
    const auto found = query.find(name);
    return found == query.end() ? std::string() : found->second;
  }
};

}  // namespace tools
