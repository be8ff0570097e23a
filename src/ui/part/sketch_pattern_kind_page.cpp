// The page object of Sketch Pattern, which has no page command: its Edit Feature section (the
// driving sketch and the source feature it names) and the check that both are still there. It
// has no page of a new feature: the create pane adds one at once.

#include <optional>

#include "document/document.h"
#include "document/feature_def.h"
#include "document/feature_value_checks.h"
#include "document/history.h"
#include "ui/kit/style.h"
#include "ui/kit/widgets.h"
#include "ui/part/core/feature_kind_page.h"
#include "ui/part/create_page.h"
#include "ui/part/feature_edit_panes.h"
#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

class SketchPatternKindPage final : public KindPageOf<SketchPattern, CommandKindPage> {
public:
    [[nodiscard]] TreeIcon tree_icon() const override { return TreeIcon::Pattern; }

protected:
    void kind_sections(UiContext& ctx, PartContext context, KindPageFrame& frame, SketchPattern& d) const override {
        if (!frame.is_edit()) {
            family_sections(ctx, context, frame);
            return;
        }
        const Document& part = context.session.part;
        label(ctx, "Sketch Pattern", kHeadingStyle);
        const auto sketch = part.sketches.find(d.sketch);
        name_row(ctx, "Driving sketch", sketch != part.sketches.end() ? sketch->second.name : "(missing sketch)");
        // The source feature can be chosen again among the features the pattern can repeat.
        sketch_pattern_pane(ctx, part, *frame.edited, d.feature,
                            feature_name_or_placeholder(part, d.feature, MissingItem::Feature), frame.changed);
    }

    [[nodiscard]] CheckMessage kind_edit_checks(const Document& document, const SketchPattern& pattern,
                                                const FeatureCheckServices& /*services*/) const override {
        if (!find_feature(document, pattern.feature)) return "Sketch pattern source feature no longer exists";
        if (!document.sketches.contains(pattern.sketch)) return "Sketch pattern source sketch no longer exists";
        return std::nullopt;
    }
};

}  // namespace

const CommandKindPage& kind_page(KindTag<SketchPattern>) {
    static const SketchPatternKindPage page;
    return page;
}

}  // namespace cad::ui
