/*
 * Draws the one-click buttons for selected edges and faces and turns a click into a new feature,
 * an open feature page, a preview request or a new sketch. The rows take finished definitions or
 * selection items from their caller, and offer_feature_preview holds back a definition whose key
 * matches the last closed command. Preview keys are built from the definition and a default
 * PreviewTarget, which lets a caller tell later whether the live preview is its own. Most buttons
 * flow, joining the current line while they still fit.
 */
#include "ui/part/quick_feature_rows.h"

#include <imgui.h>

#include <array>
#include <string_view>

#include "document/history.h"
#include "ui/kit/page_rows.h"
#include "ui/kit/widgets.h"
#include "ui/part/feature_commit.h"
#include "ui/part/feature_summaries.h"
#include "ui/part/pm_boxes.h"
#include "ui/sketch/sketch_commands.h"
#include "ui/sketch/sketch_mode_switch.h"
#include "ui/state/app_state.h"
#include "ui/state/part_context.h"
#include "ui/state/requests.h"
#include "ui/view3d/plane_drag.h"

namespace cad::ui {

namespace {

// The button's position is passed on as the choice of quick_split_line, so the order here decides
// which plane a button cuts with.
constexpr std::array<std::string_view, 3> kPlaneButtons{"XY", "YZ", "XZ"};
constexpr std::array<std::string_view, 3> kAxisButtons{"X", "Y", "Z"};
constexpr std::array<std::string_view, 4> kSketchBases{"XY", "YZ", "XZ", "Selected planar face"};
// Index of the face entry in kSketchBases. Smaller indices are cast straight to RefPlane, so the
// first three entries must keep the order of its enumerators.
constexpr int kSketchOnFace = 3;

// Starts the next widget on the same line when it still fits there, else on a new line.
void wrap_same_line(std::string_view next_label) {
    // A button is as wide as its text plus the frame padding on both sides; measuring the text
    // alone would let a button count as fitting and then run over the edge.
    const ImGuiStyle& style = ImGui::GetStyle();
    const float width =
        ImGui::CalcTextSize(next_label.data(), next_label.data() + next_label.size()).x + style.FramePadding.x * 2.0f;
    same_line_if_fits(width);
}

// Pass first = true for a button that opens a row. Otherwise it tries to join the line of the
// widget before it, which is also how the split rows get their first button beside the label.
Response wrapped_button(UiContext& ctx, std::string_view text, bool first = false) {
    if (!first) wrap_same_line(text);
    return button(ctx, text);
}

void add_named(PartContext context, FeatureDef def, std::string_view prefix) {
    add_feature(context, std::move(def), next_feature_name(context.session.part, prefix));
}

// Opens the page on the definition, where add_named adds the feature at once; both take the next
// name for the prefix from the part.
void open_named(PartContext context, FeatureDef def, std::string_view prefix) {
    open_property_manager(context, std::move(def), next_feature_name(context.session.part, prefix));
}

}  // namespace

// The default PreviewTarget makes this the key of a new feature. The helix section may ask again
// on every frame, and without the key test a dismissed preview would come straight back.
void offer_feature_preview(PartContext context, FeatureDef definition) {
    const std::string key = feature_preview_key(context, definition, PreviewTarget{});
    if (context.last_closed_command_key == key) return;
    preview_new_feature(context, std::move(definition));
}

bool new_feature_preview_live(const DocumentSession& session) {
    return session.preview_source && !session.preview_source->target.existing;
}

bool preview_matches_quick_feature(ConstPartContext context, const FeatureDef& definition) {
    // The liveness test has to come first: it also covers an empty preview_source, which is
    // dereferenced next.
    return new_feature_preview_live(context.session) &&
           context.session.preview_source->key == feature_preview_key(context, definition, PreviewTarget{});
}

SplitLine quick_split_line(const BodyId& body, const std::vector<GeometryRef>& faces, std::uint8_t choice) {
    SplitLine split{.body = body, .faces = faces, .mode = {}};
    // Choice 1 is cast to the YZ plane; choice 4 sets component 4 - 3 = 1, giving the direction
    // (0, 1, 0), the Y axis. Callers must stay within 0 to 5, as 5 already addresses the last
    // component.
    if (choice < 3) {
        split.mode = split_line_mode::Intersection{PlaneRef(plane_ref::Reference{static_cast<RefPlane>(choice)})};
    } else {
        Vec3 direction{0, 0, 0};
        direction[choice - 3] = 1;
        split.mode = split_line_mode::Silhouette{direction};
    }
    return split;
}

void fillet_chamfer_row(UiContext& ctx, PartContext context, const std::vector<SelectionItem>& edges) {
    // The flag picks the chamfer over the fillet. The sizes in the two labels are not passed
    // along, so they have to be kept in step with what fillet_chamfer_from_selection uses.
    if (button(ctx, "Fillet R3").clicked) fillet_chamfer_from_selection(context, edges, false);
    ImGui::SameLine();
    if (button(ctx, "Chamfer 1").clicked) fillet_chamfer_from_selection(context, edges, true);
}

void shell_row(UiContext& ctx, PartContext context, const Shell& shell) {
    if (wrapped_button(ctx, "Preview Shell", true).clicked) {
        // Shelling is slow to judge by eye: the button always asks again, even for the same values.
        const std::string key = feature_preview_key(context, shell, PreviewTarget{});
        // Applies the same last-closed test as offer_feature_preview; the difference is that the
        // current preview is cancelled before the new one is requested.
        if (context.last_closed_command_key != key) {
            cancel_feature_preview(context.session);
            preview_new_feature(context, shell);
        }
    }
    // Shell and Draft go through their page, while Offset Surface and Move Face are added on the
    // click.
    if (wrapped_button(ctx, "Create Shell").clicked) open_named(context, shell, "Shell");
    if (wrapped_button(ctx, "Cancel").clicked) close_feature_command(context);
}

void offset_surface_row(UiContext& ctx, PartContext context, const OffsetSurface& offset) {
    if (wrapped_button(ctx, "Preview Offset Surface", true).clicked) offer_feature_preview(context, offset);
    if (wrapped_button(ctx, "Create Offset Surface").clicked) add_named(context, offset, "OffsetSurface");
    if (wrapped_button(ctx, "Cancel").clicked) close_feature_command(context);
}

void draft_row(UiContext& ctx, PartContext context, const Draft& draft) {
    if (wrapped_button(ctx, "Create Draft", true).clicked) open_named(context, draft, "Draft");
}

void new_sketch_row(UiContext& ctx, AppState& app, const SelectionItem& face) {
    ImGui::PushID("new-sketch");
    // Which plane the next sketch goes on is a choice of the row alone; the toolkit keeps it.
    ImGuiStorage* storage = ImGui::GetStateStorage();
    // The id is made inside the pushed scope, so it belongs to this row. With nothing stored yet
    // the choice starts on the face entry.
    const ImGuiID choice_id = ImGui::GetID("base");
    int choice = storage->GetInt(choice_id, kSketchOnFace);
    // Worked out anew on each draw. It is empty for an item that is not a face and for a face
    // without a plane; a stored face choice then stays, but cannot be used to create a sketch.
    const std::optional<GeometryRef> planar =
        face.kind == SelectionKind::Face ? selected_face_plane(app.active_session(), FeatureId(face.id), face.index)
                                         : std::nullopt;
    for (int i = 0; i < static_cast<int>(kSketchBases.size()); ++i) {
        if (i > 0) wrap_same_line(kSketchBases[i]);
        const bool usable = i != kSketchOnFace || planar.has_value();
        const ImVec2 text =
            ImGui::CalcTextSize(kSketchBases[i].data(), kSketchBases[i].data() + kSketchBases[i].size());
        // The text width is given explicitly so that several entries can share a line.
        if (selectable(ctx, kSketchBases[i], choice == i, usable, Pos2{text.x, 0}).clicked) choice = i;
    }
    storage->SetInt(choice_id, choice);
    const bool can_create = choice != kSketchOnFace || planar.has_value();
    wrap_same_line("Create Sketch");
    const Response create = button(ctx, "Create Sketch", can_create);
    if (!can_create) widget_hover_text(ctx, create, "Select a planar face first");
    if (create.clicked) {
        // Dereferencing planar relies on can_create, which disables the button when the face is
        // chosen but has no plane. Choices 0 to 2 name a reference plane.
        const PlaneRef plane = choice == kSketchOnFace ? PlaneRef(plane_ref::Face{*planar})
                                                       : PlaneRef(plane_ref::Reference{static_cast<RefPlane>(choice)});
        cmd_new_sketch_on_ref_plane(SketchContext{app}, plane);
    }
    ImGui::PopID();
}

void split_line_rows(UiContext& ctx, PartContext context, const BodyId& body, const std::vector<GeometryRef>& faces) {
    ImGui::PushID("split-intersection");
    label(ctx, "Intersection:");
    for (std::uint8_t i = 0; i < kPlaneButtons.size(); ++i)
        if (wrapped_button(ctx, kPlaneButtons[i]).clicked)
            open_named(context, quick_split_line(body, faces, i), "Split Line");
    ImGui::PopID();
    ImGui::PushID("split-silhouette");
    label(ctx, "Silhouette:");
    // The axes follow the three planes in the numbering of quick_split_line, so the Z button, i =
    // 2, passes 5.
    for (std::uint8_t i = 0; i < kAxisButtons.size(); ++i)
        if (wrapped_button(ctx, kAxisButtons[i]).clicked)
            open_named(context, quick_split_line(body, faces, static_cast<std::uint8_t>(3 + i)), "Split Line");
    ImGui::PopID();
}

void move_face_row(UiContext& ctx, PartContext context, const MoveFace& move) {
    if (wrapped_button(ctx, "Preview Move Face", true).clicked) offer_feature_preview(context, move);
    if (wrapped_button(ctx, "Create Move Face").clicked) add_named(context, move, "MoveFace");
    if (wrapped_button(ctx, "Cancel").clicked) close_feature_command(context);
}

}  // namespace cad::ui
