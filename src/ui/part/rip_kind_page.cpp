// The page object of Rip: its edge box, gap and edge line on both pages, and the rule of its gap.

#include <optional>
#include <vector>

#include "document/feature_def.h"
#include "sheet_metal/flange_value_checks.h"
#include "ui/part/core/feature_kind_page.h"
#include "ui/part/feature_checks.h"
#include "ui/part/sheet_metal_sections.h"

namespace cad::ui {

namespace {

// Supplies the answers particular to Rip; the list box itself is bound to the feature through the
// &Rip::edges template argument.
class RipKindPage final : public OneListBoxKindPage<Rip, SheetMetalKindPage, SelectionBox::EdgesToRip, &Rip::edges> {
public:
    [[nodiscard]] CheckMessage missing_selection(const FeatureDef& definition) const override {
        // Nothing but an empty list is refused, so a single edge is enough.
        if (of(definition).edges.empty()) return "Select at least one edge to rip";
        return std::nullopt;
    }
    [[nodiscard]] CheckMessage duplicate_references(const FeatureDef& definition) const override {
        return duplicate_reference_in(of(definition).edges, "Edge");
    }
    [[nodiscard]] CheckMessage refuse_pick(const DocumentSession& session, const BoxTarget& target,
                                           SelectionBox /*box*/, const SelectionItem& item,
                                           PickCheckStep step) const override {
        // The rolled-back test belongs to the BeforeClass step alone; at any other step this
        // raises no objection.
        if (step != PickCheckStep::BeforeClass) return std::nullopt;
        return rolled_back_refusal(session, target, item);
    }

protected:
    // A rip makes no bend.
    [[nodiscard]] bool edits_allowance() const override { return false; }

    void kind_sections(UiContext& ctx, PartContext context, KindPageFrame& frame, Rip& /*rip*/) const override {
        // The section's result is or-ed in, since a plain assignment would lose a change already
        // recorded in the frame. frame.relief is dereferenced, so it must be set by now.
        frame.changed |=
            convert_to_sheet_metal_section(ctx, context, frame.definition, nullptr, *frame.relief, frame.position);
    }
};

}  // namespace

const SheetMetalKindPage& kind_page(KindTag<Rip>) {
    // Built on the first call and shared by all callers, so the page must keep no data about one
    // feature.
    static const RipKindPage page;
    return page;
}

}  // namespace cad::ui
