/*
 * Wraps two OpenGL debugging aids: reading the error state as text, and naming objects for tools.
 */
#include "viewport/gl.h"

#include <string_view>

namespace cad::gl {

std::string take_error_text() {
    GLenum first = glGetError();
    // glGetError hands back one recorded error per call, so the loop runs until none is left.
    // Otherwise a stale error would be blamed on later calls.
    for (GLenum e = first; e != GL_NO_ERROR; e = glGetError()) {}
    switch (first) {
        case GL_NO_ERROR: return "no error";
        case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
        case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
        case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
        case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
        case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
        default: return "GL error " + std::to_string(first);
    }
}

void label(GLenum identifier, GLuint name, const char* text) {
    // Worked out once, in the context current at the first call, and kept for the rest of the
    // process. A 3.3 context has to list the extension; 4.3 has labels in core.
    static const bool available = [] {
        GLint major = 0, minor = 0, count = 0;
        glGetIntegerv(GL_MAJOR_VERSION, &major);
        glGetIntegerv(GL_MINOR_VERSION, &minor);
        if (major > 4 || (major == 4 && minor >= 3)) return true;
        glGetIntegerv(GL_NUM_EXTENSIONS, &count);
        for (GLint i = 0; i < count; ++i) {
            const char* ext = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
            if (ext && std::string_view(ext) == "GL_KHR_debug") return true;
        }
        return false;
    }();
    if (available && name != 0) glObjectLabel(identifier, name, -1, text);
}

}  // namespace cad::gl
