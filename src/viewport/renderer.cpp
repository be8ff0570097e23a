/*
 * Draws the 3D view with OpenGL into a multisampled target, resolves it into a texture and blends
 * that texture onto the caller's framebuffer. A request first looks for a held picture whose
 * recorded frame matches bit for bit; failing that, a prepare step uploads what changed and a
 * paint step issues the draws, reading the caches the prepare step filled for that same frame.
 * Geometry buffers are cached per mesh and small uniform records per instance key. Shader programs
 * are mostly built on first use, and one that fails is not tried again. The GL calls throughout,
 * destruction included, need the context current.
 */
#include "viewport/renderer.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <type_traits>
#include <unordered_set>

#include "cad_core/log.h"
#include "viewport/display_mesh_data.h"
#include "viewport/warm_up_target.h"

namespace cad {

namespace {

// Positions in the table of viewport_pipeline_states(), also passed to mark_drawn. Reordering the
// table means renumbering these.
constexpr std::size_t kFacePipeline = 0, kEdgePipeline = 1, kGhostFacePipeline = 2, kGhostEdgePipeline = 3,
                      kLinePipeline = 4, kAnnotationPipeline = 5, kPlanePipeline = 6;

// paint() leaves out edges for kShaded and faces for kWireframe; any other mode value draws both.
constexpr std::uint8_t kShaded = 0, kWireframe = 2;

// An empty list still gets a buffer: one all-zero element that is never drawn. Made through the
// copy target, which no vertex array holds, so index lists are made the same way.
template <typename V>
GlBuffer buffer_holding(const std::vector<V>& elements, const char* label) {
    static const V zero{};
    const void* data = elements.empty() ? &zero : elements.data();
    std::size_t bytes = elements.empty() ? sizeof(V) : elements.size() * sizeof(V);
    return GlBuffer(make_gl_buffer(GL_COPY_WRITE_BUFFER, bytes, data, GL_STATIC_DRAW, label));
}

// Overwrites the start of storage that already exists, so `bytes` must not exceed what the buffer
// was made with; the upload methods grow their buffer before calling this.
void write_buffer(GLenum target, const GlBuffer& buffer, const void* data, std::size_t bytes) {
    glBindBuffer(target, buffer.id());
    glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
    glBindBuffer(target, 0);
}

// The offset counts bytes into whatever buffer is bound to GL_ARRAY_BUFFER at the time of the
// call, so that binding has to come first.
void attrib(GLuint loc, GLint size, GLsizei stride, std::size_t offset) {
    glEnableVertexAttribArray(loc);
    glVertexAttribPointer(loc, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
}

// Comparing bytes differs from == on floats: 0.0 and -0.0 count as a change, while a NaN with the
// same bits counts as equal and so does not force an upload each frame.
template <typename T>
bool same_bits(const T& a, const T& b) {
    static_assert(std::is_trivially_copyable_v<T>);  // plain numbers, no padding
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

template <typename T>
bool same_bits(const std::vector<T>& a, const std::vector<T>& b) {
    static_assert(std::is_trivially_copyable_v<T>);
    // The empty test comes before memcmp because an empty vector may hand out a null pointer.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// Writes a uniform record only when the buffer does not hold it already.
template <typename T>
void write_if_changed(const GlBuffer& buffer, T& held, const T& next, bool fresh) {
    // A buffer just made without data has undefined contents, while `held` already has a value.
    // Without `fresh`, a first record equal to that value would never reach the buffer.
    if (!fresh && same_bits(held, next)) return;
    write_buffer(GL_UNIFORM_BUFFER, buffer, &next, sizeof(T));
    held = next;
}

void attrib_uint(GLuint loc, GLsizei stride, std::size_t offset) {
    glEnableVertexAttribArray(loc);
    glVertexAttribIPointer(loc, 1, GL_UNSIGNED_INT, stride, reinterpret_cast<const void*>(offset));
}

}  // namespace

// The bias signs work as a pair: positive values push faces away from the eye and negative ones
// pull edges and annotation lines nearer, so an edge lying on a face passes the depth test instead
// of flickering through it. Rows marked not opaque (ghosts, grid lines, planes) blend and leave
// depth unwritten, see apply().
const std::array<PipelineState, 7>& viewport_pipeline_states() {
    static const std::array<PipelineState, 7> states{{
        {"viewport_face_pipeline", ShaderProgram::Face, VertexFormat::Face, GL_TRIANGLES, true, 2, 2.0f, 0},
        {"viewport_edge_pipeline", ShaderProgram::Edge, VertexFormat::Edge, GL_TRIANGLES, true, -1, -1.0f, 0},
        {"viewport_ghost_face_pipeline", ShaderProgram::Face, VertexFormat::Face, GL_TRIANGLES, false, 2, 2.0f, 0},
        {"viewport_ghost_edge_pipeline", ShaderProgram::Edge, VertexFormat::Edge, GL_TRIANGLES, false, -1, -1.0f, 0},
        {"viewport_line_pipeline", ShaderProgram::Line, VertexFormat::Line, GL_LINES, false, 0, 0.0f, 0},
        {"viewport_annotation_line_pipeline", ShaderProgram::Line, VertexFormat::Line, GL_LINES, true, -1, -1.0f, 0},
        {"viewport_plane_pipeline", ShaderProgram::Plane, VertexFormat::Plane, GL_TRIANGLES, false, 0, 0.0f, 0},
    }};
    return states;
}

// The cheap address test runs first, then ownership, then the counts, which walk the edge list
// again. A change that keeps all three counts goes unnoticed, so this leans on meshes staying
// unchanged once made.
bool MeshValidity::matches(const std::shared_ptr<const BodyMesh>& m) const {
    if (!m || address != m.get()) return false;
    if (mesh.owner_before(m) || m.owner_before(mesh)) return false;  // another object's lifetime
    MeshValidity now = of(m);
    return now.position_count == position_count && now.polyline_count == polyline_count &&
           now.polyline_points == polyline_points;
}

// Dereferences the pointer, so callers test for null first. The weak pointer kept in the result
// does not extend the mesh's life.
MeshValidity MeshValidity::of(const std::shared_ptr<const BodyMesh>& m) {
    MeshValidity v;
    v.mesh = m;
    v.address = m.get();
    v.position_count = m->positions.size();
    v.polyline_count = m->edges.size();
    for (const auto& e : m->edges) v.polyline_points += e.points.size();
    return v;
}

// Reads the key as two 64-bit halves, copied out so that alignment does not matter. Multiplying
// one half before the xor keeps keys with equal halves from all landing on 0, as a plain a ^ b
// would make them.
std::size_t InstanceKeyHash::operator()(const InstanceKey& k) const noexcept {
    std::uint64_t a, b;
    std::memcpy(&a, k.data(), 8);
    std::memcpy(&b, k.data() + 8, 8);
    return std::hash<std::uint64_t>{}(a ^ (b * 0x9E3779B97F4A7C15ull));
}

// Rounds up: 0 and 1 give 1, 5 gives 8, and 8 stays 8. The argument must not exceed 2^63, the
// largest power the type holds.
std::uint64_t next_power_of_two(std::uint64_t n) {
    std::uint64_t p = 1;
    while (p < n) p <<= 1;
    return p;
}

std::expected<std::unique_ptr<ViewportRenderer>, std::string> ViewportRenderer::create(GLenum target_format) {
    if (target_format != GL_RGBA8) return std::unexpected("viewport renderer: only an RGBA8 target is supported");
    // Held by unique_ptr from the start, so an early error return below runs the destructor on
    // what has been made so far.
    std::unique_ptr<ViewportRenderer> r(new ViewportRenderer());
    // The grid's and the present pass's programs draw every frame; the model's are built when a
    // frame first draws with them (or a warm-up step does, after the window's first frames).
    for (ShaderProgram p : {ShaderProgram::Line, ShaderProgram::Present}) {
        if (auto built = r->build_program(p); !built) return std::unexpected(built.error());
    }
    // These two arrays carry no attributes, but a core-profile context refuses to draw without
    // some vertex array bound.
    glGenVertexArrays(1, &r->present_vao_);
    glGenVertexArrays(1, &r->silhouette_vao_);
    r->camera_buffer_ = GlBuffer(
        make_gl_buffer(GL_UNIFORM_BUFFER, sizeof(CameraUniform), nullptr, GL_DYNAMIC_DRAW, "viewport_camera_uniform"));
    auto grid = grid_vertices();
    r->grid_buffer_ = GlBuffer(make_gl_buffer(GL_ARRAY_BUFFER, grid.size() * sizeof(LineVertex), grid.data(),
                                              GL_STATIC_DRAW, "viewport_grid_vertices"));
    r->grid_count_ = static_cast<std::uint32_t>(grid.size());
    r->grid_array_ = vertex_array_for(VertexFormat::Line, r->grid_buffer_.id());
    // One zero vertex gives the buffer storage, so that its vertex array can be made now. The
    // count of 0 keeps the vertex from being drawn, and the capacity of 1 makes the upload grow
    // the buffer once it needs more.
    LineVertex zero{};
    r->annotation_buffer_ = GlBuffer(make_gl_buffer(GL_ARRAY_BUFFER, sizeof(LineVertex), &zero, GL_DYNAMIC_DRAW,
                                                    "viewport_annotation_line_vertices"));
    r->annotation_array_ = vertex_array_for(VertexFormat::Line, r->annotation_buffer_.id());
    r->annotation_capacity_ = 1;
    r->annotation_count_ = 0;
    PlaneVertex no_plane{};
    r->plane_buffer_ = GlBuffer(
        make_gl_buffer(GL_ARRAY_BUFFER, sizeof(PlaneVertex), &no_plane, GL_DYNAMIC_DRAW, "viewport_plane_vertices"));
    r->plane_array_ = vertex_array_for(VertexFormat::Plane, r->plane_buffer_.id());
    // GL keeps an error flagged until it is read, so one check here stands for all the calls
    // above.
    std::string err = gl::take_error_text();
    if (err != "no error") return std::unexpected("viewport renderer: " + err);
    return r;
}

// Builds a program and looks up its uniform locations in the same step, because locations belong
// to one linked program and would mean nothing for another.
std::expected<GLuint, std::string> ViewportRenderer::build_program(ShaderProgram which) const {
    const auto index = static_cast<std::size_t>(which);
    auto program = build_shader_program(which);
    if (!program) {
        // Built on first use, a failure here has no caller to report it: the view draws without
        // that program from now on, and the log says why.
        program_failed_[index] = true;
        log_target("viewport")->error("viewport program unavailable error={}", program.error());
        return program;
    }
    programs_[index] = *program;
    gl::label(GL_PROGRAM, *program, "viewport_shader");
    if (which == ShaderProgram::Edge) {
        edge_opaque_location_ = glGetUniformLocation(*program, "opaque_pipeline");
        edge_eye_location_ = glGetUniformLocation(*program, "edge_eye");
        edge_pull_location_ = glGetUniformLocation(*program, "edge_pull");
    }
    if (which == ShaderProgram::Silhouette) {
        silhouette_opaque_location_ = glGetUniformLocation(*program, "opaque_pipeline");
        silhouette_view_location_ = glGetUniformLocation(*program, "silhouette_view");
    }
    return *program;
}

GLuint ViewportRenderer::program(ShaderProgram which) const {
    const auto index = static_cast<std::size_t>(which);
    // One that failed to build is not tried again each frame: its draws draw nothing.
    if (!programs_[index] && !program_failed_[index]) (void)build_program(which);
    // Zero after a failed build, which glUseProgram takes as having no program.
    return programs_[index];
}

ViewportRenderer::~ViewportRenderer() {
    meshes_.clear();
    instances_.clear();
    for (GLuint p : programs_) {
        if (p) glDeleteProgram(p);
    }
    glDeleteVertexArrays(1, &present_vao_);
    glDeleteVertexArrays(1, &silhouette_vao_);
    // The framebuffers and renderbuffers are made by the first render_view() that has to draw, so
    // a renderer that never drew has none to delete.
    if (msaa_fbo_) glDeleteFramebuffers(1, &msaa_fbo_);
    if (resolve_fbo_) glDeleteFramebuffers(1, &resolve_fbo_);
    if (msaa_color_) glDeleteRenderbuffers(1, &msaa_color_);
    if (msaa_depth_) glDeleteRenderbuffers(1, &msaa_depth_);
    for (const HeldPicture& picture : held_) glDeleteTextures(1, &picture.texture);
}

const MeshCacheEntry* ViewportRenderer::mesh_entry(const BodyMesh* mesh) const {
    auto it = meshes_.find(mesh);
    return it == meshes_.end() ? nullptr : &it->second;
}

const InstanceCacheEntry* ViewportRenderer::instance_entry(const InstanceKey& key) const {
    auto it = instances_.find(key);
    return it == instances_.end() ? nullptr : &it->second;
}

// Returns the cached buffers of a mesh, or builds and uploads them when there are none or the
// entry fails its validity test, as when a new mesh sits at the address of a dead one. The mesh
// must not be null; prepare() skips instances without one.
MeshCacheEntry& ViewportRenderer::mesh_entry_for(const std::shared_ptr<const BodyMesh>& mesh) {
    auto it = meshes_.find(mesh.get());
    if (it != meshes_.end() && it->second.validity.matches(mesh)) return it->second;
    MeshCacheEntry e;
    // Indexed, so that a corner shared by neighbouring triangles is shaded once, not per triangle.
    // The thread that made the mesh has most often built these already.
    std::optional<DisplayMeshData> prepared = take_prepared_display_mesh(mesh);
    if (!prepared) prepared = build_display_mesh_data(*mesh);
    const FaceVertices& faces = prepared->faces;
    const EdgeVertices& edges = prepared->edges;
    e.face_vertices = buffer_holding(faces.vertices, "viewport_body_face_vertices");
    e.face_indices = buffer_holding(faces.indices, "viewport_body_face_indices");
    e.edge_vertices = buffer_holding(edges.vertices, "viewport_body_edge_vertices");
    e.edge_indices = buffer_holding(edges.indices, "viewport_body_edge_indices");
    // The arrays record buffer ids, so the four buffers have to exist before this.
    e.face_array = vertex_array_for(VertexFormat::Face, e.face_vertices.id(), e.face_indices.id());
    e.edge_array = vertex_array_for(VertexFormat::Edge, e.edge_vertices.id(), e.edge_indices.id());
    // Moves the silhouette part alone out of `prepared`; `faces` and `edges` still refer into it
    // and are read below.
    e.silhouette = upload_silhouettes(std::move(prepared->silhouette));
    e.validity = MeshValidity::of(mesh);
    // Counts indices, not vertices, since the faces are drawn with glDrawElements.
    e.face_vertex_count = static_cast<std::uint32_t>(faces.indices.size());
    // Zero here tells draw_instance_buffers() that there are no levels, which keeps it from
    // indexing an empty list.
    e.edge_vertex_count = edges.levels.empty() ? 0 : edges.levels.front().index_count;
    e.edge_levels = edges.levels;
    e.edge_center = edges.center;
    e.edge_radius = edges.radius;
    // A new number for each upload. prepare() passes it to update_silhouettes(), where the address
    // alone could not tell a rebuilt entry from the one before it.
    e.identity = next_identity_++;
    return meshes_.insert_or_assign(mesh.get(), std::move(e)).first->second;
}

// The buffer grows in powers of two: 5 vertices allocate room for 8, and it is made again only
// when more than 8 arrive. Smaller lists reuse the storage, with the count limiting what is drawn.
void ViewportRenderer::upload_annotations(const std::vector<AnnotationSegment>& annotations) {
    auto lines = collect_line_vertices(annotations);
    if (annotation_capacity_ < lines.size()) {
        annotation_capacity_ = next_power_of_two(lines.size());
        annotation_buffer_ = GlBuffer(make_gl_buffer(GL_ARRAY_BUFFER, annotation_capacity_ * sizeof(LineVertex),
                                                     nullptr, GL_DYNAMIC_DRAW, "viewport_annotation_line_vertices"));
        // The old array still names the replaced buffer, so growing the buffer means making the
        // array again.
        annotation_array_ = vertex_array_for(VertexFormat::Line, annotation_buffer_.id());
    }
    if (!lines.empty())
        write_buffer(GL_ARRAY_BUFFER, annotation_buffer_, lines.data(), lines.size() * sizeof(LineVertex));
    annotation_count_ = static_cast<std::uint32_t>(lines.size());
    // Kept so that prepare() can compare the next frame's list with it and skip the upload.
    uploaded_annotations_ = annotations;
}

// Fill triangles and outline lines share one buffer, fills first. With 14 vertices and a
// fill_count of 6, vertices 0 to 5 are triangles and the remaining 8 are lines, which paint()
// draws as two ranges.
void ViewportRenderer::upload_planes(const std::vector<ScenePlane>& scene_planes) {
    const PlaneVertices planes = collect_plane_vertices(scene_planes);
    if (plane_capacity_ < planes.vertices.size()) {
        plane_capacity_ = next_power_of_two(planes.vertices.size());
        plane_buffer_ = GlBuffer(make_gl_buffer(GL_ARRAY_BUFFER, plane_capacity_ * sizeof(PlaneVertex), nullptr,
                                                GL_DYNAMIC_DRAW, "viewport_plane_vertices"));
        plane_array_ = vertex_array_for(VertexFormat::Plane, plane_buffer_.id());
    }
    if (!planes.vertices.empty())
        write_buffer(GL_ARRAY_BUFFER, plane_buffer_, planes.vertices.data(),
                     planes.vertices.size() * sizeof(PlaneVertex));
    plane_fill_count_ = planes.fill_count;
    plane_line_count_ = static_cast<std::uint32_t>(planes.vertices.size()) - planes.fill_count;
    uploaded_planes_ = scene_planes;
}

// Brings the GPU side in line with the frame: camera, annotations and planes, then eviction, then
// the records, silhouettes and edge level of each instance that has a mesh. It must run before
// paint(), which skips any instance it finds no entry for.
void ViewportRenderer::prepare(const ViewportPaintCallback& frame) {
    write_buffer(GL_UNIFORM_BUFFER, camera_buffer_, &frame.camera, sizeof(CameraUniform));

    if (!same_bits(frame.annotations, uploaded_annotations_)) upload_annotations(frame.annotations);
    if (!same_bits(frame.planes, uploaded_planes_)) upload_planes(frame.planes);

    // Evict what this frame does not draw. A mesh not drawn keeps its buffers while anything still
    // holds it (another tab's bodies, a hidden body): showing it again then uploads nothing, where
    // rebuilding the buffers of a large part held that frame for over a tenth of a second.
    std::unordered_set<const BodyMesh*> drawn_meshes;
    std::unordered_set<InstanceKey, InstanceKeyHash> drawn_keys;
    for (const SceneInstance& inst : frame.instances) {
        if (inst.mesh) drawn_meshes.insert(inst.mesh.get());
        drawn_keys.insert(inst.key);
    }
    std::erase_if(
        meshes_, [&](const auto& kv) { return !drawn_meshes.contains(kv.first) && kv.second.validity.mesh.expired(); });
    // Unlike meshes, instance entries go as soon as a frame leaves out their key; they hold small
    // records that are cheap to fill again.
    std::erase_if(instances_, [&](const auto& kv) { return !drawn_keys.contains(kv.first); });

    for (const SceneInstance& inst : frame.instances) {
        if (!inst.mesh) continue;
        MeshCacheEntry& mesh = mesh_entry_for(inst.mesh);
        const std::array<float, 4> rgba = body_color(inst.color, frame.appearance);

        // Instances are told apart by key alone, so keys need to differ within a frame: two
        // sharing one would share this entry, and the later one's records would stand for both.
        auto [it, created] = instances_.try_emplace(inst.key);
        InstanceCacheEntry& entry = it->second;
        if (created) {
            entry.face_highlight = GlBuffer(make_gl_buffer(GL_UNIFORM_BUFFER, sizeof(HighlightUniform), nullptr,
                                                           GL_DYNAMIC_DRAW, "viewport_face_highlight"));
            entry.edge_highlight = GlBuffer(make_gl_buffer(GL_UNIFORM_BUFFER, sizeof(HighlightUniform), nullptr,
                                                           GL_DYNAMIC_DRAW, "viewport_edge_highlight"));
            entry.model = GlBuffer(
                make_gl_buffer(GL_UNIFORM_BUFFER, sizeof(ModelUniform), nullptr, GL_DYNAMIC_DRAW, "viewport_model"));
        }
        write_if_changed(entry.face_highlight, entry.face_record,
                         highlight_record(inst.face_highlight, rgba, inst.ghost, inst.mesh->cap_face_ids), created);
        write_if_changed(entry.edge_highlight, entry.edge_record,
                         highlight_record(inst.edge_highlight, rgba, inst.ghost, {}), created);
        write_if_changed(entry.model, entry.model_record, model_record(inst.placement), created);

        // Bringing the view into mesh space lets the silhouette test use the mesh's own
        // coordinates, with no need to transform its points by the placement.
        Vec3f view = mesh_space_view_vector(inst.placement, frame.view.vector, frame.view.orthographic);
        const bool moved =
            update_silhouettes(entry.silhouette_state, mesh.silhouette.clusters, mesh.silhouette.candidate_count,
                               mesh.identity, inst.mesh->positions.size(), view, frame.view.orthographic);
        // The quads are kept while the silhouette state stands still. The test for empty counts
        // asks for a refresh even when no move was reported, which covers a state with nothing
        // counted yet.
        if (moved || entry.silhouette_state.counts.empty())
            refresh_silhouette_quads(entry.silhouette_quads, entry.silhouette_state, mesh.silhouette);
        // Chosen per instance and not per mesh, because one mesh can be placed near and far in the
        // same frame. The level is stored for draw_instance_buffers(), which reads it during
        // paint().
        entry.edge_level =
            edge_level_for(mesh.edge_levels, mesh.edge_center, mesh.edge_radius, inst.placement, frame.camera.view_proj,
                           frame.camera.camera_target, frame.camera.viewport_size);
        entry.edge_view = view;
        entry.edge_orthographic = frame.view.orthographic;
    }
}

// Sets the fixed state a pass relies on instead of assuming what an earlier pass or other drawing
// in the context left behind. Using the program here also builds it if this is its first use.
void ViewportRenderer::apply(const PipelineState& p) const {
    glUseProgram(program(p.program));
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_MULTISAMPLE);
    glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (p.opaque) {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    } else {
        glEnable(GL_BLEND);
        glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
        // Alpha has its own factors so that the target ends up with premultiplied colour. White at
        // alpha 0.5 over the cleared target leaves colour 0.5 and alpha 0.5, which is the form
        // present_view() blends with.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Blended surfaces are tested against depth without writing it, so they do not hide what
        // is drawn after them.
        glDepthMask(GL_FALSE);
    }
    // GL offsets filled polygons only: the faces and the edge quads. Line primitives keep their
    // depth, which the annotation lines' less-or-equal test tolerates.
    if (p.depth_bias_constant != 0 || p.depth_bias_slope != 0) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        // GL takes the slope factor first and the constant second, the reverse of the order in the
        // condition above.
        glPolygonOffset(p.depth_bias_slope, p.depth_bias_constant);
    } else {
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    glBindBufferBase(GL_UNIFORM_BUFFER, kCameraBinding, camera_buffer_.id());
    // Uniforms are stored in the program in use, so each value needs its own program current. The
    // edge program is selected last because draw_instance_buffers() sets its uniforms without
    // selecting it.
    if (p.program == ShaderProgram::Edge) {
        // The silhouettes drawn within an edge pass follow its pipeline too.
        glUseProgram(program(ShaderProgram::Silhouette));
        glUniform1f(silhouette_opaque_location_, p.opaque ? 1.0f : 0.0f);
        glUseProgram(program(ShaderProgram::Edge));
        glUniform1f(edge_opaque_location_, p.opaque ? 1.0f : 0.0f);
    }
}

// The strides and offsets are bytes and have to match the layout of the vertex structs; changing a
// struct means changing its case here. The caller owns the returned array.
GlVertexArray vertex_array_for(VertexFormat format, GLuint vertices, GLuint indices) {
    GLuint id = 0;
    glGenVertexArrays(1, &id);
    GlVertexArray array(id);
    glBindVertexArray(id);
    glBindBuffer(GL_ARRAY_BUFFER, vertices);
    switch (format) {
        // Three floats at 0, three at 12 and one unsigned integer at 24 make 28 bytes.
        case VertexFormat::Face:
            attrib(0, 3, 28, 0);
            attrib(1, 3, 28, 12);
            attrib_uint(2, 28, 24);
            break;
        // The groups start at 0, 12, 16, 28, 32 and 44, and the last float ends at 48. The integer
        // at 12 needs the integer form of the attribute call.
        case VertexFormat::Edge:
            attrib(0, 3, 48, 0);
            attrib_uint(1, 48, 12);
            attrib(2, 3, 48, 16);
            attrib(3, 1, 48, 28);
            attrib(4, 3, 48, 32);
            attrib(5, 1, 48, 44);
            break;
        case VertexFormat::Line:
            attrib(0, 3, 28, 0);
            attrib(1, 3, 28, 12);
            attrib(2, 1, 28, 24);
            break;
        case VertexFormat::Plane:
            attrib(0, 3, 28, 0);
            attrib(1, 4, 28, 12);
            break;
    }
    // The index buffer binding is part of the vertex array, so it is made while the array is
    // bound. It is not cleared afterwards: unbinding the array first leaves it recorded.
    if (indices) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return array;
}

// Tells whether anything was drawn, so that paint() marks the pipeline for real draws alone. A
// mesh or instance that prepare() did not enter in the caches, or one without faces, gives false.
bool ViewportRenderer::draw_instance_faces(const SceneInstance& inst) const {
    const MeshCacheEntry* mesh = mesh_entry(inst.mesh.get());
    const InstanceCacheEntry* entry = instance_entry(inst.key);
    if (!mesh || !entry || mesh->face_vertex_count == 0) return false;
    glBindBufferBase(GL_UNIFORM_BUFFER, kHighlightBinding, entry->face_highlight.id());
    glBindBufferBase(GL_UNIFORM_BUFFER, kModelBinding, entry->model.id());
    glBindVertexArray(mesh->face_array.id());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh->face_vertex_count), GL_UNSIGNED_INT, nullptr);
    return true;
}

// Draws an instance's edges and then its silhouettes, and marks each itself, since one call can
// draw either or both. It expects apply() to have selected an edge pipeline.
void ViewportRenderer::draw_instance_buffers(const SceneInstance& inst) const {
    const MeshCacheEntry* mesh = mesh_entry(inst.mesh.get());
    const InstanceCacheEntry* entry = instance_entry(inst.key);
    if (!mesh || !entry) return;
    // A body without edges can still show an outline, so a missing edge list alone does not end
    // the call.
    const bool silhouettes = entry->silhouette_quads.count != 0;
    if (mesh->edge_vertex_count == 0 && !silhouettes) return;
    glBindBufferBase(GL_UNIFORM_BUFFER, kHighlightBinding, entry->edge_highlight.id());
    glBindBufferBase(GL_UNIFORM_BUFFER, kModelBinding, entry->model.id());
    if (mesh->edge_vertex_count != 0) {
        // The level is held to the last one available. The subtraction cannot wrap, because a
        // nonzero edge_vertex_count means there is at least one level.
        const EdgeLevel& level = mesh->edge_levels[std::min(entry->edge_level, mesh->edge_levels.size() - 1)];
        if (level.tolerance > 0) {
            const Vec3f& v = entry->edge_view;
            glUniform4f(edge_eye_location_, v[0], v[1], v[2], entry->edge_orthographic ? 1.0f : 0.0f);
        }
        // Sent for every level, zero included: a uniform keeps its last value, and the pull of the
        // instance before would otherwise carry over. The eye is sent just for a tolerance above
        // zero.
        glUniform1f(edge_pull_location_, level.tolerance);
        glBindVertexArray(mesh->edge_array.id());
        // All levels share one index buffer, and GL wants the start in bytes: a first_index of 300
        // becomes 1200.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(level.index_count), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(std::uintptr_t{level.first_index} * sizeof(std::uint32_t)));
        mark_drawn(inst.ghost ? kGhostEdgePipeline : kEdgePipeline);
    }
    if (silhouettes) {
        draw_silhouettes(*mesh, *entry);
        mark_drawn(inst.ghost ? kGhostSilhouetteState : kSilhouetteState);
    }
}

// Borrows the edge pass for the silhouette program. The highlight and model buffers bound by the
// caller still apply, since those bindings belong to the context and not to a program.
void ViewportRenderer::draw_silhouettes(const MeshCacheEntry& mesh, const InstanceCacheEntry& entry) const {
    const SilhouetteState& s = entry.silhouette_state;
    glUseProgram(program(ShaderProgram::Silhouette));
    glBindVertexArray(silhouette_vao_);
    bind_silhouette_buffers(mesh.silhouette);
    const float orthographic = s.projection == SilhouetteProjection::Orthographic ? 1.0f : 0.0f;
    // Takes the view from the silhouette state, the one kept alongside the quads being drawn, and
    // not the edge view stored beside it.
    glUniform4f(silhouette_view_location_, s.view[0], s.view[1], s.view[2], orthographic);
    draw_silhouette_quads(entry.silhouette_quads);
    // The next instance in the pass sets edge uniforms straight away, so the edge program has to
    // be current again.
    glUseProgram(program(ShaderProgram::Edge));
}

// The order carries the picture. The grid comes first and writes no depth, so bodies cover it;
// solid faces come before ghost faces, which blend over them and are hidden behind them; edges
// follow faces, whose depth they are tested against. Planes and annotations come last.
void ViewportRenderer::paint(const ViewportPaintCallback& frame) const {
    const auto& pipelines = viewport_pipeline_states();
    apply(pipelines[kLinePipeline]);
    glBindVertexArray(grid_array_.id());
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(grid_count_));
    mark_drawn(kLinePipeline);

    auto mode = [&](const SceneInstance& i) { return effective_display_mode(i, frame.default_display_mode); };
    // Looking ahead skips passes that no instance needs, and with them the first build of their
    // programs: a view with shaded bodies alone does not build the edge program.
    bool any_faces = false, any_edges = false;
    for (const auto& i : frame.instances) {
        any_faces |= mode(i) != kWireframe;
        any_edges |= mode(i) != kShaded;
    }
    if (any_faces) {
        apply(pipelines[kFacePipeline]);
        for (const auto& i : frame.instances) {
            // The draw is itself the last condition, so it runs just for instances that pass the
            // tests before it.
            if (!i.ghost && mode(i) != kWireframe && draw_instance_faces(i)) mark_drawn(kFacePipeline);
        }
        apply(pipelines[kGhostFacePipeline]);
        for (const auto& i : frame.instances) {
            if (i.ghost && mode(i) != kWireframe && draw_instance_faces(i)) mark_drawn(kGhostFacePipeline);
        }
    }
    if (any_edges) {
        apply(pipelines[kEdgePipeline]);
        for (const auto& i : frame.instances) {
            if (!i.ghost && mode(i) != kShaded) draw_instance_buffers(i);
        }
        apply(pipelines[kGhostEdgePipeline]);
        for (const auto& i : frame.instances) {
            if (i.ghost && mode(i) != kShaded) draw_instance_buffers(i);
        }
    }
    // The planes after every solid: the depth test hides what of them lies behind a body.
    if (plane_fill_count_ + plane_line_count_ > 0) {
        apply(pipelines[kPlanePipeline]);
        glBindVertexArray(plane_array_.id());
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(plane_fill_count_));
        // One pipeline serves both primitives; the lines begin where the fill vertices end.
        glDrawArrays(GL_LINES, static_cast<GLint>(plane_fill_count_), static_cast<GLsizei>(plane_line_count_));
        mark_drawn(kPlanePipeline);
    }
    if (annotation_count_ > 0) {
        apply(pipelines[kAnnotationPipeline]);
        glBindVertexArray(annotation_array_.id());
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(annotation_count_));
        mark_drawn(kAnnotationPipeline);
    }
    glBindVertexArray(0);
    // glClear obeys the depth mask, so leaving it off after a blended pass would keep a later
    // clear from resetting the depth.
    glDepthMask(GL_TRUE);
}

// Both buffers get the same size and sample count, since attachments with differing sample counts
// make the framebuffer incomplete.
void store_view_target(GLuint color, GLuint depth, int samples, int width, int height) {
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT32F, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
}

// Bit for bit, so that a value that changed by rounding alone draws again; meshes by identity.
bool ViewportRenderer::DrawnView::matches(const ViewportPaintCallback& next, int width_px, int height_px,
                                          int samples_now) const {
    // The size and sample count cost least to compare and rule out a resized view before the lists
    // are walked.
    if (width != width_px || height != height_px || samples != samples_now) return false;
    const ViewportPaintCallback& f = frame;
    if (f.view.orthographic != next.view.orthographic || !same_bits(f.view.vector, next.view.vector) ||
        !same_bits(f.camera, next.camera) || f.default_display_mode != next.default_display_mode ||
        !same_bits(f.appearance.background, next.appearance.background) ||
        !same_bits(f.appearance.material, next.appearance.material) ||
        !same_bits(f.appearance.face_floor, next.appearance.face_floor) ||
        !same_bits(f.appearance.grid_color, next.appearance.grid_color) ||
        !same_bits(f.annotations, next.annotations) || !same_bits(f.planes, next.planes) ||
        f.instances.size() != next.instances.size())
        return false;
    for (std::size_t i = 0; i < f.instances.size(); ++i) {
        const SceneInstance &a = f.instances[i], &b = next.instances[i];
        // The recorded frame has had its mesh pointers dropped, so meshes[i] stands in for
        // instance i. The first test requires both sides to have a mesh or both to have none.
        if (!b.mesh != !meshes[i].address || (b.mesh && !meshes[i].matches(b.mesh))) return false;
        if (a.key != b.key || !same_bits(a.placement, b.placement) || !same_bits(a.color, b.color) ||
            a.face_highlight != b.face_highlight || a.edge_highlight != b.edge_highlight || a.ghost != b.ghost ||
            a.display_mode != b.display_mode)
            return false;
    }
    return true;
}

// Looks without drawing or changing the order of the held pictures. The number belongs to one
// drawing, so a texture reused for another picture gets another number.
std::optional<std::uint64_t> ViewportRenderer::held_picture(const ViewportPaintCallback& frame, int width_px,
                                                            int height_px) const {
    const std::size_t at = held_index(frame, width_px, height_px);
    if (at == held_.size()) return std::nullopt;
    return held_[at].number;
}

std::size_t ViewportRenderer::held_index(const ViewportPaintCallback& frame, int width_px, int height_px) const {
    // The size is raised to at least 1 just as render_view() does; otherwise a view of zero width
    // would never match the picture drawn for it.
    for (std::size_t k = 0; k < held_.size(); ++k)
        if (held_[k].view.matches(frame, std::max(width_px, 1), std::max(height_px, 1), view_samples_)) return k;
    return held_.size();
}

namespace {

// Null data reserves storage without filling it. The filter has to be set, because GL's default
// minifying filter expects mipmaps and the texture would count as incomplete without them.
void store_picture_texture(GLuint texture, int width, int height) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace

// Returns a texture the renderer keeps owning. Its contents last until enough other views have
// been drawn for it to be the oldest and be reused. The caller's framebuffer bindings and viewport
// are put back, but other state, such as blending and the program in use, is left as the passes
// set it.
GLuint ViewportRenderer::render_view(const ViewportPaintCallback& frame, int width_px, int height_px) {
    // A collapsed window can report zero, and an attachment of zero size cannot be drawn to.
    width_px = std::max(width_px, 1);
    height_px = std::max(height_px, 1);
    // A frame that would draw exactly a picture held keeps it: an idle view, the rest of the
    // window changing around it, or a tab shown again as it was left, costs no drawing.
    if (const std::size_t at = held_index(frame, width_px, height_px); at < held_.size()) {
        const auto held = held_.begin() + static_cast<std::ptrdiff_t>(at);
        // Moves the match to the front and shifts those before it back by one: A, B, C with a
        // match on C becomes C, A, B. The back of the list is thus the one used longest ago.
        std::rotate(held_.begin(), held, held + 1);
        return held_.front().texture;
    }
    if (width_px != target_width_ || height_px != target_height_ || view_samples_ != target_samples_ || !msaa_fbo_) {
        if (!msaa_fbo_) {
            glGenFramebuffers(1, &msaa_fbo_);
            glGenFramebuffers(1, &resolve_fbo_);
            glGenRenderbuffers(1, &msaa_color_);
            glGenRenderbuffers(1, &msaa_depth_);
        }
        store_view_target(msaa_color_, msaa_depth_, view_samples_, width_px, height_px);
        // The caller may be drawing into a framebuffer other than 0, so its binding is read and
        // put back.
        GLint prev = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &prev);
        glBindFramebuffer(GL_FRAMEBUFFER, msaa_fbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaa_color_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaa_depth_);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(prev));
        target_width_ = width_px;
        target_height_ = height_px;
        target_samples_ = view_samples_;
    }
    // The new picture goes first, in the texture of the one shown longest ago once all are taken.
    if (held_.size() < kHeldPictures) {
        HeldPicture fresh;
        glGenTextures(1, &fresh.texture);
        // No requested width is 0 after the clamp above, so this forces the size test below to
        // give the new texture its storage.
        fresh.view.width = 0;
        held_.insert(held_.begin(), std::move(fresh));
    } else {
        // Brings the last picture to the front, so A, B, C becomes C, A, B and C's texture is
        // drawn over.
        std::rotate(held_.begin(), held_.end() - 1, held_.end());
    }
    HeldPicture& picture = held_.front();
    // Storage of the right size is reused. This has to read the old size before the record is
    // reset below.
    if (picture.view.width != width_px || picture.view.height != height_px)
        store_picture_texture(picture.texture, width_px, height_px);
    // Not a picture until it is drawn below: a failure on the way leaves no stale match.
    picture.view = DrawnView{};
    GLint prev_draw = 0, prev_read = 0, prev_viewport[4];
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &prev_draw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &prev_read);
    glGetIntegerv(GL_VIEWPORT, prev_viewport);

    glBindFramebuffer(GL_FRAMEBUFFER, msaa_fbo_);
    glViewport(0, 0, width_px, height_px);
    // Scissor and write masks limit glClear as well as draws, so they are opened before the clear.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    // Clearing to transparent lets the window's own background show wherever nothing is drawn.
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    prepare(frame);
    paint(frame);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa_fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve_fbo_);
    // Attached anew each time, because the texture at the front changes from picture to picture.
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, picture.texture, 0);
    // Averages the samples into the texture. A multisample resolve needs source and destination
    // rectangles of the same size.
    glBlitFramebuffer(0, 0, width_px, height_px, 0, 0, width_px, height_px, GL_COLOR_BUFFER_BIT, GL_NEAREST);

    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(prev_draw));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(prev_read));
    glViewport(prev_viewport[0], prev_viewport[1], prev_viewport[2], prev_viewport[3]);
    ++views_drawn_;
    // The record copies the frame, so a later change to the caller's data cannot alter what the
    // picture is compared with.
    DrawnView view{frame, {}, width_px, height_px, view_samples_};
    view.meshes.reserve(view.frame.instances.size());
    for (SceneInstance& inst : view.frame.instances) {
        view.meshes.push_back(inst.mesh ? MeshValidity::of(inst.mesh) : MeshValidity{});
        // Dropping the pointers keeps a held picture from holding meshes in memory, which would
        // also stop prepare() from ever seeing them expire. The weak record pushed just before is
        // enough to recognise the mesh.
        inst.mesh.reset();
        inst.vertex_points.reset();
    }
    picture.view = std::move(view);
    picture.number = views_drawn_;
    return picture.texture;
}

// Blends the texture into whatever framebuffer and viewport the caller has set. Depth testing and
// culling are left off and blending on afterwards, so drawing that follows must set its own state.
void ViewportRenderer::present_view(GLuint texture) const {
    glUseProgram(program(ShaderProgram::Present));
    glBindVertexArray(present_vao_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // the view holds premultiplied colour
    // The bound array has no attributes, so the shader has to work out the three corners by
    // itself.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Takes no lock, so the caller must already hold the one on `resources`. A failure leaves the
// present renderer in place; success replaces it and destroys the old one, which deletes GL
// objects.
std::expected<void, std::string> new_viewport_renderer(CallbackResources& resources, GLenum target_format) {
    auto r = ViewportRenderer::create(target_format);
    if (!r) return std::unexpected(r.error());
    resources.viewport = std::move(*r);
    return {};
}

std::expected<void, std::string> install_viewport_renderer(CallbackResources& resources) {
    // Held exclusively through the whole build, so others who take this lock see the former
    // renderer or the finished new one.
    std::unique_lock lock(resources.lock);
    return new_viewport_renderer(resources, GL_RGBA8);
}

}  // namespace cad
