// The page object of Convert to Sheet Metal and Insert Bends, the two kinds sharing all of it:
// the fixed face, the sheet setup and the edge boxes of the conversion section on both pages, the
// rip gap, and the rules of the sheet parameters they set up.

#include <optional>
#include <type_traits>
#include <vector>

#include "document/feature_def.h"
#include "sheet_metal/flange_value_checks.h"
#include "ui/part/core/feature_kind_page.h"
#include "ui/part/core/feature_page_state.h"
#include "ui/part/feature_checks.h"
#include "ui/part/pm_boxes.h"
#include "ui/part/sheet_metal_sections.h"
#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

// One body serves both kinds, and the compile-time tests on T choose the edge box, the edge list
// and the prompts. Each test treats a T other than ConvertToSheetMetal as Insert Bends, so a third
// kind would have to supply rip_edges or extend every test. The object has no fields of its own
// here: each method works on the definition or frame it is handed.
template <class T>
class SheetConversionKindPage final : public KindPageOf<T, SheetMetalKindPage> {
    using Page = KindPageOf<T, SheetMetalKindPage>;
    // The edge box that grows from the fixed face: Convert to Sheet Metal's bend edges, Insert
    // Bends' edges to rip.
    static constexpr SelectionBox kEdgeBox =
        std::is_same_v<T, ConvertToSheetMetal> ? SelectionBox::BendEdges : SelectionBox::EdgesToRip;
    static std::vector<GeometryRef>& edge_list(T& kind) {
        if constexpr (std::is_same_v<T, ConvertToSheetMetal>) return kind.bend_edges;
        else return kind.rip_edges;
    }
    // The cast only lets the mutable overload choose the list; the result is const again, so
    // nothing can be written through it.
    static const std::vector<GeometryRef>& edge_list(const T& kind) { return edge_list(const_cast<T&>(kind)); }

public:
    [[nodiscard]] std::vector<SelectionBox> boxes(const FeatureDef& /*definition*/) const override {
        return {SelectionBox::FixedFace, kEdgeBox};
    }
    // The fixed face is a single reference and not a list, so its box yields null here and is
    // reached through box_reference. The pointer leads into the definition and is good only as
    // long as that definition.
    std::vector<GeometryRef>* box_list(FeatureDef& definition, SelectionBox box) const override {
        return box == kEdgeBox ? &edge_list(Page::of(definition)) : nullptr;
    }
    GeometryRef* box_reference(FeatureDef& definition, SelectionBox box) const override {
        return box == SelectionBox::FixedFace ? &Page::of(definition).fixed_face : nullptr;
    }
    // The fixed face is asked for before the edges. With it set and no edges picked, Convert to
    // Sheet Metal still prompts for bend edges, while Insert Bends returns none, because its rip
    // list may be empty.
    [[nodiscard]] CheckMessage missing_selection(const FeatureDef& definition) const override {
        const T& kind = Page::of(definition);
        if constexpr (std::is_same_v<T, ConvertToSheetMetal>) {
            if (!geometry_ref_is_set(kind.fixed_face))
                return "Select the fixed face: a planar face of the solid that stays put";
            if (kind.bend_edges.empty())
                return "Select the bend edges: edges of the fixed face, or of the faces that bend from it";
        } else {
            if (!geometry_ref_is_set(kind.fixed_face))
                return "Select the fixed face: a planar face of the thin-walled part that stays put";
        }
        return std::nullopt;
    }
    [[nodiscard]] CheckMessage duplicate_references(const FeatureDef& definition) const override {
        return duplicate_reference_in(edge_list(Page::of(definition)), "Edge");
    }
    [[nodiscard]] CheckMessage refuse_pick(const DocumentSession& session, const BoxTarget& target, SelectionBox box,
                                           const SelectionItem& item, PickCheckStep step) const override {
        // The rolled-back test belongs to the first step alone; every other step compares the pick
        // with the body of the fixed face the definition holds now.
        if (step == PickCheckStep::BeforeClass) return SheetMetalKindPage::rolled_back_refusal(session, target, item);
        return SheetMetalKindPage::fixed_face_body_refusal(session, Page::of(*target.definition).fixed_face, box, item);
    }

    [[nodiscard]] CheckMessage draft_checks(const Document& document, const FeatureDef& definition,
                                            const std::optional<SheetParams>& typed,
                                            const FeatureCheckServices& /*services*/,
                                            DraftCheckStep step) const override {
        // The setup rules run in one step only, so a missing pick is prompted for before any sheet
        // value is complained about.
        if (step != DraftCheckStep::AfterPickPrompt) return std::nullopt;
        // A draft passes no feature of its own here, where edit_state_checks passes the edited
        // one.
        return SheetMetalKindPage::typed_sheet_setup_rules(document, definition, typed, std::nullopt);
    }

    [[nodiscard]] CheckMessage edit_state_checks(const Document& document, const FeaturePageRecord& edit,
                                                 const std::optional<SheetParams>& typed) const override {
        return SheetMetalKindPage::typed_sheet_setup_rules(document, edit.definition, typed, edit.feature);
    }

protected:
    void kind_sections(UiContext& ctx, PartContext context, KindPageFrame& frame, T& /*kind*/) const override {
        // The |= keeps a change already recorded in the frame when this section reports none. The
        // relief pointer is dereferenced unchecked, so the frame must carry one.
        frame.changed |= convert_to_sheet_metal_section(ctx, context, frame.definition,
                                                        SheetMetalKindPage::typed_sheet(context, frame), *frame.relief,
                                                        frame.position);
    }
};

}  // namespace

// The tag type selects the overload. The page is built on the first call and lasts until the
// program ends, so callers may keep the reference.
const SheetMetalKindPage& kind_page(KindTag<ConvertToSheetMetal>) {
    static const SheetConversionKindPage<ConvertToSheetMetal> page;
    return page;
}

const SheetMetalKindPage& kind_page(KindTag<InsertBends>) {
    static const SheetConversionKindPage<InsertBends> page;
    return page;
}

}  // namespace cad::ui
