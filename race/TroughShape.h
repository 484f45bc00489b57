#pragma once
// The slide's mesh shape, for templates to describe as
//   {"shape": "trough", "length": 12, "startHeight": 0, "endHeight": -2, ...}
// Parameters (each optional; metres): length, startHeight, endHeight, width,
// depth, lip, segments, profile [[t, heightOffset]...], curve [[t, x]...].
// A U-shaped channel along +z from z = 0 with a flat lip on both sides; its
// floor centre is at startHeight at z = 0 and at endHeight at z = length, plus
// the profile's offset; curve shifts it in x.

/// Makes "trough" a mesh shape; call before the slide's templates load.
void RegisterTroughShape();
