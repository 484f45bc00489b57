#include "engine/resources/Template.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <iterator>
#include <set>
#include <string_view>
#include <unordered_map>

#include "engine/platform/Log.h"
#include "engine/platform/Json.h"
#include "engine/platform/JsonReader.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

struct ParseError {
  std::string pointer;
  std::string what;
};

class Parser {
 public:
  explicit Parser(std::vector<ParseError>& errors, const Template::ObjectRead* onRead = nullptr)
      : errors_(errors), onRead_(onRead && *onRead ? onRead : nullptr) {}

  // Field values are moved out of `j` into the template. JSON locations are
  // spelled out only for messages and component specs: most members need none.
  bool ParseNode(Json& j, const std::string& at, Template::Node& node, size_t& count) {
    if (!j.is_object()) return Fail(at, "expected an object");
    ++count;
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& key = it.key();
      Json& v = it.value();
      const auto here = [&] { return at + "/" + key; };
      if (key == "name") {
        if (!v.is_string()) return Fail(here(), "expected a string");
        node.name = v.get<std::string>();
      } else if (key == "id") {
        if (!v.is_string() || v.get<std::string>().empty()) return Fail(here(), "expected a non-empty string");
        node.id = v.get<std::string>();
        if (!ids_.insert(node.id).second) return Fail(here(), "the id \"" + node.id + "\" is used twice");
      } else if (key == "tag") {
        if (!v.is_string()) return Fail(here(), "expected a string");
        node.tag = v.get<std::string>();
      } else if (key == "layer") {
        if (!LayerOf(v, node.layer)) return Fail(here(), "expected a layer number 0..31 or a known layer name");
      } else if (key == "active") {
        if (!v.is_boolean()) return Fail(here(), "expected true or false");
        node.active = v.get<bool>();
      } else if (key == "transform") {
        if (!ParseTransform(v, here(), node)) return false;
      } else if (key == "components") {
        if (!v.is_array()) return Fail(here(), "expected a list of components");
        const std::string list = here();
        node.components.reserve(v.size());
        for (size_t i = 0; i < v.size(); ++i)
          if (!ParseComponent(v[i], list + "/" + std::to_string(i), node)) return false;
      } else if (key == "children") {
        if (!v.is_array()) return Fail(here(), "expected a list of objects");
        const std::string list = here();
        node.children.resize(v.size());
        for (size_t i = 0; i < v.size(); ++i)
          if (!ParseNode(v[i], list + "/" + std::to_string(i), node.children[i], count)) return false;
      } else {
        return Fail(here(), "unknown member (expected name, id, tag, layer, active, transform, components, children)");
      }
    }
    return true;
  }

  // The same node read straight from the text: its own members and its
  // components' decoded as they come, field values and the transform read whole
  // and judged as above. False
  // for anything the checked path above must judge and word (a fault, a member
  // given twice, deep nesting): the caller then parses the text that way.
  // `depth` is the node's nesting in the document (the root is 1). `at` is its
  // JSON location, grown and cut back as the reading goes down and up: only
  // components keep a copy. `scale` is the ancestors' (see Template::ObjectRead).
  bool ReadNode(JsonCursor& in, std::string& at, size_t depth, const Vec3& scale, Template::Node& node,
                size_t& count) {
    if (depth + 2 > Template::kMostNesting || !in.Take('{') || ++count > Template::kMostObjects) return false;
    if (in.Take('}')) return Read(node, scale);
    unsigned seen = 0;
    std::string key;
    do {
      key.clear();
      if (!in.String(key) || !in.Take(':')) return false;
      const auto member = std::find(std::begin(kNodeMembers), std::end(kNodeMembers), key);
      if (member == std::end(kNodeMembers)) return false;
      const unsigned bit = 1u << (member - std::begin(kNodeMembers));
      if (seen & bit) return false;
      seen |= bit;
      if (key == "children" || key == "components") {
        const size_t length = at.size();
        at.append("/").append(key);
        const bool read = key == "children" ? ReadChildren(in, at, depth + 1, scale * node.scale, node, count)
                                            : ReadComponents(in, at, depth + 1, node);
        at.resize(length);
        if (!read) return false;
        continue;
      }
      if (key == "transform") {
        if (!ReadTransform(in, depth + 1, node)) return false;
        continue;
      }
      if (key == "name" || key == "tag" || key == "id") {
        std::string& text = key == "name" ? node.name : key == "tag" ? node.tag : node.id;
        text.clear();
        if (!in.String(text)) return false;
        if (key == "id" && (text.empty() || !ids_.insert(text).second)) return false;
        continue;
      }
      Json v;
      size_t inner = 0;
      if (!in.Value(v, inner) || depth + inner > Template::kMostNesting) return false;
      if (key == "layer") {
        if (!LayerOf(v, node.layer)) return false;
      } else if (key == "active") {
        if (!v.is_boolean()) return false;
        node.active = v.get<bool>();
      }
    } while (in.Take(','));
    return in.Take('}') && Read(node, scale);
  }

  // `node` is read whole: whoever asked is told.
  bool Read(const Template::Node& node, const Vec3& scale) {
    if (onRead_) (*onRead_)(node, scale * node.scale);
    return true;
  }

  // Every name in `refs` is an object's id (the quick way's CheckRefs: the
  // reader noted the references as it read the values).
  bool RefsResolve(const std::vector<std::string>& refs) const {
    return std::all_of(refs.begin(), refs.end(), [this](const std::string& id) { return ids_.count(id) > 0; });
  }

  bool CheckRefs(const Template::Node& node) {
    for (const auto& c : node.components)
      for (auto it = c.fields->begin(); it != c.fields->end(); ++it) {
        path_.clear();
        path_.push_back({&it.key(), 0});
        if (!CheckRefsIn(it.value(), c.pointer)) return false;
      }
    for (const auto& child : node.children)
      if (!CheckRefs(child)) return false;
    return true;
  }

 private:
  bool Fail(const std::string& at, std::string what) {
    errors_.push_back({at.empty() ? "/" : at, std::move(what)});
    return false;
  }

  // A layer given by number or by name; false (and `layer` as it was) for anything else.
  static bool LayerOf(const Json& v, int& layer) {
    if (v.is_number_integer() && v.get<long long>() >= 0 && v.get<long long>() < Layers::kCount) {
      layer = v.get<int>();
      return true;
    }
    if (!v.is_string()) return false;
    const int named = Layers::NameToLayer(v.get<std::string>());
    if (named < 0) return false;
    layer = named;
    return true;
  }

  static constexpr std::string_view kNodeMembers[] = {"name",      "id",         "tag",     "layer",
                                                     "active",    "transform",  "components", "children"};

  // A node's children, each read as the node is; `depth` is the list's own.
  // They gather in this depth's scratch list and move into the node at their
  // number, so the node's list is allocated once.
  bool ReadChildren(JsonCursor& in, std::string& list, size_t depth, const Vec3& scale, Template::Node& node,
                    size_t& count) {
    if (depth > Template::kMostNesting || !in.Take('[')) return false;
    if (in.Take(']')) return true;
    if (childScratch_.size() <= depth) childScratch_.resize(depth + 1);
    childScratch_[depth].clear();
    do {
      // By index: a deeper list may grow childScratch_ while this child is read.
      childScratch_[depth].emplace_back();
      if (!ReadNode(in, AppendIndex(list, childScratch_[depth].size() - 1), depth + 1, scale,
                    childScratch_[depth].back(), count))
        return false;
      list.resize(list.rfind('/'));
    } while (in.Take(','));
    std::vector<Template::Node>& read = childScratch_[depth];
    node.children.reserve(node.children.size() + read.size());
    std::move(read.begin(), read.end(), std::back_inserter(node.children));
    read.clear();
    return in.Take(']');
  }

  // `path` with "/index" appended.
  static std::string& AppendIndex(std::string& path, size_t index) {
    char digits[24];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), index).ptr;
    return path.append("/").append(digits, end);
  }

  bool ParseTransform(const Json& j, const std::string& at, Template::Node& node) {
    if (!j.is_object()) return Fail(at, "expected an object with position, rotation, scale");
    for (auto it = j.begin(); it != j.end(); ++it)
      if (!TransformMember(it.key(), it.value(), at, node)) return false;
    return true;
  }

  // The same transform straight from the text; false where ParseTransform must judge it.
  bool ReadTransform(JsonCursor& in, size_t depth, Template::Node& node) {
    if (!in.Take('{')) return false;
    if (in.Take('}')) return true;
    unsigned seen = 0;
    std::string key;
    do {
      key.clear();
      if (!in.String(key) || !in.Take(':')) return false;
      const unsigned bit = key == "position" ? 1u : key == "rotation" ? 2u : key == "scale" ? 4u : 0u;
      if (!bit || (seen & bit)) return false;
      seen |= bit;
      Json v;
      size_t inner = 0;
      if (!in.Value(v, inner) || depth + inner > Template::kMostNesting || !TransformMember(key, v, "", node))
        return false;
    } while (in.Take(','));
    return in.Take('}');
  }

  // Member `key` of the transform at `at`.
  bool TransformMember(const std::string& key, const Json& v, const std::string& at, Template::Node& node) {
    FieldContext none;
    const auto here = [&] { return at + "/" + key; };
    if (key == "position") {
      if (auto why = FieldCodec<Vec3>::Check(v); !why.empty()) return Fail(here(), why);
      FieldCodec<Vec3>::Read(v, node.position, none);
    } else if (key == "rotation") {
      if (auto why = FieldCodec<Quat>::Check(v); !why.empty()) return Fail(here(), why);
      FieldCodec<Quat>::Read(v, node.rotation, none);
    } else if (key == "scale") {
      if (IsFloatNumber(v)) {
        node.scale = Vec3(v.get<float>());
      } else {
        if (auto why = FieldCodec<Vec3>::Check(v); !why.empty()) return Fail(here(), why);
        FieldCodec<Vec3>::Read(v, node.scale, none);
      }
    } else {
      return Fail(here(), "unknown member (expected position, rotation, scale)");
    }
    return true;
  }

  bool ParseComponent(Json& j, const std::string& at, Template::Node& node) {
    if (!j.is_object()) return Fail(at, "expected an object with a \"type\"");
    if (!j.contains("type") || !j["type"].is_string()) return Fail(at + "/type", "missing component type name");
    const std::string typeName = j["type"].get<std::string>();
    const ComponentTypeInfo* type = ComponentRegistry::Instance().Find(typeName);
    if (!type) return Fail(at + "/type", "unknown component type \"" + typeName + "\"");
    if (!type->create) return Fail(at + "/type", "the component type \"" + typeName + "\" cannot be created by a template");
    if (typeName == "Transform") return Fail(at + "/type", "the transform is set by the object's \"transform\" member");
    Template::ComponentSpec spec;
    spec.type = type;
    spec.pointer = at;
    // The values move into the spec first, so that prepared values can point
    // into it; then each member is judged in the template's order, and the first
    // fault found is the one reported.
    auto fields = std::make_shared<Json>(Json::value_t::object);
    auto& members = *fields->get_ptr<Json::object_t*>();
    members.reserve(j.size());
    const Json* enabled = nullptr;
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (it.key() == "type") continue;
      if (it.key() == "enabled") {
        enabled = &it.value();
        continue;
      }
      members.emplace_back(it.key(), std::move(it.value()));  // names of one object: distinct already
    }
    auto field = fields->begin();
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& key = it.key();
      const auto here = [&] { return at + "/" + key; };
      if (key == "type") continue;
      if (key == "enabled") {
        if (!enabled->is_boolean()) return Fail(here(), "expected true or false");
        spec.enabled = enabled->get<bool>();
        continue;
      }
      const Json& value = (field++).value();
      Template::FieldValue checked;
      if (std::string why = JudgeField(*type, typeName, key, value, fields, checked); !why.empty())
        return Fail(here(), why);
      spec.values.push_back(std::move(checked));
    }
    spec.fields = std::move(fields);
    node.components.push_back(std::move(spec));
    return true;
  }

  // Member `key` of a `type` component, its `value` inside `fields`: its checked
  // (or prepared) field value, or what is wrong with it.
  static std::string JudgeField(const ComponentTypeInfo& type, const std::string& typeName, const std::string& key,
                                const Json& value, const std::shared_ptr<Json>& fields, Template::FieldValue& out) {
    const FieldInfo* info = type.FindField(key);
    if (!info) return "\"" + typeName + "\" has no field \"" + key + "\"";
    out = {info, &value, nullptr};
    if (info->prepare) {
      std::string why;
      out.prepared = info->prepare(std::shared_ptr<const Json>(fields, &value), why);
      return out.prepared ? "" : why.empty() ? "cannot be used" : why;
    }
    return info->check(value);
  }

  // A component straight from the text, its field values read whole into its
  // fields. `depth` is the component's nesting in the document.
  bool ReadComponent(JsonCursor& in, const std::string& at, size_t depth, std::vector<Template::ComponentSpec>& out) {
    if (!in.Take('{')) return false;
    Template::ComponentSpec spec;
    spec.pointer = at;
    auto fields = std::make_shared<Json>(Json::value_t::object);
    auto& members = *fields->get_ptr<Json::object_t*>();
    std::string typeName;
    bool typed = false, enabledSeen = false;
    fieldScratch_.clear();
    if (!in.Take('}')) {
      std::string key;
      do {
        key.clear();
        if (!in.String(key) || !in.Take(':')) return false;
        Json value;
        size_t inner = 0;
        if (!in.Value(value, inner) || depth + inner > Template::kMostNesting) return false;
        if (key == "type") {
          if (typed || !value.is_string()) return false;
          typed = true;
          typeName = std::move(value.get_ref<std::string&>());
        } else if (key == "enabled") {
          if (enabledSeen || !value.is_boolean()) return false;
          enabledSeen = true;
          spec.enabled = value.get<bool>();
        } else {
          for (const auto& m : fieldScratch_)
            if (m.first == key) return false;  // given twice: the long way keeps the last
          fieldScratch_.emplace_back(key, std::move(value));
        }
      } while (in.Take(','));
      if (!in.Take('}')) return false;
    }
    // Gathered first, so that the fields' list is allocated once, at its size.
    members.reserve(fieldScratch_.size());
    for (auto& [name, value] : fieldScratch_) members.emplace_back(std::move(name), std::move(value));
    spec.values.reserve(members.size());
    spec.type = typed ? ComponentRegistry::Instance().Find(typeName) : nullptr;
    if (!spec.type || !spec.type->create || typeName == "Transform") return false;
    // As above: judged once every value sits where prepared values may point.
    for (const auto& [name, value] : members) {
      Template::FieldValue checked;
      if (!JudgeField(*spec.type, typeName, name, value, fields, checked).empty()) return false;
      spec.values.push_back(std::move(checked));
    }
    spec.fields = std::move(fields);
    out.push_back(std::move(spec));
    return true;
  }

  // A node's components, each read as a component is; `depth` is the list's own.
  // Gathered in a scratch list (components hold no nodes) and moved into the
  // node at their number.
  bool ReadComponents(JsonCursor& in, std::string& list, size_t depth, Template::Node& node) {
    if (depth > Template::kMostNesting || !in.Take('[')) return false;
    if (in.Take(']')) return true;
    componentScratch_.clear();
    do {
      const bool read = ReadComponent(in, AppendIndex(list, componentScratch_.size()), depth + 1, componentScratch_);
      list.resize(list.rfind('/'));
      if (!read) return false;
    } while (in.Take(','));
    node.components.reserve(node.components.size() + componentScratch_.size());
    std::move(componentScratch_.begin(), componentScratch_.end(), std::back_inserter(node.components));
    componentScratch_.clear();
    return in.Take(']');
  }

  // A step into a field value: a member name, or (without one) an array index.
  struct PathStep {
    const std::string* key;
    size_t index;
  };

  // Field values hold thousands of numbers in scenery lists: the walk keeps its
  // JSON location as steps below `component` and spells it out only for a dangling ref.
  bool CheckRefsIn(const Json& v, const std::string& component) {
    if (v.is_object()) {
      if (v.size() == 1 && v.contains("ref") && v["ref"].is_string()) {
        const std::string id = v["ref"].get<std::string>();
        if (ids_.count(id)) return true;
        std::string at = component;
        for (const PathStep& step : path_) at += "/" + (step.key ? *step.key : std::to_string(step.index));
        return Fail(at, "dangling ref: no object has the id \"" + id + "\"");
      }
      for (auto it = v.begin(); it != v.end(); ++it) {
        path_.push_back({&it.key(), 0});
        if (!CheckRefsIn(it.value(), component)) return false;
        path_.pop_back();
      }
    } else if (v.is_array()) {
      for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_structured()) continue;
        path_.push_back({nullptr, i});
        if (!CheckRefsIn(v[i], component)) return false;
        path_.pop_back();
      }
    }
    return true;
  }

  std::vector<ParseError>& errors_;
  const Template::ObjectRead* onRead_;  // null when no one asked
  std::set<std::string> ids_;
  std::vector<PathStep> path_;
  // Reused by the direct reading, so that each list is allocated once at its size.
  std::vector<std::vector<Template::Node>> childScratch_;  // by depth
  std::vector<Template::ComponentSpec> componentScratch_;
  std::vector<std::pair<std::string, Json>> fieldScratch_;
};

struct Builder {
  Scene& scene;
  std::unordered_map<std::string, SceneObject*> ids;
  std::vector<std::pair<Component*, const Template::ComponentSpec*>> pending;

  SceneObject* Build(const Template::Node& node, Transform* parent, bool isRoot) {
    SceneObject* o = scene.CreateObject(node.name, parent);
    o->SetActive(isRoot ? false : node.active);  // the root stays hidden until the tree is complete
    o->tag = node.tag;
    o->SetLayer(node.layer);
    Transform& t = o->GetTransform();
    t.SetLocalPosition(node.position);
    t.SetLocalRotation(node.rotation);
    t.SetLocalScale(node.scale);
    if (!node.id.empty()) ids[node.id] = o;
    for (const auto& spec : node.components) {
      Component* c = o->AddComponent(spec.type->create());
      c->SetEnabled(spec.enabled);
      pending.emplace_back(c, &spec);
    }
    for (const auto& child : node.children) Build(child, &t, false);
    return o;
  }
};

}  // namespace

std::shared_ptr<const Template> Template::ReadDirect(const std::string& text, const std::string& file,
                                                    const ObjectRead& onRead) {
  try {
    auto t = std::make_shared<Template>();
    std::vector<ParseError> errors;
    Parser parser(errors, &onRead);
    JsonCursor in(text);
    std::string at;
    if (!parser.ReadNode(in, at, 1, Vec3(1), t->root_, t->objectCount_) || !in.AtEnd() ||
        t->objectCount_ > kMostObjects || !parser.RefsResolve(in.Refs()))
      return nullptr;
    t->file_ = file;
    return t;
  } catch (const std::exception&) {  // as below: the checked path words it
    return nullptr;
  }
}

std::shared_ptr<const Template> Template::Parse(const std::string& text, const std::string& file,
                                                std::string& error, const ObjectRead& onRead) {
  if (auto t = ReadDirect(text, file, onRead)) return t;
  Json json;
  if (!ReadJson(text, json)) {
    error = file + ": not valid JSON";
    return nullptr;
  }
  return FromParsed(json, file, error);
}

namespace {
// Deepest nesting of arrays and objects, walked without recursion.
size_t NestingDepth(const Json& root) {
  size_t deepest = 0;
  std::vector<std::pair<const Json*, size_t>> todo{{&root, 1}};
  while (!todo.empty()) {
    auto [j, depth] = todo.back();
    todo.pop_back();
    if (!j->is_structured()) continue;
    deepest = std::max(deepest, depth);
    if (depth > Template::kMostNesting) break;
    for (const auto& child : *j) todo.emplace_back(&child, depth + 1);
  }
  return deepest;
}
}  // namespace

std::shared_ptr<const Template> Template::FromJson(const Json& json, const std::string& file, std::string& error) {
  Json copy = json;
  return FromParsed(copy, file, error);
}

std::shared_ptr<const Template> Template::FromParsed(Json& json, const std::string& file, std::string& error) {
  if (NestingDepth(json) > kMostNesting) {
    error = file + ": nested more than " + std::to_string(kMostNesting) +
            " levels deep; flatten the object tree or the field values";
    return nullptr;
  }
  auto t = std::make_shared<Template>();
  t->file_ = file;
  std::vector<ParseError> errors;
  Parser parser(errors);
  try {
    if (!parser.ParseNode(json, "", t->root_, t->objectCount_) || !parser.CheckRefs(t->root_)) {
      const ParseError& e = errors.front();
      error = file + ": " + e.pointer + ": " + e.what;
      return nullptr;
    }
    if (t->objectCount_ > kMostObjects) {
      error = file + ": " + std::to_string(t->objectCount_) + " objects, more than the " +
              std::to_string(kMostObjects) + " one template may create";
      return nullptr;
    }
  } catch (const std::exception& e) {  // a JSON accessor refused a value we did not foresee
    error = file + ": " + e.what();
    return nullptr;
  }
  return t;
}

namespace {
// Files whose instantiation is under way on this thread (a creation hook may instantiate).
thread_local std::vector<std::string> t_underWay;

// Why `file` may not be instantiated under `parent`, or "".
std::string RefusalUnder(const std::string& file, const Transform* parent) {
  if (std::find(t_underWay.begin(), t_underWay.end(), file) != t_underWay.end())
    return "it is instantiated while its own instantiation is under way";
  std::string chain = file;
  size_t instances = 0;
  for (const Transform* t = parent; t; t = t->Parent()) {
    const std::string& from = t->GetObject().templateFile;
    if (from.empty()) continue;
    chain = from + " > " + chain;
    if (from == file) return "it would sit inside an instance of itself (" + chain + ")";
    if (++instances >= Template::kMostNestedInstances)
      return "it would nest deeper than " + std::to_string(Template::kMostNestedInstances) + " template instances";
  }
  return "";
}
}  // namespace

SceneObject* Template::Instantiate(Scene& scene, Transform* parent) const {
  if (const std::string why = RefusalUnder(file_, parent); !why.empty()) {
    Log::Error("Refused to instantiate " + file_ + ": " + why);
    return nullptr;
  }
  t_underWay.push_back(file_);
  struct Done {
    ~Done() { t_underWay.pop_back(); }
  } done;
  Builder b{scene, {}, {}};
  SceneObject* root = b.Build(root_, parent, true);
  FieldContext ctx;
  ctx.ids = &b.ids;
  ctx.file = file_;
  for (auto& [component, spec] : b.pending)
    for (const FieldValue& v : spec->values) {
      if (v.prepared) {
        v.field->setPrepared(*component, v.prepared.get());
        continue;
      }
      ctx.pointer.assign(spec->pointer).append("/").append(v.field->name);
      v.field->read(*component, *v.value, ctx);
    }
  root->templateFile = file_;
  root->SetActive(root_.active);
  return root;
}

}  // namespace engine
