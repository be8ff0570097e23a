/*
 * Draws the rows of a feature page in immediate mode: a call shows the current value and, when the
 * user acts, writes the new one straight into the reference it was given. Reference lists work on
 * a copy of the raw identifier, so the caller's reference is written only on a pick. Change flags
 * are raised but never cleared here, so one flag can collect the edits of several rows and the
 * caller has to reset it. Combine's operation buttons have no flag; their caller sees a change by
 * comparing values.
 */
#include "ui/part/feature_edit_panes.h"

#include <array>

#include <fmt/format.h>
#include <imgui.h>

#include "document/feature_kind_traits.h"
#include "document/plane_summary.h"
#include "ui/kit/accessibility.h"
#include "ui/kit/choice_lists.h"
#include "ui/kit/dialog_rows.h"
#include "ui/kit/page_rows.h"
#include "ui/kit/page_text.h"
#include "ui/kit/symbol_assets.h"
#include "ui/kit/widgets.h"
#include "ui/part/feature_checks.h"
#include "ui/part/hole_lists.h"
#include "ui/part/option_panes.h"

namespace cad::ui {

namespace {

// The text before a field; the field itself carries the accessible name.
void field_label(std::string_view text) {
    // Framed fields are taller than plain text, so the text is moved down to share their baseline;
    // SameLine then keeps the next widget, the field, on this row.
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::SameLine();
}

// A label, then the field named by it.
bool labelled_text_field(UiContext& ctx, std::string_view label_text, std::string& text, std::string_view hint = {}) {
    field_label(label_text);
    // The "##" prefix keeps ImGui from drawing the label a second time while still deriving the
    // field's ID from it. Two rows with the same label in one ID scope would therefore collide.
    const Response r = text_field(ctx, fmt::format("##{}", label_text), text, hint);
    // The node is looked up only while the accessibility tree is active, and may be missing even
    // then, hence the null test.
    if (AccessNode* n = ctx.access().active() ? ctx.access().find(r.id) : nullptr) n->label = std::string(label_text);
    return r.changed;
}

// The entries of a reference list: each candidate's identifier and name.
template <class Candidate>
std::vector<ChoiceCandidate> choice_candidates(std::span<const Candidate> candidates) {
    std::vector<ChoiceCandidate> out;
    out.reserve(candidates.size());
    for (const Candidate& c : candidates) out.push_back({c.id.bytes(), c.name});
    return out;
}

// An empty `ref` is a valid choice here, shown as `none_text`. The list edits `value`, and the
// result is copied back only when something was picked: a candidate becomes a FeatureId, the none
// entry becomes nullopt.
void reference_drop_down(UiContext& ctx, std::string_view id, std::string_view label_text, std::string_view none_text,
                         std::span<const FeatureCandidate> candidates, std::optional<FeatureId>& ref, bool& changed) {
    const std::string shown = reference_shown_text(candidates, ref, none_text);
    // When the list is closed nothing was begun, so this path must not reach combo_end.
    if (!labelled_combo_begin(ctx, label_text, id, shown)) return;
    std::optional<UuidBytes> value;
    if (ref) value = ref->bytes();
    bool picked = false;
    optional_reference_list(ctx, none_text, choice_candidates(candidates), value, picked);
    if (picked) {
        ref = value ? std::optional(FeatureId(*value)) : std::nullopt;
        changed = true;
    }
    combo_end();
}

// A reference that is always set: the list writes a newly picked candidate into it.
template <class Id, class Candidate>
void required_reference_list(UiContext& ctx, std::span<const Candidate> candidates, Id& ref, bool& changed) {
    // Unlike the optional list there is no none entry, so `ref` goes from one identifier to
    // another and is never emptied.
    UuidBytes value = ref.bytes();
    bool picked = false;
    reference_list(ctx, choice_candidates(candidates), value, true, picked);
    if (!picked) return;
    ref = Id(value);
    changed = true;
}

// The standard planes in their on-screen order with their indices (0 Top, 1 Right, 2 Front).
struct PlaneButton {
    std::string_view name;
    std::uint8_t index;
};
// Screen order differs from index order, so the stored value has to come from `index`, never from
// the position in this array: the first button writes 2, not 0.
constexpr std::array<PlaneButton, 3> kPlaneButtons{{{"Front", 2}, {"Top", 0}, {"Right", 1}}};

// The heading doubles as the ID scope, which keeps equal button names apart when two plane choices
// with different headings share a page. A `plane` outside 0 to 2 selects no button and stays as it
// is until one is clicked.
void plane_choice(UiContext& ctx, std::string_view heading, bool with_plane_word, std::uint8_t& plane, bool& changed) {
    label(ctx, heading);
    ImGui::PushID(heading.data(), heading.data() + heading.size());
    for (const PlaneButton& b : kPlaneButtons) {
        const std::string text = with_plane_word ? fmt::format("{} Plane", b.name) : std::string(b.name);
        // row_choice stands first in the condition because it also draws the row; testing the
        // index first would make the current plane's button disappear. Clicking the plane already
        // chosen reports no change.
        if (row_choice(ctx, text, plane == b.index, true) && plane != b.index) {
            plane = b.index;
            changed = true;
        }
    }
    ImGui::PopID();
}

}  // namespace

bool feature_name_row(UiContext& ctx, std::string& name) { return labelled_text_field(ctx, "Name", name); }

// The text is handed on as typed; nothing is parsed or checked in this row.
void allowance_override_row(UiContext& ctx, std::string& text, bool& changed) {
    if (labelled_text_field(ctx, "Allowance override", text, "blank = table / analytic")) changed = true;
}

void pattern_axis_refs(UiContext& ctx, std::span<const FeatureCandidate> candidates, std::optional<FeatureId>& ref,
                       bool& changed, std::string_view none_text) {
    reference_drop_down(ctx, "edit-linear-pattern-axis-ref", "Axis source", none_text, candidates, ref, changed);
}
void mirror_plane_ref(UiContext& ctx, std::span<const FeatureCandidate> candidates, std::optional<FeatureId>& ref,
                      bool& changed) {
    reference_drop_down(ctx, "edit-mirror-plane-ref", "Plane source", "Base plane", candidates, ref, changed);
}

// The candidates are collected even while the list is closed, because the source's current name is
// looked up among them. A source that is no longer a candidate keeps its identifier until the user
// picks another.
void sketch_pattern_pane(UiContext& ctx, const Document& part, const FeatureId& pattern, FeatureId& source,
                         std::string_view fallback, bool& changed) {
    const std::vector<FeatureCandidate> candidates = sketch_pattern_sources(part, pattern);
    std::string shown(fallback);
    for (const FeatureCandidate& c : candidates)
        if (c.id == source) shown = c.name;
    if (!labelled_combo_begin(ctx, "Feature", "edit-sketch-pattern-feature", shown)) return;
    required_reference_list(ctx, std::span<const FeatureCandidate>(candidates), source, changed);
    combo_end();
}

// check_sweep_profile gives a result that tests false when a sketch passes, so the negation keeps
// the usable ones.
std::vector<SketchRefCandidate> sweep_profile_candidates(const Document& part, bool path_is_sketch,
                                                         const SketchId& path) {
    std::vector<SketchRefCandidate> out;
    for (const auto& [id, node] : part.sketches)
        if (!check_sweep_profile(part, id, path_is_sketch, path)) out.push_back({id, node.name});
    return out;
}

void sweep_profile_pane(UiContext& ctx, std::string_view shown, const Document& part, bool path_is_sketch,
                        const SketchId& path, bool& changed, SketchId& profile) {
    if (!labelled_combo_begin(ctx, "Profile sketch", "edit-sweep-profile-sketch", shown)) return;
    // Built after the list has opened, so a closed row does not run the profile check over the
    // part's sketches; the closed text comes from the caller instead.
    const std::vector<SketchRefCandidate> candidates = sweep_profile_candidates(part, path_is_sketch, path);
    required_reference_list(ctx, std::span<const SketchRefCandidate>(candidates), profile, changed);
    combo_end();
}

// The second row reads the value the first may just have written, so after a click on
// "Right-handed" both rows already agree within the same frame.
void helix_handedness_choice(UiContext& ctx, bool& left_handed, bool& changed) {
    ImGui::PushID("handedness");
    if (row_choice(ctx, "Right-handed", !left_handed, false) && left_handed) {
        left_handed = false;
        changed = true;
    }
    if (row_choice(ctx, "Left-handed", left_handed, true) && !left_handed) {
        left_handed = true;
        changed = true;
    }
    ImGui::PopID();
}

void mirror_standard_plane_choice(UiContext& ctx, std::uint8_t& plane, bool& changed) {
    plane_choice(ctx, "Plane", true, plane, changed);
}

void reference_plane_base_choice(UiContext& ctx, std::uint8_t& plane, bool& changed) {
    plane_choice(ctx, "Base", false, plane, changed);
}

void combine_operation_buttons(UiContext& ctx, CombineOp& op) {
    struct OpButton {
        int icon;
        std::string_view text;
        CombineOp op;
    };
    static constexpr std::array<OpButton, 3> kButtons{
        {{48, "Add", CombineOp::Add}, {49, "Subtract", CombineOp::Subtract}, {50, "Intersect", CombineOp::Intersect}}};
    bool first = true;
    for (const OpButton& b : kButtons) {
        // Placed before each button except the first, so the row starts on its own line and leaves
        // the cursor below it at the end.
        if (!first) ImGui::SameLine();
        first = false;
        if (atlas_icon_button(ctx, b.icon, b.text, op == b.op).clicked) op = b.op;
    }
}

void imported_label_row(UiContext& ctx, std::string& body_label, bool& changed) {
    if (labelled_text_field(ctx, "Label", body_label)) changed = true;
}

void imported_path_row(UiContext& ctx, std::string_view path) {
    // text_field takes a string it may write to, so it gets a local copy that is dropped on
    // return; the caller's path cannot change.
    std::string shown(path);
    field_label("Path");
    ImGui::BeginDisabled();
    const Response r = text_field(ctx, "##imported-path", shown);
    ImGui::EndDisabled();
    // The field's own ID is not its visible name, so the node is given the label here, and is
    // marked read-only to tell assistive tools that it takes no input.
    if (AccessNode* n = ctx.access().active() ? ctx.access().find(r.id) : nullptr) {
        n->label = "Path";
        n->read_only = true;
    }
}

void combine_tools_row(UiContext& ctx, std::span<const std::string> tools) {
    labelled_value_row(ctx, "Tools", combine_tools_text(tools));
}

void split_plane_row(UiContext& ctx, const PlaneRef& plane, UnitSystem units) {
    labelled_value_row(ctx, "Plane", split_plane_text(plane, units));
}

}  // namespace cad::ui
