// The page object of Extruded Boss/Base and Extruded Cut, the two kinds sharing all of it: the
// extrude section of both pages with its "Edit Sketch", the end face or vertex boxes of the Up To
// ends, and the closed profile a new one needs.

#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "document/feature_def.h"
#include "document/feature_value_checks.h"
#include "ui/part/core/feature_kind_page.h"
#include "ui/part/extrude_sections.h"
#include "ui/part/feature_checks.h"
#include "ui/part/pm_boxes.h"

namespace cad::ui {

namespace {

// Must name the same alternatives as end_condition_reference: missing_selection dereferences that
// pointer for the ends accepted here.
bool end_takes_reference(const ExtrudeEnd& end) {
    return std::holds_alternative<extrude_end::UpToFace>(end) || std::holds_alternative<extrude_end::UpToVertex>(end) ||
           std::holds_alternative<extrude_end::OffsetFromSurface>(end);
}

// The reference an end condition that takes one holds.
GeometryRef* end_condition_reference(ExtrudeEnd& end) {
    if (auto* f = std::get_if<extrude_end::UpToFace>(&end)) return &f->value;
    if (auto* v = std::get_if<extrude_end::UpToVertex>(&end)) return &v->value;
    if (auto* o = std::get_if<extrude_end::OffsetFromSurface>(&end)) return &o->face;
    // Ends such as Blind hold no reference; callers receive null for them.
    return nullptr;
}
// The cast is only for sharing the lookup: the other overload changes nothing, and the pointer
// turns const again on return.
const GeometryRef* end_condition_reference(const ExtrudeEnd& end) {
    return end_condition_reference(const_cast<ExtrudeEnd&>(end));
}

// The end boxes: End face for the first direction's end, End face 2 for the second's, each
// while its end condition takes a face or a vertex.
template <class T>
class ExtrudeKindPage final : public KindPageOf<T, ProfileKindPage> {
public:
    [[nodiscard]] TreeIcon tree_icon() const override {
        // Decided by the template argument, so the two kinds need no separate page classes.
        return std::is_same_v<T, ExtrudeCut> ? TreeIcon::Cut : TreeIcon::Extrude;
    }
    [[nodiscard]] HandleSet drag_handles() const override { return handle_set({0, 1}); }

private:
    using Page = KindPageOf<T, ProfileKindPage>;

    // Maps a box to the end it edits, or to null for a box this page does not own. It does not
    // look at direction_2; leaving out a switched-off second end is up to boxes().
    static ExtrudeEnd* end_of(FeatureDef& definition, SelectionBox box) {
        T& e = Page::of(definition);
        if (box == SelectionBox::EndFace) return &e.end;
        if (box == SelectionBox::EndFace2) return &e.end_2;
        return nullptr;
    }
    static const ExtrudeEnd* end_of(const FeatureDef& definition, SelectionBox box) {
        return end_of(const_cast<FeatureDef&>(definition), box);
    }

public:
    // With Up To Vertex as the first end and an up-to-face second end, the result is EndFace and
    // EndFace2; with direction_2 off it is EndFace alone, whatever end_2 still holds.
    [[nodiscard]] std::vector<SelectionBox> boxes(const FeatureDef& definition) const override {
        const T& e = Page::of(definition);
        std::vector<SelectionBox> out;
        if (end_takes_reference(e.end)) out.push_back(SelectionBox::EndFace);
        if (e.direction_2 && end_takes_reference(e.end_2)) out.push_back(SelectionBox::EndFace2);
        return out;
    }
    // The pointer leads into the definition itself, so writing through it changes the feature. It
    // is null when the box is foreign or its end takes no reference.
    GeometryRef* box_reference(FeatureDef& definition, SelectionBox box) const override {
        ExtrudeEnd* end = end_of(definition, box);
        return end ? end_condition_reference(*end) : nullptr;
    }
    [[nodiscard]] bool box_takes_vertex(const FeatureDef& definition, SelectionBox box) const override {
        const ExtrudeEnd* end = end_of(definition, box);
        return end && std::holds_alternative<extrude_end::UpToVertex>(*end);
    }
    // Asks for one thing at a time, the first direction before the second. Both dereferences rely
    // on boxes(): it lists only boxes that end_of knows and whose end holds a reference.
    [[nodiscard]] CheckMessage missing_selection(const FeatureDef& definition) const override {
        for (SelectionBox box : boxes(definition)) {
            const ExtrudeEnd& end = *end_of(definition, box);
            if (geometry_ref_is_set(*end_condition_reference(end))) continue;
            if (std::holds_alternative<extrude_end::UpToVertex>(end)) return "Up To Vertex: select a vertex";
            if (std::holds_alternative<extrude_end::OffsetFromSurface>(end))
                return "Offset From Surface: select a planar face";
            return "Up To Surface: select a planar face";
        }
        return std::nullopt;
    }

protected:
    void kind_sections(UiContext& ctx, PartContext context, KindPageFrame& frame, T& extrude) const override {
        const ExtrudeSectionResult r = extrude_page_section(ctx, context, extrude);
        // Or-ed in, so a change already recorded in the frame is not lost.
        frame.changed |= r.changed;
        // Passes the profile sketch's id on as the request to edit it.
        if (r.edit_sketch) frame.edit_sketch = extrude.sketch;
    }

    [[nodiscard]] CheckMessage kind_draft_checks(const Document& document, const T& e,
                                                 const std::optional<SheetParams>& /*typed*/,
                                                 const FeatureCheckServices& /*services*/,
                                                 DraftCheckStep step) const override {
        // The profile is checked in this one step; in the others the kind has nothing to report.
        if (step != DraftCheckStep::AfterPickPrompt) return std::nullopt;
        return check_closed_profile(document, e.sketch);
    }
};

}  // namespace

// The page is built on the first call and lives until the program ends, so the reference stays
// valid. One object serves all bosses because its methods are given the definition they work on.
const ProfileKindPage& kind_page(KindTag<ExtrudeBoss>) {
    static const ExtrudeKindPage<ExtrudeBoss> page;
    return page;
}

const ProfileKindPage& kind_page(KindTag<ExtrudeCut>) {
    static const ExtrudeKindPage<ExtrudeCut> page;
    return page;
}

}  // namespace cad::ui
