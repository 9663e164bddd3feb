/*
 * Keeps list factories in one map sorted by name, which registration fills and the lookups read.
 */
#include "store/objects/ListFactories.h"

#include <map>

namespace {

// Built on first use, so registering during static initialisation is possible; std::less<> lets
// find take a string_view directly.
std::map<std::string, CObjectList::MasterProc, std::less<>>& Registry() {
  static std::map<std::string, CObjectList::MasterProc, std::less<>> registry;
  return registry;
}

}  // namespace

void RegisterListFactory(std::string_view name, CObjectList::MasterProc factory) {
  Registry()[std::string(name)] = factory;
}

CObjectList::MasterProc FindListFactory(std::string_view name) {
  const auto found = Registry().find(name);
  return found == Registry().end() ? nullptr : found->second;
}

std::vector<std::string> ListFactoryNames() {
  std::vector<std::string> names;
  for (const auto& [name, factory] : Registry()) names.push_back(name);
  return names;
}
