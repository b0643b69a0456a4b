#pragma once
// UrlPolicy: where a request to a service may go. Requests carry keys and player data, so only
// https, or plain http to this machine (127.0.0.0/8, ::1, localhost, where the stand-ins run).
// WebRequest and the outside-service clients' sender apply this one rule.
#include <string>

namespace engine::UrlPolicy {

bool IsLoopbackHost(const std::string& host);
bool IsAllowedUrl(const std::string& url);

}  // namespace engine::UrlPolicy
