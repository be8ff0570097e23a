/*
 * Assembles the viewport's GL programs from one GLSL text, whose preprocessor guards leave in only
 * what a given program and stage need. A requested program kind becomes a define, each stage is
 * compiled from that define plus the shared text, and the linked program then gets the block
 * binding points and texture units that shader.h names. The uniform blocks are written out twice,
 * here in GLSL and as C++ records in shader.h, so a change to member order, array length or a
 * highlight colour must be made in both places. All of it needs a current GL context on the
 * calling thread. A failed step hands back the driver's log as text and releases the GL objects
 * made up to then.
 */
#include "viewport/shader.h"

#include <algorithm>
#include <vector>

namespace cad {

namespace {

// Clip space here follows a 0..1 depth range (the projection matrices are built for it); GL's
// default clip volume is -1..1, so every vertex stage remaps z on the way out.
constexpr std::string_view kSource = R"glsl(
layout(std140) uniform Camera {
    mat4 view_proj;
    vec3 camera_target;
    float _pad0;
    vec3 light_dir;
    float face_floor;
    vec3 background;
    float _pad2;
    vec2 viewport_size;
    float edge_half_width_px;
    float _pad3;
    vec4 grid_color;
};

const vec3 SELECTED = vec3(0.941176, 0.549020, 0.117647);
const vec3 HOVER = vec3(0.968627, 0.709804, 0.415686);
const vec3 CAP = vec3(0.92, 0.40, 0.16);
const vec3 WORLD_UP = vec3(0.0, 0.0, 1.0);
const float SKY_LIFT = 0.04;
const float EDGE_MITER_ALONG_MIN = 0.125;
const float EDGE_AA_PAD = 0.5;
const float EDGE_EMPHASIS_SCALE = 1.75;
const float EDGE_EMPHASIS_EXTRA_PX = 0.5;
const float EDGE_CAP_FAR = 1.0e6;
const vec3 EDGE_DARK = vec3(0.08, 0.10, 0.14);
const vec3 EDGE_LIGHT = vec3(0.94, 0.96, 1.0);

vec4 to_gl_clip(vec4 c) { return vec4(c.xy, 2.0 * c.z - c.w, c.w); }

#if defined(FACE_PROGRAM) || defined(EDGE_PROGRAM)
layout(std140) uniform Highlight {
    vec4 material;
    uint selected_count;
    uint hover_id;
    uint ghost;
    uint cap_count;
    uvec4 selected_ids[16];
    uvec4 cap_ids[32];
};

bool is_selected(uint id) {
    for (uint i = 0u; i < min(selected_count, 16u); ++i) {
        if (selected_ids[i].x == id) return true;
    }
    return false;
}

bool is_cap(uint id) {
    for (uint i = 0u; i < min(cap_count, 32u); ++i) {
        if (cap_ids[i].x == id) return true;
    }
    return false;
}

float ghost_alpha() { return ghost != 0u ? 0.35 : 1.0; }
#endif

#if defined(VERTEX_STAGE) && (defined(FACE_PROGRAM) || defined(EDGE_PROGRAM))
layout(std140) uniform Model {
    mat4 model;
};
#endif

// ---------------------------------------------------------------- faces
#if defined(FACE_PROGRAM) && defined(VERTEX_STAGE)
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in uint face_id;
// The normal, and in w what paints the face: 0 the lit material, 1 the lit cap colour, 2 the
// hover and 3 the selection colour, both unlit. Decided once per vertex: every corner of a
// triangle belongs to its one face, and a fragment-stage search of the selection would run for
// every pixel of every triangle. A code equal at every corner comes through the interpolation
// within rounding, and riding in the normal's spare component it costs the rasteriser no input of
// its own.
out vec4 v_shade;
void main() {
    vec3 world = (model * vec4(position, 1.0)).xyz;
    gl_Position = to_gl_clip(view_proj * vec4(world - camera_target, 1.0));
    float paint = 0.0;
    if (face_id == hover_id) {
        paint = 2.0;
    } else if (is_selected(face_id)) {
        paint = 3.0;
    } else if (is_cap(face_id)) {
        paint = 1.0;
    }
    v_shade = vec4((model * vec4(normal, 0.0)).xyz, paint);
}
#endif

#if defined(FACE_PROGRAM) && defined(FRAGMENT_STAGE)
in vec4 v_shade;
out vec4 frag_color;
void main() {
    float alpha = ghost_alpha();
    if (v_shade.w > 1.5) {
        frag_color = vec4(v_shade.w > 2.5 ? SELECTED : HOVER, alpha);
        return;
    }
    vec3 base = v_shade.w > 0.5 ? CAP : material.rgb;
    vec3 n = normalize(v_shade.xyz);
    float key = max(dot(n, light_dir), 0.0);
    vec3 lit = base * (face_floor + (1.0 - face_floor) * key) + vec3(SKY_LIFT * dot(n, WORLD_UP));
    frag_color = vec4(clamp(lit, 0.0, 1.0), alpha);
}
#endif

// ---------------------------------------------------------------- edges
// Every segment is a screen-space quad of six vertices, from a polyline point with its previous
// and next points (equal to it at an open end): mitred where the polyline goes on, capped where
// it ends. Model edges arrive as vertex records; the silhouette pass makes its quads itself.
#if defined(EDGE_PROGRAM) && defined(VERTEX_STAGE)
noperspective out float v_dist;
noperspective out vec2 v_cap;
flat out float v_half_width;
// The stroke's colour, decided per vertex: the edge is one id from end to end, and a
// fragment-stage search of the selection would run for every pixel of every quad.
flat out vec3 v_color;

float luma(vec3 c) { return dot(c, vec3(0.2126, 0.7152, 0.0722)); }

vec3 edge_base_color() {
    float body = luma(material.rgb);
    float bg = luma(background);
    float dark = luma(EDGE_DARK);
    float light = luma(EDGE_LIGHT);
    float dark_contrast = min(abs(dark - body), abs(dark - bg));
    float light_contrast = min(abs(light - body), abs(light - bg));
    return light_contrast > dark_contrast ? EDGE_LIGHT : EDGE_DARK;
}

vec4 edge_clip(vec3 p) { return view_proj * vec4((model * vec4(p, 1.0)).xyz - camera_target, 1.0); }

vec2 edge_px(vec4 clip) {
    float w = abs(clip.w) < 1e-6 ? 1e-6 : clip.w;
    return clip.xy / w * viewport_size * 0.5;
}

// The half width of the stroke, and its colour in v_color.
float edge_stroke_half(uint id) {
    if (id == hover_id) {
        v_color = HOVER;
    } else if (is_selected(id)) {
        v_color = SELECTED;
    } else {
        v_color = edge_base_color();
        return edge_half_width_px;
    }
    return edge_half_width_px * EDGE_EMPHASIS_SCALE + EDGE_EMPHASIS_EXTRA_PX;
}

// Emits the quad corner at `position` on `side` of the centre line (-1 or 1), at the segment's
// start or end; `turn` -1 offsets it to the other side of the prev-to-next direction instead.
void edge_corner(vec3 position, vec3 prev, vec3 next, float side, float turn, bool at_start, uint edge_id) {
    vec4 clip_pos = edge_clip(position);
    vec2 px_pos = edge_px(clip_pos);
    vec2 px_prev = edge_px(edge_clip(prev));
    vec2 px_next = edge_px(edge_clip(next));
    vec2 raw_in = px_pos - px_prev;
    vec2 raw_out = px_next - px_pos;
    float len_in = length(raw_in);
    float len_out = length(raw_out);
    bool open_start = len_in <= 1e-6;
    bool open_end = len_out <= 1e-6;
    vec2 dir_in = vec2(1.0, 0.0);
    vec2 dir_out = vec2(1.0, 0.0);
    if (!open_start) dir_in = raw_in / len_in;
    if (!open_end) dir_out = raw_out / len_out;
    if (open_start) dir_in = dir_out;
    if (open_end) dir_out = dir_in;
    vec2 n_in = vec2(-dir_in.y, dir_in.x);
    vec2 n_out = vec2(-dir_out.y, dir_out.x);

    vec2 own_normal = at_start ? n_out : n_in;
    vec2 own_dir = at_start ? dir_out : dir_in;
    float own_len = at_start ? len_out : len_in;

    float stroke_half = edge_stroke_half(edge_id);
    float half_w = stroke_half + EDGE_AA_PAD;

    vec2 bisector = n_in + n_out;
    float along = dot(bisector, n_out);
    vec2 offset_dir = along > EDGE_MITER_ALONG_MIN ? bisector / along : own_normal;

    vec2 offset = offset_dir * (side * turn) * half_w;
    vec2 cap = vec2(EDGE_CAP_FAR, EDGE_CAP_FAR);
    if (at_start) {
        cap.y = own_len;
        if (open_start) {
            offset -= own_dir * half_w;
            cap.x = -half_w;
        }
    } else {
        cap.x = own_len;
        if (open_end) {
            offset += own_dir * half_w;
            cap.y = -half_w;
        }
    }
    vec4 out_clip = vec4(clip_pos.xy + (offset / (viewport_size * 0.5)) * clip_pos.w, clip_pos.z, clip_pos.w);
    gl_Position = to_gl_clip(out_clip);
    v_dist = side * half_w;
    v_cap = cap;
    v_half_width = stroke_half;
}
#endif

#if defined(EDGE_PROGRAM) && defined(VERTEX_STAGE) && !defined(SILHOUETTE_PASS)
layout(location = 0) in vec3 position;
layout(location = 1) in uint edge_id;
layout(location = 2) in vec3 prev;
layout(location = 3) in float side;
layout(location = 4) in vec3 next;
layout(location = 5) in float corner;
// A coarser level of detail cuts across the curve it stands for by up to edge_pull (mesh units),
// and over a convex face that chord would sink beneath the faces meshed from every point. So each
// of its points comes that far towards the eye along its line of sight, which keeps its pixel.
// edge_eye: the eye point (w 0) or the forward direction (w 1, orthographic), in mesh space.
uniform vec4 edge_eye;
uniform float edge_pull;
void main() {
    vec3 p = position;
    if (edge_pull > 0.0) {
        vec3 toward = edge_eye.w > 0.5 ? -edge_eye.xyz : edge_eye.xyz - position;
        float len = length(toward);
        if (len > 0.0) p += toward * (edge_pull / len);
    }
    edge_corner(p, prev, next, side, 1.0, corner < 0.5, edge_id);
}
#endif

// ---------------------------------------------------------------- silhouettes
// One quad per candidate edge (vertex 6 c + k belongs to candidate c), collapsed outside the view
// unless one of the edge's two triangles faces the eye and the other faces away. At each end the
// silhouette edges that meet there pair up in list order (first with second, third with fourth),
// and a paired end is mitred with its partner; an unpaired end is capped. Both edges of a pair
// work the joint out from the same three points in the same order, so their quads meet exactly.
#if defined(EDGE_PROGRAM) && defined(VERTEX_STAGE) && defined(SILHOUETTE_PASS)
const uint SILHOUETTE_EDGE_ID = 0xFFFFFFFEu;
const int QUAD_AT_END[6] = int[6](0, 0, 1, 1, 0, 1);
const float QUAD_SIDE[6] = float[6](-1.0, 1.0, -1.0, -1.0, 1.0, 1.0);

uniform samplerBuffer silhouette_points;       // positions, a zero point, triangle normals
uniform usamplerBuffer silhouette_candidates;  // end point rows (lower first), normal rows
uniform usamplerBuffer silhouette_adjacency;   // each point's list of touching candidates
// xyz: the eye point (perspective) or forward direction (orthographic) in mesh space; w: 1 when
// orthographic.
uniform vec4 silhouette_view;

vec3 silhouette_point(uint row) { return texelFetch(silhouette_points, int(row)).xyz; }

bool is_silhouette(uvec4 c) {
    vec3 pa = silhouette_point(c.x);
    vec3 pb = silhouette_point(c.y);
    vec3 d = silhouette_view.w > 0.5 ? silhouette_view.xyz : (pa + pb) / 2.0 - silhouette_view.xyz;
    return dot(silhouette_point(c.z), d) * dot(silhouette_point(c.w), d) < 0.0;
}

void main() {
    int id = gl_VertexID / 6;
    int k = gl_VertexID - 6 * id;
    uvec4 c = texelFetch(silhouette_candidates, id);
    if (!is_silhouette(c)) {
        gl_Position = vec4(2.0, 2.0, 2.0, 1.0);  // outside the clip volume: the quad is dropped
        v_dist = 0.0;
        v_cap = vec2(0.0);
        v_half_width = 0.0;
        v_color = vec3(0.0);
        return;
    }
    bool at_a = QUAD_AT_END[k] == 0;
    uint here = at_a ? c.x : c.y;
    vec3 own = silhouette_point(here);
    vec3 far_end = silhouette_point(at_a ? c.y : c.x);

    // This edge's rank among the silhouette edges at this end, and its partner there.
    int list_end = int(texelFetch(silhouette_adjacency, int(here) + 1).x);
    int rank = 0;
    int before = -1, after = -1;
    uint before_far = 0u, after_far = 0u;
    bool seen = false;
    for (int r = int(texelFetch(silhouette_adjacency, int(here)).x); r < list_end; ++r) {
        int e = int(texelFetch(silhouette_adjacency, r).x);
        if (e == id) {
            seen = true;
            if ((rank & 1) == 1) break;  // the partner came before
            continue;
        }
        uvec4 o = texelFetch(silhouette_candidates, e);
        if (!is_silhouette(o)) continue;
        uint o_far = o.x == here ? o.y : o.x;
        if (seen) {
            after = e;
            after_far = o_far;
            break;
        }
        rank += 1;
        before = e;
        before_far = o_far;
    }
    bool odd = (rank & 1) == 1;
    int partner = odd ? before : after;
    uint partner_far = odd ? before_far : after_far;

    float side = QUAD_SIDE[k];
    if (partner < 0) {
        // Capped: the segment runs from its lower to its higher end.
        edge_corner(own, at_a ? own : far_end, at_a ? far_end : own, side, 1.0, at_a, SILHOUETTE_EDGE_ID);
    } else {
        // The joint runs from the lower-numbered edge into the higher one. Where that goes against
        // this segment's own direction, its sides and cap ends swap.
        vec3 other = silhouette_point(partner_far);
        bool incoming = id < partner;
        bool along_own = incoming != at_a;
        float turn = along_own ? 1.0 : -1.0;
        if (incoming) {
            edge_corner(own, far_end, other, side, turn, false, SILHOUETTE_EDGE_ID);
        } else {
            edge_corner(own, other, far_end, side, turn, true, SILHOUETTE_EDGE_ID);
        }
        if (!along_own) v_cap = v_cap.yx;
    }
}
#endif

#if defined(EDGE_PROGRAM) && defined(FRAGMENT_STAGE)
noperspective in float v_dist;
noperspective in vec2 v_cap;
flat in float v_half_width;
flat in vec3 v_color;
out vec4 frag_color;
// 1 under the opaque edge pipeline. The view is composited into the GUI by its alpha, where an
// opaque window would ignore the alpha an opaque draw writes; so such draws write full alpha.
uniform float opaque_pipeline;

void main() {
    float over = max(max(-v_cap.x, 0.0), max(-v_cap.y, 0.0));
    float d = length(vec2(v_dist, over));
    float aa = clamp(v_half_width + 0.5 - d, 0.0, 1.0);
    frag_color = vec4(v_color, opaque_pipeline > 0.5 ? 1.0 : aa * ghost_alpha());
}
#endif

// ---------------------------------------------------------------- lines
#if defined(LINE_PROGRAM) && defined(VERTEX_STAGE)
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 color;
layout(location = 2) in float grid;
out vec3 v_color;
flat out float v_grid;
void main() {
    gl_Position = to_gl_clip(view_proj * vec4(position - camera_target, 1.0));
    v_color = color;
    v_grid = grid;
}
#endif

#if defined(LINE_PROGRAM) && defined(FRAGMENT_STAGE)
in vec3 v_color;
flat in float v_grid;
out vec4 frag_color;
void main() {
    frag_color = v_grid > 0.5 ? grid_color : vec4(v_color, 1.0);
}
#endif

// ---------------------------------------------------------------- planes
#if defined(PLANE_PROGRAM) && defined(VERTEX_STAGE)
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 color;
out vec4 v_color;
void main() {
    gl_Position = to_gl_clip(view_proj * vec4(position - camera_target, 1.0));
    v_color = color;
}
#endif

#if defined(PLANE_PROGRAM) && defined(FRAGMENT_STAGE)
in vec4 v_color;
out vec4 frag_color;
void main() {
    frag_color = v_color;
}
#endif

// ---------------------------------------------------------------- present
// Puts the resolved view (premultiplied colour) into the GUI's framebuffer.
#if defined(PRESENT_PROGRAM) && defined(VERTEX_STAGE)
out vec2 v_uv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_uv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
#endif

#if defined(PRESENT_PROGRAM) && defined(FRAGMENT_STAGE)
uniform sampler2D view_texture;
in vec2 v_uv;
out vec4 frag_color;
void main() {
    frag_color = texture(view_texture, v_uv);
}
#endif
)glsl";

// Compiles one stage of one program from the shared text and returns a shader object that the
// caller must delete. `program_define` goes into the source and steers the guards, while
// `stage_name` is used only in the error message. On failure there is nothing for the caller to
// release.
std::expected<GLuint, std::string> compile(GLenum stage, std::string_view program_define, std::string_view stage_name) {
    std::string text = "#version 330 core\n#define ";
    text += program_define;
    text += "\n#define ";
    // Exactly one of the two stage names gets defined. Anything but GL_VERTEX_SHADER counts as the
    // fragment stage, so a further kind of stage would need its own name here and its own guards
    // in the text.
    text += stage == GL_VERTEX_SHADER ? "VERTEX_STAGE" : "FRAGMENT_STAGE";
    text += "\n";
    text += kSource;
    GLuint shader = glCreateShader(stage);
    // The null length array below tells GL to read up to the terminating null, which c_str()
    // provides. GL copies the source during the call, so `text` need not outlive this function.
    const char* src = text.c_str();
    glShaderSource(shader, 1, &src, nullptr);
    glCompileShader(shader);
    // Starts at 0 so that a status query that writes nothing is taken as a failed compile.
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // The reported length includes the terminating null and is 0 when the driver has no log.
        // The buffer gets at least one character, while the call is still given the true `len`, so
        // it never writes past the end.
        GLint len = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &len);
        std::string log(static_cast<std::size_t>(std::max(len, 1)), '\0');
        glGetShaderInfoLog(shader, len, nullptr, log.data());
        // The log belongs to the shader object, so it has to be read before this delete.
        glDeleteShader(shader);
        return std::unexpected("viewport_shader: " + std::string(stage_name) + " did not compile: " + log);
    }
    return shader;
}

}  // namespace

// Works in a fixed order: both stages, the link, then the block and sampler set-up, which needs a
// linked program because block indices and uniform locations exist only after linking. The caller
// owns the returned program and deletes it. Other plain uniforms, such as edge_pull,
// opaque_pipeline and silhouette_view, are not set here and hold GL's initial zero until the
// drawing code sets them; an edge_pull of 0 leaves the edge points where they are.
std::expected<GLuint, std::string> build_shader_program(ShaderProgram which) {
    // Both views point at string literals, so they stay valid throughout. `define` must match a
    // guard in kSource exactly, whereas `name` only shows up in error texts and can be changed
    // freely.
    std::string_view define, name;
    // A new enumerator needs a case here as well as guarded vertex and fragment parts in kSource,
    // since the define chosen here is all that tells the programs apart.
    switch (which) {
        // Face and the two edge kinds share the Highlight block and its id tests. The hovered id
        // is tested before the selected ones, so an element that is both takes the hover colour.
        case ShaderProgram::Face: define = "FACE_PROGRAM", name = "faces"; break;
        case ShaderProgram::Edge: define = "EDGE_PROGRAM", name = "edges"; break;
        // The line break inside the string makes two directives out of one define: the source
        // reads "#define EDGE_PROGRAM" and then "#define SILHOUETTE_PASS". The first brings in
        // edge_corner and the edge fragment stage, so silhouettes are stroked like model edges.
        // The second swaps the vertex main that reads vertex records for the one that fetches from
        // buffers; the two guards exclude each other, so one main is left.
        case ShaderProgram::Silhouette: define = "EDGE_PROGRAM\n#define SILHOUETTE_PASS", name = "silhouettes"; break;
        // Serves grid lines and coloured lines alike: a `grid` value above 0.5 takes grid_color
        // from the Camera block, and other vertices use their own colour with alpha 1.
        case ShaderProgram::Line: define = "LINE_PROGRAM", name = "lines"; break;
        // Takes no vertex attributes. The vertex stage derives its corners from gl_VertexID: 0, 1
        // and 2 give (-1, -1), (3, -1) and (-1, 3) in clip space, a single triangle that covers
        // the whole viewport, so the draw call must ask for three vertices.
        case ShaderProgram::Present: define = "PRESENT_PROGRAM", name = "present"; break;
        // Kept apart from Line because its colour attribute has four components and the alpha
        // passes through to the output.
        case ShaderProgram::Plane: define = "PLANE_PROGRAM", name = "planes"; break;
    }
    // If this stage fails there is nothing to clean up yet, as compile has already deleted its own
    // shader.
    auto vs = compile(GL_VERTEX_SHADER, define, std::string(name) + " vertex stage");
    if (!vs) return std::unexpected(vs.error());
    auto fs = compile(GL_FRAGMENT_SHADER, define, std::string(name) + " fragment stage");
    if (!fs) {
        // The vertex shader is not attached to a program at this point, so returning without this
        // delete would leak it.
        glDeleteShader(*vs);
        return std::unexpected(fs.error());
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, *vs);
    glAttachShader(program, *fs);
    glLinkProgram(program);
    // Deleting an attached shader only marks it; GL frees it once the program it is attached to
    // goes. Doing this straight after the link, ahead of the status check, covers success and
    // failure alike, and from here on deleting the program releases all three objects.
    glDeleteShader(*vs);
    glDeleteShader(*fs);
    // Stages that compile one by one can still fail together, for instance when a fragment input
    // has no vertex output of the same name and type, so the link has a check and a log of its
    // own.
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &len);
        std::string log(static_cast<std::size_t>(std::max(len, 1)), '\0');
        glGetProgramInfoLog(program, len, nullptr, log.data());
        // Takes the two marked shaders with it. As with a shader, the log must have been copied
        // out first.
        glDeleteProgram(program);
        return std::unexpected("viewport_shader: " + std::string(name) + " program did not link: " + log);
    }
    // GLSL 3.30 has no binding qualifier for uniform blocks, so the binding point is assigned from
    // this side, once per linked program. A block that the program does not declare yields
    // GL_INVALID_INDEX, and passing that on would raise a GL error. Line, Plane and Present, for
    // example, declare neither Highlight nor Model, so those two calls do nothing for them.
    auto bind_block = [&](const char* block, GLuint binding) {
        GLuint index = glGetUniformBlockIndex(program, block);
        if (index != GL_INVALID_INDEX) glUniformBlockBinding(program, index, binding);
    };
    // The name must be the block's name in kSource. CameraUniform mirrors the std140 layout: 64
    // bytes of matrix, then five 16-byte rows, 144 in all. The pad members fill each row to 16
    // bytes; without pad0, light_dir would sit 4 bytes too early on the C++ side.
    bind_block("Camera", kCameraBinding);
    // The array lengths 16 and 32 are plain literals in the GLSL and have to equal kMaxSelectedIds
    // and kMaxCapIds. std140 gives each array element 16 bytes, hence one id per uvec4, read from
    // x: 16 for the material, 16 for the four counters and flags, 16 * 16 and 32 * 16 for the ids
    // make the 800 bytes of HighlightUniform.
    bind_block("Highlight", kHighlightBinding);
    // Declared in the vertex stages of the face, edge and silhouette programs only; line and plane
    // vertices are used as world positions without a model matrix.
    bind_block("Model", kModelBinding);
    // Only these two programs have samplers. The silhouette pass needs its units set before it
    // draws: samplers start out on unit 0, and GL refuses a draw in which samplers of different
    // types, here samplerBuffer and usamplerBuffer, share a unit.
    if (which == ShaderProgram::Present || which == ShaderProgram::Silhouette) {
        // glUniform1i writes to the program in use, so this one has to be made current first.
        glUseProgram(program);
        // One list serves both programs. A name the program lacks gives location -1, which
        // glUniform1i silently ignores: Present takes only this first line, and Silhouette only
        // the three after it.
        glUniform1i(glGetUniformLocation(program, "view_texture"), kViewTextureUnit);
        glUniform1i(glGetUniformLocation(program, "silhouette_points"), kSilhouettePointsUnit);
        glUniform1i(glGetUniformLocation(program, "silhouette_candidates"), kSilhouetteCandidatesUnit);
        glUniform1i(glGetUniformLocation(program, "silhouette_adjacency"), kSilhouetteAdjacencyUnit);
        // Leaves no program in use rather than bringing back the earlier one, so a caller that
        // builds one of these two programs in the middle of drawing must select its own program
        // again. Building the other kinds does not touch that state.
        glUseProgram(0);
    }
    return program;
}

}  // namespace cad
