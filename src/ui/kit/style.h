#pragma once
// Visual styles: the dark and the light style of a context, each with its named text styles and
// its colours.
#include "ui/kit/fonts.h"
#include "ui/kit/theme_visuals.h"

#include <map>
#include <string>
#include <string_view>

namespace cad::ui {

// The toolkit's built-in text styles.
inline constexpr std::string_view kSmallStyle = "small";
inline constexpr std::string_view kBodyStyle = "body";
inline constexpr std::string_view kButtonStyle = "button";
inline constexpr std::string_view kHeadingStyle = "heading";
inline constexpr std::string_view kMonospaceStyle = "monospace";

struct Style {
    bool dark = true;
    std::map<std::string, FontRequest, std::less<>> text_styles;
    Visuals visuals;

    // The font of a text style; the body font when the style has no such entry.
    [[nodiscard]] FontRequest text_font(std::string_view name) const;
};

// The toolkit's own look of that theme.
Style default_style(bool dark);

}  // namespace cad::ui
