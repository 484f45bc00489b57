#pragma once
// Loads templates and clips by resource path without blocking the frame: each
// operation returns a routine that issues an asynchronous request, polls it
// once per physics step, waits one more physics step once it is done, and then
// hands the result (or nullptr, with a warning) to the callback.

#include <functional>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/resources/Template.h"
#include "engine/routine/Routine.h"
#include "engine/scene/SceneObject.h"

class PreLoader : public engine::Component {
 public:
  using ObjectCallback = std::function<void(engine::SceneObject*)>;
  using TemplateCallback = std::function<void(std::shared_ptr<const engine::Template>)>;
  using ClipCallback = std::function<void(std::shared_ptr<const engine::AudioClip>)>;

  static engine::Routine Load(std::string path, ObjectCallback act);
  static engine::Routine Load(std::string path, ObjectCallback act, engine::Transform* parent);
  static engine::Routine Load(std::string path, ObjectCallback act, bool active);
  static engine::Routine Load(std::string path, ObjectCallback act, engine::Transform* parent, bool active);
  static engine::Routine LoadRaw(std::string path, TemplateCallback act);
  static engine::Routine LoadAudio(std::string path, ClipCallback act);

  /// The first T on `obj` itself (not its children), or nullptr.
  template <class T>
  static T* Get(engine::SceneObject* obj) {
    return obj ? obj->GetComponent<T>() : nullptr;
  }

 private:
  static engine::Routine LoadInstance(std::string path, ObjectCallback act, engine::Ref<engine::Transform> parent,
                                      bool hasParent, int activation);
};
