#pragma once
// Whether two templates hold the same object tree: every member of every
// object, every component spec (type, enabled, field values in order, JSON
// locations) and every child, in order. For readers that must agree.

#include <gtest/gtest.h>

#include <string>

#include "engine/platform/Json.h"
#include "engine/resources/Template.h"

namespace testsupport {

inline void ExpectSameNode(const engine::Template::Node& a, const engine::Template::Node& b, const std::string& at) {
  SCOPED_TRACE(at.empty() ? "/" : at);
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.id, b.id);
  EXPECT_EQ(a.tag, b.tag);
  EXPECT_EQ(a.layer, b.layer);
  EXPECT_EQ(a.active, b.active);
  EXPECT_EQ(a.position, b.position);
  EXPECT_EQ(a.rotation, b.rotation);
  EXPECT_EQ(a.scale, b.scale);
  ASSERT_EQ(a.components.size(), b.components.size());
  for (size_t i = 0; i < a.components.size(); ++i) {
    const auto &ca = a.components[i], &cb = b.components[i];
    EXPECT_EQ(ca.type, cb.type);
    EXPECT_EQ(ca.enabled, cb.enabled);
    EXPECT_EQ(ca.pointer, cb.pointer);
    EXPECT_EQ(ca.fields->dump(), cb.fields->dump());
    ASSERT_EQ(ca.values.size(), cb.values.size());
    for (size_t v = 0; v < ca.values.size(); ++v) {
      EXPECT_EQ(ca.values[v].field, cb.values[v].field);
      EXPECT_EQ(ca.values[v].value->dump(), cb.values[v].value->dump());
      EXPECT_EQ(!ca.values[v].prepared, !cb.values[v].prepared);
    }
  }
  ASSERT_EQ(a.children.size(), b.children.size());
  for (size_t i = 0; i < a.children.size(); ++i)
    ExpectSameNode(a.children[i], b.children[i], at + "/children/" + std::to_string(i));
}

inline void ExpectSameTemplate(const engine::Template& a, const engine::Template& b) {
  EXPECT_EQ(a.File(), b.File());
  EXPECT_EQ(a.ObjectCount(), b.ObjectCount());
  ExpectSameNode(a.Root(), b.Root(), "");
}

}  // namespace testsupport
