#pragma once
// The one place the OpenGL 3.3 core entry points come from: Mesa's libGL exports them, so the
// prototypes are declared directly rather than loaded at run time.

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>

#include <string>

namespace cad::gl {

// "GL_INVALID_OPERATION" and the like for the oldest pending error, "no error" when none; clears
// every pending error.
std::string take_error_text();

}  // namespace cad::gl
