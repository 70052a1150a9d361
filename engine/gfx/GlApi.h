#pragma once
// The one place that says where OpenGL comes from. On the desktop libepoxy resolves the
// entry points of whatever context is current (OpenGL 3.3 core); in the browser WebGL 2
// is OpenGL ES 3.0, whose functions emscripten declares in its GLES 3 headers. Only
// engine/gfx and the front ends include it.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
