/*
 * Renders GUI draw data into an image without showing a window. A hidden GLFW window supplies the
 * GL context, and its capture object owns the GUI renderer and the viewport resources made in it.
 * Font textures are uploaded first; each frame is then drawn into multisampled targets, resolved
 * to one sample, copied to a pixel buffer and read back as top-down RGBA rows. Entry points that
 * touch GL switch to the capture's context and put the caller's back afterwards. Targets live for
 * one frame, while the renderer and its textures last as long as the capture.
 */
#include "viewport/offscreen.h"

#include <GLFW/glfw3.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "viewport/gl.h"
#include "viewport/paint_callback.h"
#include "viewport/window_system.h"

namespace cad {

namespace {

std::string glfw_error_text() {
    const char* desc = nullptr;
    // Reading the error also clears it, so a second call for the same failure would report
    // nothing.
    int code = glfwGetError(&desc);
    if (code == GLFW_NO_ERROR) return "no error reported";
    return desc ? std::string(desc) : fmt::format("GLFW error {}", code);
}

// Makes the capture's context current for a scope and restores whichever was current before.
class ContextScope {
public:
    explicit ContextScope(GLFWwindow* w) : previous_(glfwGetCurrentContext()) {
        // Switching is skipped when the context is already current, which keeps nested scopes on
        // one window cheap.
        if (w != previous_) glfwMakeContextCurrent(w);
        window_ = w;
    }
    ~ContextScope() {
        // previous_ may be null when no context was current; passing null then detaches the
        // capture's context from the thread.
        if (window_ != previous_) glfwMakeContextCurrent(previous_);
    }

private:
    GLFWwindow* previous_;
    GLFWwindow* window_;
};

// One text serves both stages. VERTEX_STAGE picks the vertex half, and without it the fragment
// half is compiled, so the varyings of both can be kept in step here.
constexpr std::string_view kGuiSource = R"glsl(
#ifdef VERTEX_STAGE
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 color;
uniform mat4 projection;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = uv;
    v_color = color;
    gl_Position = projection * vec4(position, 0.0, 1.0);
}
#else
uniform sampler2D gui_texture;
in vec2 v_uv;
in vec4 v_color;
out vec4 frag_color;
void main() { frag_color = v_color * texture(gui_texture, v_uv); }
#endif
)glsl";

GLuint compile_gui_stage(GLenum stage) {
    // The #version line has to come before everything else in a shader, so it is put in front here
    // and the shared text carries none.
    std::string text = std::string("#version 330 core\n") + (stage == GL_VERTEX_SHADER ? "#define VERTEX_STAGE\n" : "");
    text += kGuiSource;
    GLuint s = glCreateShader(stage);
    const char* src = text.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    return s;
}

}  // namespace

// Draws the GUI toolkit's draw data: textured, vertex-coloured triangles under clip rectangles,
// with the draw lists' user callbacks run in place.
class GuiRenderer {
public:
    // Needs the capture's context current, as every object below is created in it.
    GuiRenderer() {
        GLuint vs = compile_gui_stage(GL_VERTEX_SHADER), fs = compile_gui_stage(GL_FRAGMENT_SHADER);
        program_ = glCreateProgram();
        glAttachShader(program_, vs);
        glAttachShader(program_, fs);
        glLinkProgram(program_);
        // The shaders are still attached, so this only marks them; GL frees them together with the
        // program.
        glDeleteShader(vs);
        glDeleteShader(fs);
        projection_ = glGetUniformLocation(program_, "projection");
        glUseProgram(program_);
        // glUniform1i writes to the program in use, hence the bind around it. The sampler stays on
        // unit 0, the unit that setup() makes active.
        glUniform1i(glGetUniformLocation(program_, "gui_texture"), 0);
        glUseProgram(0);
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ibo_);
        glGenTextures(1, &white_);
        // A single opaque white texel. The shader multiplies by the texture, so drawing with it
        // leaves the plain vertex colour. All four bytes are equal, so byte order does not matter.
        const std::uint32_t white = 0xFFFFFFFFu;
        upload_texture(white_, 1, 1, reinterpret_cast<const unsigned char*>(&white));
    }
    // Must run with the context of the constructor current; the capture's destructor sees to that.
    ~GuiRenderer() {
        for (auto& [id, tex] : textures_) glDeleteTextures(1, &tex);
        glDeleteTextures(1, &white_);
        glDeleteBuffers(1, &vbo_);
        glDeleteBuffers(1, &ibo_);
        glDeleteVertexArrays(1, &vao_);
        glDeleteProgram(program_);
    }

    static void upload_texture(GLuint tex, int w, int h, const unsigned char* rgba) {
        glBindTexture(GL_TEXTURE_2D, tex);
        // The default minifying filter expects mipmaps, and only level 0 is uploaded. Without this
        // line the texture would be incomplete and would not sample its pixels.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Unpack state belongs to the context and other code may have changed it. These values
        // describe tightly packed rows, which is how the pixels arrive.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        glBindTexture(GL_TEXTURE_2D, 0);
    }

    void set_texture(ImTextureID id, int w, int h, const unsigned char* rgba) {
        // A known id keeps its GL name and gets new contents. The size may differ from before,
        // since glTexImage2D defines the storage afresh.
        auto [it, added] = textures_.try_emplace(id, 0);
        if (added) glGenTextures(1, &it->second);
        upload_texture(it->second, w, h, rgba);
    }

    void free_textures_except(const std::unordered_set<ImTextureID>& keep) {
        // The GL texture is deleted together with its map entry, so no entry is left naming a dead
        // texture. An empty keep set drops them all.
        std::erase_if(textures_, [&](auto& kv) {
            if (keep.contains(kv.first)) return false;
            glDeleteTextures(1, &kv.second);
            return true;
        });
    }

    // Draws into whichever framebuffer the caller has bound. Positions and clip rectangles are in
    // display units; scale turns them into the pixels of fb_w and fb_h.
    void render(const ImDrawData& d, ImVec2 display_size, ImVec2 scale, int fb_w, int fb_h) {
        setup(d.DisplayPos, display_size, fb_w, fb_h);
        const ImVec2 off = d.DisplayPos;
        for (int n = 0; n < d.CmdListsCount; ++n) {
            const ImDrawList* list = d.CmdLists[n];
            glBindBuffer(GL_ARRAY_BUFFER, vbo_);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->VtxBuffer.Size) * sizeof(ImDrawVert),
                         list->VtxBuffer.Data, GL_STREAM_DRAW);
            // The element buffer binding is part of the vertex array's state, so vao_ must be
            // bound at this point; setup() and the rebinding after callbacks ensure it.
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->IdxBuffer.Size) * sizeof(ImDrawIdx),
                         list->IdxBuffer.Data, GL_STREAM_DRAW);
            for (int c = 0; c < list->CmdBuffer.Size; ++c) {
                const ImDrawCmd& cmd = list->CmdBuffer[c];
                if (cmd.UserCallback) {
                    // This value is a marker compared by address, not a function to call. It asks
                    // for the renderer's own state again, typically after a callback that changed
                    // it.
                    if (cmd.UserCallback == ImDrawCallback_ResetRenderState) {
                        setup(d.DisplayPos, display_size, fb_w, fb_h);
                    } else {
                        cmd.UserCallback(list, &cmd);
                    }
                    // A callback may have bound anything: give the list's buffers back.
                    glBindVertexArray(vao_);
                    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
                    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
                    // A callback command carries no triangles to draw.
                    continue;
                }
                // Example: with DisplayPos.x = 100 and scale 2, a clip from 110 to 160 becomes
                // pixels 20 to 120.
                const float x0 = (cmd.ClipRect.x - off.x) * scale.x, y0 = (cmd.ClipRect.y - off.y) * scale.y;
                const float x1 = (cmd.ClipRect.z - off.x) * scale.x, y1 = (cmd.ClipRect.w - off.y) * scale.y;
                // An empty rectangle would show nothing, and a negative width or height would make
                // glScissor raise an error and leave the former scissor in force.
                if (x1 <= x0 || y1 <= y0) continue;
                // GL measures the scissor from the bottom edge, the GUI from the top. In a target
                // 600 pixels high, a clip from y 50 to 200 starts at 600 - 200 = 400 and is 150
                // high.
                glScissor(static_cast<GLint>(x0), static_cast<GLint>(static_cast<float>(fb_h) - y1),
                          static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0));
                // An id that was never uploaded falls back to the white texel, so its triangles
                // still appear in their vertex colours.
                auto tex = textures_.find(cmd.TextureId);
                glBindTexture(GL_TEXTURE_2D, tex == textures_.end() ? white_ : tex->second);
                // The index offset is passed in bytes, the vertex offset in vertices. Adding a
                // base vertex lets 16-bit indices reach past the first 65536 vertices of a list.
                glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                                         sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                                         reinterpret_cast<const void*>(cmd.IdxOffset * sizeof(ImDrawIdx)),
                                         static_cast<GLint>(cmd.VtxOffset));
            }
        }
        glBindVertexArray(0);
        glDisable(GL_SCISSOR_TEST);
    }

private:
    // Sets all the state the GUI draws rely on, because the viewport's callbacks share this
    // context and leave their own behind. It runs before the first list and at each reset marker.
    void setup(ImVec2 pos, ImVec2 size, int fb_w, int fb_h) {
        glEnable(GL_BLEND);
        glBlendEquation(GL_FUNC_ADD);
        // Colour blends by straight alpha, while alpha itself adds up as coverage: a
        // half-transparent triangle over the cleared target leaves alpha 0.5 + 0 * 0.5 = 0.5, not
        // 0.25.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glEnable(GL_SCISSOR_TEST);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glViewport(0, 0, fb_w, fb_h);
        // Maps the display rectangle to clip space with y pointing down. For a size of 800 x 600
        // at (0, 0), x = 800 gives 0.0025 * 800 - 1 = 1, y = 0 gives 1 and y = 600 gives -1.
        const float l = pos.x, r = pos.x + size.x, t = pos.y, b = pos.y + size.y;
        const float proj[16] = {2 / (r - l),       0, 0, 0, 0, 2 / (t - b), 0, 0, 0, 0, -1, 0, (r + l) / (l - r),
                                (t + b) / (b - t), 0, 1};
        glUseProgram(program_);
        glUniformMatrix4fv(projection_, 1, GL_FALSE, proj);
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                              reinterpret_cast<const void*>(offsetof(ImDrawVert, pos)));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                              reinterpret_cast<const void*>(offsetof(ImDrawVert, uv)));
        // Colours are four bytes, normalised so that 255 reaches the shader as 1.0.
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                              reinterpret_cast<const void*>(offsetof(ImDrawVert, col)));
    }

    GLuint program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0, white_ = 0;
    GLint projection_ = -1;
    // GL textures by the GUI's own id, the one draw commands carry; owned here.
    std::unordered_map<ImTextureID, GLuint> textures_;
};

HeadlessCapture::HeadlessCapture() = default;

// The order matters: GL objects go while their context is current, the inner block ends so the
// previous context is back before the window is destroyed, and the window system is released last
// because destroying a window still needs it.
HeadlessCapture::~HeadlessCapture() {
    if (window) {
        {
            ContextScope scope(window);
            resources.viewport.reset();
            gui.reset();
        }
        glfwDestroyWindow(window);
    }
    if (holds_window_system) release_window_system();
}

// Rounds a row up to a multiple of 64 pixels, or 256 bytes at four bytes a pixel. Width 64 gives
// 256, and width 100 gives 163 / 64 = 2 blocks, so 512 bytes for 400 of pixels.
std::uint32_t padded_bytes_per_row(std::uint32_t width) { return (width + 63) / 64 * 256; }

std::expected<void, std::string> check_capture_size(std::uint32_t width, std::uint32_t height,
                                                    std::uint32_t device_limit) {
    if (width == 0 || height == 0)
        return std::unexpected(fmt::format("capture size must be non-zero, got {}x{}", width, height));
    // A side equal to the limit is accepted.
    if (width > device_limit || height > device_limit) {
        return std::unexpected(
            fmt::format("capture size {}x{} exceeds the device limit of {}", width, height, device_limit));
    }
    return {};
}

// Alpha counts as part of a colour, so two pixels that differ only in alpha are two colours.
// Leftover bytes short of a whole pixel are ignored, and an empty image gives 0.
std::uint64_t count_distinct_colors(const CapturedImage& image) {
    std::unordered_set<std::uint32_t> seen;
    for (std::size_t i = 0; i + 4 <= image.pixels.size(); i += 4) {
        // Copied rather than cast, since the byte array promises no alignment for a 32-bit read.
        std::uint32_t v;
        std::memcpy(&v, image.pixels.data() + i, 4);
        seen.insert(v);
    }
    return seen.size();
}

std::expected<std::unique_ptr<HeadlessCapture>, std::string> headless_capture_device() {
    if (!acquire_window_system()) {
        return std::unexpected("headless QA capture: no GPU adapter usable without a surface was found: " +
                               glfw_error_text());
    }
    auto capture = std::make_unique<HeadlessCapture>();
    // Set before anything else can fail, so that each early return below gives the window system
    // back through the destructor.
    capture->holds_window_system = true;
    glfwDefaultWindowHints();
    // The window exists only for its context. Its 16 x 16 size does not limit captures, which draw
    // into framebuffers of their own.
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    capture->window = glfwCreateWindow(16, 16, "cad_headless_qa_capture", nullptr, nullptr);
    // Hints are global to GLFW and persist, so without this reset the next window made elsewhere
    // would be hidden too.
    glfwDefaultWindowHints();
    if (!capture->window) {
        const char* display = std::getenv("DISPLAY");
        return std::unexpected("headless QA capture: could not create an OpenGL 3.3 core device on OpenGL / display " +
                               std::string(display ? display : "(none)") + ": " + glfw_error_text());
    }
    // Declared after capture, so on a failed return the caller's context is restored before the
    // capture is torn down.
    ContextScope scope(capture->window);
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    capture->adapter = std::string("OpenGL / ") + (renderer ? renderer : "unknown");
    GLint tex = 0, rb = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &tex);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &rb);
    // The capture device keeps the default limit of 8192 pixels a side whatever the driver offers, so
    // a capture that works here works on any device; a driver with a lower limit lowers it.
    capture->max_texture_size = std::min({tex, rb, kCaptureDefaultTextureLimit});
    capture->gui = std::make_unique<GuiRenderer>();
    // The format matches the colour renderbuffers that create_capture_targets() allocates.
    auto installed = new_viewport_renderer(capture->resources, GL_RGBA8);
    if (!installed) {
        return std::unexpected("headless QA capture: could not create a device on " + capture->adapter + ": " +
                               installed.error());
    }
    return capture;
}

void apply_capture_textures(HeadlessCapture& capture, ImFontAtlas& atlas) {
    ContextScope scope(capture.window);
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    // The atlas keeps ownership of the pixels, so they are not freed here.
    atlas.GetTexDataAsRGBA32(&pixels, &w, &h);
    if (!pixels) {
        capture.gui->free_textures_except({});
        return;
    }
    // Stored under the atlas's TexID, so draw commands find it only if they carry that same id.
    // Whatever was stored under another id is dropped next.
    capture.gui->set_texture(atlas.TexID, w, h, pixels);
    capture.gui->free_textures_except({atlas.TexID});
}

namespace {

// The per-capture GL objects; released when the capture ends, whatever its outcome.
struct CaptureTargets {
    // Zero means not created, so the destructor can clean up after a setup that stopped halfway.
    GLuint msaa_fbo = 0, resolve_fbo = 0, color = 0, depth = 0, resolve = 0, readback = 0;
    std::uint32_t width = 0, height = 0, padded_bytes_per_row = 0;
    ~CaptureTargets() {
        if (msaa_fbo) glDeleteFramebuffers(1, &msaa_fbo);
        if (resolve_fbo) glDeleteFramebuffers(1, &resolve_fbo);
        if (color) glDeleteRenderbuffers(1, &color);
        if (depth) glDeleteRenderbuffers(1, &depth);
        if (resolve) glDeleteRenderbuffers(1, &resolve);
        if (readback) glDeleteBuffers(1, &readback);
    }
};

std::expected<void, std::string> create_capture_targets(CaptureTargets& t, std::int32_t limit, std::uint32_t width,
                                                        std::uint32_t height) {
    // Checked before any GL object exists, and before the row padding is computed, so the
    // arithmetic below works on bounded sizes.
    if (auto ok = check_capture_size(width, height, static_cast<std::uint32_t>(limit)); !ok) return ok;
    t.width = width;
    t.height = height;
    t.padded_bytes_per_row = padded_bytes_per_row(width);
    const auto w = static_cast<GLsizei>(width), h = static_cast<GLsizei>(height);
    glGenRenderbuffers(1, &t.color);
    glBindRenderbuffer(GL_RENDERBUFFER, t.color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_RGBA8, w, h);
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    // The sample count has to equal that of the colour buffer, or the framebuffer would be
    // incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_DEPTH_COMPONENT32F, w, h);
    glGenRenderbuffers(1, &t.resolve);
    glBindRenderbuffer(GL_RENDERBUFFER, t.resolve);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &t.msaa_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.msaa_fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    // The check applies to the framebuffer bound now, so its result is kept before the next one is
    // bound.
    const GLenum msaa_status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glGenFramebuffers(1, &t.resolve_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.resolve_fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.resolve);
    const GLenum resolve_status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGenBuffers(1, &t.readback);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, t.readback);
    // Room for padded rows, so it must use the same stride as the pack settings in
    // capture_gui_frame() and the copy in read_back_capture().
    glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(t.padded_bytes_per_row) * h, nullptr, GL_STREAM_READ);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    gl::label(GL_RENDERBUFFER, t.color, "cad_qa_capture_msaa");
    gl::label(GL_RENDERBUFFER, t.resolve, "cad_qa_capture_resolve");
    gl::label(GL_RENDERBUFFER, t.depth, "cad_qa_capture_depth");
    gl::label(GL_BUFFER, t.readback, "cad_qa_capture_readback");
    if (msaa_status != GL_FRAMEBUFFER_COMPLETE || resolve_status != GL_FRAMEBUFFER_COMPLETE) {
        return std::unexpected(fmt::format("headless QA capture: the {}x{} targets are incomplete: {}", width, height,
                                           gl::take_error_text()));
    }
    return {};
}

std::expected<CapturedImage, std::string> read_back_capture(const CaptureTargets& t) {
    // Placed after the pixel copy was issued, so once it signals, the buffer holds the finished
    // image.
    GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    if (!fence) return std::unexpected("headless QA capture readback never completed: " + gl::take_error_text());
    for (;;) {
        // The flush bit makes sure the fence itself reaches the GPU; otherwise the wait might
        // never end. Each wait lasts at most a second (10^9 ns), and a timeout just goes round
        // again.
        GLenum r = glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000);
        if (r == GL_ALREADY_SIGNALED || r == GL_CONDITION_SATISFIED) break;
        if (r == GL_WAIT_FAILED) {
            glDeleteSync(fence);
            return std::unexpected("poll headless QA capture readback: " + gl::take_error_text());
        }
    }
    glDeleteSync(fence);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, t.readback);
    const std::size_t total = std::size_t{t.padded_bytes_per_row} * t.height;
    const auto* mapped = static_cast<const std::uint8_t*>(
        glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, static_cast<GLsizeiptr>(total), GL_MAP_READ_BIT));
    if (!mapped) {
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        return std::unexpected("map headless QA capture readback: " + gl::take_error_text());
    }
    CapturedImage image;
    image.width = t.width;
    image.height = t.height;
    const std::size_t row = std::size_t{t.width} * 4;
    image.pixels.resize(row * t.height);
    // GL counts rows from the bottom; the image runs from the top.
    for (std::uint32_t r = 0; r < t.height; ++r) {
        // Flips the rows and drops their padding. With three rows, output row 0 comes from mapped
        // row 2; at width 100, 400 of each 512 bytes are copied.
        std::memcpy(image.pixels.data() + row * r, mapped + std::size_t{t.height - 1 - r} * t.padded_bytes_per_row,
                    row);
    }
    glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    return image;
}

}  // namespace

std::expected<CapturedImage, std::string> capture_gui_frame(HeadlessCapture& capture, const ImDrawData& shapes,
                                                            std::array<std::uint32_t, 2> size, float pixels_per_point) {
    ContextScope scope(capture.window);
    // Declared after the context scope, so the targets are deleted while their context is still
    // current.
    CaptureTargets t;
    if (auto ok = create_capture_targets(t, capture.max_texture_size, size[0], size[1]); !ok) {
        return std::unexpected(ok.error());
    }
    const auto w = static_cast<GLsizei>(t.width), h = static_cast<GLsizei>(t.height);
    glBindFramebuffer(GL_FRAMEBUFFER, t.msaa_fbo);
    glViewport(0, 0, w, h);
    // glClear obeys the scissor test and the write masks, so anything left by an earlier frame
    // would keep part of the targets from being cleared.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Zero, negative and NaN all fail the comparison and fall back to one pixel per point, which
    // keeps the division below finite.
    const float ppp = pixels_per_point > 0 ? pixels_per_point : 1.0f;
    const ImVec2 display{static_cast<float>(t.width) / ppp, static_cast<float>(t.height) / ppp};
    {
        GuiPaintTarget target{&capture.resources, shapes.DisplayPos, {ppp, ppp}, static_cast<int>(t.height)};
        // Lives just as long as the render call, during which the draw lists' callbacks run.
        ScopedGuiPaint paint(target);
        capture.gui->render(shapes, display, {ppp, ppp}, static_cast<int>(t.width), static_cast<int>(t.height));
    }

    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.msaa_fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.resolve_fbo);
    // Averages the samples into the single-sampled target, as glReadPixels cannot read a
    // multisampled framebuffer. A resolve needs both rectangles to be the same size.
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.resolve_fbo);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, t.readback);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // The row length is counted in pixels: at width 100 the 512-byte stride becomes 128.
    glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(t.padded_bytes_per_row / 4));
    // With a pack buffer bound, the null pointer is an offset of 0 into it, so the copy can
    // proceed on the GPU and the wait is left to read_back_capture().
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return read_back_capture(t);
}

}  // namespace cad
