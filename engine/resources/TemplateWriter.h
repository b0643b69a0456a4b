#pragma once
// TemplateWriter: writes a hierarchy in the template file format (resources/README.md): for
// debug dumps, and to check that what loads writes back the same.
//
// Rules:
// - Every member is written (defaults too), components in attach order with their fields as
//   JsonFieldWriter writes them; rotations as local Euler angles in degrees.
// - References inside the hierarchy become paths from its root; references outside it, and
//   components of unregistered types, are written as null (a template cannot name them).
// - Components whose type is not registered are left out.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/json/JsonUtility.h"

namespace engine {

class TemplateWriter {
 public:
  static Json ToJson(const GameObject& root);
  static std::string ToText(const GameObject& root);  // laid out as TemplateText says
};

}  // namespace engine
