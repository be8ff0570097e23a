/*
 * Frees GL objects by name and makes filled buffers; both act on the current context.
 */
#include "viewport/gl_objects.h"

namespace cad {

void delete_gl_buffer(GLuint id) { glDeleteBuffers(1, &id); }
void delete_gl_texture(GLuint id) { glDeleteTextures(1, &id); }
void delete_gl_vertex_array(GLuint id) { glDeleteVertexArrays(1, &id); }

GLuint make_gl_buffer(GLenum target, std::size_t bytes, const void* data, GLenum usage, const char* label) {
    GLuint id = 0;
    glGenBuffers(1, &id);
    glBindBuffer(target, id);
    glBufferData(target, static_cast<GLsizeiptr>(bytes), data, usage);
    glBindBuffer(target, 0);
    // Labelled after the bind above, because a generated name becomes a buffer object only once
    // bound.
    gl::label(GL_BUFFER, id, label);
    return id;
}

}  // namespace cad
