#pragma once
// The built-in symbol atlas: a 10 x 20 grid of icon cells in three themes and three sizes, its
// PNG loader for the image store, and the painter and buttons that show one cell.
#include "ui/kit/image_store.h"
#include "ui/kit/painter.h"
#include "ui/kit/widgets.h"

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

namespace cad::ui {

inline constexpr std::string_view kAtlasUriPrefix = "bytes://korvex-symbols/rev-f/atlas/";
inline constexpr std::string_view kAtlasLoaderId = "ui::symbol_assets::AtlasPngLoader";
inline constexpr int kAtlasColumns = 10;
inline constexpr int kAtlasRows = 20;
inline constexpr std::size_t kPngMemoryLimit = 64u * 1024u * 1024u;

enum class AtlasTheme : int { Light = 0, Dark = 1, Mono = 2 };

// "bytes://korvex-symbols/rev-f/atlas/<theme>/<size>/2x.png"
std::string atlas_uri(int theme, int size);
// The built-in PNG of an atlas image; empty when the program carries no artwork for it.
std::span<const std::uint8_t> atlas_image_bytes(int theme, int size);
// 16 for rectangles up to 19 points, 24 up to 28, otherwise 32 (by the smaller side).
int atlas_size_for(const Rect& rect);
UvRect atlas_cell_uv(int cell);
// The wanted texture size in pixels: each side times the pixels per point, rounded, at least 1.
SizeHint atlas_pixel_size(const Rect& rect, float pixels_per_point);

// Decodes 8-bit RGBA PNG bytes into a premultiplied image; the error texts name what failed.
std::variant<ColorImage, std::string> decode_atlas_png(std::span<const std::uint8_t> bytes);

class AtlasPngLoader final : public ImageLoader {
public:
    [[nodiscard]] std::string_view id() const override { return kAtlasLoaderId; }
    ImagePoll load(ImageStore& store, std::string_view uri, SizeHint hint) override;
    void forget(std::string_view uri) override;
    void forget_all() override;
    void end_pass(std::uint64_t) override {}
    [[nodiscard]] std::size_t byte_size() const override;
    [[nodiscard]] bool has_pending() const override { return false; }
    // Number of decodes run so far (each URI decodes once until forgotten).
    [[nodiscard]] int decode_count() const { return decodes_; }

private:
    using Entry = std::variant<std::shared_ptr<const ColorImage>, std::string>;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Entry> cache_;
    int decodes_ = 0;
};

// Adds the atlas loader unless the context already has one.
void install_atlas_loader(UiContext& ctx);

// The atlas texture for cells drawn into rectangles the size of `rect`, its artwork handed to
// the image store on first use; none while the texture is pending or failed.
std::optional<TextureId> symbol_atlas_texture(UiContext& ctx, const Painter& painter, const Rect& rect, int theme);

// Draws one atlas cell into `rect`; false while its texture is pending or failed.
bool paint_symbol_icon(UiContext& ctx, Painter& painter, const Rect& rect, int cell, int theme, Color32 tint);

bool is_dark_style(const UiContext& ctx);

// A button with a 16 x 16 atlas icon beside its label.
Response atlas_icon_button(UiContext& ctx, int cell, std::string_view label, bool selected);

struct RelationIcon {
    std::string_view label;
    int cell;
};
inline constexpr std::array<RelationIcon, 13> kRelationIcons{{{"Horizontal", 18},
                                                              {"Vertical", 19},
                                                              {"Coincident", 12},
                                                              {"Parallel", 20},
                                                              {"Perpendicular", 21},
                                                              {"Tangent", 22},
                                                              {"Equal", 23},
                                                              {"Concentric", 16},
                                                              {"Collinear", 17},
                                                              {"Midpoint", 13},
                                                              {"On Line", 14},
                                                              {"On Curve", 15},
                                                              {"Symmetric", 24}}};
Response relation_icon_button(UiContext& ctx, int relation, bool enabled);

}  // namespace cad::ui
