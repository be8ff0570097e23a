#pragma once
// The font families of the program's user interface and the heading font of its text styles.
#include "ui/kit/context.h"

#include <string>
#include <string_view>
#include <vector>

namespace cad::ui {

inline constexpr std::string_view kRegularFace = "archivo-regular";
inline constexpr std::string_view kSemiboldFace = "archivo-semibold";
inline constexpr std::string_view kItalicFace = "archivo-italic";
inline constexpr std::string_view kLabelFace = "archivo-label";
inline constexpr std::string_view kDimFace = "archivo-dim";
inline constexpr std::string_view kDraftingSymbolsFace = "korvex-drafting-symbols";
inline constexpr std::string_view kHeadingCallbackName = "cad brand heading family";
inline constexpr std::string_view kTitleStyle = "title";
inline constexpr std::string_view kDisplayStyle = "display";

// A family's font list: its own font, then the drafting symbols, then the fallbacks in order.
std::vector<std::string> family_font_list(std::string_view key, const std::vector<std::string>& fallbacks);

// The program's definitions on top of `base` (the toolkit's defaults).
FontDefinitions build_font_definitions(FontDefinitions base);

// Replaces the context's font definitions (effective from the next frame) and registers the
// heading-family callback once per context.
void install_fonts(UiContext& ctx);

// Start-of-frame callback: points the heading, "title" and "display" styles of both styles at
// the semibold family while the font system knows it, at the proportional family otherwise.
void apply_heading_font_family(UiContext& ctx);
// Sets the family on those of the three heading styles that exist in `style`.
void set_heading_styles_family(const FontFamily& family, Style& style);

}  // namespace cad::ui
