// The browser's typing reaches the game as the page queues it: every edit, in order.

#include <gtest/gtest.h>

#include "engine/platform/Input.h"
#include "engine/platform/TextEntry.h"

namespace {

using engine::InputState;
using engine::TextEdit;

TEST(TextEntryTest, ThePagesQueueBecomesEditsInOrder) {
  const struct {
    const char* queue;
    std::vector<TextEdit> edits;
    bool returned;
  } cases[] = {
      {R"([["t","Pé"],["b"],["b"],["t","a"],["e"]])", {{"Pé", false}, {"", true}, {"", true}, {"a", false}}, true},
      {R"([["t",""],["x"],[3],"b",["t",7]])", {}, false},  // nothing usable: no edits
      {"not json", {}, false},
      {R"({"t":"a"})", {}, false},
  };
  for (const auto& c : cases) {
    InputState input;
    engine::TextEntry::FeedEditQueue(c.queue, input);
    EXPECT_EQ(input.TextEdits(), c.edits) << c.queue;
    EXPECT_EQ(input.KeyPressed(engine::Key::Return), c.returned) << c.queue;
  }
}

}  // namespace
