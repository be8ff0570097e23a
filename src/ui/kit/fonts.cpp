#include "ui/kit/fonts.h"

#include "embedded/ui_fonts.h"
#include "ui/kit/vector_glyphs.h"

#include <imgui.h>
#include <imgui_freetype.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace cad::ui {

std::string FontFamily::debug_name() const {
    switch (kind) {
        case Kind::Proportional: return "Proportional";
        case Kind::Monospace: return "Monospace";
        case Kind::Named: return "Name(" + name + ")";
    }
    return "?";
}

std::span<const std::uint8_t> builtin_font_bytes(std::string_view key) { return embedded::ui_fonts_find(key); }

FontDefinitions default_font_definitions() {
    FontDefinitions d;
    d.font_data["dejavu-sans"] = FontData{builtin_font_bytes("dejavu-sans"), false};
    d.font_data["dejavu-sans-mono"] = FontData{builtin_font_bytes("dejavu-sans-mono"), false};
    d.families[FontFamily::proportional()] = {"dejavu-sans"};
    d.families[FontFamily::monospace()] = {"dejavu-sans-mono", "dejavu-sans"};
    return d;
}

std::span<const std::uint16_t> ui_glyph_ranges() {
    // Latin with its supplements, Greek, punctuation (dashes, ellipsis), superscripts, letter-like
    // symbols, arrows, mathematical operators, technical and drafting symbols, enclosed letters,
    // geometric shapes, the miscellaneous symbols and dingbats the assembly panel marks rows with
    // (warning sign, gear, check mark) and the mathematical symbol blocks. U+FFFD is left out:
    // the box drawn for missing characters takes its place.
    static const std::uint16_t ranges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x0370, 0x03FF, 0x2000, 0x206F,
                                           0x2070, 0x209F, 0x2100, 0x214F, 0x2190, 0x21FF, 0x2200, 0x22FF,
                                           0x2300, 0x23FF, 0x2460, 0x24FF, 0x25A0, 0x25FF, 0x2600, 0x26FF,
                                           0x2700, 0x27BF, 0x27C0, 0x27EF, 0x2980, 0x29FF, 0};
    return {ranges, std::size(ranges)};
}

FontSystem::FontSystem() : pending_defs_(default_font_definitions()) {}

void FontSystem::set_definitions(FontDefinitions defs) {
    pending_defs_ = std::move(defs);
    defs_dirty_ = true;
}

std::vector<FontFamily> FontSystem::families() const {
    std::vector<FontFamily> out;
    for (const auto& [f, keys] : built_defs_.families) out.push_back(f);
    return out;
}

bool FontSystem::has_family(const FontFamily& f) const { return built_defs_.families.contains(f); }

std::vector<std::string> FontSystem::family_keys(const FontFamily& f) const {
    auto it = built_defs_.families.find(f);
    return it == built_defs_.families.end() ? std::vector<std::string>{} : it->second;
}

namespace {

float snap_size(float size) {
    if (!std::isfinite(size) || size <= 0) return 12.5f;
    return std::clamp(std::round(size * 2.0f) / 2.0f, 4.0f, 200.0f);
}

struct Face {
    const FontData* data = nullptr;
    stbtt_fontinfo info{};
    bool ok = false;
};

bool face_has(const Face& f, std::uint32_t cp) {
    if (f.data->vector_symbols) return has_vector_glyph(cp);
    return f.ok && stbtt_FindGlyphIndex(&f.info, static_cast<int>(cp)) != 0;
}

}  // namespace

FontSystem::Resolved FontSystem::resolve(const FontSpec& in) {
    FontSpec font_spec{snap_size(in.size), in.family};
    if (!has_family(font_spec.family) && !pending_defs_.families.contains(font_spec.family))
        font_spec.family = FontFamily::proportional();
    if (auto it = baked_.find(font_spec); it != baked_.end()) return {it->second, in.size};
    wanted_.insert(font_spec);
    // Until the next build: the nearest baked size of the family, else any font.
    ImFont* best = nullptr;
    float best_diff = 1e9f;
    for (const auto& [s, f] : baked_) {
        if (s.family != font_spec.family) continue;
        const float diff = std::abs(s.size - font_spec.size);
        if (diff < best_diff) {
            best_diff = diff;
            best = f;
        }
    }
    if (!best && !baked_.empty()) best = baked_.begin()->second;
    return {best, in.size};
}

bool FontSystem::prepare(ImFontAtlas& atlas, float pixels_per_point, std::span<const FontSpec> also_wanted) {
    if (!(pixels_per_point > 0) || !std::isfinite(pixels_per_point)) pixels_per_point = 1.0f;
    for (const auto& s : also_wanted) {
        FontSpec font_spec{snap_size(s.size), s.family};
        wanted_.insert(font_spec);
    }
    bool need = defs_dirty_ || pixels_per_point != ppp_;
    if (!need) {
        for (const auto& s : wanted_) {
            if (!baked_specs_.contains(s)) {
                need = true;
                break;
            }
        }
    }
    if (!need && atlas.IsBuilt()) return false;

    if (defs_dirty_) {
        built_defs_ = pending_defs_;
        defs_dirty_ = false;
    }
    ppp_ = pixels_per_point;
    // Specs of families that no longer exist fall back to the proportional family.
    std::set<FontSpec> specs;
    for (auto s : wanted_) {
        if (!built_defs_.families.contains(s.family)) s.family = FontFamily::proportional();
        specs.insert(s);
    }
    if (specs.empty()) specs.insert(FontSpec{});
    wanted_ = specs;

    atlas.Clear();
    // FreeType rasterises the faces (hinted, sharper at small sizes than the default builder).
    atlas.FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
    atlas.FontBuilderFlags = ImGuiFreeTypeBuilderFlags_LightHinting;
    baked_.clear();
    baked_specs_.clear();
    const auto ranges = ui_glyph_ranges();

    struct Custom {
        ImFont* font;
        std::uint32_t cp;
        int rect;
        float em_px;
    };
    std::vector<Custom> customs;

    std::map<std::string, Face> faces;
    for (const auto& [key, data] : built_defs_.font_data) {
        Face f;
        f.data = &data;
        if (!data.vector_symbols && !data.ttf.empty()) {
            f.ok = stbtt_InitFont(&f.info, data.ttf.data(), stbtt_GetFontOffsetForIndex(data.ttf.data(), 0)) != 0;
        }
        faces.emplace(key, f);
    }

    for (const auto& font_spec : specs) {
        const float px = font_spec.size * pixels_per_point;
        ImFont* font = nullptr;
        std::vector<const Face*> used;
        bool has_vector_face = false;
        for (const auto& key : built_defs_.families.at(font_spec.family)) {
            auto it = faces.find(key);
            if (it == faces.end()) continue;
            const Face& face = it->second;
            used.push_back(&face);
            if (face.data->vector_symbols) {
                has_vector_face = true;
                continue;
            }
            if (!face.ok) continue;
            ImFontConfig cfg;
            cfg.FontDataOwnedByAtlas = false;
            cfg.MergeMode = font != nullptr;
            auto* data = const_cast<std::uint8_t*>(face.data->ttf.data());
            ImFont* f = atlas.AddFontFromMemoryTTF(data, static_cast<int>(face.data->ttf.size()), px, &cfg,
                                                   reinterpret_cast<const ImWchar*>(ranges.data()));
            if (!font) font = f;
        }
        if (!font) {
            // A family of vector symbols only still needs a font to hang its glyphs on.
            ImFontConfig cfg;
            cfg.SizePixels = px;
            font = atlas.AddFontDefault(&cfg);
        }
        // Vector glyphs for symbols no face before the vector face has; and the missing-glyph box.
        const int cell = std::max(1, static_cast<int>(std::ceil(px * 0.9f)));
        if (has_vector_face) {
            for (auto cp : vector_glyph_codepoints()) {
                if (cp == kMissingGlyphCodepoint) continue;
                bool earlier = false;
                for (const Face* f : used) {
                    if (f->data->vector_symbols) break;
                    if (face_has(*f, cp)) {
                        earlier = true;
                        break;
                    }
                }
                if (earlier) continue;
                const int id =
                    atlas.AddCustomRectFontGlyph(font, static_cast<ImWchar>(cp), cell, cell, static_cast<float>(cell));
                customs.push_back({font, cp, id, px});
            }
        }
        {
            const int id = atlas.AddCustomRectFontGlyph(font, static_cast<ImWchar>(kMissingGlyphCodepoint), cell, cell,
                                                        static_cast<float>(cell));
            customs.push_back({font, kMissingGlyphCodepoint, id, px});
        }
        baked_[font_spec] = font;
        baked_specs_.insert(font_spec);
    }

    atlas.Build();
    unsigned char* pixels = nullptr;
    int tw = 0, th = 0;
    atlas.GetTexDataAsRGBA32(&pixels, &tw, &th);
    std::vector<std::uint8_t> cov;
    for (const auto& c : customs) {
        const ImFontAtlasCustomRect* r = atlas.GetCustomRectByIndex(c.rect);
        if (!r->IsPacked()) continue;
        cov.assign(static_cast<std::size_t>(r->Width) * r->Height, 0);
        rasterize_vector_glyph(c.cp, cov.data(), r->Width, r->Height, r->Width, c.em_px);
        for (int y = 0; y < r->Height; ++y) {
            for (int x = 0; x < r->Width; ++x) {
                unsigned char* p = pixels + (static_cast<std::size_t>(r->Y + y) * tw + (r->X + x)) * 4;
                p[0] = p[1] = p[2] = 255;
                p[3] = cov[static_cast<std::size_t>(y) * r->Width + x];
            }
        }
        // Centre the cell on the line: the atlas placed it at the line's top.
        if (auto* g = const_cast<ImFontGlyph*>(c.font->FindGlyphNoFallback(static_cast<ImWchar>(c.cp)))) {
            const float dy = std::max(0.0f, (c.font->Ascent - c.font->Descent - static_cast<float>(r->Height)) * 0.5f);
            g->Y0 += dy;
            g->Y1 += dy;
        }
    }
    for (auto& [font_spec, font] : baked_) font->Scale = 1.0f / pixels_per_point;
    ++generation_;
    return true;
}

}  // namespace cad::ui
