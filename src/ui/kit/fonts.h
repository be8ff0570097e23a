#pragma once
// Font families and sizes of the user interface.
//
// A family is an ordered list of font data keys: a glyph is taken from the first face that has
// it. Faces are TrueType data compiled into the program, or the built-in face of vector-drawn
// symbols, which covers drafting symbols that no bundled TrueType face has. Fonts are baked
// into the toolkit's atlas per (family, size) at the current pixels per point; a size that is
// asked for but not baked yet is drawn scaled from the nearest one for one frame and baked
// before the next.
#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace cad::ui {

struct FontFamily {
    enum class Kind : std::uint8_t { Proportional, Monospace, Named };
    Kind kind = Kind::Proportional;
    std::string name;  // only for Named

    static FontFamily proportional() { return {}; }
    static FontFamily monospace() { return {Kind::Monospace, {}}; }
    static FontFamily named(std::string n) { return {Kind::Named, std::move(n)}; }
    auto operator<=>(const FontFamily&) const = default;
    [[nodiscard]] std::string debug_name() const;
};

struct FontRequest {
    float size = 12.5f;  // points
    FontFamily family;
    auto operator<=>(const FontRequest&) const = default;
};

struct FontData {
    std::span<const std::uint8_t> ttf;  // empty for the vector symbol face
    bool vector_symbols = false;
};

struct FontDefinitions {
    std::map<std::string, FontData> font_data;
    std::map<FontFamily, std::vector<std::string>> families;
};

// The toolkit's defaults: DejaVu Sans proportional, DejaVu Sans Mono (then Sans) monospace.
FontDefinitions default_font_definitions();

// The built-in TrueType faces by key ("dejavu-sans", "dejavu-sans-bold", "dejavu-sans-oblique",
// "dejavu-sans-mono").
std::span<const std::uint8_t> builtin_font_bytes(std::string_view key);

// Code points the program's texts use beyond Latin: the ranges baked for every face.
std::span<const std::uint16_t> ui_glyph_ranges();

class FontSystem {
public:
    FontSystem();
    // Takes effect at the next prepare().
    void set_definitions(FontDefinitions defs);
    [[nodiscard]] const FontDefinitions& definitions() const { return built_defs_; }
    [[nodiscard]] const FontDefinitions& pending_definitions() const { return pending_defs_; }

    // Families the built fonts know, for the current pixels per point.
    [[nodiscard]] std::vector<FontFamily> families() const;
    [[nodiscard]] bool has_family(const FontFamily& f) const;

    // Makes sure the atlas holds every wanted font; returns true when it was rebuilt (the
    // renderer must then upload the atlas texture again). Call between frames.
    bool prepare(ImFontAtlas& atlas, float pixels_per_point, std::span<const FontRequest> also_wanted);

    // The font for a size and family and the scale to draw it at its size; records it as wanted.
    struct Resolved {
        ImFont* font = nullptr;
        float size = 0.0f;  // the size to hand to the draw list, in points
    };
    Resolved resolve(const FontRequest& font_request);
    [[nodiscard]] std::uint64_t generation() const { return generation_; }
    [[nodiscard]] float pixels_per_point() const { return ppp_; }

private:
    FontDefinitions pending_defs_;
    FontDefinitions built_defs_;
    bool defs_dirty_ = true;
    float ppp_ = 0.0f;
    std::set<FontRequest> wanted_;
    std::set<FontRequest> baked_requests_;
    std::map<FontRequest, ImFont*> baked_;
    std::uint64_t generation_ = 0;
};

}  // namespace cad::ui
