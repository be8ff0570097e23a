/*
 * Assembles the font definitions of the interface and keeps the heading text styles on a family
 * the font system can draw. install_fonts hands the definitions over and registers a frame-start
 * callback, which moves the heading styles to the semibold family once an atlas has been built
 * with it.
 */
#include "ui/kit/font_setup.h"

namespace cad::ui {

std::vector<std::string> family_font_list(std::string_view key, const std::vector<std::string>& fallbacks) {
    std::vector<std::string> out{std::string(key), std::string(kDraftingSymbolsFace)};
    out.insert(out.end(), fallbacks.begin(), fallbacks.end());
    return out;
}

FontDefinitions build_font_definitions(FontDefinitions defs) {
    auto proportional_list = [&defs] {
        auto it = defs.families.find(FontFamily::proportional());
        return it == defs.families.end() ? std::vector<std::string>{} : it->second;
    };
    const auto defaults = proportional_list();
    // DejaVu faces stand in for the four UI faces; the condensed cuts use the bold face.
    defs.font_data[std::string(kDraftingSymbolsFace)] = FontData{{}, true};
    defs.font_data[std::string(kDimFace)] = FontData{builtin_font_bytes("dejavu-sans-bold"), false};
    defs.font_data[std::string(kLabelFace)] = FontData{builtin_font_bytes("dejavu-sans-bold"), false};
    defs.families[FontFamily::named(std::string(kDimFace))] = family_font_list(kDimFace, defaults);
    defs.families[FontFamily::named(std::string(kLabelFace))] = family_font_list(kLabelFace, defaults);

    // The fallbacks must be read before the proportional entry is replaced below, or the regular
    // face would end up among its own fallbacks. With the default definitions they are just
    // "dejavu-sans", so the proportional list becomes archivo-regular, korvex-drafting-symbols,
    // dejavu-sans.
    const auto defaults_again = proportional_list();
    defs.font_data[std::string(kRegularFace)] = FontData{builtin_font_bytes("dejavu-sans"), false};
    defs.font_data[std::string(kSemiboldFace)] = FontData{builtin_font_bytes("dejavu-sans-bold"), false};
    defs.font_data[std::string(kItalicFace)] = FontData{builtin_font_bytes("dejavu-sans-oblique"), false};
    defs.families[FontFamily::proportional()] = family_font_list(kRegularFace, defaults_again);
    defs.families[FontFamily::named(std::string(kSemiboldFace))] = family_font_list(kSemiboldFace, defaults_again);
    defs.families[FontFamily::named(std::string(kItalicFace))] = family_font_list(kItalicFace, defaults_again);

    // The symbols go second: the family's own font stays first, and a symbol is drawn as a vector
    // glyph unless a face ahead of it has one. The default list becomes dejavu-sans-mono,
    // korvex-drafting-symbols, dejavu-sans. The check for an empty list keeps begin() + 1 valid.
    if (auto it = defs.families.find(FontFamily::monospace()); it != defs.families.end() && !it->second.empty()) {
        it->second.insert(it->second.begin() + 1, std::string(kDraftingSymbolsFace));
    }
    return defs;
}

void install_fonts(UiContext& ctx) {
    ctx.fonts().set_definitions(build_font_definitions(default_font_definitions()));
    // Looking the callback up by name lets install_fonts run again on the same context without
    // registering it twice.
    if (!ctx.has_frame_start_callback(kHeadingCallbackName)) {
        ctx.on_frame_start(std::string(kHeadingCallbackName), [](UiContext& c) { apply_heading_font_family(c); });
    }
}

void set_heading_styles_family(const FontFamily& family, Style& style) {
    for (std::string_view name : {kHeadingStyle, kTitleStyle, kDisplayStyle}) {
        if (auto it = style.text_styles.find(name); it != style.text_styles.end()) it->second.family = family;
    }
}

void apply_heading_font_family(UiContext& ctx) {
    const FontFamily semibold = FontFamily::named(std::string(kSemiboldFace));
    // has_family looks at the definitions of the last built atlas, not the pending ones, so
    // headings stay proportional until a build includes the semibold family.
    const FontFamily chosen = ctx.fonts().has_family(semibold) ? semibold : FontFamily::proportional();
    const Style& current = ctx.style();
    auto it = current.text_styles.find(kHeadingStyle);
    const FontFamily heading = it == current.text_styles.end() ? FontFamily::proportional() : it->second.family;
    // Only the current style's heading is compared, which keeps the usual frame cheap; on a
    // difference both the dark and the light style are set.
    if (heading == chosen) return;
    set_heading_styles_family(chosen, ctx.dark_style());
    set_heading_styles_family(chosen, ctx.light_style());
}

}  // namespace cad::ui
