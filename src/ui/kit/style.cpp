#include "ui/kit/style.h"

namespace cad::ui {

FontSpec Style::text_font(std::string_view name) const {
    if (auto it = text_styles.find(name); it != text_styles.end()) return it->second;
    if (auto it = text_styles.find(kBodyStyle); it != text_styles.end()) return it->second;
    return FontSpec{};
}

Style default_style(bool dark) {
    Style s;
    s.dark = dark;
    s.visuals = toolkit_visuals(dark);
    s.text_styles.emplace(std::string(kSmallStyle), FontSpec{9.0f, FontFamily::proportional()});
    s.text_styles.emplace(std::string(kBodyStyle), FontSpec{12.5f, FontFamily::proportional()});
    s.text_styles.emplace(std::string(kButtonStyle), FontSpec{12.5f, FontFamily::proportional()});
    s.text_styles.emplace(std::string(kHeadingStyle), FontSpec{18.0f, FontFamily::proportional()});
    s.text_styles.emplace(std::string(kMonospaceStyle), FontSpec{12.0f, FontFamily::monospace()});
    return s;
}

}  // namespace cad::ui
