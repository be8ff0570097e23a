/*
 * Builds the default look of a theme and resolves text style names to fonts.
 */
#include "ui/kit/style.h"

namespace cad::ui {

// Falls back in two steps: an unknown name takes the body entry, and a style without even that
// gives a default FontRequest.
FontRequest Style::text_font(std::string_view name) const {
    if (auto it = text_styles.find(name); it != text_styles.end()) return it->second;
    if (auto it = text_styles.find(kBodyStyle); it != text_styles.end()) return it->second;
    return FontRequest{};
}

// Both themes get the same fonts; only the flag and the visuals differ.
Style default_style(bool dark) {
    Style s;
    s.dark = dark;
    s.visuals = toolkit_visuals(dark);
    s.text_styles.emplace(std::string(kSmallStyle), FontRequest{9.0f, FontFamily::proportional()});
    s.text_styles.emplace(std::string(kBodyStyle), FontRequest{12.5f, FontFamily::proportional()});
    s.text_styles.emplace(std::string(kButtonStyle), FontRequest{12.5f, FontFamily::proportional()});
    s.text_styles.emplace(std::string(kHeadingStyle), FontRequest{18.0f, FontFamily::proportional()});
    s.text_styles.emplace(std::string(kMonospaceStyle), FontRequest{12.0f, FontFamily::monospace()});
    return s;
}

}  // namespace cad::ui
