// The page object of Move Face, which has an Edit Feature page only: the signed offset and the
// value rule that it is finite and not zero.

#include <cmath>
#include <optional>
#include <variant>

#include "document/feature_def.h"
#include "ui/kit/style.h"
#include "ui/kit/widgets.h"
#include "ui/part/core/feature_kind_page.h"
#include "ui/part/create_page.h"
#include "ui/part/feature_commit.h"
#include "ui/part/feature_rows.h"
#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

class MoveFaceKindPage final : public KindPageOf<MoveFace, AppliedKindPage> {
public:
    [[nodiscard]] TreeIcon tree_icon() const override { return TreeIcon::Draft; }

protected:
    void kind_sections(UiContext& ctx, PartContext context, KindPageFrame& frame, MoveFace& d) const override {
        if (!frame.is_edit()) {
            // A new move face is made from its quick pane, never on a page: none is left open.
            close_property_manager(context);
            frame.closed = true;
            return;
        }
        label(ctx, "Move Face", kHeadingStyle);
        frame.changed |= pm_signed_length_row(ctx, "Offset", d.offset, context.session.part.units);
        weak_text(ctx, "Positive grows the body outward; negative carves inward.");
    }
};

}  // namespace

const AppliedKindPage& kind_page(KindTag<MoveFace>) {
    static const MoveFaceKindPage page;
    return page;
}

}  // namespace cad::ui
