// The page object of Full Round Fillet: its section of both pages (the new page says which
// picked faces are the sides, the edit page names the three faces and where the radius comes
// from) and the value rule of three distinct faces.

#include <optional>
#include <variant>

#include <fmt/format.h>

#include "document/feature_def.h"
#include "document/feature_value_checks.h"
#include "ui/kit/style.h"
#include "ui/kit/widgets.h"
#include "ui/part/core/feature_kind_page.h"
#include "ui/part/create_page.h"

namespace cad::ui {

namespace {

class FullRoundFilletKindPage final : public KindPageOf<FullRoundFillet, AppliedKindPage> {
public:
    [[nodiscard]] TreeIcon tree_icon() const override { return TreeIcon::Fillet; }

protected:
    void kind_sections(UiContext& ctx, PartContext /*state*/, KindPageFrame& frame, FullRoundFillet& d) const override {
        if (!frame.is_edit()) {
            label(ctx, "Full Round Fillet", kHeadingStyle);
            weak_text(ctx,
                      "The first and third selected faces are the parallel sides; the middle face is "
                      "replaced by the round.");
            return;
        }
        label(ctx, "Full round", kHeadingStyle);
        label(ctx, fmt::format("Side 1: face {}  \u2022  Centre: face {}  \u2022  Side 2: face {}",
                               d.side_face1.hint.index_at_creation + 1, d.center_face.hint.index_at_creation + 1,
                               d.side_face2.hint.index_at_creation + 1));
        weak_text(ctx, "Radius is derived from half the separation of the parallel side faces.");
    }
};

}  // namespace

const AppliedKindPage& kind_page(KindTag<FullRoundFillet>) {
    static const FullRoundFilletKindPage page;
    return page;
}

}  // namespace cad::ui
