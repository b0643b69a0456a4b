#pragma once
// ViewState: the popup and overlay content types about to be shown; either may be empty (then
// the managers' active views decide).
#include <string>

namespace framework {

struct ViewState {
  std::string Popup;
  std::string Overlay;
};

}  // namespace framework
