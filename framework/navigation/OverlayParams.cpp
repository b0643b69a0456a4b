/*
 * Builds a short text of overlay parameters, with only content type and animation flag.
 */
#include "framework/navigation/OverlayParams.h"

namespace framework {

std::string OverlayParams::ToString() const {
  return "OverlayParams(ContentType=" + ContentType +
         ", AnimationEnabled=" + (AnimationEnabled ? "true" : "false") + ")";
}

}  // namespace framework
