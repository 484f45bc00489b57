#pragma once
// What the UI has laid out, for tests that look at a running game from the
// outside (the browser's page tests): the screen, the safe area the UI keeps
// to, and the window rectangle of every shown control and label.

#include <string>

namespace engine {

/// One JSON object: {"screen":[w,h],"safeArea":[l,t,r,b],"items":[{"name",
/// "canvas","rect":[x0,y0,x1,y1],"free","text"}]}, in window pixels with the origin
/// at the top left; "free" marks items that may reach outside the safe area
/// (they or a parent ignore it); "text" is a label's text. World-space canvases are left out. In the
/// browser the page reads it as Module._flume_debug_layout().
std::string DescribeShownLayout();

}  // namespace engine
