// The mate editor's commands (mate_commands.h): opening the editor on the view's picks, Apply
// and Cancel, editing and flipping a draft, its live preview, and the commands on existing mates
// (flip, delete, solve all, Mate to Origin). The solver's problem and the writing back of its
// placements are in mate_solve_adapter.cpp. UI thread.
#include "ui/assembly/mate_commands.h"

#include "ui/assembly/component_drag.h"
#include "ui/assembly/component_drag_solve.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/core/component_state.h"
#include "ui/state/assembly_context.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "assembly/assembly_edits.h"
#include "assembly/assembly_undo.h"
#include "assembly/mate_draft.h"
#include "assembly/mate_resolution.h"
#include "assembly/placement.h"
#include "document/rebuild_records.h"
#include "document/undo.h"
#include "ui/assembly/assembly_cache_queries.h"
#include "ui/assembly/assembly_mate_candidates.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/component_patterns_cmds.h"
#include "ui/assembly/subassembly_face_picks.h"
#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

using namespace mate_kind;

std::string join(const std::vector<std::string>& texts) { return fmt::format("{}", fmt::join(texts, ", ")); }

// Planes and points leave the switch together and get Coincident, the fallback for a kind without
// a case of its own.
MateKind default_kind_of(MateEntityKind kind) {
    switch (kind) {
        case MateEntityKind::Axis: return Concentric{};
        case MateEntityKind::Cylinder: return Tangent{};
        case MateEntityKind::Plane:
        case MateEntityKind::Point: break;
    }
    return Coincident{};
}

// The index is the position in the slot list of first_unavailable_slot, so both orders must change
// together. It must lie between 0 and 4.
const char* slot_label(int slot) {
    static constexpr const char* labels[] = {"Entity A", "Entity B", "Entity A2", "Entity B2", "Mirror Plane"};
    return labels[slot];
}

// The first of the editor's filled entity slots that no longer resolves on its component.
std::optional<int> first_unavailable_slot(const DocumentSession& session, const MateEditorState& editor) {
    const MateSideModels models = mate_side_models(session);
    // The second entities sit on the same components as the first ones, so A2 is looked up on
    // component A and B2 on component B. The first failing slot in this order is the one the user
    // is told about.
    const std::pair<const std::optional<ComponentId>*, const std::optional<EntityRef>*> slots[] = {
        {&editor.component_a, &editor.entity_a},          {&editor.component_b, &editor.entity_b},
        {&editor.component_a, &editor.entity_a2},         {&editor.component_b, &editor.entity_b2},
        {&editor.mirror_component, &editor.mirror_plane},
    };
    for (int i = 0; i < 5; ++i) {
        const auto& [component, entity] = slots[i];
        if (!entity->has_value()) continue;
        // A slot mate gets a fixed centreline reference as its B entity at Apply, so whatever
        // entity B the draft holds is not used and must not block the edit.
        if (i == 1 && std::holds_alternative<Slot>(editor.kind)) continue;
        if (!mate_side_resolves(models, *component, **entity)) return i;
    }
    return std::nullopt;
}

// Falls back to the identity pose when the component has no pose to give, so callers get a usable
// transform in either case.
Transform pose_of(const DocumentSession& session, const AssemblyDoc& assembly, const ComponentId& id) {
    return mate_side_pose(loaded_components(session, assembly), id).value_or(Transform{});
}

bool lists_mate(const std::vector<MateId>& ids, const MateId& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

std::string entity_label(const DocumentSession& session, const ComponentId& component, const EntityRef& entity) {
    return mate_entity_label(mate_side_models(session), component, entity);
}

// Component, entity and label change together here, so that the label shown for a side cannot
// describe an earlier pick.
void set_endpoint(const DocumentSession& session, MateEditorState& editor, bool side_a, const MateSide& pick) {
    (side_a ? editor.component_a : editor.component_b) = pick.first;
    (side_a ? editor.entity_a : editor.entity_b) = pick.second;
    (side_a ? editor.label_a : editor.label_b) = entity_label(session, pick.first, pick.second);
}

// The editor open on a mate, its sides named as the tab's models name them.
void load_mate_into_editor(DocumentSession& session, const MateDef& mate) {
    // Starts from a blank editor, so nothing of an earlier draft, such as a second entity or a
    // field refusal, leaks into this one.
    MateEditorState editor;
    // Fills only the draft part of the editor state. The window's own flags and the labels are set
    // afterwards.
    static_cast<MateDraft&>(editor) = mate_draft_of(mate);
    editor.open = true;
    set_endpoint(session, editor, true, mate.a);
    set_endpoint(session, editor, false, mate.b);
    assembly_tab_state(session).mate_editor = std::move(editor);
}

// Empty when the solver reported no placement for the component, which the caller must answer with
// the pose the document holds.
std::optional<Transform> solved_pose(const AssemblySolveReport& report, const ComponentId& id) {
    for (const auto& [component, pose] : report.placements)
        if (component == id) return pose;
    return std::nullopt;
}

}  // namespace

// ---- seams ---------------------------------------------------------------------------------------

// The selected component; without a selection, an assembly's sole component.
std::optional<ComponentId> mate_origin_target(const DocumentSession& session) {
    // An explicit selection wins. With nothing selected, an assembly of one component leaves no
    // doubt about which is meant, while one with two or more gives no target.
    if (assembly_tab_state(session).selected_component) return assembly_tab_state(session).selected_component;
    if (session.assembly().components.size() == 1) return session.assembly().components.front().id;
    return std::nullopt;
}

// ---- names and kinds -----------------------------------------------------------------------------

// ---- the editor ----------------------------------------------------------------------------------

void cmd_begin_mate(AssemblyContext context) {
    std::vector<MateSide> picks;
    // The exchange empties the tab's picks whether or not they are used, so the next mate does not
    // start from old ones. Picks on components that can no longer be found are dropped.
    for (MateSide& pick : std::exchange(assembly_tab_state(context.session).mate_entity_picks, {})) {
        // The own components of a flexible sub-assembly are solved with the assembly, so a mate
        // may name them.
        if (pick.first == ASSEMBLY_ORIGIN_ID || find_component(context.session.assembly(), pick.first) ||
            flexible_inner_component(context.session, context.session.assembly(), pick.first))
            picks.push_back(std::move(pick));
    }
    MateEditorState editor;
    editor.open = true;
    // One pick becomes side A with the default kind for its entity. With none, or with more than
    // two, the editor opens with no side chosen.
    if (picks.size() == 1) {
        editor.kind = default_kind_of(picks[0].second.kind);
        set_endpoint(context.session, editor, true, picks[0]);
    } else if (picks.size() == 2) {
        // The first compatible kind is taken as the starting choice, and the picks keep their
        // order as A and B.
        const std::vector<MateKind> kinds =
            compatible_mate_kinds(picks[0].second.kind, picks[1].second.kind, kDefaultMateValue);
        if (!kinds.empty()) {
            editor.kind = kinds.front();
            set_endpoint(context.session, editor, true, picks[0]);
            set_endpoint(context.session, editor, false, picks[1]);
        } else {
            // No kind fits the pair, so the later pick is kept as side A and the earlier one is
            // dropped.
            editor.kind = default_kind_of(picks[1].second.kind);
            set_endpoint(context.session, editor, true, picks[1]);
        }
    }
    // Both flags are read before the editor is moved into the tab, which leaves the local one
    // without reliable contents.
    const bool has_a = editor.component_a.has_value();
    const bool has_b = editor.component_b.has_value();
    assembly_tab_state(context.session).mate_editor = std::move(editor);
    if (!has_a) {
        context.status_text = "Click a face, edge or vertex on each of two components to mate them";
        return;
    }
    // Reached only with side A set. A component move still pending is committed before the mate is
    // worked on further.
    commit_pending_component_move(context);
    context.status_text =
        has_b ? "Mate references ready; click Apply" : "Mate face A selected; choose a face on another component";
}

// Swaps the sides of a screw draft when B holds still and A does not, and returns a sentence that
// tells the user. When both or neither hold still, or a side is missing, the draft is left alone
// and nothing is returned.
std::optional<std::string> turn_screw_sides(const DocumentSession& session, MateEditorState& d) {
    if (!std::holds_alternative<Screw>(d.kind) || !d.component_a || !d.component_b) return std::nullopt;
    if (!mate_side_holds_still(session.assembly(), *d.component_b) ||
        mate_side_holds_still(session.assembly(), *d.component_a))
        return std::nullopt;
    // All four parts of a side move together, because a component paired with the other side's
    // entity or label would name a face it does not have.
    std::swap(d.component_a, d.component_b);
    std::swap(d.entity_a, d.entity_b);
    std::swap(d.label_a, d.label_b);
    std::swap(d.pick_a, d.pick_b);
    // A captured turn was B's: the mate takes the new B's at Apply.
    d.captured_screw.reset();
    // Written after the swap, so component A is now the one that holds still and component B the
    // one that turns.
    return fmt::format("{} holds still, so {} turns and travels along its axis; the screw's sides were swapped",
                       component_display_name(session, *d.component_a),
                       component_display_name(session, *d.component_b));
}

// Apply in four stages: check the draft, build a MateDef from it, solve a copy of the assembly
// with that mate in it, then either commit the copy or keep the refusal. Each early return leaves
// the mates and the draft in place and puts its reason in the status line. Since the document is
// replaced only at the end, a failed solve has nothing to roll back.
void add_or_edit_mate(AssemblyContext context) {
    commit_pending_component_move(context);
    // The mate is built with the part that can turn as its B, however the sides were chosen.
    (void)turn_screw_sides(context.session, assembly_tab_state(context.session).mate_editor);
    // A reference to the tab's live draft, not a copy. Once the editor is cleared after the
    // commit, neither it nor the component ids bound to it further down may be read.
    const MateEditorState& editor = assembly_tab_state(context.session).mate_editor;
    const auto refuse = [&](std::string text) { context.status_text = std::move(text); };

    // The draft holds the value from before a text its field refused: nothing is built from it.
    if (editor.field_refusal) return refuse(*editor.field_refusal);
    if (auto valid = validate_mate_limits(editor.kind, draft_limited_value(editor), editor.minimum, editor.maximum);
        !valid) {
        return refuse(valid.error());
    }
    // Points into the document's mate list, so it may be used only until the commit replaces the
    // assembly. Null means a new mate is being added.
    const MateDef* edited = nullptr;
    if (editor.editing) {
        edited = find_mate(context.session.assembly(), editor.edited_mate);
        if (!edited) return refuse("The mate being edited no longer exists");
        if (edited->suppressed) return refuse("Unsuppress the mate before applying edits");
        // A stored mate can outlive the face it names, so an edit is checked slot by slot before
        // anything is built.
        if (const auto slot = first_unavailable_slot(context.session, editor)) {
            return refuse(fmt::format("Apply refused - {} entity unavailable: pick a replacement before applying",
                                      slot_label(*slot)));
        }
    }
    if (!editor.component_a) return refuse("Choose component A for the mate");
    if (!editor.component_b) return refuse("Choose component B for the mate");
    if (*editor.component_a == *editor.component_b) return refuse("A mate needs two different components");
    // A mate that would hold nothing as it is drawn up says so before any solve blames another.
    if (auto cannot = mate_draft_refusal(context.session, editor)) return refuse("Mate rejected - " + *cannot);

    const MateKind kind = mate_draft_kind(editor);
    // An edited mate keeps its name even when its kind changes; only a new one gets a generated
    // name.
    const std::string name = edited ? edited->name : unique_mate_name(context.session.assembly().mates, kind);
    const ComponentId& a = *editor.component_a;
    const ComponentId& b = *editor.component_b;

    MateDef mate;
    mate.id = MateId::new_id();
    mate.name = name;
    mate.kind = kind;
    // Every kind except Lock is defined by entities. Lock needs just the two components and
    // records how they stand to each other.
    if (!std::holds_alternative<Lock>(kind)) {
        if (!editor.entity_a) return refuse("Choose entity A for the mate");
        EntityRef entity_b;
        if (std::holds_alternative<Slot>(kind)) {
            // A slot mate takes no picked B entity: this fixed reference fills the place, and the
            // centreline itself is stored in the mate's slot field below.
            entity_b = EntityRef{MateEntityKind::Plane, "slot-centerline"};
        } else if (editor.entity_b) {
            entity_b = *editor.entity_b;
        } else {
            return refuse("Choose entity B for the mate");
        }
        mate.a = {a, *editor.entity_a};
        mate.b = {b, std::move(entity_b)};
        if (std::holds_alternative<Width>(kind) || std::holds_alternative<Hinge>(kind)) {
            if (!editor.entity_a2 || !editor.entity_b2)
                return refuse("Choose the second reference face on each side of the width or hinge mate");
            mate.a2 = editor.entity_a2;
            mate.b2 = editor.entity_b2;
        }
        if (std::holds_alternative<Symmetric>(kind)) {
            if (!editor.mirror_component || !editor.mirror_plane)
                return refuse("Choose the mirror plane for the symmetric mate");
            mate.mirror_plane = MateSide{*editor.mirror_component, *editor.mirror_plane};
        }
        // Comes after the sides and second references are filled in, because the capture works on
        // the mate as built so far.
        capture_motion_reference(mate_side_models(context.session), mate, draft_captured_motion(editor));
        if (std::holds_alternative<Slot>(kind)) mate.slot = editor.slot_centerline;
    } else {
        // The lock holds the components as they stand now, and that includes a drag, since a
        // pending move was committed at the start. Without both poses there is nothing to record.
        const std::optional<Transform> pa = mate_side_pose(loaded_components(context.session), a);
        const std::optional<Transform> pb = mate_side_pose(loaded_components(context.session), b);
        if (!pa || !pb) return refuse("Both mate components must exist");
        // The signatures are empty because a lock refers to no face; only the component ids
        // matter.
        mate.a = {a, EntityRef{MateEntityKind::Plane, ""}};
        mate.b = {b, EntityRef{MateEntityKind::Plane, ""}};
        mate.lock_transform = relative_pose(*pa, *pb);
    }
    mate.min = editor.minimum;
    mate.max = editor.maximum;
    mate.alignment = editor.alignment;
    if (edited) {
        // The edited mate keeps its identity: the id replaces the new one given above, so whatever
        // refers to the mate by id still finds it.
        mate.id = edited->id;
        mate.name = edited->name;
        mate.suppressed = edited->suppressed;
        // Limits belong to the quantity of their kind. A range of 10 to 50 set for a distance in
        // mm must not turn into degrees when the mate becomes an angle.
        if (kind.index() != edited->kind.index()) {
            mate.min.reset();
            mate.max.reset();
        }
        // An edited lock keeps the pose it was made with only while it joins the same components
        // in the same order. With another component, or with the sides exchanged, the pose
        // measured above stays.
        if (std::holds_alternative<Lock>(kind) && std::holds_alternative<Lock>(edited->kind) && edited->a.first == a &&
            edited->b.first == b && editor.captured_lock_pose) {
            mate.lock_transform = editor.captured_lock_pose;
        }
    }

    // The solver holds a limited value within its limits; the mate stores the value it holds, so
    // that the list, the file and a later edit all read the same number.
    const std::optional<std::string> held_by_limits = mate_value_outside_limits_text(mate);
    // The note about the limits is taken before this step, since afterwards the value no longer
    // lies outside them. A distance of 60 with a maximum of 50 is stored as 50, and the status
    // line says so.
    if (const std::optional<MateKind> within = clamp_mate_value(mate)) mate.kind = *within;

    AssemblyDoc copy = context.session.assembly();
    std::string_view label = kAddMateLabel;
    std::string_view done = "Added mate";
    if (edited) {
        // Replaced in place, so an edited mate keeps its position in the list.
        auto it = std::find_if(copy.mates.begin(), copy.mates.end(), [&](const MateDef& m) { return m.id == mate.id; });
        if (it == copy.mates.end()) return refuse("The mate being edited no longer exists");
        *it = mate;
        label = kEditMateLabel;
        done = "Edited mate";
    } else {
        copy.mates.push_back(mate);
    }

    // B is named before A here, and likewise in the flip and the live preview, so that all three
    // put the same question to the solver.
    const InteractiveSolveFocus focus{{b, a}, mate.id};
    AssemblySolveReport report = solve_mates_interactive(context.session, copy, focus);

    // A concentric mate that is to keep its spin takes the relative rotation it was solved to.
    if (std::holds_alternative<Concentric>(kind) && editor.lock_rotation && mate_solve_status(report) != 2 &&
        !lists_mate(report.unresolved_ids, mate.id)) {
        // The solver's poses are preferred; a component it did not report is taken where the copy
        // has it.
        const Transform pa = solved_pose(report, a).value_or(pose_of(context.session, copy, a));
        const Transform pb = solved_pose(report, b).value_or(pose_of(context.session, copy, b));
        if (MateDef* held = find_mate(copy, mate.id)) {
            // Only the rotation is locked. The position along the axis stays free, as a concentric
            // mate leaves it.
            held->lock_rotation = RotationLock{relative_pose(pa, pb).rotation};
            // Solved again with the lock in place, and the new report replaces the first, so the
            // checks below judge the mate in the form that would be stored.
            report = solve_mates_interactive(context.session, copy, focus);
        }
    }

    // A mate the solve had to leave out took no part in it: committing it would store a mate
    // that holds nothing, however well the others solved.
    const bool skipped = lists_mate(report.unresolved_ids, mate.id);
    if (skipped || !mate_solve_succeeded(report)) {
        // Status 2 means the mates contradict each other. The other refusals are a missing entity
        // and a solve with no active constraint.
        if (mate_solve_status(report) == 2) {
            // The mates to name are those in the new mate's way, not the ones the failed solve's
            // residuals happened to blame.
            if (report.thrown_components.empty())
                report.failing_mate_names = mates_in_conflict_with(context.session, copy, mate.id);
            // Has to come before the report is moved into the rejection, since the message is put
            // together from it.
            context.status_text = mate_rejection_message(context.session.assembly(), report, name);
        } else if (!report.unresolved_names.empty()) {
            context.status_text = "Mate rejected - entity unavailable: " + join(report.unresolved_names);
        } else {
            context.status_text = "Mate rejected - no active constraint could be solved";
        }
        // The draft is stored beside the report so that current_mate_rejection can tell whether
        // the refusal still belongs to what the editor shows. The editor stays open for the user
        // to correct.
        assembly_tab_state(context.session).mate_rejection =
            MateRejection{assembly_tab_state(context.session).mate_editor, std::move(report), name};
        return;
    }

    // The placements go into the copy before it is committed, so one undo step takes back both the
    // mate and the movement it caused.
    const bool moved = update_component_transforms(copy, report);
    undo_assembly_edit(context.session.assembly_history(), context.session.assembly(), label, std::move(copy));
    // The commit is done, so the draft and an earlier refusal have served their purpose. A refused
    // Apply does not get here and keeps its draft.
    assembly_tab_state(context.session).mate_editor = MateEditorState{};
    assembly_tab_state(context.session).mate_rejection.reset();
    assembly_tab_state(context.session).mate_solve_report = std::move(report);
    if (moved) mark_assembly_changed(context.session);
    context.status_text = held_by_limits ? fmt::format("{} — {}", done, *held_by_limits) : std::string(done);
}

// Applies a chosen kind in one step. If the editor is closed it is opened first, which uses up the
// viewport picks. When Apply refuses, the editor stays open with this kind set.
void apply_mate_with_kind(AssemblyContext context, const MateKind& kind) {
    if (!assembly_tab_state(context.session).mate_editor.open) cmd_begin_mate(context);
    assembly_tab_state(context.session).mate_editor.kind = kind;
    // The draft keeps parameters such as gear or thread direction in fields of its own, so they
    // are taken from the kind as well as the kind itself.
    take_kind_parameters(assembly_tab_state(context.session).mate_editor, kind);
    assembly_tab_state(context.session).mate_editor.kind_chosen = true;
    add_or_edit_mate(context);
}

void reset_mate_editor(AssemblyContext context) {
    if (!assembly_tab_state(context.session).mate_editor.open) return;
    // Read before the reset below, which clears the flag that selects the message.
    const bool editing = assembly_tab_state(context.session).mate_editor.editing;
    assembly_tab_state(context.session).mate_editor = MateEditorState{};
    assembly_tab_state(context.session).mate_rejection.reset();
    context.status_text = editing ? "Mate edit cancelled" : "Mate draft cancelled";
    // The mates panel goes back to the status of the mates as they stand.
    assembly_tab_state(context.session).mate_solve_report = mates_need_solve_message(context);
}

// Returns the last refusal while the draft is still the one refused, else null. Changing a
// distance from 10 to 12 hides the refusal, and going back to 10 shows it again, since it stays
// stored. The pointer leads into the tab state and must not be kept past the next change there.
const MateRejection* current_mate_rejection(const DocumentSession& session) {
    if (!assembly_tab_state(session).mate_editor.open || !assembly_tab_state(session).mate_rejection) return nullptr;
    // The draft as the user sees it; the labels follow the picks and are not compared.
    MateEditorState stored = assembly_tab_state(session).mate_rejection->editor;
    MateEditorState now = assembly_tab_state(session).mate_editor;
    // Fields that do not affect the solve are made equal before the comparison, so a new label or
    // a rejected field text does not hide the refusal.
    stored.label_a = now.label_a;
    stored.label_b = now.label_b;
    stored.pick_a = now.pick_a;
    stored.pick_b = now.pick_b;
    stored.field_refusal = now.field_refusal;
    return stored == now ? &*assembly_tab_state(session).mate_rejection : nullptr;
}

bool edit_existing_mate(AssemblyContext context, const MateId& id) {
    // Comes before the lookup, because committing a move can replace the assembly that the found
    // pointer leads into.
    commit_pending_component_move(context);
    const MateDef* found = find_mate(context.session.assembly(), id);
    if (!found) {
        context.viewport_hint = "That mate no longer exists";
        return false;
    }
    // A copy, so that loading the editor does not depend on a pointer into the document.
    const MateDef mate = *found;
    if (mate.suppressed) {
        context.viewport_hint = "Unsuppress the mate before editing it";
        return false;
    }
    load_mate_into_editor(context.session, mate);
    context.session.hovered.reset();
    context.viewport_hint = "Editing " + mate.name;
    return true;
}

// Flips the draft itself and returns nothing on success, or the reason why it cannot be flipped.
// Gear, rack and screw only reverse their direction flag; other kinds are flipped through a
// temporary mate and the outcome is copied back.
std::optional<std::string> flip_mate_reason(const DocumentSession& session, MateEditorState& editor) {
    const MateKind& kind = editor.kind;
    if (const auto reason = mate_flip_disabled_reason(kind)) return std::string(*reason);
    if (std::holds_alternative<Gear>(kind)) {
        editor.gear_reverse = !editor.gear_reverse;
        return std::nullopt;
    }
    if (std::holds_alternative<RackPinion>(kind)) {
        editor.rack_reverse = !editor.rack_reverse;
        return std::nullopt;
    }
    if (std::holds_alternative<Screw>(kind)) {
        editor.left_hand = !editor.left_hand;
        return std::nullopt;
    }
    MateDef temporary = draft_mate(editor);
    // While a side is still unchosen there is no pair to classify, and the flip is told that the
    // sense is undetermined.
    const MateSense sense = classify_draft_pair(session, editor).value_or(MateSense::Undetermined);
    if (auto flipped = flip_mate(temporary, sense); !flipped) return flipped.error();
    editor.alignment = temporary.alignment;
    // Flipping an angle can change its value and limits as well as its alignment, so all of them
    // go back to the draft. For the other kinds the alignment is enough.
    if (const auto* angle = std::get_if<Angle>(&temporary.kind)) {
        editor.value = angle->value;
        editor.minimum = temporary.min;
        editor.maximum = temporary.max;
    }
    return std::nullopt;
}

// Looks only at distance mates with the Closest alignment; for anything else, or while a side is
// missing, there is no objection from here. Incomplete drafts get their own messages in
// add_or_edit_mate.
std::optional<std::string> mate_draft_refusal(const DocumentSession& session, const MateEditorState& d) {
    if (!std::holds_alternative<Distance>(d.kind) || d.alignment != MateAlignment::Closest) return std::nullopt;
    if (!d.component_a || !d.component_b || !d.entity_a || !d.entity_b) return std::nullopt;
    const MateDef* edited = d.editing ? find_mate(session.assembly(), d.edited_mate) : nullptr;
    // The refusal names the mate as Apply would: the stored name for an edit, the next free one
    // for a new mate.
    const std::string name = edited ? edited->name : unique_mate_name(session.assembly().mates, mate_draft_kind(d));
    return unparallel_distance_refusal(mate_side_models(session), assembly_tab_state(session).mate_candidates, name,
                                       {*d.component_a, *d.entity_a}, {*d.component_b, *d.entity_b});
}

std::optional<std::string> mate_draft_limits_note(const MateEditorState& d) {
    return mate_value_outside_limits_text(draft_mate(d));
}

// An empty result means that a side is missing, which differs from a complete pair whose sense is
// Undetermined.
std::optional<MateSense> classify_draft_pair(const DocumentSession& session, const MateEditorState& e) {
    if (!e.component_a || !e.entity_a || !e.component_b || !e.entity_b) return std::nullopt;
    return mate_current_sense(session, e.kind, {*e.component_a, *e.entity_a}, {*e.component_b, *e.entity_b});
}

namespace {

// The draft mate the live preview solves; none while the draft is incomplete or of a kind the
// preview leaves out.
std::optional<MateDef> preview_mate(const DocumentSession& session) {
    const MateEditorState& editor = assembly_tab_state(session).mate_editor;
    if (!editor.open || !editor.component_a || !editor.component_b || !editor.entity_a || !editor.entity_b)
        return std::nullopt;
    const MateKind kind = mate_draft_kind(editor);
    // Apply stores more than the two sides for these kinds: second faces, a mirror plane, a
    // centreline or a relative pose. The mate built here holds none of that.
    if (std::holds_alternative<Width>(kind) || std::holds_alternative<Symmetric>(kind) ||
        std::holds_alternative<Lock>(kind) || std::holds_alternative<Slot>(kind))
        return std::nullopt;
    MateDef mate;
    // A fixed id, so that the key and the solve do not change from frame to frame.
    mate.id = editor.editing ? editor.edited_mate : MateId(UuidBytes{0x6d, 0x61, 0x74, 0x65, 0x70, 0x72, 0x65, 0x76});
    // Named as Apply will name it, so that the preview's refusals name the draft as Apply's do.
    const MateDef* edited = editor.editing ? find_mate(session.assembly(), editor.edited_mate) : nullptr;
    mate.name = edited ? edited->name : unique_mate_name(session.assembly().mates, kind);
    mate.kind = kind;
    mate.a = {*editor.component_a, *editor.entity_a};
    mate.b = {*editor.component_b, *editor.entity_b};
    mate.min = editor.minimum;
    mate.max = editor.maximum;
    mate.alignment = editor.alignment;
    return mate;
}

// The word keeps an unset limit apart from a limit of 0 in the key.
std::string optional_text(const std::optional<double>& v) { return v ? fmt::format("{}", *v) : "none"; }

// Describes what the preview was solved for. The change counter stands for the rest of the
// assembly, so an edit elsewhere also makes the stored preview stale. An input added to
// preview_mate that affects the solve belongs in this key too, or the old preview would stay on
// screen.
std::string preview_key(const DocumentSession& session, const MateDef& mate) {
    const auto side = [](const MateSide& s) {
        return fmt::format("{}:{}:{}", s.first.to_string(), static_cast<int>(s.second.kind), s.second.signature);
    };
    return fmt::format("{}|{}|{}|{}|{}|{}|{}|{}", mate_display_label(mate.kind), side(mate.a), side(mate.b),
                       optional_text(mate.min), optional_text(mate.max), static_cast<int>(mate.alignment),
                       assembly_tab_state(session).mate_editor.editing
                           ? assembly_tab_state(session).mate_editor.edited_mate.to_string()
                           : "none",
                       session.assembly_history().change_counter);
}

}  // namespace

// Keeps the stored preview in step with the draft. An unusable draft clears it, an unchanged key
// returns at once, and only a new key costs a solve. The document is never written: the placements
// found go into the preview alone.
void update_mate_preview(DocumentSession& session) {
    std::optional<LiveMatePreview>& live = component_session(session).live_mate_preview;
    const std::optional<MateDef> mate = preview_mate(session);
    if (!mate) {
        live.reset();
        return;
    }
    std::string key = preview_key(session, *mate);
    if (live && live->key == key) return;

    AssemblyDoc copy = session.assembly();
    const auto same =
        std::find_if(copy.mates.begin(), copy.mates.end(), [&](const MateDef& m) { return m.id == mate->id; });
    // An edited mate takes the place of its stored version in the copy; otherwise the solve would
    // hold both the old and the new one.
    if (same != copy.mates.end()) *same = *mate;
    else copy.mates.push_back(*mate);
    const AssemblySolveReport report =
        solve_mates_interactive(session, copy, {{mate->b.first, mate->a.first}, mate->id});

    LiveMatePreview preview;
    preview.key = std::move(key);
    preview.status = mate_solve_status(report);
    // Thrown components come first as the reason. The conflicting mates are looked up only when
    // none was thrown and the solve was inconsistent.
    if (!report.thrown_components.empty()) preview.thrown = report.thrown_components.front();
    else if (preview.status == 2) preview.conflicting = mates_in_conflict_with(session, copy, mate->id);
    // Another mate whose face is gone takes no part in the solve, and Apply leaves it out as
    // well: the draft is refused for an unavailable entity only when it is itself left out, or
    // nothing at all could be solved.
    if (lists_mate(report.unresolved_ids, mate->id) || preview.status == -1)
        preview.unavailable = report.unresolved_names;
    // An inconsistent solve offers no positions worth showing, so the placements stay empty and
    // the parts are drawn where the document has them.
    if (preview.status != 2) {
        AssemblyDoc moved = session.assembly();
        update_component_transforms(moved, report);
        for (const ComponentInstance& component : moved.components) {
            const ComponentInstance* before = find_component(session.assembly(), component.id);
            // Only components that really move are recorded: if one part out of five shifts, the
            // map holds one entry.
            if (before && !(before->transform == component.transform))
                preview.placements[component.id] = component.transform;
            // Poses inside a flexible sub-assembly are compared separately, because they can
            // change while the sub-assembly itself stays put.
            if (before && before->flexible_poses != component.flexible_poses)
                preview.flexible_poses[component.id] = component.flexible_poses;
        }
    }
    live = std::move(preview);
}

// Prefers the live solve, provided its key still matches the draft. Otherwise it falls back to the
// refusal of the last Apply, which also covers kinds that the live preview leaves out. Empty when
// neither applies.
std::optional<MatePreview> current_mate_preview(const DocumentSession& session) {
    if (const std::optional<MateDef> mate = preview_mate(session)) {
        const std::optional<LiveMatePreview>& live = component_session(session).live_mate_preview;
        if (live && live->key == preview_key(session, *mate))
            return MatePreview{live->status, live->thrown, live->conflicting, mate->name, live->unavailable};
    }
    const MateRejection* refused = current_mate_rejection(session);
    if (!refused) return std::nullopt;
    MatePreview preview;
    preview.status = mate_solve_status(refused->report);
    if (!refused->report.thrown_components.empty()) preview.thrown = refused->report.thrown_components.front();
    // The draft's own name is left out, since the list is meant to show which other mates stand in
    // its way.
    for (const std::string& name : refused->report.failing_mate_names)
        if (name != refused->mate_name) preview.conflicting.push_back(name);
    preview.draft_name = refused->mate_name;
    preview.unavailable = refused->report.unresolved_names;
    return preview;
}

// ---- existing mates ------------------------------------------------------------------------------

MateSense mate_current_sense(const DocumentSession& session, const MateKind& kind, const MateSide& a,
                             const MateSide& b) {
    return mate_sides_sense(mate_side_models(session), assembly_tab_state(session).mate_candidates, kind, a, b);
}

// Tries the flip on a copy and returns the reason it would fail, changing nothing. An empty answer
// also covers a mate that does not exist, so the caller has to check for that itself.
std::optional<std::string> flip_mate_direction(const DocumentSession& session, const MateId& id) {
    const MateDef* mate = find_mate(session.assembly(), id);
    if (!mate) return std::nullopt;
    if (mate->suppressed) return "Unsuppress this mate before flipping it";
    if (const auto reason = mate_flip_disabled_reason(mate->kind)) return std::string(*reason);
    MateDef copy = *mate;
    if (auto flipped = flip_mate(copy, mate_current_sense(session, mate->kind, mate->a, mate->b)); !flipped)
        return flipped.error();
    return std::nullopt;
}

void flip_mate_command(AssemblyContext context, const MateId& id) {
    commit_pending_component_move(context);
    if (auto refusal = flip_mate_direction(context.session, id)) {
        context.status_text = std::move(*refusal);
        return;
    }
    // Needed although the flip was just tried, because flip_mate_direction reports no reason for
    // an unknown id.
    const MateDef* found = find_mate(context.session.assembly(), id);
    if (!found) {
        context.status_text = "That mate no longer exists";
        return;
    }
    MateDef flipped = *found;
    if (auto done = flip_mate(flipped, mate_current_sense(context.session, flipped.kind, flipped.a, flipped.b));
        !done) {
        context.status_text = done.error();
        return;
    }
    AssemblyDoc copy = context.session.assembly();
    MateDef* slot = find_mate(copy, id);
    if (!slot) {
        context.status_text = "That mate no longer exists";
        return;
    }
    *slot = flipped;
    AssemblySolveReport report =
        solve_mates_interactive(context.session, copy, {{flipped.b.first, flipped.a.first}, id});
    // A solve that succeeds by leaving the flipped mate out is refused too, as the flip would then
    // hold nothing. Returning here drops the copy, so the document keeps the old direction.
    if (!mate_solve_succeeded(report) || lists_mate(report.unresolved_ids, id)) {
        if (mate_solve_status(report) == 2) {
            // The conflicts are worked out for this mate rather than taken from the report, as
            // Apply does. When none can be named, the message blames the positions of the free
            // parts instead.
            const std::vector<std::string> conflicts = mates_in_conflict_with(context.session, copy, id);
            context.status_text = conflicts.empty() ? std::string(
                                                          "Flip rejected - inconsistent: no position of the free parts "
                                                          "satisfies it")
                                                    : "Flip rejected - inconsistent: " + join(conflicts);
        } else if (!report.unresolved_names.empty()) {
            context.status_text = "Flip rejected - entity unavailable: " + join(report.unresolved_names);
        } else {
            context.status_text = "Flip rejected - no active constraint could be solved";
        }
        return;
    }
    // Placements are written before the copy is handed over, so a single undo restores both
    // direction and positions.
    const bool moved = update_component_transforms(copy, report);
    undo_assembly_edit(context.session.assembly_history(), context.session.assembly(), kFlipMateLabel, std::move(copy));
    // An editor open on this mate still holds the direction from before the flip, and its next
    // Apply would bring that back. It is reloaded from the stored mate, which also discards
    // unapplied changes in the draft.
    if (assembly_tab_state(context.session).mate_editor.open &&
        assembly_tab_state(context.session).mate_editor.editing &&
        assembly_tab_state(context.session).mate_editor.edited_mate == id) {
        if (const MateDef* reloaded = find_mate(context.session.assembly(), id))
            load_mate_into_editor(context.session, MateDef(*reloaded));
    }
    assembly_tab_state(context.session).mate_solve_report = std::move(report);
    if (moved) mark_assembly_changed(context.session);
    context.status_text = "Flipped " + flipped.name;
}

void delete_mate_command(AssemblyContext context, const MateId& id) {
    commit_pending_component_move(context);
    AssemblyDoc copy = context.session.assembly();
    // An unknown id ends here, with no undo step and no message.
    if (!delete_mate(copy, id)) return;
    // Solved without the mate, so that the remaining ones can settle and the panel gets their new
    // status.
    AssemblySolveReport report = solve_assembly_mates(context.session, copy);
    bool moved = false;
    // A failed solve still deletes the mate; the components keep their placements.
    if (mate_solve_succeeded(report)) moved = update_component_transforms(copy, report);
    undo_assembly_edit(context.session.assembly_history(), context.session.assembly(), kDeleteMateLabel,
                       std::move(copy));
    // Stored even after a failed solve, so the panel shows that the remaining mates are still in
    // trouble.
    assembly_tab_state(context.session).mate_solve_report = std::move(report);
    if (moved) mark_assembly_changed(context.session);
    // The entities a component offers include the old keys its mates still name: the deleted
    // mate's go with it, as a refresh of the assembly from its file would leave them out.
    else refresh_mate_candidates(context.session);
    context.status_text = "Deleted mate";
}

// Adds the mates that tie a component to the assembly origin and solves everything together:
// either all the added mates are committed as one undo step, or none is.
void cmd_mate_to_origin(AssemblyContext context, const std::optional<ComponentId>& id) {
    const ComponentInstance* component = id ? find_component(context.session.assembly(), *id) : nullptr;
    if (!component) {
        context.status_text = "Select a component to mate to the assembly origin";
        return;
    }
    const std::string name = component->name;
    // Noted now for the message below: a component fixed anywhere but at the origin cannot move
    // there, which explains a conflict better than naming other mates.
    const bool fixed_away = component->fixed && component->transform != Transform{};
    std::vector<MateDef> added;
    // Mates already present with the same two sides are skipped, so repeating the command adds no
    // duplicates. If one of them exists, only the rest are added, and the status line counts just
    // those.
    for (MateDef& mate : mates_to_origin(component->id, name)) {
        const bool exists =
            std::any_of(context.session.assembly().mates.begin(), context.session.assembly().mates.end(),
                        [&](const MateDef& m) { return m.a == mate.a && m.b == mate.b; });
        if (!exists) added.push_back(std::move(mate));
    }
    if (added.empty()) {
        context.status_text = name + " is already mated to the assembly origin";
        return;
    }
    AssemblyDoc copy = context.session.assembly();
    copy.mates.insert(copy.mates.end(), added.begin(), added.end());
    AssemblySolveReport report = solve_assembly_mates(context.session, copy);
    const int status = mate_solve_status(report);
    // Statuses 0 and 1 are both accepted; 2 is a contradiction, and whatever remains means that
    // the component took no part in the solve.
    if (status == 0 || status == 1) {
        update_component_transforms(copy, report);
        undo_assembly_edit(context.session.assembly_history(), context.session.assembly(), kMateToOriginLabel,
                           std::move(copy));
        assembly_tab_state(context.session).mate_solve_report = std::move(report);
        mark_assembly_changed(context.session);
        context.status_text = fmt::format("Mated {} to the assembly origin ({} coincident origin-plane mate{})", name,
                                          added.size(), added.size() == 1 ? "" : "s");
    } else if (status == 2) {
        if (fixed_away) {
            context.status_text = fmt::format(
                "Mate to Origin refused: {} is fixed away from the assembly origin; clear its Fix checkbox to "
                "release it first",
                name);
        } else {
            // The solver does not always name a culprit, so a general phrase stands in when its
            // list is empty.
            const std::string other = report.failing_mate_names.empty() ? std::string("its existing mates")
                                                                        : "mate(s) " + join(report.failing_mate_names);
            context.status_text =
                fmt::format("Mate to Origin refused: holding {} at the assembly origin conflicts with {}", name, other);
        }
    } else {
        // Nothing was committed on this path, so the added mates vanish with the copy.
        context.status_text =
            fmt::format("Mate to Origin refused: {} is not part of the solve (unsuppress it first)", name);
    }
}

}  // namespace cad::ui
