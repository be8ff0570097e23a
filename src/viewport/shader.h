#pragma once
// The viewport's GLSL module: one source text holding the face, edge, silhouette and line
// programs, each compiled with its own stage defines; and the std140 uniform records it reads.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "viewport/gl.h"

namespace cad {

// Uniform block binding points.
inline constexpr GLuint kCameraBinding = 0;
inline constexpr GLuint kHighlightBinding = 1;
inline constexpr GLuint kModelBinding = 2;

// Texture units: the resolved view for the present program; the silhouette pass's three buffers.
inline constexpr GLint kViewTextureUnit = 0;
inline constexpr GLint kSilhouettePointsUnit = 1;
inline constexpr GLint kSilhouetteCandidatesUnit = 2;
inline constexpr GLint kSilhouetteAdjacencyUnit = 3;

inline constexpr std::uint32_t kMaxSelectedIds = 16;
inline constexpr std::uint32_t kMaxCapIds = 32;

// Shared with the user interface's flat highlights: SELECTED_FACE_COLOR and HOVER_FACE_COLOR
// there must stay equal to these.
inline constexpr float kSelectedColor[3] = {0.941176f, 0.549020f, 0.117647f};
inline constexpr float kHoverColor[3] = {0.968627f, 0.709804f, 0.415686f};

struct CameraUniform {
    float view_proj[16];
    float camera_target[3];
    float pad0;
    float light_dir[3];
    float face_floor;
    float background[3];
    float pad2;
    float viewport_size[2];
    float edge_half_width_px;
    float pad3;
    float grid_color[4];
};
static_assert(sizeof(CameraUniform) == 144);

struct HighlightUniform {
    float material[4];
    std::uint32_t selected_count;
    std::uint32_t hover_id;
    std::uint32_t ghost;
    std::uint32_t cap_count;
    std::uint32_t selected_ids[kMaxSelectedIds][4];
    std::uint32_t cap_ids[kMaxCapIds][4];
};
static_assert(sizeof(HighlightUniform) == 800);

struct ModelUniform {
    float model[16];
};
static_assert(sizeof(ModelUniform) == 64);

// Silhouette is the edge program fed by the silhouette pass instead of vertex records.
enum class ShaderProgram : std::uint8_t { Face, Edge, Line, Present, Silhouette, Plane };

// Compiles and links one program of the module, with its uniform blocks bound to the fixed
// binding points; the error text names the stage and carries the driver's log.
std::expected<GLuint, std::string> build_shader_program(ShaderProgram which);

}  // namespace cad
