#include "framework/attribution/AppsFlyerUniversalLinkingConfig.h"

namespace framework {

void AppsFlyerUniversalLinkingConfig::Fields(engine::FieldVisitor& f) {
  f("SubDomain", SubDomain);
  f("isTargetingAndroid", isTargetingAndroid);
  f("PathPrefix", PathPrefix);
}

}  // namespace framework
