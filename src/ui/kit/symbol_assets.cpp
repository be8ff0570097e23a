/*
 * Brings the embedded symbol atlas to the screen as icons and icon buttons. A rectangle's size
 * picks one of three atlas images, whose bytes are registered under a URI the first time they are
 * needed; the image store then yields a texture for that URI, with AtlasPngLoader decoding the PNG
 * and caching the result. Painting selects a single cell of that texture by its UV rectangle.
 * Until the texture is ready the icon is left out, while the buttons keep their size, caption and
 * click handling.
 */
#include "ui/kit/symbol_assets.h"

#include "embedded/symbol_atlas.h"
#include "ui/kit/draw_list_painter.h"
#include "ui/kit/symbol_prebuild.h"
#include "ui/kit/widget_records.h"

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <limits>

namespace cad::ui {

namespace {
// Out-of-range themes are clamped: -1 reads "light" and 7 reads "mono".
std::string_view theme_word(int theme) {
    static constexpr std::array<std::string_view, 3> words{"light", "dark", "mono"};
    return words[static_cast<std::size_t>(std::clamp(theme, 0, 2))];
}
}  // namespace

std::string atlas_uri(int theme, int size) {
    return fmt::format("{}{}/{}/2x.png", kAtlasUriPrefix, theme_word(theme), size);
}

// The key is the middle of the URI that atlas_uri builds: theme 1 at size 24 looks up "dark/24".
// Both must use the same theme word and size.
std::span<const std::uint8_t> atlas_image_bytes(int theme, int size) {
    return embedded::symbol_atlas_find(fmt::format("{}/{}", theme_word(theme), size));
}

// The shorter side decides, so the icon fits: a 40 by 18 rectangle takes the 16 atlas, 24 by 24
// takes 24, and anything above 28 takes 32. A NaN width fails both tests and also gives 32.
int atlas_size_for(const Rect& rect) {
    const float w = rect.width(), h = rect.height();
    const float s = (h < w) ? h : w;  // the width when the comparison is undefined
    if (s <= 19.0f) return 16;
    if (s <= 28.0f) return 24;
    return 32;
}

// Cells are numbered row by row from the top left, so cell kAtlasColumns is the first one of the
// second row. The result is the cell's two opposite corners as fractions of the whole image.
UvRect atlas_cell_uv(int cell) {
    const int col = cell % kAtlasColumns, row = cell / kAtlasColumns;
    return {{static_cast<float>(col) / kAtlasColumns, static_cast<float>(row) / kAtlasRows},
            {static_cast<float>(col + 1) / kAtlasColumns, static_cast<float>(row + 1) / kAtlasRows}};
}

SizeHint atlas_pixel_size(const Rect& rect, float ppp) {
    auto px = [ppp](float v) -> std::uint32_t {
        const double p = std::round(static_cast<double>(v) * ppp);
        if (!(p >= 1.0)) return 1;  // also NaN
        return static_cast<std::uint32_t>(std::min(p, static_cast<double>(std::numeric_limits<std::uint32_t>::max())));
    };
    return {px(rect.width()), px(rect.height()), true};
}

namespace {

// The state shared with the libpng callbacks, reached both as the error pointer and as the read
// pointer. `bytes` is borrowed and must outlive the decoding.
struct PngReader {
    std::span<const std::uint8_t> bytes;
    std::size_t offset = 0;
    std::string error;
    std::jmp_buf jump;
};

// libpng requires that an error handler does not return, so the message is stored first and
// control then jumps back to the setjmp in decode_atlas_png.
void png_error_fn(png_structp png, png_const_charp msg) {
    auto* r = static_cast<PngReader*>(png_get_error_ptr(png));
    r->error = msg ? msg : "unknown error";
    std::longjmp(r->jump, 1);
}
void png_warning_fn(png_structp, png_const_charp) {}

// libpng asks for exactly n bytes and accepts no short read, so a truncated file ends in
// png_error, which does not come back here.
void png_read_fn(png_structp png, png_bytep out, png_size_t n) {
    auto* r = static_cast<PngReader*>(png_get_io_ptr(png));
    if (r->offset + n > r->bytes.size()) png_error(png, "unexpected end of file");
    std::memcpy(out, r->bytes.data() + r->offset, n);
    r->offset += n;
}

std::string_view color_type_name(int t) {
    switch (t) {
        case PNG_COLOR_TYPE_GRAY: return "Grayscale";
        case PNG_COLOR_TYPE_RGB: return "Rgb";
        case PNG_COLOR_TYPE_PALETTE: return "Indexed";
        case PNG_COLOR_TYPE_GRAY_ALPHA: return "GrayscaleAlpha";
        case PNG_COLOR_TYPE_RGB_ALPHA: return "Rgba";
        default: return "Unknown";
    }
}

std::string_view bit_depth_name(int d) {
    switch (d) {
        case 1: return "One";
        case 2: return "Two";
        case 4: return "Four";
        case 8: return "Eight";
        case 16: return "Sixteen";
        default: return "Unknown";
    }
}

}  // namespace

// Returns premultiplied RGBA pixels, or a message saying which step failed. The signature is
// checked before any libpng state exists, so that early return has nothing to free.
std::variant<ColorImage, std::string> decode_atlas_png(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
        return std::string("read Rev F PNG header: invalid PNG signature");
    }
    PngReader reader{bytes, 0, {}, {}};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, png_error_fn, png_warning_fn);
    if (!png) return std::string("read Rev F PNG header: out of memory");
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return std::string("read Rev F PNG header: out of memory");
    }
    png_set_read_fn(png, &reader, png_read_fn);
    png_uint_32 width = 0, height = 0;
    int depth = 0, color = 0;
    std::vector<std::uint8_t> pixels;
    std::vector<png_bytep> rows;
    // Phases: 0 header, 1 decode.
    volatile int phase = 0;
    // The first pass returns 0 and goes on; a libpng error lands here again with 1. `phase` is
    // volatile because it changes after setjmp, and its value would otherwise be indeterminate
    // after the jump.
    if (setjmp(reader.jump)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return std::string(phase == 0 ? "read Rev F PNG header: " : "decode Rev F PNG: ") + reader.error;
    }
    png_read_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    depth = png_get_bit_depth(png, info);
    color = png_get_color_type(png, info);
    const std::size_t rowbytes = png_get_rowbytes(png, info);
    // Dividing the limit by the height avoids a product that could overflow, and the zero test
    // guards the division. This comes before the pixel buffer is allocated, so an oversized header
    // costs no memory.
    if (height != 0 && rowbytes > kPngMemoryLimit / height) {
        png_destroy_read_struct(&png, &info, nullptr);
        return std::string("Rev F PNG exceeds decoder limits");
    }
    phase = 1;
    png_set_interlace_handling(png);
    // Applies the settings made so far, which may change the row layout, so the row size is asked
    // for again afterwards.
    png_read_update_info(png, info);
    pixels.resize(png_get_rowbytes(png, info) * height);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = pixels.data() + y * png_get_rowbytes(png, info);
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);

    // No format conversion was requested above, so the pixels are still in the file's own layout.
    // A plain 8-bit RGB file, for instance, decodes without error and is turned down here as "Rgb
    // Eight".
    if (color != PNG_COLOR_TYPE_RGB_ALPHA || depth != 8) {
        return fmt::format("Rev F atlas must be 8-bit RGBA, got {} {}", color_type_name(color), bit_depth_name(depth));
    }
    ColorImage image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.rgba = std::move(pixels);
    premultiply(image);
    return image;
}

// Answers from the cache, or decodes once and remembers the outcome, failures included, until the
// URI is forgotten. The size hint is ignored, since the size is already part of the URI.
ImagePoll AtlasPngLoader::load(ImageStore& store, std::string_view uri, SizeHint) {
    if (uri.size() < 35 || !uri.starts_with(kAtlasUriPrefix) || !uri.ends_with(".png")) return NotSupported{};
    {
        // The lock covers only the lookup and is taken again to store the result, so a slow decode
        // does not hold up other callers. Two threads may therefore decode the same URI at once;
        // the later result stays in the cache.
        std::lock_guard lock(mutex_);
        if (auto it = cache_.find(std::string(uri)); it != cache_.end()) {
            if (const auto* img = std::get_if<std::shared_ptr<const ColorImage>>(&it->second)) return ImageReady{*img};
            return LoadError{std::get<std::string>(it->second)};
        }
    }
    BytesPoll b = store.bytes(uri);
    if (std::holds_alternative<Pending>(b)) return Pending{};
    if (auto* e = std::get_if<LoadError>(&b)) return *e;
    // Neither this error nor a pending state is cached, so a later call succeeds once the bytes
    // are there.
    if (std::holds_alternative<NotSupported>(b)) return LoadError{"no bytes stored for " + std::string(uri)};
    const auto& bytes = *std::get<BytesReady>(b).bytes;
    // The start-up images are usually decoded already, on the thread that started with the window.
    auto prebuilt = take_prebuilt_atlas_image(uri, bytes);
    auto decoded = prebuilt ? std::move(*prebuilt) : decode_atlas_png(bytes);
    std::lock_guard lock(mutex_);
    // Counts prebuilt images and failed decodes too, but not cache hits.
    ++decodes_;
    if (auto* msg = std::get_if<std::string>(&decoded)) {
        cache_[std::string(uri)] = *msg;
        return LoadError{*msg};
    }
    auto image = std::make_shared<const ColorImage>(std::move(std::get<ColorImage>(decoded)));
    cache_[std::string(uri)] = image;
    return ImageReady{image};
}

// Images already handed out stay valid, because they are shared pointers; only the next load
// decodes again.
void AtlasPngLoader::forget(std::string_view uri) {
    std::lock_guard lock(mutex_);
    cache_.erase(std::string(uri));
}

void AtlasPngLoader::forget_all() {
    std::lock_guard lock(mutex_);
    cache_.clear();
}

std::size_t AtlasPngLoader::byte_size() const {
    std::lock_guard lock(mutex_);
    std::size_t total = 0;
    for (const auto& [uri, e] : cache_) {
        if (const auto* img = std::get_if<std::shared_ptr<const ColorImage>>(&e)) {
            // Four bytes per pixel, so a 100 by 50 image counts 20000. A cached failure counts the
            // length of its message.
            total += static_cast<std::size_t>((*img)->width) * (*img)->height * 4;
        } else {
            total += std::get<std::string>(e).size();
        }
    }
    return total;
}

void install_atlas_loader(UiContext& ctx) {
    // The id is looked up first so that repeated calls do not add further loaders, each with a
    // cache of its own.
    if (!ctx.images().has_loader(kAtlasLoaderId)) ctx.images().add_loader(std::make_shared<AtlasPngLoader>());
}

// Gives no texture while the image is pending as well as when it failed, so callers should simply
// ask again on the next frame. A size with no embedded bytes registers nothing.
std::optional<TextureId> symbol_atlas_texture(UiContext& ctx, const Painter& painter, const Rect& rect, int theme) {
    const int size = atlas_size_for(rect);
    const std::string uri = atlas_uri(theme, size);
    if (!ctx.images().has_bytes(uri)) {
        const auto bytes = atlas_image_bytes(theme, size);
        if (!bytes.empty()) {
            ctx.images().include_bytes(uri,
                                       std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end()));
        }
    }
    const TexturePoll t =
        ctx.images().texture(uri, TextureOptions{}, atlas_pixel_size(rect, painter.pixels_per_point()));
    if (const auto* ready = std::get_if<TextureReady>(&t)) return ready->id;
    return std::nullopt;
}

bool paint_symbol_icon(UiContext& ctx, Painter& painter, const Rect& rect, int cell, int theme, Color32 tint) {
    const std::optional<TextureId> atlas = symbol_atlas_texture(ctx, painter, rect, theme);
    if (!atlas) return false;
    painter.image(*atlas, rect, atlas_cell_uv(cell), tint);
    return true;
}

bool is_dark_style(const UiContext& ctx) { return ctx.dark_mode(); }

namespace {
// Lays out an invisible-label Selectable of the full button size, then draws the icon and caption
// over it from the rectangle it took up. The layout must stay in step with
// status_icon_button_width.
Response icon_button_impl(UiContext& ctx, int cell, std::string_view label, bool selected, bool enabled) {
    const std::string text(label);
    const float icon = 16.0f;
    const ImGuiStyle& st = ImGui::GetStyle();
    // The last argument leaves out text after "##", as the drawing below does. The id uses the
    // whole text, so "Fix##a" and "Fix##b" look alike but remain separate buttons.
    const ImVec2 text_size = ImGui::CalcTextSize(text.c_str(), nullptr, true);
    const ImVec2 size(icon + st.ItemInnerSpacing.x + text_size.x + st.FramePadding.x * 2,
                      std::max(icon, text_size.y) + st.FramePadding.y * 2);
    if (!enabled) ImGui::BeginDisabled();
    ImGui::PushID(text.c_str());
    const bool pressed = ImGui::Selectable("##atlas_icon_button", selected, ImGuiSelectableFlags_None, size);
    ImGui::PopID();
    if (!enabled) ImGui::EndDisabled();
    // Reads the item just submitted, so no other item may come between the Selectable and this
    // call.
    Response r = last_item_response(ctx, enabled);
    // An accessibility click counts like a mouse click. A disabled button reports neither and does
    // not take the request.
    r.clicked = enabled && (pressed || ctx.access().take_request(r.id, AccessAction::Click));
    ImDrawList* dl = ImGui::GetWindowDrawList();
    DrawListPainter painter(ctx, dl);
    const Pos2 icon_min{r.rect.min.x + st.FramePadding.x, r.rect.center().y - icon * 0.5f};
    // Lowering all four channels together fades the icon to about half when the button is
    // disabled.
    const std::uint8_t v = enabled ? 255 : 128;
    paint_symbol_icon(ctx, painter, Rect::from_min_size(icon_min, {icon, icon}), cell, is_dark_style(ctx) ? 1 : 0,
                      Color32{v, v, v, v});
    dl->AddText(ImVec2(icon_min.x + icon + st.ItemInnerSpacing.x, r.rect.center().y - text_size.y * 0.5f),
                ImGui::GetColorU32(enabled ? ImGuiCol_Text : ImGuiCol_TextDisabled), text.c_str(),
                ImGui::FindRenderedTextEnd(text.c_str()));
    record_drawn_widget(ctx, r.id, r.rect);
    if (ctx.access().active()) {
        AccessNode& n = ctx.access().node(r.id, current_window_id());
        n.role = AccessRole::Button;
        n.label = std::string(visible_label(label));
        n.bounds = AccessBounds::from(r.rect);
        n.add_action(AccessAction::Click);
        n.disabled = !enabled;
        n.selected = selected;
    }
    return r;
}
}  // namespace

Response atlas_icon_button(UiContext& ctx, int cell, std::string_view label, bool selected) {
    return icon_button_impl(ctx, cell, label, selected, true);
}

Response relation_icon_button(UiContext& ctx, int relation, bool enabled) {
    // Clamping keeps the table index within 0 to 12: -1 shows the first relation and 40 the one at
    // index 12.
    const auto& r = kRelationIcons[static_cast<std::size_t>(std::clamp(relation, 0, 12))];
    return icon_button_impl(ctx, r.cell, r.label, false, enabled);
}

}  // namespace cad::ui
