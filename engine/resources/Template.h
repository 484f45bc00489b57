#pragma once
// Templates: stored object trees, parsed and validated once, instantiated many times.
//
// A template file is one JSON object per scene object:
//   { "name": "Bot", "id": "bot", "tag": "Enemy", "layer": "Racer", "active": true,
//     "transform": { "position": [0, 1, 4], "rotation": [0, 90, 0], "scale": [1, 1, 1] },
//     "components": [ { "type": "EnemyMovement", "enabled": true, "speed": 9,
//                       "anim": { "ref": "body" } } ],
//     "children": [ ... ] }
// Every member is optional. Component fields are set by name; `{"ref": id}`
// names another object of the same template (its component of the field's type,
// for component fields). Unknown types or fields, wrong value types and dangling
// refs are parse errors that name the file and the JSON location, and so is
// a file nested deeper than kMostNesting or holding more than kMostObjects.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/platform/JsonFwd.h"

namespace engine {

class Scene;
class SceneObject;
class Transform;
struct ComponentTypeInfo;
struct FieldInfo;

class Template {
 public:
  /// One field's validated value, its type's field looked up once.
  struct FieldValue {
    const FieldInfo* field = nullptr;
    const Json* value = nullptr;              // inside the component's `fields`
    std::shared_ptr<const void> prepared;     // the field's prepared value, for fields that prepare
  };
  struct ComponentSpec {
    const ComponentTypeInfo* type = nullptr;
    bool enabled = true;
    std::shared_ptr<const Json> fields;  // validated field values by name (an object)
    std::vector<FieldValue> values;      // the same, in template order, as instances set them
    std::string pointer;  // JSON location, for messages
  };
  struct Node {
    std::string name = "Object";
    std::string id;
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};
    std::vector<ComponentSpec> components;
    std::vector<Node> children;
  };

  /// Told of each object of a file as soon as the quick way has read it whole
  /// (components and children), with the product of the scales from the root
  /// down as read so far (an ancestor whose transform comes after its children
  /// counts as unscaled), so that work needing only that object (a collision
  /// tree) starts while the rest of the file is read. The object is not where
  /// it will stay, and the template may yet be refused: keep only copies.
  /// Objects read the long way are not told.
  using ObjectRead = std::function<void(const Node& node, const Vec3& scale)>;

  /// Deeper nesting (of objects and of field values) is refused, so no file can exhaust the stack.
  static constexpr size_t kMostNesting = 256;
  /// One template may create at most this many objects.
  static constexpr size_t kMostObjects = 100000;
  /// Instances may sit inside instances of other templates at most this deep.
  static constexpr size_t kMostNestedInstances = 16;

  /// Parses and validates `text`; on failure returns nullptr and sets `error`
  /// to "file: /json/pointer: what is wrong". Safe for any input.
  static std::shared_ptr<const Template> Parse(const std::string& text, const std::string& file,
                                               std::string& error, const ObjectRead& onRead = nullptr);
  /// Parse's quick way: the template read straight from `text`, its objects'
  /// own members decoded as they come (no JSON value of the whole file is
  /// built). The same template Parse gives, or nullptr where Parse must take the
  /// long way to judge the text (any fault, a member given twice, deep nesting).
  static std::shared_ptr<const Template> ReadDirect(const std::string& text, const std::string& file,
                                                    const ObjectRead& onRead = nullptr);
  static std::shared_ptr<const Template> FromJson(const Json& json, const std::string& file, std::string& error);
  /// As FromJson, moving the field values out of `json` (left in an unspecified state).
  static std::shared_ptr<const Template> FromParsed(Json& json, const std::string& file, std::string& error);

  /// A fresh object tree under `parent` (or at the root); the template's placement
  /// becomes local to the parent. Awake/OnEnable run once the whole tree is built.
  /// Refused (nullptr and one error line) when `parent` lies inside an instance of
  /// this same template, or inside kMostNestedInstances instances, or when an
  /// instantiation of this template is already under way further up the call:
  /// a template that instantiates itself would otherwise grow without end.
  SceneObject* Instantiate(Scene& scene, Transform* parent = nullptr) const;

  const Node& Root() const { return root_; }
  const std::string& File() const { return file_; }
  size_t ObjectCount() const { return objectCount_; }

 private:
  Node root_;
  std::string file_;
  size_t objectCount_ = 0;
};

}  // namespace engine
