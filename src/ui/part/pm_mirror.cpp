// The Mirror page command: the mirror plane (a standard plane, a Reference Plane or a planar face)
// and the seed features, its page, and its opener; also the shared seed rule the two pattern pages
// use, the feature edit page's section for a Mirror about a face, and the
// kind's page object (its value rules). UI thread.
#include "ui/part/pm_mirror_pattern.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include <fmt/format.h>
#include <imgui.h>

#include "document/feature_def.h"
#include "document/feature_kind_traits.h"
#include "document/feature_value_checks.h"
#include "document/history.h"
#include "document/topology_labels.h"
#include "ui/kit/page_rows.h"
#include "ui/kit/page_widgets.h"
#include "ui/kit/style.h"
#include "ui/kit/widgets.h"
#include "ui/part/core/feature_kind_page.h"
#include "ui/part/create_page.h"
#include "ui/part/feature_edit_panes.h"
#include "ui/part/feature_sections_b.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/pm_pattern_support.h"
#include "ui/state/app_state.h"
#include "ui/state/part_mode_state.h"
#include "ui/state/session_results.h"

namespace cad::ui {

using namespace pattern_pages;

namespace {

// An empty item of zero width: it moves the layout down without drawing anything.
void space(float points) { ImGui::Dummy(ImVec2(0.0f, points)); }

// Keeps the chosen plane, the seed features and which of the two boxes takes picks: active_box is
// 0 for the plane box and 1 for the feature box. Picks arrive through mirror_pick and page edits
// through page(); both change the same state, which finish_mirror then turns into the feature
// definition.
class MirrorCommand final : public PmCommand {
public:
    explicit MirrorCommand(MirrorPm s) : state_(std::move(s)) {}
    // Gives a mutable reference so that open_mirror_state can return a pointer to the state held
    // here.
    MirrorPm& state() { return state_; }

    [[nodiscard]] PmCommandKind kind() const override { return PmCommandKind::Mirror; }
    [[nodiscard]] std::string display_name() const override { return "Mirror"; }
    [[nodiscard]] std::string name_prefix() const override { return "Mirror"; }
    [[nodiscard]] std::string opening_prompt() const override { return mirror_prompt(state_); }
    std::optional<std::string> apply_pick(const SelectionItem& item, PmPickContext& context) override {
        return mirror_pick(state_, item, context);
    }
    [[nodiscard]] std::expected<FeatureDef, std::string> finish(const PmPickContext& context) const override {
        return finish_mirror(state_, context.state.part);
    }
    void prune_references(PmPickContext& context) override { prune_mirror_state(state_, context.state.part); }
    // Faces while the plane box takes picks; the seeds come from the tree and the lists.
    [[nodiscard]] std::optional<PickFilter> pick_filter() const override {
        return state_.active_box == 0 ? std::optional(PickFilter::Faces) : std::nullopt;
    }
    // Draws the page of the command and writes its changes back into it.
    void page(UiContext& ctx, PartContext context, std::vector<SelectionItem>& picks);

private:
    MirrorPm state_;
};

}  // namespace

// ---- the seed rule --------------------------------------------------------------------------

bool patternable_feature(const FeatureNode& node) { return patternable_kind(node.def); }

// Adds one seed, or leaves the list unchanged and says why. The label is the prefix of each
// message, which lets the callers share the rule under their own command names. The duplicate test
// comes first, so a second pick of a seed is reported as already listed, not as unsuitable.
SeedPick add_seed_feature(std::vector<FeatureId>& seeds, const FeatureId& feature, const Document& document,
                          std::string_view label) {
    const std::string name = feature_name_or_deleted(document, feature);
    if (std::ranges::find(seeds, feature) != seeds.end())
        return {false, fmt::format("{}: {} is already in the list", label, name)};
    const FeatureNode* node = find_feature(document, feature);
    // A feature that is no longer in the document gets the same refusal as an unsuitable kind; the
    // null test must stay ahead of the dereference.
    if (!node || !patternable_feature(*node))
        return {false, fmt::format("{}: {} cannot be re-applied; pick an extrude, cut, revolve or hole", label, name)};
    seeds.push_back(feature);
    return {true, fmt::format("{}: added {}", label, name)};
}

// ---- Mirror ---------------------------------------------------------------------------------

std::string mirror_plane_label(const MirrorPlaneChoice& choice, const Document& document) {
    // A face is shown by the label stored when it was picked, whereas a plane feature's name is
    // looked up on each call and so follows the document.
    switch (choice.kind) {
        case MirrorPlaneChoice::Kind::Face: return choice.face_label;
        case MirrorPlaneChoice::Kind::StandardPlane: return standard_plane_label(choice.plane);
        case MirrorPlaneChoice::Kind::PlaneFeature: return feature_name_or_deleted(document, choice.feature);
    }
    return {};
}

// Replaces whatever plane was set before and passes the turn to the feature box, so the next picks
// add seeds. The text is built first because the choice is moved into the state on the following
// line.
std::string set_mirror_plane(MirrorPm& state, MirrorPlaneChoice choice, const Document& document) {
    const std::string text = mirror_plane_label(choice, document);
    state.plane = std::move(choice);
    state.active_box = 1;
    return fmt::format("Mirror: mirror plane {}", text);
}

namespace {

// A face the page refuses does not stay selected: drawn picked, it would look taken.
std::string refuse_face(PmPickContext& context, const SelectionItem& item, std::string reason) {
    std::erase_if(context.state.selection, [&](const SelectionItem& s) { return same_selection_item(s, item); });
    return reason;
}

}  // namespace

// Sorts a pick by its kind: a face or plane sets the mirror plane, another feature becomes a seed.
// Accepted and refused picks both come back as plain status text, so a caller that needs the
// outcome has to look at the state.
std::string mirror_pick(MirrorPm& state, const SelectionItem& item, PmPickContext& context) {
    const Document& document = context.state.part;
    switch (item.kind) {
        case SelectionKind::Face: {
            // A face picked while the features are being picked is no new plane: the plane box
            // takes faces only while it is the active one.
            if (state.active_box != 0)
                return refuse_face(context, item,
                                   "Mirror: a face sets the mirror plane only while the Mirror Face/Plane box is "
                                   "active; pick the features to mirror in the tree or the list");
            // Comes back empty when the pick does not resolve to a planar face in the current
            // rebuild results; the old plane, if there is one, then stays set.
            auto face = planar_face_plane(document, context.results.feature_results, FeatureId(item.id), item.index);
            if (!face) return refuse_face(context, item, "Mirror: pick a planar face or a plane to mirror about");
            MirrorPlaneChoice choice{
                .kind = MirrorPlaneChoice::Kind::Face, .face = face->face, .face_label = face->label};
            return set_mirror_plane(state, std::move(choice), document);
        }
        case SelectionKind::Feature: {
            const FeatureId id(item.id);
            // Tested before the seed rule, so a Reference Plane sets the mirror plane whichever
            // box is active. Unlike a face, it can replace the plane while features are being
            // picked.
            if (feature_is<ReferencePlane>(document, id))
                return set_mirror_plane(state, {.kind = MirrorPlaneChoice::Kind::PlaneFeature, .feature = id},
                                        document);
            SeedPick seed = add_seed_feature(state.seeds, id, document, "Mirror");
            // Features may be picked before the plane. The seed is taken, but the plane box stays
            // active until a plane is set, so a following face pick still counts as the plane. The
            // box is set this way even if the seed was refused.
            state.active_box = state.plane ? 1 : 0;
            return seed.message;
        }
        case SelectionKind::ReferencePlane:
            // The bound keeps the cast to RefPlane within the three standard planes, 0 to 2. A
            // larger index falls through to the general hint and changes nothing.
            if (item.plane <= 2)
                return set_mirror_plane(
                    state, {.kind = MirrorPlaneChoice::Kind::StandardPlane, .plane = static_cast<RefPlane>(item.plane)},
                    document);
            break;
        default: break;
    }
    return "Mirror: pick a plane or planar face to mirror about, and the features to mirror";
}

// Builds the definition from one plane source: a standard plane, a Reference Plane or a face. The
// missing plane is reported before the missing seeds, in the same order as mirror_prompt asks for
// them.
std::expected<FeatureDef, std::string> finish_mirror(const MirrorPm& state, const Document& document) {
    if (!state.plane) return std::unexpected(std::string("Select the mirror face or plane"));
    if (state.seeds.empty()) return std::unexpected(std::string("Select the features to mirror"));
    Mirror m;
    m.features = state.seeds;
    // Gives the plane field a definite value for the two cases that store a reference instead; the
    // standard plane case overwrites it.
    m.plane = RefPlane::YZ;
    switch (state.plane->kind) {
        case MirrorPlaneChoice::Kind::StandardPlane: m.plane = state.plane->plane; break;
        case MirrorPlaneChoice::Kind::PlaneFeature:
            // Asks for the kind as well as the presence of the feature, which is stricter than
            // prune_mirror_state, where being found is enough.
            if (!feature_is<ReferencePlane>(document, state.plane->feature))
                return std::unexpected(std::string("The mirror plane no longer exists"));
            m.plane_ref = state.plane->feature;
            break;
        case MirrorPlaneChoice::Kind::Face: m.plane_face = state.plane->face; break;
    }
    return FeatureDef(std::move(m));
}

std::string mirror_prompt(const MirrorPm& state) {
    if (!state.plane)
        return "Mirror: select the mirror face or plane (Front, Top, Right, a datum plane or a planar face)";
    if (state.seeds.empty()) return "Mirror: select the features to mirror";
    return "Mirror: check the preview, then OK";
}

// Clears a plane whose feature has left the document and drops deleted seeds. A standard plane
// belongs to no feature, so it stays. Once the plane is cleared, mirror_prompt asks for it again.
void prune_mirror_state(MirrorPm& state, const Document& document) {
    if (state.plane) {
        const MirrorPlaneChoice& p = *state.plane;
        // A face has no entry of its own to look up, so it is judged by the feature that owns it.
        // The result is worked out before the reset because p refers into the optional being
        // cleared.
        const bool gone = (p.kind == MirrorPlaneChoice::Kind::PlaneFeature && !find_feature(document, p.feature)) ||
                          (p.kind == MirrorPlaneChoice::Kind::Face && !find_feature(document, p.face.owning_feature));
        if (gone) state.plane.reset();
    }
    drop_deleted(state.seeds, document);
}

// Draws from a copy of the state and stores it at the end. Clicks in the choice lists are not
// applied here: they are queued in picks as ordinary selection items, so that they go through
// mirror_pick and its rules like a pick in the tree.
void MirrorCommand::page(UiContext& ctx, PartContext context, std::vector<SelectionItem>& picks) {
    const Document& document = context.session.part;
    MirrorPm copy = state_;

    std::vector<ListEntry> plane_entries;
    if (copy.plane) plane_entries.push_back({mirror_plane_label(*copy.plane, document), std::nullopt});
    const SelectionFrameResult plane_frame =
        pm_selection_frame(ctx, "Mirror Face/Plane", "Select Front, Top, Right, a datum plane or a planar face.",
                           copy.active_box == 0, plane_entries, false);
    if (copy.active_box == 0) {
        Candidates planes = features_of_kind<ReferencePlane>(document);
        // One list holds the three standard planes followed by the part's Reference Planes, hence
        // the offset below: choice 1 is a standard plane, choice 4 is planes.ids[1]. The 3 has to
        // match the number of standard names put in front.
        std::vector<std::string> items(kStandardPlaneNames.begin(), kStandardPlaneNames.end());
        items.insert(items.end(), planes.labels.begin(), planes.labels.end());
        if (auto chosen = pm_choice_list(ctx, "Planes:", items)) {
            if (*chosen < 3) picks.push_back(standard_plane_pick(*chosen));
            else picks.push_back(SelectionItem::feature(planes.ids[*chosen - 3]));
        }
        label(ctx, "Or pick a planar face in the graphics area.");
    }
    space(4);
    const SelectionFrameResult seed_frame =
        pm_selection_frame(ctx, "Features to Mirror", "Select the features to mirror.", copy.active_box == 1,
                           seed_entries(document, copy.seeds), false);
    if (copy.active_box == 1) {
        // The existing seeds are passed along with the document, so the list is made anew for the
        // copy's current seeds on each pass. A clicked index refers to labels and ids alike.
        Candidates features = seed_candidates(document, copy.seeds);
        if (auto chosen = pm_choice_list(ctx, "Features:", features.labels))
            picks.push_back(SelectionItem::feature(features.ids[*chosen]));
    }
    // The order of these steps decides ties. Activating a box comes first and removing an entry
    // later, so a removal has the last word and leaves active the box whose entry was just taken
    // out, ready for a replacement.
    if (plane_frame.activate) copy.active_box = 0;
    if (seed_frame.activate) copy.active_box = 1;
    if (removes_entry(plane_frame.action)) {
        copy.plane.reset();
        copy.active_box = 0;
    }
    if (remove_seed(copy.seeds, seed_frame.action)) copy.active_box = 1;
    space(6);
    wrapped_label(ctx,
                  "A mirrored copy that misses the body is refused: OK stays disabled and the reason shows above.");

    if (MirrorPm* open = open_mirror_state(part_live_tab(context.session.wings))) *open = std::move(copy);
}

// ---- the opener -----------------------------------------------------------------------------

bool begin_mirror(PartContext state) {
    // Feeds the current selection through mirror_pick, dropping its messages. After each item the
    // active box is set by whether a plane exists, so with an extrude and then a planar face
    // selected, the extrude becomes a seed, the plane box stays active, and the face is accepted
    // as the plane.
    return open_with_selection<MirrorCommand>(state, MirrorPm{},
                                              [](MirrorPm& s, const SelectionItem& item, PmPickContext& context) {
                                                  mirror_pick(s, item, context);
                                                  s.active_box = s.plane ? 1 : 0;
                                              });
}

namespace {

// Drops a reference to a feature the part no longer has as a `Kind`; true when it dropped it.
template <class Kind>
bool drop_unless_found(const Document& part, std::optional<FeatureId>& ref) {
    // An empty reference is nothing to drop and gives false. A feature that still exists but is of
    // another kind counts as missing.
    if (!ref || feature_is<Kind>(part, *ref)) return false;
    ref.reset();
    return true;
}

}  // namespace

// Returns true when the definition was changed, so a caller can mark its edit as changed. Kinds
// other than the two patterns and Mirror are left alone. A Mirror that loses its reference falls
// back to its standard plane field.
bool drop_missing_pattern_reference(const Document& part, FeatureDef& definition) {
    if (auto* p = std::get_if<LinearPattern>(&definition)) {
        // Both directions are handled before the results are joined. Written as a single
        // expression with ||, a dropped first axis would skip the second and leave its dead
        // reference in place.
        const bool first = drop_unless_found<ReferenceAxis>(part, p->axis_ref);
        const bool second = p->direction_2 && drop_unless_found<ReferenceAxis>(part, p->direction_2->axis_ref);
        return first || second;
    }
    if (auto* p = std::get_if<CircularPattern>(&definition)) return drop_unless_found<ReferenceAxis>(part, p->axis_ref);
    if (auto* m = std::get_if<Mirror>(&definition)) return drop_unless_found<ReferencePlane>(part, m->plane_ref);
    return false;
}

namespace {

// The Edit Feature sections of an existing Mirror: a face it mirrors about, or else the Reference
// Plane or standard plane it uses. A Reference Plane the part no longer has is dropped first.
bool mirror_edit_rows(UiContext& ctx, PartContext context, const FeatureId& /*feature*/, FeatureDef& definition) {
    // Edits the definition in place and returns whether anything changed. The sections gather into
    // c by |= or by reference, so each one is drawn even when an earlier one already reported a
    // change.
    const Document& part = context.session.part;
    bool c = drop_missing_pattern_reference(part, definition);
    auto* d = std::get_if<Mirror>(&definition);
    if (!d) return c;
    label(ctx, "Mirror", kHeadingStyle);
    c |= mirror_face_section(ctx, context.session, d->plane_face);
    mirror_plane_ref(ctx, reference_plane_candidates(part), d->plane_ref, c);
    // The standard plane counts only when no Reference Plane is chosen, so its choice is hidden
    // otherwise. The test comes after the row above, which may just have set or cleared the
    // reference.
    if (!d->plane_ref) {
        // The choice's index is the standard plane's (0 Top, 1 Right, 2 Front).
        auto index = static_cast<std::uint8_t>(d->plane);
        // Gives the choice an ImGui id scope of its own, so its widgets do not collide with others
        // of the same label in this window. The push and the pop must stay paired.
        ImGui::PushID("edit-mirror-standard-plane");
        mirror_standard_plane_choice(ctx, index, c);
        ImGui::PopID();
        d->plane = static_cast<RefPlane>(index);
    }
    // The order of the tests is the order of precedence: face, then Reference Plane, then standard
    // plane. It shows the plane in effect, after any change made in the rows above.
    name_row(ctx, "Plane",
             d->plane_face  ? std::string("(face)")
             : d->plane_ref ? feature_name_or_placeholder(part, *d->plane_ref, MissingItem::DeletedFeature)
                            : standard_plane_label(d->plane));
    body_target_note(ctx, d->target_body);
    return c;
}

}  // namespace

std::unique_ptr<PmCommand> edit_command_for(const Mirror& existing) {
    MirrorPm pm;
    pm.seeds = existing.features;
    return std::make_unique<MirrorCommand>(std::move(pm));
}

// Null when no Mirror command is open. The pointer leads into the command's own state and must not
// be kept after the command closes.
MirrorPm* open_mirror_state(PartLiveTabState& part_mode) {
    auto* open = open_command<MirrorCommand>(part_mode, PmCommandKind::Mirror);
    return open ? &open->state() : nullptr;
}

// ---- sections of the feature edit page ------------------------------------------------------

bool mirror_face_section(UiContext& ctx, const DocumentSession& session, std::optional<GeometryRef>& plane_face) {
    // Draws nothing and returns false when the mirror is not about a face. The label has to be
    // drawn before the button is handled, because it reads the reference that a click clears.
    // Clearing it brings the Reference Plane or standard plane settings back into effect.
    if (!plane_face) return false;
    label(ctx,
          fmt::format("Mirror face: {}", topology_item_label(session.part, session.rebuild_result().feature_results,
                                                             "Face", TopoKind::Face, plane_face->owning_feature,
                                                             plane_face->hint.index_at_creation)));
    label(ctx, "The face wins over the plane settings below.");
    if (!button(ctx, "Mirror about the plane below instead").clicked) return false;
    plane_face.reset();
    return true;
}

// ---- the page object: the kind's value rules and checks

namespace {

// Chooses among three ways to draw a Mirror: the running command's page, the Edit Feature rows, or
// the family's own sections when there is neither a command nor an edit.
class MirrorKindPage final : public KindPageOf<Mirror, CommandKindPage> {
public:
    [[nodiscard]] TreeIcon tree_icon() const override { return TreeIcon::Mirror; }

protected:
    // The command's page, and the Edit Feature page; a new one's page opened without its command
    // closes.
    void kind_sections(UiContext& ctx, PartContext context, KindPageFrame& frame, Mirror& /*kind*/) const override {
        // Returns whether or not the cast succeeds, so the edit rows are not drawn while a command
        // is present.
        if (frame.command) {
            if (auto* command = dynamic_cast<MirrorCommand*>(frame.command))
                command->page(ctx, context, frame.queued_picks);
            return;
        }
        if (!frame.is_edit()) {
            family_sections(ctx, context, frame);
            return;
        }
        // frame.edited is dereferenced here, which relies on the is_edit() test above. The whole
        // definition is passed rather than the Mirror, because the reference clean-up works on a
        // FeatureDef.
        frame.changed |= mirror_edit_rows(ctx, context, *frame.edited, frame.definition);
    }
};

}  // namespace

// One shared object, created on first use. It has no members of its own, and the state of an open
// mirror stays in the command or the frame.
const CommandKindPage& kind_page(KindTag<Mirror>) {
    static const MirrorKindPage page;
    return page;
}

}  // namespace cad::ui
