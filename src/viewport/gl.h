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

// Names a GL object for debuggers and traces when the driver offers debug labels; a no-op
// otherwise. The object must exist (bound once) already.
void label(GLenum identifier, GLuint name, const char* text);

}  // namespace cad::gl
