/*
 * Turns a URI into a renderer texture: a request looks among the uploaded textures first, then
 * asks the loaders in order for a decoded image and uploads it through the current backend.
 * Loaders are handed the store itself, so they can read the raw bytes it holds. The store owns its
 * textures until forget_all or the destructor destroys them.
 */
#include "ui/kit/image_store.h"

namespace cad::ui {

// Ids count up from 0x1000 and are not reused, so they stay distinct and differ from the null
// default.
ImTextureID HeadlessTextureBackend::create(const ColorImage&, const TextureOptions&) {
    ++live_;
    ++created_;
    return reinterpret_cast<ImTextureID>(next_++);
}

void HeadlessTextureBackend::destroy(ImTextureID) { --live_; }

ImageStore::ImageStore() = default;

ImageStore::~ImageStore() {
    for (auto& [key, tex] : textures_) texture_backend().destroy(tex.ready.id);
}

void ImageStore::include_bytes(std::string uri, Bytes bytes) { bytes_.try_emplace(std::move(uri), std::move(bytes)); }

bool ImageStore::has_bytes(std::string_view uri) const { return bytes_.find(uri) != bytes_.end(); }

BytesPoll ImageStore::bytes(std::string_view uri) const {
    if (auto it = bytes_.find(uri); it != bytes_.end()) return BytesReady{it->second};
    if (uri.starts_with("bytes://")) return LoadError{"no bytes stored for " + std::string(uri)};
    return NotSupported{};
}

void ImageStore::add_loader(std::shared_ptr<ImageLoader> loader) { loaders_.push_back(std::move(loader)); }

bool ImageStore::has_loader(std::string_view id) const {
    for (const auto& l : loaders_) {
        if (l->id() == id) return true;
    }
    return false;
}

ImagePoll ImageStore::load_image(std::string_view uri, SizeHint hint) {
    for (const auto& l : loaders_) {
        ImagePoll p = l->load(*this, uri, hint);
        // Pending and LoadError end the search too; a later loader is tried only after
        // NotSupported.
        if (!std::holds_alternative<NotSupported>(p)) return p;
    }
    return LoadError{"no image loader supports " + std::string(uri)};
}

TexturePoll ImageStore::texture(std::string_view uri, const TextureOptions& options, SizeHint hint) {
    auto key = std::make_pair(std::string(uri), options);
    if (auto it = textures_.find(key); it != textures_.end()) return it->second.ready;
    ImagePoll p = load_image(uri, hint);
    if (std::holds_alternative<Pending>(p)) return Pending{};
    if (auto* e = std::get_if<LoadError>(&p)) return *e;
    const auto& image = std::get<ImageReady>(p).image;
    Tex t;
    t.ready = TextureReady{texture_backend().create(*image, options), image->width, image->height};
    // Only ready textures are kept: a pending or failed URI goes through the loaders again on the
    // next call.
    textures_.emplace(std::move(key), t);
    return t.ready;
}

void ImageStore::forget_all() {
    for (auto& l : loaders_) l->forget_all();
    for (auto& [key, tex] : textures_) texture_backend().destroy(tex.ready.id);
    textures_.clear();
}

void ImageStore::end_pass(std::uint64_t frame) {
    for (auto& l : loaders_) l->end_pass(frame);
}

// Textures are destroyed through the backend set at that moment, so change it only while no
// texture is held.
void ImageStore::set_texture_backend(TextureBackend* backend) { backend_ = backend; }

TextureBackend& ImageStore::texture_backend() { return backend_ ? *backend_ : headless_; }

void premultiply(ColorImage& image) {
    // Adding 127 before the division rounds to nearest: colour 200 at alpha 128 gives 25727 / 255
    // = 100.
    for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        const unsigned a = image.rgba[i + 3];
        for (int c = 0; c < 3; ++c) image.rgba[i + c] = static_cast<std::uint8_t>((image.rgba[i + c] * a + 127) / 255);
    }
}

}  // namespace cad::ui
