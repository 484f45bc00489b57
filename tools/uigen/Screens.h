#pragma once
// The twelve screen templates, by file path under the resource store.

#include <map>
#include <string>

namespace uigen {

/// "Prefabs/UI/<Name>.json" -> file text, for every screen.
std::map<std::string, std::string> AllScreens();

}  // namespace uigen
