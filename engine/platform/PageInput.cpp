/*
 * Carries edits queued by the web page into the input state. In the browser, Feed first takes the
 * queue and learns its UTF-8 length, then copies the text that JavaScript kept in between;
 * FeedQueue parses it and feeds the records in order. In other builds Feed does nothing.
 */
#include "engine/platform/PageInput.h"

#include <nlohmann/json.hpp>

#include "engine/platform/Input.h"
#include "engine/platform/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The page's part is tools/web/page/flumerush-phone.js (window.flumePhone).
EM_JS(int, flume_page_queue_length, (), {
  var q = window.flumePhone ? window.flumePhone.takeQueue() : "";
  Module.flumePageQueue = q;
  return q ? lengthBytesUTF8(q) : 0;
});
EM_JS(void, flume_page_queue_copy, (char* out, int size), {
  stringToUTF8(Module.flumePageQueue || "", out, size);
  Module.flumePageQueue = "";
});
#endif

namespace engine {

void PageInput::Feed(InputState& input) {
#ifdef __EMSCRIPTEN__
  const int length = flume_page_queue_length();
  if (length <= 0) return;
  // stringToUTF8 counts its closing NUL in the size, so one more byte is reserved and cut off
  // after the copy.
  std::string json(static_cast<size_t>(length) + 1, '\0');
  flume_page_queue_copy(json.data(), length + 1);
  json.resize(static_cast<size_t>(length));
  FeedQueue(json, input);
#else
  (void)input;
#endif
}

void PageInput::FeedQueue(const std::string& json, InputState& input) {
  // With exceptions off, malformed text gives a discarded value, which is not an array and so ends
  // in the warning below.
  const auto queue = nlohmann::json::parse(json, nullptr, false);
  if (!queue.is_array()) {
    Log::Warning("Input from the page ignored: not a list of edits");
    return;
  }
  for (const auto& edit : queue) {
    if (!edit.is_array() || edit.empty() || !edit[0].is_string()) continue;
    const std::string kind = edit[0].get<std::string>();
    // The size is tested before edit[1], since indexing a const array past its end is undefined.
    if (kind == "t" && edit.size() > 1 && edit[1].is_string()) input.FeedText(edit[1].get<std::string>());
    else if (kind == "b") input.FeedKey(Key::Backspace);
    else if (kind == "e") input.FeedKey(Key::Return);
    else if (kind == "k") input.FeedKey(Key::Back);
  }
}

}  // namespace engine
