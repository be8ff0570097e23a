#pragma once
// The long-lived viewport renderer: the seven pipeline state records over its programs, the camera
// uniform, the floor grid and triad, the annotation and plane buffers, and the two caches of GPU resources
// (per body mesh: vertex buffers and silhouette buffers shared by every instance; per drawn
// instance: its uniforms and the silhouette quads its view keeps). Every call needs the GL
// context it was made in to be current.

#include <array>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "viewport/frame.h"
#include "viewport/gl.h"
#include "viewport/gl_objects.h"
#include "viewport/mesh_vertices.h"
#include "viewport/shader.h"
#include "viewport/silhouette.h"
#include "viewport/silhouette_gpu.h"

namespace cad {

enum class VertexFormat : std::uint8_t { Face, Edge, Line, Plane };

// One pipeline as GL state applied before its draws.
struct PipelineState {
    const char* label = "";
    ShaderProgram program = ShaderProgram::Face;
    VertexFormat format = VertexFormat::Face;
    GLenum topology = GL_TRIANGLES;
    bool opaque = true;  // depth writes and replacement; otherwise alpha blending without depth writes
    float depth_bias_constant = 0;
    float depth_bias_slope = 0;
    float depth_bias_clamp = 0;
};

// The seven pipelines in creation and table order.
const std::array<PipelineState, 7>& viewport_pipeline_states();

// What a mesh cache entry was built from. The mesh is held weakly, so an entry never keeps a
// replaced mesh alive, and a new mesh that happens to reuse a freed one's address (even with the
// same counts) never matches an old entry: its ownership differs.
struct MeshValidity {
    std::weak_ptr<const BodyMesh> mesh;
    const BodyMesh* address = nullptr;
    std::uint64_t position_count = 0;
    std::uint64_t polyline_count = 0;
    std::uint64_t polyline_points = 0;
    bool matches(const std::shared_ptr<const BodyMesh>& m) const;
    static MeshValidity of(const std::shared_ptr<const BodyMesh>& m);
};

struct MeshCacheEntry {
    SilhouetteBuffers silhouette;
    GlBuffer face_vertices;
    GlBuffer face_indices;  // three per triangle into face_vertices
    GlBuffer edge_vertices;
    GlBuffer edge_indices;  // six per segment into edge_vertices, four corners each
    // Each list's layout with its index list, set once when the entry is built.
    GlVertexArray face_array;
    GlVertexArray edge_array;
    MeshValidity validity;
    std::uint32_t face_vertex_count = 0;  // corners drawn: the length of face_indices
    std::uint32_t edge_vertex_count = 0;  // level 0's indices, the edges as meshed
    // The runs of edge_indices each level of detail draws, and the sphere they are chosen by.
    std::vector<EdgeLevel> edge_levels;
    std::array<float, 3> edge_center{0, 0, 0};
    float edge_radius = 0;
    std::uint64_t identity = 0;  // unique per built entry; names the mesh for silhouette reuse
};

struct InstanceCacheEntry {
    GlBuffer face_highlight;
    GlBuffer edge_highlight;
    GlBuffer model;
    // What the three buffers hold, so that a frame that changes only the camera writes none of them.
    HighlightUniform face_record{};
    HighlightUniform edge_record{};
    ModelUniform model_record{};
    SilhouetteState silhouette_state;
    SilhouetteQuads silhouette_quads;  // the quads of silhouette_state's view
    // The edges' level of detail for this frame's view, and that view in mesh space (the eye
    // point, or the forward direction when orthographic), which a coarser level is drawn towards.
    std::size_t edge_level = 0;
    Vec3f edge_view{};
    bool edge_orthographic = false;
};

struct WarmUpTarget;
enum class WarmUpDraw : std::uint8_t;

struct InstanceKeyHash {
    std::size_t operator()(const InstanceKey& k) const noexcept;
};

class ViewportRenderer {
public:
    // Builds the programs, pipelines, buffers and empty caches in the current context.
    static std::expected<std::unique_ptr<ViewportRenderer>, std::string> create(GLenum target_format = GL_RGBA8);
    ~ViewportRenderer();
    ViewportRenderer(const ViewportRenderer&) = delete;
    ViewportRenderer& operator=(const ViewportRenderer&) = delete;

    // Uploads the frame's uniforms, builds or reuses cached buffers, and culls silhouette clusters
    // for instances whose view changed.
    void prepare(const ViewportPaintCallback& frame);
    // Records the draws in their fixed order into the bound framebuffer (multisampled, float depth).
    void paint(const ViewportPaintCallback& frame) const;

    // The number of the held picture render_view of this frame would return (each picture drawn
    // gets one of its own), or nothing when it would draw.
    std::optional<std::uint64_t> held_picture(const ViewportPaintCallback& frame, int width_px, int height_px) const;
    // Renders the frame into the renderer's own multisampled target of this size in pixels,
    // cleared to transparent, and resolves it; returns the resolved texture (premultiplied colour).
    // The last few pictures are kept, each in a texture of its own: a frame alike to one of them
    // (the view of a tab shown again, unchanged since it was left) returns that one undrawn. A
    // returned texture holds its picture until the next render_view.
    GLuint render_view(const ViewportPaintCallback& frame, int width_px, int height_px);
    // How many pictures render_view keeps: enough for a few tabs switched between.
    static constexpr std::size_t kHeldPictures = 4;
    // Samples per pixel of that target from the next frame on: 4 by default, which smooths the
    // model's edges; 0 renders one sample per pixel. A software renderer pays for every sample as
    // for a pixel, so the test runs under a virtual X server take one.
    void set_view_samples(int samples) { view_samples_ = samples; }
    // Draws a resolved view texture into the bound framebuffer's current viewport, blended over it.
    void present_view(GLuint texture) const;

    // A software driver compiles each program for each pipeline state on its first draw, which
    // holds that frame for up to a few hundred milliseconds. Each call draws the next of the
    // view's pipelines that no frame has drawn yet once, with nothing visible, into a small target
    // of the view's formats and samples, so that a later first use finds it compiled; returns
    // false once none is left, after which it does nothing. Meant for frames with nothing else to
    // do, one call each; it leaves the bound framebuffer and viewport as it found them.
    bool warm_up_step();

    // Inspection for tests and diagnostics.
    std::size_t mesh_cache_size() const { return meshes_.size(); }
    std::size_t instance_cache_size() const { return instances_.size(); }
    const MeshCacheEntry* mesh_entry(const BodyMesh* mesh) const;
    const InstanceCacheEntry* instance_entry(const InstanceKey& key) const;
    std::uint64_t annotation_capacity() const { return annotation_capacity_; }
    std::uint32_t annotation_vertex_count() const { return annotation_count_; }
    std::uint32_t plane_vertex_count() const { return plane_fill_count_ + plane_line_count_; }
    std::uint64_t mesh_entries_built() const { return next_identity_ - 1; }
    // Frames render_view drew, as against those whose picture it kept.
    std::uint64_t views_drawn() const { return views_drawn_; }

private:
    ViewportRenderer() = default;
    void apply(const PipelineState& p) const;
    bool draw_instance_faces(const SceneInstance& instance) const;
    void draw_instance_buffers(const SceneInstance& instance) const;
    MeshCacheEntry& mesh_entry_for(const std::shared_ptr<const BodyMesh>& mesh);

    void upload_annotations(const std::vector<AnnotationSegment>& annotations);
    void upload_planes(const std::vector<ScenePlane>& planes);
    void draw_silhouettes(const MeshCacheEntry& mesh, const InstanceCacheEntry& entry) const;
    void draw_warm_up(WarmUpDraw step);
    // The drawing states drawn so far, as bits (warm_up_target.h).
    void mark_drawn(std::size_t state) const { drawn_states_ |= 1u << state; }

    // A program of the module, built on its first use.
    GLuint program(ShaderProgram which) const;
    std::expected<GLuint, std::string> build_program(ShaderProgram which) const;

    mutable GLuint programs_[6] = {0, 0, 0, 0, 0, 0};
    mutable bool program_failed_[6] = {};
    GLuint present_vao_ = 0;
    GLuint silhouette_vao_ = 0;  // no attributes: the silhouette pass reads buffer textures
    mutable GLint edge_opaque_location_ = -1;
    mutable GLint edge_eye_location_ = -1;
    mutable GLint edge_pull_location_ = -1;
    mutable GLint silhouette_opaque_location_ = -1;
    mutable GLint silhouette_view_location_ = -1;
    GlBuffer camera_buffer_;
    GlBuffer grid_buffer_;
    GlVertexArray grid_array_;
    GlBuffer annotation_buffer_;
    GlVertexArray annotation_array_;
    std::uint64_t annotation_capacity_ = 1;
    std::uint32_t grid_count_ = kGridVertexCount;
    std::uint32_t annotation_count_ = 0;
    GlBuffer plane_buffer_;
    GlVertexArray plane_array_;
    std::uint64_t plane_capacity_ = 1;
    std::uint32_t plane_fill_count_ = 0;
    std::uint32_t plane_line_count_ = 0;
    // The annotations and planes the two buffers hold: the same lists again are not written again.
    std::vector<AnnotationSegment> uploaded_annotations_;
    std::vector<ScenePlane> uploaded_planes_;
    std::unordered_map<const BodyMesh*, MeshCacheEntry> meshes_;
    std::unordered_map<InstanceKey, InstanceCacheEntry, InstanceKeyHash> instances_;
    std::uint64_t next_identity_ = 1;

    // The view's own target: multisampled colour and 32-bit float depth, resolved into the texture
    // of the picture drawn.
    GLuint msaa_fbo_ = 0, msaa_color_ = 0, msaa_depth_ = 0, resolve_fbo_ = 0;
    int target_width_ = 0, target_height_ = 0;
    int view_samples_ = 4;
    int target_samples_ = 4;

    // What the resolved picture shows: the frame it was drawn from, its meshes held weakly (and
    // dropped from the copy), so that a frame drawing the very same again keeps the picture.
    struct DrawnView {
        ViewportPaintCallback frame;
        std::vector<MeshValidity> meshes;
        int width = 0, height = 0, samples = 0;
        bool matches(const ViewportPaintCallback& next, int width_px, int height_px, int samples_now) const;
    };
    struct HeldPicture {
        DrawnView view;
        GLuint texture = 0;
        std::uint64_t number = 0;
    };
    // The most recently shown first; at most kHeldPictures.
    std::vector<HeldPicture> held_;
    // Where in held_ the picture of this frame at this size is; held_.size() when none is.
    std::size_t held_index(const ViewportPaintCallback& frame, int width_px, int height_px) const;
    std::uint64_t views_drawn_ = 0;

    std::unique_ptr<WarmUpTarget> warm_up_;
    std::size_t warm_up_next_ = 0;
    mutable std::uint32_t drawn_states_ = 0;
};

// The resources the GUI's paint callbacks reach: the renderer lives here once.
struct CallbackResources {
    std::shared_mutex lock;
    std::unique_ptr<ViewportRenderer> viewport;
};

// Builds a renderer in the current context and stores it, dropping the one stored before.
std::expected<void, std::string> new_viewport_renderer(CallbackResources& resources, GLenum target_format = GL_RGBA8);
// The same under the resources' lock for writing; called once when the application starts.
std::expected<void, std::string> install_viewport_renderer(CallbackResources& resources);

// The smallest power of two at or above n (1 for 0 and 1).
std::uint64_t next_power_of_two(std::uint64_t n);

}  // namespace cad
