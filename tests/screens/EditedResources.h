#pragma once
// Copies of the resource store with one template edited, for broken-content runs.
// Apart from ScreensFixture.h so that only the tests that edit templates parse JSON.

#include <fstream>
#include <functional>
#include <string>

#include "ScreensFixture.h"
#include "engine/platform/Json.h"

namespace testsupport {

/// A copy of the resource store with one JSON file changed by `edit`.
inline std::string ResourcesEdited(const std::string& file, const std::function<void(engine::Json&)>& edit,
                                   const std::string& leaf = "resources") {
  const std::string dir = ResourcesWithout({}, leaf);
  const std::string path = dir + "/" + file;
  std::ifstream in(path);
  engine::Json json = engine::Json::parse(in);
  edit(json);
  std::ofstream(path) << json.dump();
  return dir;
}

/// The first component of `type` on the template's root, for editing its fields.
inline engine::Json& RootComponent(engine::Json& json, const std::string& type) {
  for (auto& c : json["components"])
    if (c["type"] == type) return c;
  ADD_FAILURE() << "no " << type << " on the template's root";
  return json;
}

}  // namespace testsupport
