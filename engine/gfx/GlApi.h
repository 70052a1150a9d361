#pragma once
// The one place that says where OpenGL comes from: libepoxy resolves the entry points of
// whatever context is current (desktop OpenGL 3.3 core here; the browser build will
// bring OpenGL ES 3.0 through WebGL 2). Only engine/gfx and app/desktop include it.
#include <epoxy/gl.h>
