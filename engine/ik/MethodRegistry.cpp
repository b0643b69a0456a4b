/*
 * Keeps one shared list of named calls, filled by Register and searched by Invoke, Contains and
 * Names. An entry pairs a short "Type.Method" name with a call that reports whether the component
 * fitted. Invoke copies the target's components first, then offers each one to matching entries in
 * registration order until one accepts.
 */
#include "engine/ik/MethodRegistry.h"

#include <algorithm>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"

namespace engine {
namespace {

// The type pointer needs no owner: objects named by typeid live until the program ends.
struct Entry {
  std::string qualified;  // "Type.Method"
  std::string method;
  const std::type_info* type;
  MethodRegistry::Call call;
};

// Function-local so that registrations from other translation units find it constructed.
std::vector<Entry>& Entries() {
  static std::vector<Entry> entries;
  return entries;
}

std::string_view WithoutNamespaces(std::string_view name) {
  const size_t colon = name.rfind("::");
  return colon == std::string_view::npos ? name : name.substr(colon + 2);
}

bool Matches(const Entry& entry, std::string_view name) {
  return name.find('.') == std::string_view::npos ? entry.method == name : entry.qualified == name;
}

}  // namespace

bool MethodRegistry::Register(std::string_view typeName, std::string_view method,
                              const std::type_info& type, Call call) {
  // Types that differ only in namespace share a name: a::Door and b::Door both become "Door", so
  // the second one to register Open is refused.
  std::string qualified = std::string(WithoutNamespaces(typeName)) + "." + std::string(method);
  for (const Entry& entry : Entries()) {
    if (entry.qualified != qualified)
      continue;
    // A repeat for the same type keeps the first call and adds nothing.
    if (*entry.type == type)
      return true;
    Debug::LogError("MethodRegistry: '" + qualified +
                    "' is already registered for another type; rename one of them");
    return false;
  }
  Entries().push_back({std::move(qualified), std::string(method), &type, std::move(call)});
  return true;
}

int MethodRegistry::Invoke(GameObject& target, std::string_view method) {
  std::vector<Ref<Component>> components{Ref<Component>(&target.transform())};
  for (const auto& component : target.components())
    components.emplace_back(component.get());
  int calls = 0;
  for (const Ref<Component>& ref : components) {
    for (const Entry& entry : Entries()) {
      Component* component = ref.get();
      if (!component)
        break;
      if (Matches(entry, method) && entry.call(*component)) {
        ++calls;
        // A component whose base and derived types both registered the name is called once,
        // through whichever entry was registered first.
        break;
      }
    }
  }
  return calls;
}

bool MethodRegistry::Contains(std::string_view qualifiedName) {
  return std::any_of(Entries().begin(), Entries().end(),
                     [&](const Entry& entry) { return entry.qualified == qualifiedName; });
}

std::vector<std::string> MethodRegistry::Names() {
  std::vector<std::string> names;
  for (const Entry& entry : Entries())
    names.push_back(entry.qualified);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace engine
