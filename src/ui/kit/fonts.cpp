#include "ui/kit/fonts.h"

#include "cad_core/parallel.h"

#include "embedded/ui_fonts.h"
#include "ui/kit/font_sizes.h"
#include "ui/kit/vector_glyphs.h"

#include <imgui.h>
#include <imgui_freetype.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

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

namespace {

bool same_definitions(const FontDefinitions& a, const FontDefinitions& b) {
    auto same_data = [](const auto& x, const auto& y) {
        return x.first == y.first && x.second.vector_symbols == y.second.vector_symbols &&
               x.second.ttf.data() == y.second.ttf.data() && x.second.ttf.size() == y.second.ttf.size();
    };
    return a.families == b.families && std::ranges::equal(a.font_data, b.font_data, same_data);
}

}  // namespace

void FontSystem::set_definitions(FontDefinitions defs) {
    // The definitions the atlas was built from again (an atlas built ahead of the window, say)
    // would build the same atlas.
    const bool unchanged = !defs_dirty_ && same_definitions(defs, built_defs_);
    pending_defs_ = std::move(defs);
    if (!unchanged) defs_dirty_ = true;
}

std::vector<FontFamily> FontSystem::families() const {
    std::vector<FontFamily> out;
    for (const auto& [f, keys] : built_defs_.families) out.push_back(f);
    return out;
}

bool FontSystem::has_family(const FontFamily& f) const { return built_defs_.families.contains(f); }

float snap_font_size(float size) {
    if (!std::isfinite(size) || size <= 0) return 12.5f;
    return std::clamp(std::round(size * 2.0f) / 2.0f, 4.0f, 200.0f);
}

namespace {

struct Face {
    const FontData* data = nullptr;
    stbtt_fontinfo info{};
    bool ok = false;
};

bool face_has(const Face& f, std::uint32_t cp) {
    if (f.data->vector_symbols) return has_vector_glyph(cp);
    return f.ok && stbtt_FindGlyphIndex(&f.info, static_cast<int>(cp)) != 0;
}

// One (family, size)'s TrueType glyphs as the toolkit's FreeType builder rasterises them, so that
// a rebuild of the atlas copies them instead of rasterising every size again, and sizes not yet
// rasterised are rasterised side by side. The glyphs are the toolkit's own output: the atlas
// assembled from them draws every glyph exactly as a build of the faces themselves would.
struct RasterGlyph {
    ImWchar codepoint = 0;
    float x0 = 0, y0 = 0, advance_x = 0;
    int width = 0, height = 0;
    std::size_t offset = 0;  // into RasterFont::coverage, `width` bytes a row
};

struct RasterFont {
    std::vector<RasterGlyph> glyphs;
    std::vector<std::uint8_t> coverage;
};

// What a rasterisation depends on: the faces in merge order (by identity, size and content, so
// that other bytes at a reused address never match) and the pixel size.
struct RasterKey {
    std::vector<std::tuple<const std::uint8_t*, std::size_t, std::uint64_t>> faces;
    float px = 0;
    auto operator<=>(const RasterKey&) const = default;
};

// A sample of the bytes, 64 of every 4096 and the last 64: telling two faces apart, cheaply
// enough for every rebuild.
std::uint64_t content_hash(std::span<const std::uint8_t> bytes) {
    std::uint64_t h = 1469598103934665603ull;
    auto take = [&](std::size_t from) {
        const std::size_t to = std::min(bytes.size(), from + 64);
        for (std::size_t i = from; i < to; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    };
    for (std::size_t at = 0; at < bytes.size(); at += 4096) take(at);
    if (bytes.size() > 64) take(bytes.size() - 64);
    return h;
}

RasterFont rasterise(const std::vector<std::span<const std::uint8_t>>& faces, float px, const ImWchar* ranges) {
    ImFontAtlas atlas;
    atlas.FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
    atlas.FontBuilderFlags = ImGuiFreeTypeBuilderFlags_LightHinting;
    ImFont* font = nullptr;
    for (const auto& ttf : faces) {
        ImFontConfig cfg;
        cfg.FontDataOwnedByAtlas = false;
        cfg.MergeMode = font != nullptr;
        ImFont* f = atlas.AddFontFromMemoryTTF(const_cast<std::uint8_t*>(ttf.data()), static_cast<int>(ttf.size()), px,
                                               &cfg, ranges);
        if (!font) font = f;
    }
    RasterFont out;
    if (!font || !atlas.Build()) return out;
    unsigned char* pixels = nullptr;
    int tw = 0, th = 0;
    atlas.GetTexDataAsAlpha8(&pixels, &tw, &th);
    out.glyphs.reserve(static_cast<std::size_t>(font->Glyphs.Size));
    for (const ImFontGlyph& g : font->Glyphs) {
        RasterGlyph r;
        r.codepoint = static_cast<ImWchar>(g.Codepoint);
        r.x0 = g.X0;
        r.y0 = g.Y0;
        r.advance_x = g.AdvanceX;
        r.width = static_cast<int>(std::lround(g.X1 - g.X0));
        r.height = static_cast<int>(std::lround(g.Y1 - g.Y0));
        r.offset = out.coverage.size();
        if (g.Visible && r.width > 0 && r.height > 0) {
            const int tx = static_cast<int>(std::lround(g.U0 * static_cast<float>(tw)));
            const int ty = static_cast<int>(std::lround(g.V0 * static_cast<float>(th)));
            for (int y = 0; y < r.height; ++y) {
                const unsigned char* row = pixels + static_cast<std::size_t>(ty + y) * tw + tx;
                out.coverage.insert(out.coverage.end(), row, row + r.width);
            }
        }
        out.glyphs.push_back(r);
    }
    return out;
}

// Rasterised sizes shared by every font system of the process (the faces are the program's own,
// so the same few sizes come back in every window and test); the least recently used go first.
class RasterCache {
public:
    static RasterCache& instance() {
        static RasterCache cache;
        return cache;
    }

    std::shared_ptr<const RasterFont> find(const RasterKey& key) {
        std::lock_guard lock(mutex_);
        auto it = entries_.find(key);
        if (it == entries_.end()) return nullptr;
        it->second.last_use = ++clock_;
        return it->second.font;
    }

    void insert(const RasterKey& key, std::shared_ptr<const RasterFont> font) {
        std::lock_guard lock(mutex_);
        entries_.insert_or_assign(key, Entry{std::move(font), ++clock_});
        while (entries_.size() > kCapacity) {
            auto oldest = std::min_element(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
                return a.second.last_use < b.second.last_use;
            });
            entries_.erase(oldest);
        }
    }

private:
    // Several times the sizes one window uses, so that a zoom back and forth keeps both sets.
    static constexpr std::size_t kCapacity = 96;
    struct Entry {
        std::shared_ptr<const RasterFont> font;
        std::uint64_t last_use = 0;
    };
    std::mutex mutex_;
    std::map<RasterKey, Entry> entries_;
    std::uint64_t clock_ = 0;
};

// The program's glyph ranges cut into pieces of about the same number of code points: a face's
// glyphs do not depend on each other, so the pieces of one size are rasterised apart and put
// together, and a large size does not hold up the others. Every piece also asks for the space, so
// that none comes out without glyphs (the toolkit needs one to fall back on); only the first
// piece's is kept.
const std::vector<std::vector<ImWchar>>& range_pieces() {
    static const std::vector<std::vector<ImWchar>> pieces = [] {
        constexpr unsigned kPieceSize = 400;
        const auto ranges = ui_glyph_ranges();
        std::vector<std::vector<ImWchar>> out(1);
        unsigned in_piece = 0;
        for (std::size_t i = 0; i + 1 < ranges.size() && ranges[i] != 0; i += 2) {
            for (unsigned from = ranges[i]; from <= ranges[i + 1];) {
                const unsigned to = std::min<unsigned>(ranges[i + 1], from + (kPieceSize - in_piece) - 1);
                out.back().push_back(static_cast<ImWchar>(from));
                out.back().push_back(static_cast<ImWchar>(to));
                in_piece += to - from + 1;
                from = to + 1;
                if (in_piece >= kPieceSize) {
                    out.emplace_back();
                    in_piece = 0;
                }
            }
        }
        if (out.back().empty()) out.pop_back();
        for (auto& piece : out) {
            piece.insert(piece.end(), {0x0020, 0x0020, 0});
        }
        return out;
    }();
    return pieces;
}

// Rasterises the sizes not rasterised before, in pieces on several threads. The toolkit counts its
// allocations in the current context without a lock, so the builds run with no current context; the
// caller's thread only waits meanwhile.
void rasterise_missing(const std::vector<std::pair<RasterKey, std::vector<std::span<const std::uint8_t>>>>& jobs) {
    if (jobs.empty()) return;
    const auto& pieces = range_pieces();
    const std::size_t count = jobs.size() * pieces.size();
    std::vector<RasterFont> results(count);
    ImGuiContext* current = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(nullptr);
    parallel_items(count, [&](std::size_t i) {
        const auto& job = jobs[i / pieces.size()];
        results[i] = rasterise(job.second, job.first.px, pieces[i % pieces.size()].data());
    });
    ImGui::SetCurrentContext(current);
    for (std::size_t j = 0; j < jobs.size(); ++j) {
        auto font = std::make_shared<RasterFont>();
        for (std::size_t p = 0; p < pieces.size(); ++p) {
            RasterFont& piece = results[j * pieces.size() + p];
            const std::size_t base = font->coverage.size();
            for (RasterGlyph& g : piece.glyphs) {
                if (p > 0 && g.codepoint == 0x0020) continue;
                g.offset += base;
                font->glyphs.push_back(g);
            }
            font->coverage.insert(font->coverage.end(), piece.coverage.begin(), piece.coverage.end());
        }
        RasterCache::instance().insert(jobs[j].first, std::move(font));
    }
}

// The width the toolkit's builder would choose for glyphs of this total area.
int atlas_width_for(std::size_t surface) {
    const float side = std::sqrt(static_cast<float>(surface)) + 1.0f;
    if (side >= 4096 * 0.7f) return 4096;
    if (side >= 2048 * 0.7f) return 2048;
    if (side >= 1024 * 0.7f) return 1024;
    return 512;
}

}  // namespace

FontSystem::Resolved FontSystem::resolve(const FontRequest& in) {
    FontRequest font_request{snap_font_size(in.size), in.family};
    if (!has_family(font_request.family) && !pending_defs_.families.contains(font_request.family))
        font_request.family = FontFamily::proportional();
    if (auto it = baked_.find(font_request); it != baked_.end()) return {it->second, in.size};
    wanted_.insert(font_request);
    // Until the next build: the nearest baked size of the family, else any font.
    ImFont* best = nullptr;
    float best_diff = 1e9f;
    for (const auto& [s, f] : baked_) {
        if (s.family != font_request.family) continue;
        const float diff = std::abs(s.size - font_request.size);
        if (diff < best_diff) {
            best_diff = diff;
            best = f;
        }
    }
    if (!best && !baked_.empty()) best = baked_.begin()->second;
    return {best, in.size};
}

bool FontSystem::prepare(ImFontAtlas& atlas, float pixels_per_point, std::span<const FontRequest> also_wanted) {
    if (!(pixels_per_point > 0) || !std::isfinite(pixels_per_point)) pixels_per_point = 1.0f;
    for (const auto& s : also_wanted) {
        FontRequest font_request{snap_font_size(s.size), s.family};
        wanted_.insert(font_request);
    }
    bool need = defs_dirty_ || pixels_per_point != ppp_;
    if (!need) {
        for (const auto& s : wanted_) {
            if (!baked_requests_.contains(s)) {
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
    // Requests of families that no longer exist fall back to the proportional family.
    std::set<FontRequest> requests;
    for (auto s : wanted_) {
        if (!built_defs_.families.contains(s.family)) s.family = FontFamily::proportional();
        requests.insert(s);
    }
    if (requests.empty()) requests.insert(FontRequest{});
    wanted_ = requests;

    atlas.Clear();
    // FreeType rasterises the faces (hinted, sharper at small sizes than the default builder).
    atlas.FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
    atlas.FontBuilderFlags = ImGuiFreeTypeBuilderFlags_LightHinting;
    baked_.clear();
    baked_requests_.clear();

    std::map<std::string, Face> faces;
    for (const auto& [key, data] : built_defs_.font_data) {
        Face f;
        f.data = &data;
        if (!data.vector_symbols && !data.ttf.empty()) {
            f.ok = stbtt_InitFont(&f.info, data.ttf.data(), stbtt_GetFontOffsetForIndex(data.ttf.data(), 0)) != 0;
        }
        faces.emplace(key, f);
    }

    // Each size's faces in merge order, and the sizes whose glyphs are not rasterised yet.
    struct Plan {
        FontRequest font;
        float px = 0;
        std::vector<const Face*> used;  // every face of the family found, the vector face included
        std::vector<std::span<const std::uint8_t>> ttf;
        RasterKey key;
        std::shared_ptr<const RasterFont> raster;
    };
    std::vector<Plan> plans;
    std::vector<std::pair<RasterKey, std::vector<std::span<const std::uint8_t>>>> missing;
    for (const auto& font_request : requests) {
        Plan plan;
        plan.font = font_request;
        plan.px = font_request.size * pixels_per_point;
        plan.key.px = plan.px;
        for (const auto& key : built_defs_.families.at(font_request.family)) {
            auto it = faces.find(key);
            if (it == faces.end()) continue;
            const Face& face = it->second;
            plan.used.push_back(&face);
            if (face.data->vector_symbols || !face.ok) continue;
            plan.ttf.push_back(face.data->ttf);
            plan.key.faces.emplace_back(face.data->ttf.data(), face.data->ttf.size(), content_hash(face.data->ttf));
        }
        if (!plan.ttf.empty()) {
            plan.raster = RasterCache::instance().find(plan.key);
            const bool queued =
                std::any_of(missing.begin(), missing.end(), [&](const auto& job) { return job.first == plan.key; });
            if (!plan.raster && !queued) missing.emplace_back(plan.key, plan.ttf);
        }
        plans.push_back(std::move(plan));
    }
    rasterise_missing(missing);

    // Every glyph is a rectangle of the atlas with the builder's padding to its right and below,
    // so that filtering at fractional positions reads blank texels beside it.
    const int pad = std::max(1, atlas.TexGlyphPadding);
    struct Placed {
        ImFont* font;
        ImWchar codepoint;
        int rect;
        int width, height;
        const RasterFont* raster;  // the copied glyph's, else a vector glyph drawn at em_px
        const RasterGlyph* copied;
        float em_px;
    };
    std::vector<Placed> placed;
    std::size_t surface = 0;
    auto place = [&](ImFont* font, ImWchar cp, int width, int height, float advance_x, ImVec2 offset,
                     const RasterFont* raster, const RasterGlyph* copied, float em_px) {
        const int id = atlas.AddCustomRectFontGlyph(font, cp, width + pad, height + pad, advance_x, offset);
        placed.push_back({font, cp, id, width, height, raster, copied, em_px});
        surface += static_cast<std::size_t>(width + pad) * static_cast<std::size_t>(height + pad);
    };

    for (auto& plan : plans) {
        const float px = plan.px;
        // Vector glyphs for symbols no face before the vector face has; and the missing-glyph box.
        std::vector<ImWchar> vector_cps;
        const bool has_vector_face =
            std::any_of(plan.used.begin(), plan.used.end(), [](const Face* f) { return f->data->vector_symbols; });
        if (has_vector_face) {
            for (auto cp : vector_glyph_codepoints()) {
                if (cp == kMissingGlyphCodepoint) continue;
                bool earlier = false;
                for (const Face* f : plan.used) {
                    if (f->data->vector_symbols) break;
                    if (face_has(*f, cp)) {
                        earlier = true;
                        break;
                    }
                }
                if (!earlier) vector_cps.push_back(static_cast<ImWchar>(cp));
            }
        }
        vector_cps.push_back(static_cast<ImWchar>(kMissingGlyphCodepoint));

        ImFont* font = nullptr;
        if (!plan.raster && !plan.ttf.empty()) plan.raster = RasterCache::instance().find(plan.key);
        if (plan.raster) {
            // The first face gives the font its metrics (size, ascent, descent) exactly as a build
            // of all the faces does, from the space alone; every other glyph is copied in.
            static const ImWchar metric_range[] = {0x0020, 0x0020, 0};
            const Face* first = *std::find_if(plan.used.begin(), plan.used.end(),
                                              [](const Face* f) { return !f->data->vector_symbols && f->ok; });
            ImFontConfig cfg;
            cfg.FontDataOwnedByAtlas = false;
            font = atlas.AddFontFromMemoryTTF(const_cast<std::uint8_t*>(first->data->ttf.data()),
                                              static_cast<int>(first->data->ttf.size()), px, &cfg, metric_range);
            const bool space_from_first = face_has(*first, 0x0020);
            for (const RasterGlyph& g : plan.raster->glyphs) {
                // The tab is the toolkit's own copy of the space, made again by this build; a vector
                // glyph takes the place of a later face's.
                if (g.codepoint == '\t' || (g.codepoint == 0x0020 && space_from_first)) continue;
                if (std::find(vector_cps.begin(), vector_cps.end(), g.codepoint) != vector_cps.end()) continue;
                place(font, g.codepoint, std::max(0, g.width), std::max(0, g.height), g.advance_x, ImVec2(g.x0, g.y0),
                      plan.raster.get(), &g, 0.0f);
            }
        }
        if (!font) {
            // A family of vector symbols only still needs a font to hang its glyphs on.
            ImFontConfig cfg;
            cfg.SizePixels = px;
            font = atlas.AddFontDefault(&cfg);
        }
        const int cell = std::max(1, static_cast<int>(std::ceil(px * 0.9f)));
        for (ImWchar cp : vector_cps)
            place(font, cp, cell, cell, static_cast<float>(cell), ImVec2(0, 0), nullptr, nullptr, px);
        baked_[plan.font] = font;
        baked_requests_.insert(plan.font);
    }

    atlas.TexDesiredWidth = atlas_width_for(surface);
    atlas.Build();
    unsigned char* pixels = nullptr;
    int tw = 0, th = 0;
    atlas.GetTexDataAsRGBA32(&pixels, &tw, &th);
    std::vector<std::uint8_t> cov;
    for (const auto& c : placed) {
        const ImFontAtlasCustomRect* r = atlas.GetCustomRectByIndex(c.rect);
        if (!r->IsPacked()) continue;
        const std::uint8_t* src = nullptr;
        if (c.copied) {
            src = c.raster->coverage.data() + c.copied->offset;
        } else {
            cov.assign(static_cast<std::size_t>(c.width) * c.height, 0);
            rasterize_vector_glyph(c.codepoint, cov.data(), c.width, c.height, c.width, c.em_px);
            src = cov.data();
        }
        for (int y = 0; y < c.height; ++y) {
            unsigned char* p = pixels + (static_cast<std::size_t>(r->Y + y) * tw + r->X) * 4;
            for (int x = 0; x < c.width; ++x, p += 4) {
                p[0] = p[1] = p[2] = 255;
                p[3] = src[static_cast<std::size_t>(y) * c.width + x];
            }
        }
        auto* g = const_cast<ImFontGlyph*>(c.font->FindGlyphNoFallback(c.codepoint));
        if (!g) continue;
        // The glyph covers its own texels, not the padding; a blank one draws nothing.
        g->X1 = g->X0 + static_cast<float>(c.width);
        g->Y1 = g->Y0 + static_cast<float>(c.height);
        g->U1 = static_cast<float>(r->X + c.width) * atlas.TexUvScale.x;
        g->V1 = static_cast<float>(r->Y + c.height) * atlas.TexUvScale.y;
        g->Visible = c.width > 0 && c.height > 0;
        if (!c.copied) {
            // Centre the cell on the line: the atlas placed it at the line's top.
            const float dy = std::max(0.0f, (c.font->Ascent - c.font->Descent - static_cast<float>(c.height)) * 0.5f);
            g->Y0 += dy;
            g->Y1 += dy;
        }
    }
    for (auto& [font_request, font] : baked_) font->Scale = 1.0f / pixels_per_point;
    ++generation_;
    return true;
}

}  // namespace cad::ui
