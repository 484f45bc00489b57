// The browser's typing and back button reach the game as the page queues them: every edit, in order.

#include <gtest/gtest.h>

#include "engine/platform/Input.h"
#include "engine/platform/PageInput.h"

namespace {

using engine::InputState;
using engine::TextEdit;

TEST(PageInputTest, ThePagesQueueBecomesEditsInOrder) {
  const struct {
    const char* queue;
    std::vector<TextEdit> edits;
    bool returned, back;
  } cases[] = {
      {R"([["t","Pé"],["b"],["b"],["t","a"],["e"]])", {{"Pé", false}, {"", true}, {"", true}, {"a", false}}, true, false},
      {R"([["k"]])", {}, false, true},
      {R"([["t",""],["x"],[3],"b",["t",7]])", {}, false, false},  // nothing usable: no edits
      {"not json", {}, false, false},
      {R"({"t":"a"})", {}, false, false},
  };
  for (const auto& c : cases) {
    InputState input;
    engine::PageInput::FeedQueue(c.queue, input);
    EXPECT_EQ(input.TextEdits(), c.edits) << c.queue;
    EXPECT_EQ(input.KeyPressed(engine::Key::Return), c.returned) << c.queue;
    EXPECT_EQ(input.BackPressed(), c.back) << c.queue;
  }
}

}  // namespace
