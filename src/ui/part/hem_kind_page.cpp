// The page object of Hem: its type and size on both pages, and the rules of its values.

#include <cmath>
#include <optional>
#include <string>

#include "document/feature_def.h"
#include "sheet_metal/hem_jog_rules.h"
#include "ui/kit/style.h"
#include "ui/kit/widgets.h"
#include "ui/part/feature_kind_page.h"
#include "ui/part/feature_rows.h"
#include "ui/part/feature_value_checks.h"
#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

// The message with its first character upper-cased (ASCII letters; any other first character,
// including the start of a multi-byte character, is left as it is).
std::string capitalised(std::string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

class HemKindPage final : public KindPageOf<Hem, SheetMetalKindPage> {
protected:
    void kind_sections(UiContext& ctx, PartContext state, KindPageFrame& frame, Hem& hem) const override {
        label(ctx, "Hem", kHeadingStyle);
        frame.changed |=
            hem_type_and_size(ctx, hem.length_mm, hem.gap_mm, hem.hem_type, hem.position, state.session.part.units);
    }

    [[nodiscard]] CheckMessage kind_rules(const Hem& hem) const override {
        if (auto m = check_positive("Hem return length", hem.length_mm)) return m;
        if (!(std::isfinite(hem.gap_mm) && hem.gap_mm >= 0)) return "Hem opening must be finite and non-negative";
        if (auto m = check_rolled_hem_angle(hem.hem_type)) return m;
        if (auto length = hem_length(hem.hem_type, hem.length_mm); !length) return capitalised(length.error());
        return std::nullopt;
    }
};

}  // namespace

const SheetMetalKindPage& kind_page(KindTag<Hem>) {
    static const HemKindPage page;
    return page;
}

}  // namespace cad::ui
