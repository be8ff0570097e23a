#pragma once
// Images by URI: a store of raw bytes, image loaders that decode them, and textures made from
// the decoded images. A texture is pending while its bytes or its decoding are not ready, loaded
// once uploaded, or failed with the loader's message (kept until the URI is forgotten).
#include "ui/kit/frame_input.h"

#include <imgui.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace cad::ui {

using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;

struct SizeHint {
    std::uint32_t width = 0;  // pixels; 0 = original size
    std::uint32_t height = 0;
    bool keep_aspect = true;
    bool operator==(const SizeHint&) const = default;
};

struct TextureOptions {
    bool linear_magnification = true;
    bool linear_minification = true;
    bool clamp_to_edge = true;
    bool mipmaps = false;
    auto operator<=>(const TextureOptions&) const = default;
};

struct NotSupported {};
struct Pending {};
struct LoadError {
    std::string message;
};

struct BytesReady {
    Bytes bytes;
};
using BytesPoll = std::variant<NotSupported, Pending, BytesReady, LoadError>;

struct ImageReady {
    std::shared_ptr<const ColorImage> image;  // premultiplied RGBA
};
using ImagePoll = std::variant<NotSupported, Pending, ImageReady, LoadError>;

struct TextureReady {
    ImTextureID id = nullptr;
    int width = 0;
    int height = 0;
};
using TexturePoll = std::variant<Pending, TextureReady, LoadError>;

class ImageStore;

// Decodes the bytes of some URIs into images.
class ImageLoader {
public:
    virtual ~ImageLoader() = default;
    [[nodiscard]] virtual std::string_view id() const = 0;
    virtual ImagePoll load(ImageStore& store, std::string_view uri, SizeHint hint) = 0;
    virtual void forget(std::string_view uri) = 0;
    virtual void forget_all() = 0;
    virtual void end_pass(std::uint64_t frame) = 0;
    [[nodiscard]] virtual std::size_t byte_size() const = 0;
    [[nodiscard]] virtual bool has_pending() const = 0;
};

// Makes textures for the renderer (OpenGL in the window, counters in headless tests).
class TextureBackend {
public:
    virtual ~TextureBackend() = default;
    virtual ImTextureID create(const ColorImage& premultiplied, const TextureOptions& options) = 0;
    virtual void destroy(ImTextureID id) = 0;
};

class HeadlessTextureBackend final : public TextureBackend {
public:
    ImTextureID create(const ColorImage& image, const TextureOptions& options) override;
    void destroy(ImTextureID id) override;
    [[nodiscard]] int live() const { return live_; }
    [[nodiscard]] int created() const { return created_; }

private:
    std::intptr_t next_ = 0x1000;
    int live_ = 0;
    int created_ = 0;
};

class ImageStore {
public:
    ImageStore();
    ~ImageStore();
    ImageStore(const ImageStore&) = delete;
    ImageStore& operator=(const ImageStore&) = delete;

    // Raw bytes under a URI; a URI already held is left unchanged.
    void include_bytes(std::string uri, Bytes bytes);
    [[nodiscard]] bool has_bytes(std::string_view uri) const;
    [[nodiscard]] BytesPoll bytes(std::string_view uri) const;

    void add_loader(std::shared_ptr<ImageLoader> loader);
    [[nodiscard]] bool has_loader(std::string_view id) const;
    [[nodiscard]] const std::vector<std::shared_ptr<ImageLoader>>& loaders() const { return loaders_; }

    // Asks the loaders in the order they were added; the first that supports the URI answers.
    ImagePoll load_image(std::string_view uri, SizeHint hint = {});
    // The texture of a URI, uploaded on the first ready load.
    TexturePoll texture(std::string_view uri, const TextureOptions& options = {}, SizeHint hint = {});

    void forget_all();
    void end_pass(std::uint64_t frame);

    void set_texture_backend(TextureBackend* backend);  // not owned; nullptr: headless counters
    [[nodiscard]] TextureBackend& texture_backend();

private:
    std::map<std::string, Bytes, std::less<>> bytes_;
    std::vector<std::shared_ptr<ImageLoader>> loaders_;
    struct Tex {
        TextureReady ready;
    };
    std::map<std::pair<std::string, TextureOptions>, Tex, std::less<>> textures_;
    HeadlessTextureBackend headless_;
    TextureBackend* backend_ = nullptr;
};

// Straight-alpha RGBA to premultiplied, in place.
void premultiply(ColorImage& image);

}  // namespace cad::ui
