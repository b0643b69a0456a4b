/*
 * Builds the text from the content type alone, without the callbacks.
 */
#include "framework/navigation/ContentParams.h"

namespace framework {

std::string ContentParams::ToString() const {
  return "ContentParams(ContentType=" + ContentType + ")";
}

}  // namespace framework
