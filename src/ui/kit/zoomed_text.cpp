#include "ui/kit/zoomed_text.h"

#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "ui/kit/context.h"
#include "ui/kit/font_sizes.h"
#include "ui/kit/image_store.h"

namespace cad::ui {

namespace {

thread_local int t_scopes = 0;

// The context's storage slot of its zoomed atlas.
constexpr std::uint32_t kZoomedAtlasSlot = 0x7a6f6f6d;

// A request as the font system bakes it.
FontRequest as_baked(const FontRequest& r) { return {snap_font_size(r.size), r.family}; }

struct ZoomedAtlas {
    FontSystem system;
    ImFontAtlas* atlas = nullptr;   // made with the toolkit's allocator
    ImTextureID texture = nullptr;  // of the atlas as last built (a build forgets its own)
    std::set<FontRequest> baked;    // what `atlas` holds, as baked
    std::set<FontRequest> drawn;    // asked for since the last preparation
    std::uint64_t prepared_frame = ~std::uint64_t{0};

    ZoomedAtlas() = default;
    ZoomedAtlas(const ZoomedAtlas&) = delete;
    ZoomedAtlas& operator=(const ZoomedAtlas&) = delete;
    // The texture goes with the renderer's context.
    ~ZoomedAtlas() {
        if (atlas) IM_DELETE(atlas);
    }
};

// The atlas as the toolkit's renderer uploads its own: white, with the coverage as alpha. The image
// store takes premultiplied colour and hands the renderer straight colour, which leaves the white
// of the uncovered texels as it is only when given so.
ColorImage atlas_image(ImFontAtlas& atlas) {
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
    ColorImage image{width, height, {}};
    if (!pixels) return image;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    image.rgba.resize(count * 4);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t a = pixels[i * 4 + 3];
        const std::uint8_t c = a == 0 ? 255 : a;
        image.rgba[i * 4] = image.rgba[i * 4 + 1] = image.rgba[i * 4 + 2] = c;
        image.rgba[i * 4 + 3] = a;
    }
    return image;
}

// Once a frame, before its first zoomed text: the sizes the frame before drew are baked, alone
// when any of them is missing, and the texture made again.
void prepare(UiContext& ctx, ZoomedAtlas& z) {
    z.prepared_frame = ctx.frame_number();
    const std::set<FontRequest> drawn = std::exchange(z.drawn, {});
    // Nothing drawn and nothing to keep: texts stand in with the interface's font until a frame
    // draws sizes, rather than a build of a size nobody asked for.
    if (drawn.empty() && z.baked.empty()) return;
    const bool missing = std::ranges::any_of(drawn, [&](const FontRequest& r) { return !z.baked.contains(r); });
    if (missing) {
        // Sizes the frame before did not draw go: zooming on never piles sizes up.
        z.system = FontSystem();
        z.baked.clear();
    }
    z.system.set_definitions(ctx.fonts().definitions());
    if (!z.atlas) z.atlas = IM_NEW(ImFontAtlas)();
    const std::vector<FontRequest> wanted(drawn.begin(), drawn.end());
    if (!z.system.prepare(*z.atlas, ctx.input().pixels_per_point(), wanted)) return;
    z.baked.insert(drawn.begin(), drawn.end());
    TextureBackend& textures = ctx.images().texture_backend();
    if (z.texture) textures.destroy(z.texture);
    const TextureOptions options{.linear_magnification = true, .linear_minification = true, .clamp_to_edge = false};
    z.texture = textures.create(atlas_image(*z.atlas), options);
    z.atlas->SetTexID(z.texture);
}

ZoomedAtlas& zoomed_atlas(UiContext& ctx) {
    auto& slot = ctx.storage().get_or_insert<std::shared_ptr<ZoomedAtlas>>(kZoomedAtlasSlot);
    if (!slot) slot = std::make_shared<ZoomedAtlas>();
    return *slot;
}

}  // namespace

ZoomedTextScope::ZoomedTextScope() { ++t_scopes; }

ZoomedTextScope::~ZoomedTextScope() { --t_scopes; }

void expect_zoomed_text_fonts(UiContext& ctx, std::span<const FontRequest> requests) {
    if (requests.empty()) return;
    ZoomedAtlas& z = zoomed_atlas(ctx);
    for (const FontRequest& r : requests) z.drawn.insert(as_baked(r));
    if (z.prepared_frame != ctx.frame_number()) prepare(ctx, z);
}

std::optional<FontSystem::Resolved> zoomed_text_font(UiContext& ctx, const FontRequest& request) {
    if (t_scopes == 0) return std::nullopt;
    ZoomedAtlas& z = zoomed_atlas(ctx);
    if (z.prepared_frame != ctx.frame_number()) prepare(ctx, z);
    z.drawn.insert(as_baked(request));
    FontSystem::Resolved f = z.system.resolve(request);
    // Before the atlas holds anything: the interface's body text, drawn at the size asked.
    if (!f.font) f = {ctx.font(FontRequest{}).font, request.size};
    return f;
}

}  // namespace cad::ui
