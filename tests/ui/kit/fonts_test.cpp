/*
 * Checks the interface fonts from the key lists of the families down to the texels that Dear ImGui
 * samples. Definitions list the faces of each family, FontSystem::prepare bakes the requested
 * sizes into an atlas, and resolve gives the baked font. A context bakes late: a size asked for in
 * one frame is ready in the next, so the tests ask, run a frame and ask again. The atlas tests
 * compare glyphs with a build made by the toolkit, and the prebuild test counts builds through
 * generation(). The last tests follow the heading styles as they move to the semibold family.
 */
#include "ui/kit/font_prebuild.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/test_context.h"
#include "ui/kit/theme.h"
#include "ui/kit/vector_glyphs.h"

#include <imgui.h>
#include <imgui_freetype.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace cad::ui {
namespace {

using Keys = std::vector<std::string>;
const FontFamily kSemibold = FontFamily::named("archivo-semibold");
const FontFamily kLabel = FontFamily::named("archivo-label");
const FontFamily kDim = FontFamily::named("archivo-dim");

TEST(FontDefinitions, EveryFamilyTriesItsFaceThenTheSymbolsThenTheDefaults) {
    // The order of the keys decides which face supplies a character: the first one that has it
    // wins, and the later ones only fill gaps.
    const auto defs = build_font_definitions(default_font_definitions());
    const std::string sym = "korvex-drafting-symbols";
    EXPECT_EQ(defs.families.at(FontFamily::proportional()), (Keys{"archivo-regular", sym, "dejavu-sans"}));
    EXPECT_EQ(defs.families.at(kSemibold), (Keys{"archivo-semibold", sym, "dejavu-sans"}));
    EXPECT_EQ(defs.families.at(FontFamily::named("archivo-italic")), (Keys{"archivo-italic", sym, "dejavu-sans"}));
    // The comparison is by address, so the definition has to refer to the embedded bytes
    // themselves; an equal copy would fail. The key says archivo-italic, but the face behind it is
    // the DejaVu oblique.
    EXPECT_EQ(defs.font_data.at("archivo-italic").ttf.data(), builtin_font_bytes("dejavu-sans-oblique").data());
    EXPECT_EQ(defs.families.at(kLabel), (Keys{"archivo-label", sym, "dejavu-sans"}));
    EXPECT_EQ(defs.families.at(kDim), (Keys{"archivo-dim", sym, "dejavu-sans"}));
    EXPECT_EQ(defs.families.at(FontFamily::monospace()), (Keys{"dejavu-sans-mono", sym, "dejavu-sans"}));
    for (const auto& [family, keys] : defs.families) {
        // A key without font data would leave a hole in the family's list; toolkit_build below
        // also looks each key up with at(), which throws for a missing one.
        for (const auto& k : keys) EXPECT_TRUE(defs.font_data.contains(k)) << family.debug_name() << " uses " << k;
    }
}

TEST(FontDefinitions, WithoutDefaultsOrMonospace) {
    FontDefinitions bare;
    // With no default faces to append, each list ends after the symbols.
    const auto defs = build_font_definitions(bare);
    EXPECT_EQ(defs.families.at(FontFamily::proportional()), (Keys{"archivo-regular", "korvex-drafting-symbols"}));
    EXPECT_EQ(defs.families.at(kDim), (Keys{"archivo-dim", "korvex-drafting-symbols"}));
    EXPECT_FALSE(defs.families.contains(FontFamily::monospace())) << "a missing monospace family is not added";

    FontDefinitions empty_mono;
    // A monospace family that exists but lists no faces is a separate case from a missing one: it
    // stays in the map and stays empty.
    empty_mono.families[FontFamily::monospace()] = {};
    EXPECT_TRUE(build_font_definitions(empty_mono).families.at(FontFamily::monospace()).empty());
}

TEST(FontDefinitions, BuiltInFacesAreEmbeddedTrueType) {
    for (const char* key : {"dejavu-sans", "dejavu-sans-bold", "dejavu-sans-oblique", "dejavu-sans-mono"}) {
        const auto bytes = builtin_font_bytes(key);
        // This check is fatal because the bytes are indexed right after it. 00 01 00 00 is the
        // version tag that opens a TrueType file.
        ASSERT_GT(bytes.size(), 100000u) << key;
        EXPECT_EQ(bytes[0], 0x00);
        EXPECT_EQ(bytes[1], 0x01);
        EXPECT_EQ(bytes[2], 0x00);
        EXPECT_EQ(bytes[3], 0x00);
    }
    // An unknown key is answered with an empty range, so callers have to test for emptiness before
    // reading.
    EXPECT_TRUE(builtin_font_bytes("no-such-font").empty());
}

// Glyph lookups in the baked fonts of a context that installed the program's fonts.
class InstalledFonts : public ::testing::Test {
protected:
    void SetUp() override {
        // Installing only hands over the definitions. They take effect when the next frame starts,
        // so the frame after this call is needed before any lookup.
        install_fonts(ui.ctx());
        ui.frame();
    }
    // The pointer is good only until the atlas is rebuilt. After a frame that may have baked
    // something new, ask again instead of keeping the old one.
    ImFont* font_of(const FontFamily& f) { return ui.ctx().font({14.0f, f}).font; }
    TestUi ui{false};
};

TEST_F(InstalledFonts, SymbolsOfTheProgramsTextsHaveRealGlyphsInEveryFamily) {
    // Bake all five families first (a font asked for is baked before the next frame).
    for (const auto& f : {FontFamily::proportional(), kSemibold, kLabel, kDim, FontFamily::monospace()}) font_of(f);
    ui.frame();
    // The dashes, ellipsis and signs of the program's texts, then every drafting and tolerance symbol.
    const ImWchar texts[] = {0x2026, 0x2014, 0x00B0, 0x00D8, 0x2300, 0x00B1, 0x2194, 0x00B7, 0x00B1, 0x2197, 0x21A7,
                             0x2220, 0x2225, 0x2295, 0x2300, 0x2312, 0x2313, 0x2316, 0x232D, 0x232F, 0x2330, 0x2332,
                             0x2333, 0x2334, 0x2335, 0x23E4, 0x23E5, 0x24BA, 0x24BB, 0x24C1, 0x24C2, 0x24C5, 0x24C8,
                             0x24C9, 0x24CA, 0x25A1, 0x25BD, 0x25CB, 0x25CE, 0x27C2, 0x29A3};
    for (const auto& family : {FontFamily::proportional(), kSemibold, kLabel, kDim, FontFamily::monospace()}) {
        // Asked for again, because the frame above rebuilt the atlas and the pointers from the
        // first round may be gone.
        ImFont* font = font_of(family);
        ASSERT_NE(font, nullptr);
        for (ImWchar c : texts) {
            // The lookup without fallback matters: FindGlyph would answer a missing character with
            // the box glyph, and the test could not fail.
            const ImFontGlyph* g = font->FindGlyphNoFallback(c);
            EXPECT_NE(g, nullptr) << family.debug_name() << " lacks U+" << std::hex << c;
        }
    }
}

TEST_F(InstalledFonts, TheAssemblyPanelsMarksHaveRealGlyphs) {
    // Ellipsis, arrow, check mark, circle, warning sign, gear, middle dot, both dashes, cubed
    // and the two comparison signs; the warning sign, gear and check mark sit outside the blocks
    // the drafting texts need.
    const ImWchar marks[] = {0x2026, 0x2194, 0x2714, 0x25CB, 0x26A0, 0x2699,
                             0x00B7, 0x2013, 0x2014, 0x00B3, 0x2265, 0x2264};
    for (const auto& family : {FontFamily::proportional(), FontFamily::monospace()}) {
        ImFont* font = font_of(family);
        ui.frame();
        font = font_of(family);
        ASSERT_NE(font, nullptr);
        for (ImWchar c : marks)
            EXPECT_NE(font->FindGlyphNoFallback(c), nullptr) << family.debug_name() << " lacks U+" << std::hex << c;
    }
}

TEST_F(InstalledFonts, VectorDrawnSymbolsHaveInkInTheAtlas) {
    ImFont* font = font_of(FontFamily::proportional());
    const ImFontGlyph* g = font->FindGlyphNoFallback(0x2316);  // position: no bundled face has it
    ASSERT_NE(g, nullptr);
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    // ImGui::GetIO reads whichever context is current, so this one is selected before its atlas is
    // fetched.
    ImGui::SetCurrentContext(ui.ctx().imgui());
    ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    int inked = 0;
    // The glyph's texture coordinates run from 0 to 1, so multiplying by the atlas size gives its
    // texel range. The fourth byte of a texel is its alpha, and only texels above half coverage
    // count as ink. A glyph that is registered but blank would give 0.
    for (int y = static_cast<int>(g->V0 * h); y < static_cast<int>(g->V1 * h); ++y) {
        for (int x = static_cast<int>(g->U0 * w); x < static_cast<int>(g->U1 * w); ++x)
            inked += pixels[(y * w + x) * 4 + 3] > 128;
    }
    EXPECT_GT(inked, 10);
    EXPECT_GT(g->AdvanceX, 0.0f);
}

TEST_F(InstalledFonts, MissingCharactersDrawTheBoxNeverAQuestionMark) {
    ImFont* font = font_of(FontFamily::proportional());
    EXPECT_EQ(font->FindGlyphNoFallback(0x4E2D), nullptr) << "no bundled face has CJK";
    // FindGlyph substitutes the font's fallback glyph, whose own code point shows which one was
    // chosen.
    const ImFontGlyph* fallback = font->FindGlyph(0x4E2D);
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->Codepoint, kMissingGlyphCodepoint);
    EXPECT_NE(fallback->Codepoint, static_cast<unsigned>('?'));
}

TEST_F(InstalledFonts, SizesAskedForAreBakedBeforeTheNextFrame) {
    const auto first = ui.ctx().font({31.0f, kDim});
    ASSERT_NE(first.font, nullptr) << "until baked, a nearby font stands in";
    // The returned size is the one asked for even while another font stands in, so layout can
    // already use 31 points.
    EXPECT_FLOAT_EQ(first.size, 31.0f);
    // Read now: the frame bakes a new atlas and frees the stand-in, whose address the baked font
    // may then take, so the two are told apart by their sizes rather than their addresses.
    const float stand_in = first.font->FontSize;
    EXPECT_NE(stand_in, 31.0f) << "the stand-in is a nearby size";
    // From here on first.font must not be read any more; only the copied size is still usable.
    ui.frame();
    const auto baked = ui.ctx().font({31.0f, kDim});
    EXPECT_FLOAT_EQ(baked.font->FontSize, 31.0f);
}

// A font as it draws: each glyph's quad, advance and the coverage of the texels it samples, with
// the column to its right and the row below it (blank in a sound atlas).
struct DrawnGlyph {
    float x0, y0, x1, y1, advance;
    bool visible;
    std::vector<int> coverage;
    std::vector<int> beside;
    // The comparison is exact, floats included. The position in the texture is not a member, so
    // glyphs packed at different places can still be equal.
    bool operator==(const DrawnGlyph&) const = default;
};

std::map<unsigned, DrawnGlyph> drawn_glyphs(ImFontAtlas& atlas, const ImFont& font) {
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    atlas.GetTexDataAsRGBA32(&pixels, &w, &h);
    // Texels beyond the edge of the atlas read as 0, so a glyph packed against the right or bottom
    // edge has blank neighbours and is not read out of bounds.
    auto alpha = [&](int x, int y) { return x < w && y < h ? int{pixels[(std::size_t(y) * w + x) * 4 + 3]} : 0; };
    std::map<unsigned, DrawnGlyph> out;
    // Covers the code points of the Basic Multilingual Plane except 0. Those without a glyph of
    // their own are left out of the map, so its size is the number of real glyphs.
    for (unsigned cp = 1; cp < 0x10000; ++cp) {
        const ImFontGlyph* g = font.FindGlyphNoFallback(static_cast<ImWchar>(cp));
        if (!g) continue;
        DrawnGlyph d{g->X0, g->Y0, g->X1, g->Y1, g->AdvanceX, g->Visible != 0, {}, {}};
        if (g->Visible) {
            // The coordinates are rounded, not truncated: the product of two floats can fall just
            // below a whole number, and truncation would then shift the glyph by one texel.
            const int tx = static_cast<int>(std::lround(g->U0 * w)), ty = static_cast<int>(std::lround(g->V0 * h));
            const int tw = static_cast<int>(std::lround((g->U1 - g->U0) * w));
            const int th = static_cast<int>(std::lround((g->V1 - g->V0) * h));
            // Both loops go one step past the glyph. For a glyph of 3 by 2 texels they visit 4 * 3
            // = 12: six inside go to coverage, and the six in the extra column and row go to
            // beside.
            for (int y = 0; y <= th; ++y) {
                for (int x = 0; x <= tw; ++x)
                    (x < tw && y < th ? d.coverage : d.beside).push_back(alpha(tx + x, ty + y));
            }
        }
        out.emplace(cp, std::move(d));
    }
    return out;
}

// The same faces built by the toolkit itself, merged in the family's order.
ImFont* toolkit_build(ImFontAtlas& atlas, const FontDefinitions& defs, const FontRequest& request, float ppp) {
    // The reference uses FreeType with light hinting. Hinting changes outlines and coverage, so
    // the comparison only means something while these settings match those of the program's own
    // build.
    atlas.FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
    atlas.FontBuilderFlags = ImGuiFreeTypeBuilderFlags_LightHinting;
    ImFont* font = nullptr;
    for (const auto& key : defs.families.at(request.family)) {
        const FontData& data = defs.font_data.at(key);
        // Vector symbols are not a font file the toolkit can load. The caller removes their code
        // points from both sides before comparing.
        if (data.vector_symbols) continue;
        ImFontConfig cfg;
        // The bytes belong to the font definitions. Left at its default of true, this flag would
        // make the atlas free them when it is destroyed.
        cfg.FontDataOwnedByAtlas = false;
        // The first face creates the font and each later one merges into it. In a merge, a
        // character that an earlier face already supplied is kept.
        cfg.MergeMode = font != nullptr;
        // The size is given in pixels, so 12.5 points at 1.5 pixels per point are baked at 18.75.
        // ImGui keeps the pointers to the data and the ranges until Build runs, so both have to
        // last that long.
        ImFont* f = atlas.AddFontFromMemoryTTF(const_cast<std::uint8_t*>(data.ttf.data()),
                                               static_cast<int>(data.ttf.size()), request.size * ppp, &cfg,
                                               reinterpret_cast<const ImWchar*>(ui_glyph_ranges().data()));
        if (!font) font = f;
    }
    atlas.Build();
    return font;
}

TEST(FontAtlas, EveryGlyphDrawsAsTheToolkitsOwnBuildOfItsFacesDraws) {
    // The vector-drawn symbols and the missing-glyph box are the program's own; the tab is the
    // space's copy. Everything else comes from the faces.
    std::set<unsigned> own{'\t', kMissingGlyphCodepoint};
    for (auto cp : vector_glyph_codepoints()) own.insert(cp);
    const struct {
        FontRequest request;
        float ppp;
    } cases[] = {{{12.5f, FontFamily::proportional()}, 1.0f},
                 {{16.0f, kSemibold}, 1.0f},
                 {{12.5f, FontFamily::monospace()}, 1.5f},
                 {{9.0f, kDim}, 2.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request.family.debug_name() + " " + std::to_string(c.request.size) + " at " +
                     std::to_string(c.ppp));
        FontSystem fonts;
        fonts.set_definitions(build_font_definitions(default_font_definitions()));
        ImFontAtlas atlas;
        // Built with a second size, so that the glyphs share the atlas with another font's.
        const FontRequest requests[] = {c.request, {c.request.size + 3.0f, c.request.family}};
        // True means that an atlas was built. The check is fatal because resolve has nothing baked
        // to return otherwise.
        ASSERT_TRUE(fonts.prepare(atlas, c.ppp, requests));
        const ImFont* font = fonts.resolve(c.request).font;
        ImFontAtlas reference_atlas;
        const ImFont* reference = toolkit_build(reference_atlas, fonts.definitions(), c.request, c.ppp);
        ASSERT_NE(font, nullptr);
        ASSERT_NE(reference, nullptr);
        EXPECT_EQ(font->FontSize, reference->FontSize);
        EXPECT_EQ(font->Ascent, reference->Ascent);
        EXPECT_EQ(font->Descent, reference->Descent);

        auto ours = drawn_glyphs(atlas, *font);
        auto theirs = drawn_glyphs(reference_atlas, *reference);
        // The program's own glyphs are dropped from both maps; a code point left in just one of
        // them would upset the count compared below.
        std::erase_if(ours, [&](const auto& e) { return own.contains(e.first); });
        std::erase_if(theirs, [&](const auto& e) { return own.contains(e.first); });
        // Guards against a comparison of two nearly empty maps, which would pass without testing
        // much.
        ASSERT_GT(theirs.size(), 1000u);
        ASSERT_EQ(ours.size(), theirs.size());
        int differing = 0;
        for (auto& [cp, glyph] : theirs) {
            const DrawnGlyph& mine = ours.at(cp);
            // Only the texels beside a glyph may differ: the toolkit leaves them to the neighbours.
            glyph.beside = mine.beside;
            // The counter goes up for each differing glyph, but only the first five of a case are
            // reported, so a general difference does not flood the log.
            if (mine != glyph && ++differing <= 5) ADD_FAILURE() << "U+" << std::hex << cp << " draws otherwise";
        }
    }
}

TEST(FontAtlas, GlyphsHaveBlankTexelsToTheirRightAndBelow) {
    // A glyph drawn at a fractional position samples its neighbours' first texels.
    FontSystem fonts;
    fonts.set_definitions(build_font_definitions(default_font_definitions()));
    ImFontAtlas atlas;
    const FontRequest requests[] = {
        {12.5f, FontFamily::proportional()}, {14.0f, kLabel}, {11.0f, FontFamily::monospace()}};
    ASSERT_TRUE(fonts.prepare(atlas, 1.0f, requests));
    for (const FontRequest& request : requests) {
        for (const auto& [cp, glyph] : drawn_glyphs(atlas, *fonts.resolve(request).font)) {
            // Invisible glyphs such as the space have no texels recorded, and all_of is true for
            // an empty list, so they pass.
            const bool blank = std::all_of(glyph.beside.begin(), glyph.beside.end(), [](int a) { return a == 0; });
            EXPECT_TRUE(blank) << request.family.debug_name() << " U+" << std::hex << cp;
        }
    }
}

TEST(FontAtlas, ARebuildForMoreSizesKeepsEverySizeBakedBefore) {
    FontSystem fonts;
    fonts.set_definitions(build_font_definitions(default_font_definitions()));
    ImFontAtlas atlas;
    const FontRequest body{12.5f, FontFamily::proportional()};
    const FontRequest first[] = {body, {18.0f, kSemibold}};
    ASSERT_TRUE(fonts.prepare(atlas, 1.0f, first));
    // This holds copies of quads and coverage, not pointers into the atlas, so it can still be
    // compared after the rebuild.
    const auto before = drawn_glyphs(atlas, *fonts.resolve(body).font);
    const std::uint64_t generation = fonts.generation();

    const FontRequest more[] = {{10.0f, FontFamily::proportional()}, {31.0f, kDim}};
    EXPECT_FALSE(fonts.prepare(atlas, 1.0f, first)) << "nothing new: no rebuild";
    // The new list leaves out the two earlier requests. That they are still baked afterwards shows
    // that prepare adds to what it has and does not replace it.
    ASSERT_TRUE(fonts.prepare(atlas, 1.0f, more));
    EXPECT_GT(fonts.generation(), generation);
    for (const FontRequest& request : {body, FontRequest{18.0f, kSemibold},
                                       FontRequest{10.0f, FontFamily::proportional()}, FontRequest{31.0f, kDim}})
        EXPECT_EQ(fonts.resolve(request).font->FontSize, request.size)
            << request.family.debug_name() << " " << request.size;
    // The body glyphs may have moved within the larger texture; what has to stay the same is how
    // they draw.
    EXPECT_EQ(drawn_glyphs(atlas, *fonts.resolve(body).font), before);
}

struct Texture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    bool operator==(const Texture&) const = default;
};

Texture texture_of(ImFontAtlas& atlas) {
    unsigned char* pixels = nullptr;
    Texture t;
    atlas.GetTexDataAsRGBA32(&pixels, &t.width, &t.height);
    // The pixels belong to the atlas, so they are copied. The cast comes first so that the product
    // is computed in size_t and not in int.
    t.rgba.assign(pixels, pixels + std::size_t(t.width) * t.height * 4);
    return t;
}

TEST(FontPrebuild, TheFirstContextStartsWithTheAtlasItsFirstTwoFramesWouldBuild) {
    // Two frames of the started window: its text styles, and the fixed sizes its widgets draw with.
    auto two_frames = [](TestUi& ui) {
        apply_fonts_and_style(true, ui.ctx());
        for (int i = 0; i < 2; ++i)
            ui.frame([](UiContext& ctx) {
                // The returned fonts are ignored; asking is enough to have these sizes baked
                // before the next frame.
                for (const float size : {10.0f, 11.0f, 12.0f}) ctx.font({size, FontFamily::proportional()});
            });
    };
    // This has to come before the context is created, because the context picks up the prebuilt
    // atlas when it is constructed. The scope object stays alive until the end of the test.
    const FontPrebuildScope prebuild = start_interface_font_prebuild();
    TestUi started(false);
    EXPECT_FALSE(take_prebuilt_fonts()) << "the context took the build";
    // Taking over the prebuilt atlas counts as the first generation, so any later build would show
    // as 2.
    EXPECT_EQ(started.ctx().fonts().generation(), 1u);
    two_frames(started);
    EXPECT_EQ(started.ctx().fonts().generation(), 1u) << "neither frame rebuilt the atlas";

    TestUi reference(false);
    two_frames(reference);
    EXPECT_EQ(reference.ctx().fonts().generation(), 2u) << "the second frame bakes what the first asked for";

    // The current context is switched before each GetIO call, since that call returns the atlas of
    // whichever context is current. The two references stay usable after the switch.
    started.ctx().make_current();
    ImFontAtlas& adopted = *ImGui::GetIO().Fonts;
    reference.ctx().make_current();
    ImFontAtlas& built = *ImGui::GetIO().Fonts;
    EXPECT_TRUE(texture_of(adopted) == texture_of(built)) << "the same texture, texel for texel";
    for (const FontRequest& request : start_up_font_requests()) {
        SCOPED_TRACE(request.family.debug_name() + " " + std::to_string(request.size));
        const ImFont* a = started.ctx().font(request).font;
        const ImFont* b = reference.ctx().font(request).font;
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->FontSize, request.size);
        EXPECT_EQ(a->Ascent, b->Ascent);
        EXPECT_EQ(a->Descent, b->Descent);
        EXPECT_TRUE(drawn_glyphs(adopted, *a) == drawn_glyphs(built, *b));
    }

    // Other definitions still rebuild it.
    started.ctx().fonts().set_definitions(default_font_definitions());
    // New definitions wait for the start of a frame, so the generation only moves here.
    started.frame();
    EXPECT_EQ(started.ctx().fonts().generation(), 2u);
}

TEST(HeadingFamily, SwitchesToSemiboldOnceTheFontSystemListsIt) {
    TestUi ui(false);
    // The title goes into the dark style only and the display into the light one only, so the
    // checks below can tell changing a present style from adding a missing one.
    ui.ctx().dark_style().text_styles["title"] = {20.0f, FontFamily::proportional()};
    ui.ctx().light_style().text_styles["display"] = {28.0f, FontFamily::proportional()};
    install_fonts(ui.ctx());
    EXPECT_TRUE(ui.ctx().has_frame_start_callback("cad brand heading family"));
    // The definitions are pending until the next frame starts: call the callback by hand first.
    apply_heading_font_family(ui.ctx());
    // The semibold family is not yet known to the font system, so the callback has to choose the
    // proportional one; naming an unknown family would leave headings without a font.
    EXPECT_EQ(ui.ctx().dark_style().text_font("heading").family, FontFamily::proportional());

    ui.frame();
    for (Style* s : {&ui.ctx().dark_style(), &ui.ctx().light_style()}) {
        EXPECT_EQ(s->text_styles.at("heading").family, kSemibold);
        EXPECT_FLOAT_EQ(s->text_styles.at("heading").size, 18.0f) << "only the family changes";
    }
    EXPECT_EQ(ui.ctx().dark_style().text_styles.at("title").family, kSemibold);
    EXPECT_EQ(ui.ctx().light_style().text_styles.at("display").family, kSemibold);
    EXPECT_FALSE(ui.ctx().dark_style().text_styles.contains("display")) << "missing styles are not added";

    // Fresh styles get the family back on the next frame.
    ui.ctx().dark_style() = default_style(true);
    ui.ctx().light_style() = default_style(false);
    // The callback stays registered and runs at each frame start, which is how styles that were
    // replaced as a whole get their heading family back.
    ui.frame();
    EXPECT_EQ(ui.ctx().light_style().text_styles.at("heading").family, kSemibold);

    // Switching the current style keeps the semibold headings.
    ui.ctx().set_dark_mode(false);
    ui.frame();
    EXPECT_EQ(ui.ctx().style().text_styles.at("heading").family, kSemibold);
}

TEST(HeadingFamily, WithoutTheSemiboldFamilyHeadingsStayProportional) {
    TestUi ui(false);
    // Starting from another family makes the result visible: ending at proportional means that the
    // callback set it and did not merely leave it alone.
    ui.ctx().dark_style().text_styles["heading"].family = kLabel;
    // install_fonts is not called here, so the callback is registered by hand and the semibold
    // family stays unlisted.
    ui.ctx().on_frame_start("cad brand heading family", [](UiContext& c) { apply_heading_font_family(c); });
    ui.frame();
    EXPECT_EQ(ui.ctx().dark_style().text_styles.at("heading").family, FontFamily::proportional());
    Style only_body;
    only_body.text_styles["body"] = {12.0f, FontFamily::proportional()};
    set_heading_styles_family(kSemibold, only_body);
    // The body style is still the only entry: the function changes heading styles that exist and
    // creates none.
    EXPECT_EQ(only_body.text_styles.size(), 1u);
}

}  // namespace
}  // namespace cad::ui
