#pragma once
// What the game adds to the engine's registries before any of its content
// loads: the names of its physics layers (from Settings/Physics), the slide's
// trough mesh shape and the surface shaders its materials name (water, stream,
// boost, deck, pad, sea). The binary, the tests and the benchmarks all call it,
// so that a template reads the same everywhere.

/// Fills the registries; call once an engine is running (the layer names come
/// from its resource store). Calling it again changes nothing.
void RegisterGameContent();
