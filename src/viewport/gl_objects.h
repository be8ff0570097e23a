#pragma once
// Owners of GL objects held past one call: a buffer, a texture and a vertex array, each deleted
// with its owner; and the one way buffers are made. Like every GL call, they need the context
// they were made in to be current when they go.

#include <cstddef>
#include <utility>

#include "viewport/gl.h"

namespace cad {

// One owned GL object name; Delete frees it.
template <void (*Delete)(GLuint)>
class GlObject {
public:
    GlObject() = default;
    explicit GlObject(GLuint id) : id_(id) {}
    GlObject(GlObject&& o) noexcept : id_(std::exchange(o.id_, 0)) {}
    GlObject& operator=(GlObject&& o) noexcept {
        if (this != &o) {
            reset();
            id_ = std::exchange(o.id_, 0);
        }
        return *this;
    }
    ~GlObject() { reset(); }
    GLuint id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    void reset() {
        if (id_ != 0) Delete(id_);
        id_ = 0;
    }

private:
    GLuint id_ = 0;
};

// Out of line, so that a file which met the toolkit's GL header first (without the prototypes)
// can still hold these owners.
void delete_gl_buffer(GLuint id);
void delete_gl_texture(GLuint id);
void delete_gl_vertex_array(GLuint id);

using GlBuffer = GlObject<delete_gl_buffer>;
using GlTexture = GlObject<delete_gl_texture>;
using GlVertexArray = GlObject<delete_gl_vertex_array>;

// A new buffer of `bytes` (from `data` when not null), left unbound, with a debug label.
GLuint make_gl_buffer(GLenum target, std::size_t bytes, const void* data, GLenum usage, const char* label);

}  // namespace cad
