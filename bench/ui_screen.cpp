// A screen of 60 elements (20 labels that change, 40 shapes and controls):
// CPU per frame for layout, mesh rebuild and draw submission, draw calls per
// frame, and heap allocations per frame when no text changes.

#include <benchmark/benchmark.h>

#include <atomic>
#include <charconv>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "HeadlessWindow.h"
#include "engine/loop/Application.h"
#include "engine/loop/Engine.h"
#include "engine/platform/Window.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRenderer.h"
#include "engine/ui/UiSystem.h"

namespace {

using namespace engine;

// Each benchmark builds its own instance, so label texts and cached meshes never carry over from
// one run to the next.
struct Screen60 {
  std::unique_ptr<Engine> eng;
  UiSystem* ui = nullptr;
  std::vector<Text*> labels;
  int elements = 0;

  Screen60() {
    eng = bench::HeadlessUiEngine("/tmp/flumerush-bench-ui");
    ui = &InstallUi(*eng);
    Scene& scene = eng->GetScene();
    SceneObject* root = scene.CreateObject("Canvas");
    root->AddComponent<Canvas>();
    root->AddComponent<RectTransform>();
    // Counts what it creates, so the canvas root, made without it, is left out of the elements
    // figure.
    auto add = [&](const char* name, Transform* parent, Vec2 pos, Vec2 size) {
      SceneObject* o = scene.CreateObject(name, parent);
      auto* rt = o->AddComponent<RectTransform>();
      rt->anchoredPosition = pos;
      rt->sizeDelta = size;
      ++elements;
      return o;
    };
    // 20 rows: a rounded panel, a label and an icon square each (60 elements).
    for (int i = 0; i < 20; ++i) {
      // Rows step down by 90 with a height of 80, leaving gaps of 10: row 0 sits at 860 and row 19
      // at 860 - 1710 = -850.
      const float y = 860 - i * 90.0f;
      SceneObject* row = add("Row", &root->GetTransform(), {0, y}, {1000, 80});
      auto* panel = row->AddComponent<Image>();
      panel->cornerRadius = 30;
      panel->color = Color(0.1f, 0.2f, 0.4f, 1);
      // Rows 0, 4, 8, 12 and 16 get a button on the panel's own object, so the element count stays
      // at 60.
      if (i % 4 == 0) row->AddComponent<Button>();
      SceneObject* label = add("Label", &row->GetTransform(), {-100, 0}, {600, 70});
      auto* text = label->AddComponent<Text>();
      text->fontSize = 48;
      text->text = "SCORE 0";
      labels.push_back(text);
      SceneObject* icon = add("Icon", &row->GetTransform(), {440, 0}, {60, 60});
      icon->AddComponent<Image>()->color = Color(1, 0.76f, 0.24f, 1);
    }
    // Two frames and one build happen here, outside the timed loops, so the first build of the
    // meshes is not part of the figures.
    eng->RunFrames(2);
    ui->BuildDrawList();
  }

  // Label texts from a counter, short enough to stay in the string's own storage.
  void ChangeLabels(int frame) {
    // The prefix fills 6 bytes and the last byte is kept for the terminator, which leaves 9
    // digits. The longest text is thus 15 characters, and the numbers fit up to 999999999, reached
    // at frame 49999999.
    char buf[16] = "SCORE ";
    for (size_t i = 0; i < labels.size(); ++i) {
      // Multiplying by the 20 labels keeps all texts distinct: frame 1 writes 20 to 39 and frame 2
      // writes 40 to 59, so no label sees its previous text again.
      auto [end, ec] = std::to_chars(buf + 6, buf + sizeof buf - 1, frame * 20 + static_cast<int>(i));
      *end = 0;
      labels[i]->text.assign(buf, static_cast<size_t>(end - buf));
    }
  }
};

// Times the layout pass alone: no frame runs and no draw list is built inside the loop.
void BM_Layout(benchmark::State& state) {
  Screen60 s;
  for (auto _ : state) s.ui->UpdateLayout();
  state.counters["elements"] = s.elements;
}
BENCHMARK(BM_Layout);

void BM_BuildNoTextChange(benchmark::State& state) {
  Screen60 s;
  // Read after the fixture is built, so its allocations are not charged to the frames.
  const long long before = bench::g_allocations.load();
  long long frames = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(s.ui->BuildDrawList().vertices.data());
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(bench::g_allocations.load() - before) / std::max(1LL, frames);
  // Describes the last build only, not a sum over the run.
  state.counters["rebuilt"] = s.ui->RebuiltLastFrame();
  state.counters["vertices"] = static_cast<double>(s.ui->DrawList().vertices.size());
}
BENCHMARK(BM_BuildNoTextChange);

void BM_Build20LabelsChange(benchmark::State& state) {
  Screen60 s;
  int frame = 0;
  const long long before = bench::g_allocations.load();
  for (auto _ : state) {
    // Counting starts at 1, so even the first pass changes the text: label 0 goes from SCORE 0 to
    // SCORE 20.
    s.ChangeLabels(++frame);
    benchmark::DoNotOptimize(s.ui->BuildDrawList().vertices.data());
  }
  state.counters["allocs_per_frame"] = static_cast<double>(bench::g_allocations.load() - before) / std::max(1, frame);
  state.counters["rebuilt"] = s.ui->RebuiltLastFrame();
}
BENCHMARK(BM_Build20LabelsChange);

// The whole engine frame with the UI's input phase (layout and pointer routing), no drawing.
void BM_EngineFrameNoTextChange(benchmark::State& state) {
  Screen60 s;
  const long long before = bench::g_allocations.load();
  long long frames = 0;
  for (auto _ : state) {
    s.eng->RunFrame();
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(bench::g_allocations.load() - before) / std::max(1LL, frames);
}
BENCHMARK(BM_EngineFrameNoTextChange);

// GL submission of the built list (upload and draw calls), on the offscreen driver.
void BM_Submit(benchmark::State& state) {
  Screen60 s;
  // Declared after the fixture, so it is destroyed first; the renderer's GL objects must be
  // released before this function ends.
  const std::unique_ptr<Window> gl = bench::OpenHeadlessWindow(state);
  if (!gl) return;
  // One untimed draw, so that what the first submission has to set up stays out of the loop and
  // the allocation count.
  s.ui->Draw(gl->DrawableWidth(), gl->DrawableHeight());
  int frame = 0;
  const long long before = bench::g_allocations.load();
  for (auto _ : state) {
    if (state.range(0)) s.ChangeLabels(++frame);
    // The build is inside the timed loop too, so the figure is build plus submission; with
    // argument 1 it also includes writing the labels.
    s.ui->BuildDrawList();
    s.ui->Renderer().Submit(gl->DrawableWidth(), gl->DrawableHeight());
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::g_allocations.load() - before) / std::max<long long>(1, state.iterations());
  state.counters["draw_calls"] = s.ui->Renderer().DrawCalls();
  // Must come while the window still exists, since the fixture outlives it.
  s.ui->Renderer().ReleaseGl();
}
BENCHMARK(BM_Submit)->Arg(0)->Arg(1)->ArgName("labels_change");

}  // namespace

BENCHMARK_MAIN();
