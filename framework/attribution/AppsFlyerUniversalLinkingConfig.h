#pragma once
// AppsFlyerUniversalLinkingConfig: the universal-link settings of a deployment (editor values;
// nothing at run time reads them). Domain is the sub-domain on the short-link domain.
#include <string>

#include "engine/core/FieldVisitor.h"

namespace framework {

struct AppsFlyerUniversalLinkingConfig {
  static constexpr const char* ShortLinkDomainSuffix = ".onelink.me";

  std::string SubDomain;
  bool isTargetingAndroid = false;
  std::string PathPrefix;

  std::string Domain() const { return SubDomain + ShortLinkDomainSuffix; }
  void Fields(engine::FieldVisitor& f);
};

}  // namespace framework
