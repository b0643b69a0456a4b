/*
 * Maps component names to factories and types back to names, through two tables that Register
 * fills together. Create and Contains search by name, NameOf and DisplayName by type. Namespaces
 * are dropped on registration, so lookups need the bare name.
 */
#include "engine/core/ComponentRegistry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <typeindex>
#include <unordered_map>

#include "engine/log/Debug.h"

namespace engine {
namespace {

struct Entry {
  const std::type_info* type;
  ComponentRegistry::Factory factory;
};

// Function-local statics: registrations run during static initialisation, in any order.
std::map<std::string, Entry, std::less<>>& byName() {
  // std::less<> lets find take a string_view without building a string, and the map's order keeps
  // Names() sorted.
  static std::map<std::string, Entry, std::less<>> entries;
  return entries;
}
std::unordered_map<std::type_index, std::string>& byType() {
  static std::unordered_map<std::type_index, std::string> names;
  return names;
}

std::string_view Unqualified(std::string_view name) {
  // For "game::Spinner" colons is 4, so the rest from index 6 is "Spinner".
  const size_t colons = name.rfind("::");
  return colons == std::string_view::npos ? name : name.substr(colons + 2);
}

}  // namespace

bool ComponentRegistry::Register(std::string_view qualifiedName, const std::type_info& type,
                                 Factory factory) {
  const std::string_view name = Unqualified(qualifiedName);
  auto found = byName().find(name);
  if (found != byName().end()) {
    // Compares type_info by value, not by address, as one type may have several type_info objects.
    if (*found->second.type == type)
      return true;
    Debug::LogError("ComponentRegistry: the type name '" + std::string(name) +
                    "' is already registered for another type");
    return false;
  }
  byName().emplace(std::string(name), Entry{&type, factory});
  // emplace keeps an existing entry, so a type registered under a second name still reports its
  // first.
  byType().emplace(std::type_index(type), std::string(name));
  return true;
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) {
  auto found = byName().find(name);
  if (found == byName().end())
    return nullptr;
  return found->second.factory();
}

bool ComponentRegistry::Contains(std::string_view name) {
  return byName().find(name) != byName().end();
}

std::string_view ComponentRegistry::NameOf(const std::type_info& type) {
  auto found = byType().find(std::type_index(type));
  // The view points into a static table whose entries are never erased, so it outlives this call.
  return found == byType().end() ? std::string_view() : std::string_view(found->second);
}

std::string ComponentRegistry::DisplayName(const std::type_info& type) {
  if (const std::string_view registered = NameOf(type); !registered.empty())
    return std::string(registered);
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : type.name();
  // __cxa_demangle allocates with malloc and leaves freeing to the caller; name already holds its
  // own copy, and freeing null does nothing.
  std::free(demangled);
  return std::string(Unqualified(name));
}

std::vector<std::string> ComponentRegistry::Names() {
  std::vector<std::string> names;
  for (const auto& [name, entry] : byName())
    names.push_back(name);
  return names;
}

}  // namespace engine
