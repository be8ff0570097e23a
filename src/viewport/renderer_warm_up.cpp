/*
 * Gets the view's drawing states compiled ahead of use, one tiny off-screen draw per call. The
 * step function walks a cursor over the warm-up draws, skips those whose bit in drawn_states_ is
 * set, and sends the next one to a 4 by 4 pixel target fed from zeroed buffers. The target is made
 * on the first step that has something to draw, follows the view's sample count, and is dropped
 * once the cursor reaches the end. Creation, drawing and destruction all issue GL calls, so the
 * renderer's context must be current throughout.
 */
#include <cstdint>
#include <vector>

#include "viewport/renderer.h"
#include "viewport/warm_up_target.h"

namespace cad {

namespace {

constexpr int kWarmUpSize = 4;  // pixels a side

// Table order of viewport_pipeline_states().
constexpr std::size_t kFace = 0, kEdge = 1, kGhostFace = 2, kGhostEdge = 3, kLine = 4, kAnnotation = 5, kPlane = 6;

// The drawing state a warm-up draw stands for.
std::size_t state_of(WarmUpDraw step) {
    // The two silhouette draws have bits of their own although they borrow the edge pipelines,
    // because they run a different program.
    switch (step) {
        case WarmUpDraw::GhostFaces: return kGhostFace;
        case WarmUpDraw::GhostEdges: return kGhostEdge;
        case WarmUpDraw::GhostSilhouettes: return kGhostSilhouetteState;
        case WarmUpDraw::Silhouettes: return kSilhouetteState;
        case WarmUpDraw::Annotations: return kAnnotation;
        case WarmUpDraw::Planes: return kPlane;
        case WarmUpDraw::Faces: return kFace;
        case WarmUpDraw::Edges: return kEdge;
        case WarmUpDraw::Grid: return kLine;
    }
    return kFace;
}

// Uploading through the copy-write target leaves the element array binding of the bound vertex
// array alone.
GlBuffer zeros(std::size_t bytes, const char* label) {
    const std::vector<std::uint8_t> data(bytes, 0);
    return GlBuffer(make_gl_buffer(GL_COPY_WRITE_BUFFER, bytes, data.data(), GL_STATIC_DRAW, label));
}

}  // namespace

WarmUpTarget::~WarmUpTarget() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (color) glDeleteRenderbuffers(1, &color);
    if (depth) glDeleteRenderbuffers(1, &depth);
}

// Objects and buffers are created once; storage is renewed when the sample count differs. Going
// from 4 samples to 0 keeps the buffers and vertex arrays and replaces only what lies behind color
// and depth.
void WarmUpTarget::make(int samples_per_pixel) {
    if (!fbo) {
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &color);
        glGenRenderbuffers(1, &depth);
        vertices = zeros(3 * 48, "viewport_warm_up_vertices");
        // All three indices are 0, so an indexed triangle uses one vertex for its three corners
        // and has no area.
        indices = zeros(3 * sizeof(std::uint32_t), "viewport_warm_up_indices");
        uniforms = zeros(sizeof(HighlightUniform), "viewport_warm_up_uniforms");
        rows = stand_in_silhouette_buffers();
        for (VertexFormat f : {VertexFormat::Face, VertexFormat::Edge, VertexFormat::Line, VertexFormat::Plane}) {
            // Only the face format is drawn indexed in draw_warm_up; the others use glDrawArrays
            // and need no list.
            const GLuint list = f == VertexFormat::Face ? indices.id() : 0;
            arrays[static_cast<std::size_t>(f)] = vertex_array_for(f, vertices.id(), list);
        }
    }
    if (samples == samples_per_pixel) return;
    store_view_target(color, depth, samples_per_pixel, kWarmUpSize, kWarmUpSize);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    samples = samples_per_pixel;
}

// True means a draw was made, even the last one; false comes on the following call. With the bits
// of steps 0 and 1 set, the cursor moves from 0 to 2, step 2 is drawn and the cursor rests at 3.
bool ViewportRenderer::warm_up_step() {
    // A pipeline a frame drew is compiled already. Drawing it here again would not only gain
    // nothing: the software driver then compiles it anew for the next real frame.
    auto drawn = [&](std::size_t step) { return (drawn_states_ >> state_of(static_cast<WarmUpDraw>(step))) & 1u; };
    while (warm_up_next_ < kWarmUpDraws && drawn(warm_up_next_)) ++warm_up_next_;
    if (warm_up_next_ >= kWarmUpDraws) {
        warm_up_.reset();  // its target and data are needed no more
        return false;
    }
    // Read before make(), which binds its framebuffer for both drawing and reading when it renews
    // the storage.
    GLint prev_draw = 0, prev_read = 0, prev_viewport[4];
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &prev_draw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &prev_read);
    glGetIntegerv(GL_VIEWPORT, prev_viewport);

    if (!warm_up_) warm_up_ = std::make_unique<WarmUpTarget>();
    warm_up_->make(view_samples_);
    glBindFramebuffer(GL_FRAMEBUFFER, warm_up_->fbo);
    glViewport(0, 0, kWarmUpSize, kWarmUpSize);
    const auto step = static_cast<WarmUpDraw>(warm_up_next_++);
    draw_warm_up(step);
    mark_drawn(state_of(step));

    // These are set to fixed values, not to what was found; only the framebuffers and viewport are
    // restored.
    glBindVertexArray(0);
    glUseProgram(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(prev_draw));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(prev_read));
    glViewport(prev_viewport[0], prev_viewport[1], prev_viewport[2], prev_viewport[3]);
    return true;
}

void ViewportRenderer::draw_warm_up(WarmUpDraw step) {
    const bool silhouettes = step == WarmUpDraw::GhostSilhouettes || step == WarmUpDraw::Silhouettes;
    // For silhouettes state_of gives a bit number, not a table row, so the row is picked here:
    // Silhouettes takes row 1, kEdge.
    const std::size_t index = step == WarmUpDraw::GhostSilhouettes ? kGhostEdge
                              : step == WarmUpDraw::Silhouettes    ? kEdge
                                                                   : state_of(step);
    const PipelineState& pipeline = viewport_pipeline_states()[index];
    const WarmUpTarget& w = *warm_up_;
    glBindBufferBase(GL_UNIFORM_BUFFER, kHighlightBinding, w.uniforms.id());
    glBindBufferBase(GL_UNIFORM_BUFFER, kModelBinding, w.uniforms.id());
    apply(pipeline);
    if (silhouettes) {
        // Follows apply() so that this program is the one in use for the draw and for the
        // glUniform4f below, which writes to the current program.
        glUseProgram(program(ShaderProgram::Silhouette));
        glBindVertexArray(silhouette_vao_);
        bind_silhouette_buffers(w.rows);
        glUniform4f(silhouette_view_location_, 0, 0, 1, 1);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, w.indices.id());
        glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
        // The index binding is stored in silhouette_vao_, which outlives the warm-up, so it is
        // cleared while that array is still bound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        // Unbound again: the warm-up's buffers go when it ends.
        bind_silhouette_buffers(SilhouetteBuffers{});
        return;
    }
    glBindVertexArray(w.arrays[static_cast<std::size_t>(pipeline.format)].id());
    switch (pipeline.format) {
        case VertexFormat::Face: glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr); break;
        case VertexFormat::Edge: glDrawArrays(GL_TRIANGLES, 0, 3); break;
        case VertexFormat::Line: glDrawArrays(GL_LINES, 0, 2); break;
        case VertexFormat::Plane:
            // The planes' fills and outlines are drawn in the one pipeline.
            glDrawArrays(GL_TRIANGLES, 0, 3);
            glDrawArrays(GL_LINES, 0, 2);
            break;
    }
}

}  // namespace cad
