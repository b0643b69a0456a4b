/*
 * Copies panel parameters through their copy constructor and gives them a short text form.
 */
#include "framework/navigation/PanelParams.h"

namespace framework {

std::shared_ptr<PanelParams> PanelParams::CreateShallowCopy() const {
  return std::make_shared<PanelParams>(*this);
}

std::string PanelParams::ToString() const {
  return "PanelParams(ContentType=" + ContentType + ")";
}

}  // namespace framework
