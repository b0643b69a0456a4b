/*
 * Keeps a map from short type names to the factories that build state behaviours from JSON fields.
 * Registration strips the namespaces and stores the factory beside its type; Create finds the
 * entry by name and leaves reading the fields and reporting their errors to that factory.
 */
#include "engine/animation/StateBehaviourRegistry.h"

#include <map>

#include "engine/log/Debug.h"

namespace engine {
namespace {

struct Entry {
  // A plain pointer is enough, since type_info objects live until the program ends.
  const std::type_info* type;
  StateBehaviourRegistry::Factory factory;
};

// A function-local static: registrations run during static initialisation, in any order.
std::map<std::string, Entry, std::less<>>& entries() {
  static std::map<std::string, Entry, std::less<>> byName;
  return byName;
}

std::string_view Unqualified(std::string_view name) {
  // Cuts after the last "::", so "game::AnimationMessageSender" becomes "AnimationMessageSender".
  const size_t colons = name.rfind("::");
  return colons == std::string_view::npos ? name : name.substr(colons + 2);
}

}  // namespace

bool StateBehaviourRegistry::Register(std::string_view qualifiedName, const std::type_info& type,
                                      Factory factory) {
  const std::string_view name = Unqualified(qualifiedName);
  auto found = entries().find(name);
  if (found != entries().end()) {
    // Registering the same type again succeeds and keeps the first factory; another type with the
    // same short name is refused, even from a different namespace.
    if (*found->second.type == type)
      return true;
    Debug::LogError("StateBehaviourRegistry: the type name '" + std::string(name) +
                    "' is already registered for another type");
    return false;
  }
  entries().emplace(std::string(name), Entry{&type, factory});
  return true;
}

std::unique_ptr<StateMachineBehaviour> StateBehaviourRegistry::Create(std::string_view name,
                                                                      const Json& fields,
                                                                      std::string& error) {
  // The name is not stripped here, so callers must pass the short form.
  auto found = entries().find(name);
  if (found == entries().end()) {
    error = "'" + std::string(name) + "' is not a registered state behaviour";
    return nullptr;
  }
  return found->second.factory(fields, error);
}

bool StateBehaviourRegistry::Contains(std::string_view name) {
  return entries().find(name) != entries().end();
}

std::vector<std::string> StateBehaviourRegistry::Names() {
  std::vector<std::string> names;
  for (const auto& [name, entry] : entries())
    names.push_back(name);
  // Sorted because the map iterates in key order.
  return names;
}

}  // namespace engine
