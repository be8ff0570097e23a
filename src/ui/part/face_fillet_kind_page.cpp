// The page object of Face Fillet: its section of both pages (the two face sets and the radius;
// the new page under its heading, the edit page with a label over each set and an "Add selected
// face" button under it) and the value rules of the sets and the radius.

#include <optional>
#include <variant>

#include <imgui.h>

#include "document/feature_def.h"
#include "document/feature_value_checks.h"
#include "ui/kit/style.h"
#include "ui/kit/widgets.h"
#include "ui/part/core/feature_kind_page.h"
#include "ui/part/feature_checks.h"
#include "ui/part/feature_rows.h"
#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

class FaceFilletKindPage final : public KindPageOf<FaceFillet, AppliedKindPage> {
public:
    [[nodiscard]] TreeIcon tree_icon() const override { return TreeIcon::Fillet; }
    [[nodiscard]] HandleSet drag_handles() const override { return handle_set({5}); }
    [[nodiscard]] CheckMessage duplicate_references(const FeatureDef& definition) const override {
        const FaceFillet& f = of(definition);
        if (auto m = duplicate_reference_in(f.face_set1, "Face", " in face set 1")) return m;
        return duplicate_reference_in(f.face_set2, "Face", " in face set 2");
    }

protected:
    void kind_sections(UiContext& ctx, PartContext context, KindPageFrame& frame, FaceFillet& d) const override {
        const bool edit = frame.is_edit();
        bool changed = false;
        if (!edit) label(ctx, "Face Fillet", kHeadingStyle);
        // The edit page grows a set from the viewport selection; the new page fills its sets from
        // the picks of the graphics area. Its two buttons say which set they grow, so that each
        // has a name of its own.
        if (edit) label(ctx, "Face set 1");
        changed |= face_reference_list(ctx, context.session, frame.edited, "Face set 1", d.face_set1).changed;
        if (edit) {
            ImGui::PushID("face-set-1");
            changed |=
                add_selected_face_button(ctx, context.session, frame.edited, d.face_set1, "Add selected face to set 1");
            ImGui::PopID();
            label(ctx, "Face set 2");
        }
        changed |= face_reference_list(ctx, context.session, frame.edited, "Face set 2", d.face_set2).changed;
        if (edit) {
            ImGui::PushID("face-set-2");
            changed |=
                add_selected_face_button(ctx, context.session, frame.edited, d.face_set2, "Add selected face to set 2");
            ImGui::PopID();
        }
        changed |= pm_length_row(ctx, "Radius", d.radius, context.session.part.units);
        frame.changed |= changed;
    }
};

}  // namespace

const AppliedKindPage& kind_page(KindTag<FaceFillet>) {
    static const FaceFilletKindPage page;
    return page;
}

}  // namespace cad::ui
