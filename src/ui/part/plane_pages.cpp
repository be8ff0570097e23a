/*
 * Builds the panel pages that ask where a profile sketch goes. Three public pages differ only in
 * their texts and in whether they offer reference planes and existing sketches; one shared
 * function draws them all. A button becomes a selection item, which replaces the session's
 * selection before create_profile_sketch runs, the same function the viewport mode calls after a
 * pick in the view.
 */
#include "ui/part/plane_pages.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <imgui.h>

#include "document/feature_value_checks.h"
#include "document/history.h"
#include "document/open_flange.h"
#include "document/rebuild_bookkeeping.h"
#include "ui/kit/page_rows.h"
#include "ui/kit/widgets.h"
#include "ui/part/create_page.h"
#include "ui/part/extrude_sections.h"
#include "ui/part/feature_checks.h"
#include "ui/part/feature_commit.h"
#include "ui/part/feature_edit.h"
#include "ui/part/feature_rows.h"
#include "ui/part/pm_boxes.h"
#include "ui/part/profile_commands.h"
#include "ui/part/sheet_metal_sections.h"
#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

// A sketch the Base Flange analysis refuses (neither closed nor one open chain) is no profile.
bool open_flange_analysis_fails(const Document& part, const SketchId& sketch) {
    // at() throws for an unknown id, so the sketch must be one of this part's; the caller below
    // takes its ids from the same map.
    return !open_flange_profile(part.sketches.at(sketch).sketch).has_value();
}

// Both lists are off by default, so a page shows reference planes or existing sketches only where
// it asks for them.
struct PageTexts {
    std::string_view instruction;
    std::string_view hint;
    bool reference_planes = false;
    bool sketches = false;
};

void plane_page(UiContext& ctx, AppState& app, const PageTexts& texts) {
    // Buttons only record the choice here; it is acted on once, after the whole page is drawn.
    std::optional<SelectionItem> pick;
    label(ctx, "Sketch Plane", kHeadingStyle);
    ImGui::PushTextWrapPos(0);
    label(ctx, texts.instruction);
    ImGui::PopTextWrapPos();
    ImGui::Dummy(ImVec2(0, 6));
    // Stays empty when the page doesn't offer reference planes. The lookup below is dereferenced
    // unchecked because its ids were just gathered from this same part's features.
    std::vector<std::pair<std::string, FeatureId>> planes;
    if (texts.reference_planes)
        for (const FeatureId& plane : offerable_reference_planes(app.active_session().part))
            planes.emplace_back(find_feature(app.active_session().part, plane)->name, plane);
    ImGui::PushID("plane-buttons");
    // The choice holds either a standard plane or the id of a reference plane feature, and each
    // needs its own kind of selection item.
    if (const std::optional<PlaneChoice> choice = sketch_plane_section(ctx, planes)) {
        if (const auto* standard = std::get_if<RefPlane>(&*choice))
            pick = SelectionItem::reference_plane(static_cast<std::uint8_t>(*standard));
        else pick = SelectionItem::feature(std::get<FeatureId>(*choice));
    }
    ImGui::PopID();
    if (texts.sketches) {
        const std::vector<SketchId> sketches = offerable_profile_sketches(app.active_session().part);
        if (!sketches.empty()) {
            ImGui::Dummy(ImVec2(0, 8));
            label(ctx, "Or use an existing sketch", kHeadingStyle);
            ImGui::PushID("existing-sketches");
            for (const SketchId& sketch : sketches) {
                // The button's id is scoped by the sketch's id bytes, so two sketches of the same
                // name stay separate buttons. The bytes are passed as a begin and end range
                // because they aren't zero-terminated text.
                ImGui::PushID(reinterpret_cast<const char*>(sketch.bytes().data()),
                              reinterpret_cast<const char*>(sketch.bytes().data()) + sketch.bytes().size());
                if (button(ctx, "Use " + app.active_session().part.sketches.at(sketch).name).clicked)
                    pick = SelectionItem::sketch(sketch);
                ImGui::PopID();
            }
            ImGui::PopID();
        }
    }
    ImGui::Dummy(ImVec2(0, 8));
    weak_text(ctx, texts.hint);
    // Left until the lists and id scopes above are finished, so that starting the sketch can't
    // change the part while its planes and sketches are still being walked.
    if (pick) {
        app.active_session().selection = {*pick};
        create_profile_sketch(app);
    }
}

}  // namespace

std::vector<SketchId> offerable_profile_sketches(const Document& part) {
    std::vector<SketchId> out;
    for (const auto& [id, node] : part.sketches) {
        // A sketch is offered only while no feature uses it and its profile can be read as closed
        // or as one open chain. The use test comes first, so the profile of a sketch in use is not
        // analysed.
        if (features_using_sketch(part, id).empty() && !open_flange_analysis_fails(part, id)) out.push_back(id);
    }
    return out;
}

std::vector<FeatureId> offerable_reference_planes(const Document& part) {
    std::vector<FeatureId> out;
    for (const FeatureNode& node : part.features) {
        // Suppressed planes are left out; the rest keep the order of the feature list.
        if (std::holds_alternative<ReferencePlane>(node.def) && !node.suppressed) out.push_back(node.id);
    }
    return out;
}

// `cut` changes the wording only: both forms offer reference planes and existing sketches.
void sketch_plane_section(UiContext& ctx, AppState& app, bool cut) {
    plane_page(
        ctx, app,
        PageTexts{cut ? "Select a plane or a planar face to sketch the cut profile on, or an existing sketch."
                      : "Select a plane or a planar face to sketch the profile on, or an existing sketch.",
                  cut ? "The view turns to face the plane. Sketch a closed profile, then Exit Sketch to set the cut."
                      : "The view turns to face the plane. Sketch a closed profile, then Exit Sketch to set the "
                        "depth.",
                  true, true});
}

// Offers existing sketches but no reference planes.
void sketch_plane_page(UiContext& ctx, AppState& app) {
    plane_page(ctx, app,
               PageTexts{"Select a plane or a planar face to sketch the flange profile on.",
                         "The view turns to face the plane. Draw a closed profile for a flat blank, or an open chain "
                         "of lines and arcs (an L, U or Z) for a bent section, then Exit Sketch to set the thickness "
                         "and bend radius.",
                         false, true});
}

// Both lists are off, so an existing sketch can't be chosen from this page.
void sketch_plane_section_b(UiContext& ctx, AppState& app) {
    plane_page(ctx, app,
               PageTexts{"Select a plane or a planar face to sketch on.",
                         "The view turns to face the plane you pick. Escape or Cancel leaves without a sketch.", false,
                         false});
}

}  // namespace cad::ui
