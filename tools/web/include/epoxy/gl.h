// The browser build's stand-in for epoxy: WebGL 2 is GLES 3.0, whose functions
// are linked directly (no loader needed).
#pragma once
#include <GLES3/gl3.h>
