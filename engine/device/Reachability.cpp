/*
 * Looks through the kernel's route table for a default route that is up, then asks sysfs whether
 * its interface is up too. The first route passing both tests decides; an unreadable table or no
 * match means not reachable.
 */
#include "engine/device/Reachability.h"

#include <sstream>
#include <vector>

#include "engine/device/FactFiles.h"

namespace engine {
namespace {

constexpr unsigned long RouteUp = 0x1;      // RTF_UP
constexpr unsigned long InterfaceUp = 0x1;  // IFF_UP

// Accepts a value only when the whole text was used, so "12z" fails. Base 16 takes an optional 0x
// prefix, which lets it read both "0003" and "0x1003".
bool ParseHex(const std::string& text, unsigned long& value) {
  try {
    size_t used = 0;
    value = std::stoul(text, &used, 16);
    return used == text.size();
  } catch (...) {
    return false;
  }
}

// The name becomes one folder in a sysfs path, so a slash or a dot entry would lead elsewhere.
bool SafeInterfaceName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

bool InterfaceIsUp(const DeviceFacts& facts, const std::string& name) {
  const std::string folder = facts.sysRoot + "/class/net/" + name;
  const std::string flagsText = FactFiles::ReadTrimmedLine(folder + "/flags");
  const std::string operState = FactFiles::ReadTrimmedLine(folder + "/operstate");
  unsigned long flags = 0;
  // Flags "0x1003" have the lowest bit set and pass; "0x1002" or unparsable text means down.
  if (!flagsText.empty() && (!ParseHex(flagsText, flags) || !(flags & InterfaceUp)))
    return false;
  if (!operState.empty() && operState != "up" && operState != "unknown")
    return false;
  return true;
}

}  // namespace

NetworkReachability ReadReachability(const DeviceFacts& facts) {
  const auto table = FactFiles::Read(facts.procRoot + "/net/route");
  if (!table)
    return NetworkReachability::NotReachable;
  std::istringstream lines(*table);
  std::string line;
  std::getline(lines, line);  // column titles
  while (std::getline(lines, line)) {
    std::istringstream columns(line);
    std::string name, destination, gateway, flagsText;
    if (!(columns >> name >> destination >> gateway >> flagsText))
      continue;
    unsigned long flags = 0;
    if (destination != "00000000" || !ParseHex(flagsText, flags) || !(flags & RouteUp))
      continue;
    if (SafeInterfaceName(name) && InterfaceIsUp(facts, name))
      return NetworkReachability::ReachableViaLocalAreaNetwork;
  }
  return NetworkReachability::NotReachable;
}

}  // namespace engine
