/*
 * Turns a mesh's silhouette layout into three buffer textures, binds them for the pass, and keeps
 * an index buffer of the quads one view draws. The rows go to the GPU and also stay in CPU memory,
 * where each refresh passes them to the selection of quads. A refresh has to precede the draw that
 * uses its count and indices, and these calls need a current GL context. A layout that is empty or
 * too large comes back as default, empty buffers.
 */
#include "viewport/silhouette_gpu.h"

#include <algorithm>
#include <bit>
#include <utility>
#include <vector>

#include "viewport/shader.h"

namespace cad {

namespace {

template <typename T>
void upload(GlBuffer& buffer, GlTexture& texture, const std::vector<T>& rows, GLenum format, const char* label) {
    // Empty rows still get the floor size, so they take the copying branch and their possibly null
    // pointer is not used. `padded` is declared out here because `data` may point into it until
    // the upload is done.
    const std::size_t size = silhouette_buffer_bytes(rows.size() * sizeof(T), sizeof(T));
    std::vector<T> padded;
    const T* data = rows.data();
    if (size != rows.size() * sizeof(T)) {
        padded = rows;
        padded.resize(size / sizeof(T));
        data = padded.data();
    }
    buffer = GlBuffer(make_gl_buffer(GL_TEXTURE_BUFFER, size, data, GL_STATIC_DRAW, label));
    GLuint id = 0;
    glGenTextures(1, &id);
    // Generating only reserves a name; this first bind creates the texture object that the next
    // calls work on.
    glBindTexture(GL_TEXTURE_BUFFER, id);
    glTexBuffer(GL_TEXTURE_BUFFER, format, buffer.id());
    glBindTexture(GL_TEXTURE_BUFFER, 0);
    gl::label(GL_TEXTURE, id, label);
    texture = GlTexture(id);
}

// The layout's three lists in the formats the silhouette program reads them in.
void upload_rows(SilhouetteBuffers& out, const SilhouetteLayout& layout) {
    upload(out.point_buffer, out.points_texture, layout.points, GL_RGBA32F, "viewport_body_silhouette_points");
    upload(out.candidate_buffer, out.candidates_texture, layout.candidates, GL_RGBA32UI,
           "viewport_body_silhouette_candidates");
    upload(out.adjacency_buffer, out.adjacency_texture, layout.adjacency, GL_R32UI,
           "viewport_body_silhouette_adjacency");
}

}  // namespace

// Grows by whole rows, so the result stays a multiple of `row` when `bytes` is one. Zero bytes
// give 304 (0x130) at once; with 16-byte rows, 512 is a power of two and becomes 528, and 65536
// climbs sixteen rows to 65792 (0x10100).
std::size_t silhouette_buffer_bytes(std::size_t bytes, std::size_t row) {
    std::size_t size = std::max(bytes, kSilhouetteBufferFloor);
    while (std::has_single_bit(size) || (size & 0xff00) == 0) size += row;
    return size;
}

SilhouetteBuffers upload_silhouettes(SilhouetteLayout layout) {
    SilhouetteBuffers out;
    if (layout.candidates.empty()) return out;
    GLint limit = 0;
    glGetIntegerv(GL_MAX_TEXTURE_BUFFER_SIZE, &limit);
    const std::size_t rows = std::max({layout.points.size(), layout.candidates.size(), layout.adjacency.size()});
    // The quads are counted in GLint vertex numbers too.
    if (rows > static_cast<std::size_t>(limit) || layout.candidates.size() > 0x7FFFFFFFu / kSilhouetteQuadVertices) {
        return out;
    }
    upload_rows(out, layout);
    // Moved only after the upload has read the lists; the count is likewise taken before the
    // candidates are moved away.
    out.clusters = std::move(layout.clusters);
    out.candidate_count = static_cast<std::uint32_t>(layout.candidates.size());
    out.points = std::move(layout.points);
    out.candidates = std::move(layout.candidates);
    return out;
}

SilhouetteBuffers stand_in_silhouette_buffers() {
    SilhouetteBuffers out;
    upload_rows(out, SilhouetteLayout{});  // no rows: each buffer is its padding of zero rows
    return out;
}

void bind_silhouette_buffers(const SilhouetteBuffers& buffers) {
    const std::pair<GLint, GLuint> units[] = {{kSilhouettePointsUnit, buffers.points_texture.id()},
                                              {kSilhouetteCandidatesUnit, buffers.candidates_texture.id()},
                                              {kSilhouetteAdjacencyUnit, buffers.adjacency_texture.id()}};
    for (auto [unit, texture] : units) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glBindTexture(GL_TEXTURE_BUFFER, texture);
    }
    glActiveTexture(GL_TEXTURE0);
}

void refresh_silhouette_quads(SilhouetteQuads& quads, const SilhouetteState& state, const SilhouetteBuffers& buffers) {
    // Kept between calls, so that orbiting allocates nothing.
    static thread_local std::vector<std::uint32_t> indices;
    silhouette_quad_indices(state, buffers.points, buffers.candidates, indices);
    // A zero count is enough to hide the quads: the old index buffer stays as it was, and the draw
    // returns before binding it.
    quads.count = static_cast<std::uint32_t>(indices.size());
    if (indices.empty()) return;
    const std::size_t bytes = indices.size() * sizeof(std::uint32_t);
    // Bound as a copy target: the element binding belongs to whichever vertex array is bound.
    if (!quads.indices) {
        quads.indices = GlBuffer(
            make_gl_buffer(GL_COPY_WRITE_BUFFER, bytes, indices.data(), GL_DYNAMIC_DRAW, "viewport_silhouette_quads"));
        return;
    }
    glBindBuffer(GL_COPY_WRITE_BUFFER, quads.indices.id());
    glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(bytes), indices.data(), GL_DYNAMIC_DRAW);
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
}

void draw_silhouette_quads(const SilhouetteQuads& quads) {
    if (quads.count == 0) return;
    // The element binding is part of the bound vertex array, so the caller's array must already be
    // bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quads.indices.id());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads.count), GL_UNSIGNED_INT, nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

}  // namespace cad
