#pragma once
// The resource store: a folder of files read by extension-less paths.
// "Prefabs/Stages/Stage7" is Prefabs/Stages/Stage7.json under the store's root.
//
// Templates load synchronously (LoadTemplate) or asynchronously
// (LoadTemplateAsync: file read and parse on a worker thread; poll the request
// on the main thread, then instantiate). Parsed templates are cached; every
// instantiation is a fresh object tree. A failed load returns nullptr and
// writes one log line naming the file and the problem.

#include <atomic>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/resources/Template.h"

namespace engine {

/// On the virtual clock the frame loop outruns any disk, so a poll there waits
/// for the worker: headless runs and tests then load on the same frame every time.
bool PollsWaitForLoads();

/// An asynchronous load in progress. Poll IsDone() on the main thread.
template <class T>
class LoadRequest {
 public:
  explicit LoadRequest(std::future<std::shared_ptr<const T>> f) : future_(std::move(f)) {}
  bool IsDone() {
    if (done_) return true;
    if (PollsWaitForLoads()) {
      Wait();
      return true;
    }
    if (future_.valid() && future_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
      result_ = future_.get();
      done_ = true;
    }
    return done_;
  }
  float Progress() { return IsDone() ? 1.0f : 0.0f; }
  /// The loaded resource once done; nullptr while loading or when it failed.
  std::shared_ptr<const T> Result() {
    IsDone();
    return result_;
  }
  /// Blocks until done (for tools and tests).
  std::shared_ptr<const T> Wait() {
    if (!done_ && future_.valid()) {
      result_ = future_.get();
      done_ = true;
    }
    return result_;
  }

 private:
  std::future<std::shared_ptr<const T>> future_;
  std::shared_ptr<const T> result_;
  bool done_ = false;
};

class Resources {
 public:
  /// The folder the store reads from.
  static void SetRoot(std::string folder);
  static const std::string& Root();

  /// Full file path of a store path with the given extension (".json", ".wav").
  /// Empty when the path could leave the store (absolute, or with "..").
  static std::string FilePath(std::string_view path, std::string_view extension);
  static bool Exists(std::string_view path, std::string_view extension);
  /// The file's bytes, or nullopt (no log line: callers decide how loud to be).
  static std::optional<std::string> ReadFile(std::string_view path, std::string_view extension);

  /// The cached template, else the file parsed and cached; `onRead` is told of
  /// its objects as they are read (see Template::ObjectRead), from the loading thread.
  static std::shared_ptr<const Template> LoadTemplate(std::string_view path,
                                                      const Template::ObjectRead& onRead = nullptr);
  static std::shared_ptr<LoadRequest<Template>> LoadTemplateAsync(std::string_view path);
  /// Whether RunAsync really works in the background: false in builds without
  /// threads (the browser's), where work done "ahead" would only move a hitch.
  static constexpr bool LoadsInBackground() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return false;
#else
    return true;
#endif
  }
  /// Runs `load` on a worker thread; its result is picked up through the request.
  /// Builds without threads (the browser's) run it at once, on the calling thread;
  /// on the virtual clock it runs at the first poll (or Wait), on the polling thread.
  template <class T, class F>
  static std::shared_ptr<LoadRequest<T>> RunAsync(F load) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    std::promise<std::shared_ptr<const T>> done;
    try {
      done.set_value(load());
    } catch (...) {
      done.set_exception(std::current_exception());
    }
    return std::make_shared<LoadRequest<T>>(done.get_future());
#else
    // On the virtual clock the first poll waits for the load: it runs there, on
    // the polling thread, rather than on a thread started only to be waited for.
    const auto policy = PollsWaitForLoads() ? std::launch::deferred : std::launch::async;
    return std::make_shared<LoadRequest<T>>(std::async(policy, std::move(load)));
#endif
  }
  /// Forgets cached templates (tests and tools that rewrite files).
  static void ClearCache();
  /// Forgets cached templates and meshes that nothing outside the caches holds
  /// any more: call it once a level is replaced, so memory follows what is loaded.
  /// Freeing a level's template takes a millisecond or two: call it where the
  /// frame has time, not in the middle of a load. The freed memory stays with the
  /// allocator, for the next level to reuse.
  static void ReleaseUnused();
  /// Templates currently cached (for tests and statistics).
  static size_t CachedTemplateCount();
  /// Set by the engine for virtual-clock runs (see PollsWaitForLoads).
  static void SetPollsWaitForLoads(bool wait);
};

}  // namespace engine
