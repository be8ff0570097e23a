/*
 * Wraps each edit of an assembly document in a labelled record_undo_and_apply call, so that a user
 * action made of several changes is one step of the history. The change itself is a lambda that
 * receives the document as `d` and mostly delegates to the plain edit functions; whatever it
 * returns, such as an error, a flag or a new id, is handed back to the caller. Edits that must be
 * undone together therefore have to sit in the same lambda. The first functions instead move
 * through the history or work on the snapshots it holds.
 */
#include "assembly/assembly_undo.h"

#include <fmt/format.h>

#include "assembly/assembly_edits.h"
#include "assembly/assembly_explode.h"
#include "assembly/assembly_patterns.h"
#include "assembly/placement.h"

namespace cad {

namespace {

using Outcome = std::expected<void, CadError>;

// The labels of the edits that label themselves by a count.
std::string_view delete_components_label(std::size_t count) {
    // Only a count of exactly 1 takes the singular; 0 and 3 both read "delete components".
    return count == 1 ? "delete component" : "delete components";
}

}  // namespace

// ---- the history

bool assembly_undo(AssemblyUndoStack& stack, AssemblyDoc& document) { return undo(stack, document); }

bool assembly_redo(AssemblyUndoStack& stack, AssemblyDoc& document) { return redo(stack, document); }

bool assembly_step_history(AssemblyUndoStack& stack, AssemblyDoc& document, std::size_t position) {
    return step_history(stack, document, position);
}

std::vector<HistoryListItem> assembly_undo_history_entries(const AssemblyUndoStack& stack) {
    return undo_history_entries(stack);
}

void retarget_component_paths_in_history(AssemblyUndoStack& stack, const std::filesystem::path& old_folder,
                                         const std::filesystem::path& new_folder) {
    // Snapshots carry component paths of their own, so without this an undo after a folder move
    // would bring back paths into the old folder. Only the stack is passed in, which leaves the
    // paths of the open document to the caller.
    for_each_snapshot(stack,
                      [&](AssemblyDoc& snapshot) { retarget_component_paths(snapshot, old_folder, new_folder); });
}

// ---- display states

Outcome undo_create_display_state(AssemblyUndoStack& stack, AssemblyDoc& document, std::string_view name) {
    // The lambda returns the edit's own outcome, so an error from create_display_state reaches the
    // caller instead of being lost inside the recording. The other display state edits below work
    // the same way.
    return record_undo_and_apply(stack, "create display state", document,
                                 [&](AssemblyDoc& d) { return create_display_state(d, name); });
}

Outcome undo_delete_display_state(AssemblyUndoStack& stack, AssemblyDoc& document, std::string_view name) {
    return record_undo_and_apply(stack, "delete display state", document,
                                 [&](AssemblyDoc& d) { return delete_display_state(d, name); });
}

Outcome undo_rename_display_state(AssemblyUndoStack& stack, AssemblyDoc& document, std::string_view old_name,
                                  std::string_view new_name) {
    return record_undo_and_apply(stack, "rename display state", document,
                                 [&](AssemblyDoc& d) { return rename_display_state(d, old_name, new_name); });
}

Outcome undo_switch_display_state(AssemblyUndoStack& stack, AssemblyDoc& document,
                                  const std::optional<std::string>& name) {
    // An absent name is passed on as it is, and the label stays the same whether or not a state is
    // named.
    return record_undo_and_apply(stack, "switch display state", document,
                                 [&](AssemblyDoc& d) { return switch_display_state(d, name); });
}

Outcome undo_set_display_state_color(AssemblyUndoStack& stack, AssemblyDoc& document, std::string_view state,
                                     const ComponentId& id, const std::optional<Vec3f>& color) {
    // The state is addressed by its name and the component by its id. An absent color is passed on
    // as absent and is not replaced by a default here.
    return record_undo_and_apply(stack, "set display state color", document,
                                 [&](AssemblyDoc& d) { return set_display_state_color(d, state, id, color); });
}

Outcome undo_set_display_state_display_mode(AssemblyUndoStack& stack, AssemblyDoc& document, std::string_view state,
                                            const ComponentId& id, const std::optional<ComponentDisplayMode>& mode) {
    return record_undo_and_apply(stack, "set display state display mode", document,
                                 [&](AssemblyDoc& d) { return set_display_state_display_mode(d, state, id, mode); });
}

Outcome undo_set_display_state_transparency(AssemblyUndoStack& stack, AssemblyDoc& document, std::string_view state,
                                            const ComponentId& id, const std::optional<bool>& transparent) {
    return record_undo_and_apply(stack, "set display state transparency", document, [&](AssemblyDoc& d) {
        // The optional flag keeps three cases apart: true, false and not given. Reducing it to a
        // plain bool would merge the last two.
        return set_display_state_transparency(d, state, id, transparent);
    });
}

Outcome undo_set_display_state_visibility(AssemblyUndoStack& stack, AssemblyDoc& document, std::string_view state,
                                          const ComponentId& id, bool visible) {
    // Visibility is a plain bool, unlike the color, mode and transparency above, so this call has
    // no way to pass "not given".
    return record_undo_and_apply(stack, "set display state visibility", document,
                                 [&](AssemblyDoc& d) { return set_display_state_visibility(d, state, id, visible); });
}

// ---- configurations

Outcome undo_new_assembly_configuration(AssemblyUndoStack& stack, AssemblyDoc& document, std::string_view name) {
    return record_undo_and_apply(stack, "new assembly configuration", document, [&](AssemblyDoc& d) -> Outcome {
        // Returning here keeps a refused creation from going on to the switch, which could
        // otherwise act on a configuration that this call did not make.
        if (auto made = new_assembly_configuration(d, name); !made) return made;
        // Creating and switching share one lambda, so a single undo takes back both. An error from
        // the switch becomes the outcome of the whole edit.
        return switch_assembly_configuration(d, std::string(name));
    });
}

Outcome undo_switch_assembly_configuration(AssemblyUndoStack& stack, AssemblyDoc& document,
                                           const std::optional<std::string>& name) {
    // The label names the target: for "Open" it reads "switch to assembly configuration 'Open'".
    // An absent name gets the wording for the default configuration, and testing it first also
    // avoids reading an empty optional.
    const std::string label = name ? fmt::format("switch to assembly configuration '{}'", *name)
                                   : std::string("switch to default assembly configuration");
    return record_undo_and_apply(stack, label, document,
                                 [&](AssemblyDoc& d) { return switch_assembly_configuration(d, name); });
}

// ---- components

ComponentDuplicate component_duplicate_of(const ComponentInstance& source) {
    Transform moved = source.transform;
    // Only the x translation changes, so a source at (10, 0, 0) gives a copy at (60, 0, 0) with
    // the same rotation. Without the offset the copy would lie exactly on its source.
    moved.translation[0] += 50.0;
    // The name is cut back to its base, so the source's instance number is not carried into the
    // copy. Just these values are taken from the source; others, such as its custom properties and
    // its visible flag, are not. A new member that duplicates should keep has to be added here and
    // also applied in undo_duplicate_component.
    return ComponentDuplicate{std::string(split_instance_suffix(source.name).base),
                              source.part_path,
                              source.appearance,
                              source.display_mode,
                              source.transparent,
                              moved};
}

ComponentId undo_duplicate_component(AssemblyUndoStack& stack, AssemblyDoc& document,
                                     const ComponentDuplicate& duplicate) {
    return record_undo_and_apply(stack, "duplicate component", document, [&](AssemblyDoc& d) {
        // The insertion comes first because the id it returns is what the placement and the lookup
        // below work on.
        const ComponentId id = insert_component(d, duplicate.name, duplicate.part_path);
        (void)set_component_transform(d, id, duplicate.transform);
        // The id was returned by the insertion into this same document just above, so the lookup
        // is used without a null check. The display values are then written straight into the new
        // component, as part of the same undo step.
        ComponentInstance* copy = find_component(d, id);
        copy->appearance = duplicate.appearance;
        copy->display_mode = duplicate.display_mode;
        copy->transparent = duplicate.transparent;
        return id;
    });
}

ComponentId undo_insert_component(AssemblyUndoStack& stack, AssemblyDoc& document, const RelativePath& part_path,
                                  std::string_view name, bool fix, const std::optional<Vec3>& position) {
    return record_undo_and_apply(stack, "insert component", document, [&](AssemblyDoc& d) {
        // The id is made inside the lambda and returned through the recording, so the caller can
        // address the new component, for instance to select it.
        const ComponentId id = insert_component(d, name, part_path);
        // Fixing takes precedence: when both `fix` and a position are given, the position is not
        // applied. A position on its own places the component there with the identity rotation,
        // and with neither, the component is left as insert_component made it.
        if (fix) (void)set_component_fixed(d, id, true);
        else if (position) (void)set_component_transform(d, id, Transform{kIdentityRotation, *position});
        return id;
    });
}

bool undo_rename_component(AssemblyUndoStack& stack, AssemblyDoc& document, const ComponentId& id, std::string name) {
    // The lambda moves `name` out of the parameter, so it can deliver the value only once. The
    // same holds for the other edits here that move an argument into the document.
    return record_undo_and_apply(stack, "rename component", document,
                                 [&](AssemblyDoc& d) { return rename_component(d, id, std::move(name)); });
}

bool undo_move_component(AssemblyUndoStack& stack, AssemblyDoc& document, const ComponentId& id,
                         const Transform& transform) {
    // The flag returned by set_component_transform is passed on, unlike in undo_drag_component,
    // which places several components and reports nothing.
    return record_undo_and_apply(stack, kMoveComponentLabel, document,
                                 [&](AssemblyDoc& d) { return set_component_transform(d, id, transform); });
}

bool undo_set_component_configuration(AssemblyUndoStack& stack, AssemblyDoc& document, const ComponentId& id,
                                      const std::optional<std::string>& configuration) {
    // An absent configuration is handed on as absent, not turned into an empty name.
    return record_undo_and_apply(stack, "set component configuration", document,
                                 [&](AssemblyDoc& d) { return set_component_configuration(d, id, configuration); });
}

void undo_edit_component_property(AssemblyUndoStack& stack, AssemblyDoc& document, const ComponentId& id,
                                  std::string name, std::string value) {
    record_undo_and_apply(stack, "edit component property", document, [&](AssemblyDoc& d) {
        // An id that no component has leaves the document as it is, and the caller is not told. A
        // property that already has this name gets the new value; otherwise it is added.
        if (ComponentInstance* component = find_component(d, id))
            component->custom_properties.insert_or_assign(std::move(name), std::move(value));
    });
}

void undo_remove_component_property(AssemblyUndoStack& stack, AssemblyDoc& document, const ComponentId& id,
                                    std::string_view name) {
    // The result is dropped, so the caller does not learn whether there was a property to remove.
    record_undo_and_apply(stack, "remove component property", document,
                          [&](AssemblyDoc& d) { (void)remove_component_custom_property(d, id, name); });
}

void undo_set_component_material(AssemblyUndoStack& stack, AssemblyDoc& document, const ComponentId& id,
                                 const Material& material) {
    record_undo_and_apply(stack, "set component material", document,
                          [&](AssemblyDoc& d) { (void)set_component_material(d, id, material); });
}

void undo_delete_components(AssemblyUndoStack& stack, AssemblyDoc& document, const std::vector<ComponentId>& ids) {
    // The label counts the ids passed in, not the components that were in fact deleted.
    record_undo_and_apply(stack, delete_components_label(ids.size()), document, [&](AssemblyDoc& d) {
        // The results are ignored one by one, so an id that cannot be deleted does not stop the
        // ones after it.
        for (const ComponentId& id : ids) (void)delete_component(d, id);
    });
}

void undo_drag_component(AssemblyUndoStack& stack, AssemblyDoc& document,
                         const std::vector<std::pair<ComponentId, Transform>>& placements) {
    // All components that moved in the drag are placed in one lambda, so one undo returns the
    // whole group. Recording them one at a time would let an undo stop with the group half moved.
    record_undo_and_apply(stack, "drag component", document, [&](AssemblyDoc& d) {
        for (const auto& [id, transform] : placements) (void)set_component_transform(d, id, transform);
    });
}

void undo_show_or_hide_component(AssemblyUndoStack& stack, AssemblyDoc& document, const std::vector<ComponentId>& ids,
                                 const std::optional<std::string>& active_state, bool visible) {
    record_undo_and_apply(stack, visible ? "show component" : "hide component", document, [&](AssemblyDoc& d) {
        for (const ComponentId& id : ids) {
            // With an active display state, the visibility is written into that state and the
            // component's own flag is left alone; without one, the own flag is written. The choice
            // is the same for all ids of the call.
            if (active_state) {
                (void)set_display_state_visibility(d, *active_state, id, visible);
            } else if (ComponentInstance* component = find_component(d, id)) {
                component->visible = visible;
            }
        }
    });
}

void undo_set_component_appearance(AssemblyUndoStack& stack, AssemblyDoc& document, const ComponentId& id,
                                   const std::optional<Vec3f>& color) {
    record_undo_and_apply(stack, "set component appearance", document, [&](AssemblyDoc& d) {
        ComponentInstance* component = find_component(d, id);
        // This leaves the lambda only, with the document unchanged; the surrounding recording call
        // still completes.
        if (!component) return;
        // No color means no appearance at all: the roughness goes with it, so a color set
        // afterwards starts from the default roughness again.
        if (!color) {
            component->appearance.reset();
            return;
        }
        // The caller supplies a color only, so the roughness is kept: a component with roughness
        // 0.3 still has 0.3 after being recolored, and one without an appearance gets the default.
        // It has to be read before the assignment below replaces the appearance.
        const float roughness =
            component->appearance ? component->appearance->roughness : kDefaultComponentAppearance.roughness;
        component->appearance = Appearance{*color, roughness};
    });
}

void undo_set_appearance_of_components(AssemblyUndoStack& stack, AssemblyDoc& document,
                                       const std::vector<ComponentId>& ids,
                                       const std::optional<Appearance>& appearance) {
    record_undo_and_apply(stack, "set component appearance", document, [&](AssemblyDoc& d) {
        // Here the appearance is replaced as a whole, roughness included, and an absent one clears
        // it. Ids that no component has are passed over.
        for (const ComponentId& id : ids)
            if (ComponentInstance* component = find_component(d, id)) component->appearance = appearance;
    });
}

void undo_unsuppress_component(AssemblyUndoStack& stack, AssemblyDoc& document, const std::vector<ComponentId>& ids) {
    record_undo_and_apply(stack, "unsuppress component", document, [&](AssemblyDoc& d) {
        // All ids are handled in one step, so one undo suppresses the whole selection again.
        for (const ComponentId& id : ids) (void)set_component_suppressed(d, id, false);
    });
}

namespace {
// Sets one of a component's own display members when the component exists.
template <class Value>
void set_own(AssemblyUndoStack& stack, AssemblyDoc& document, std::string_view label, const ComponentId& id,
             Value ComponentInstance::*member, const Value& value) {
    // Value is deduced from both the member pointer and the value, so the two must have exactly
    // the same type: an optional member needs an optional argument, not the bare value.
    record_undo_and_apply(stack, label, document, [&](AssemblyDoc& d) {
        if (ComponentInstance* component = find_component(d, id)) component->*member = value;
    });
}
}  // namespace

void undo_set_component_display_mode(AssemblyUndoStack& stack, AssemblyDoc& document, const ComponentId& id,
                                     const std::optional<ComponentDisplayMode>& mode) {
    // An absent mode is stored as such, which clears the component's own mode.
    set_own(stack, document, "set component display mode", id, &ComponentInstance::display_mode, mode);
}

void undo_set_component_transparency(AssemblyUndoStack& stack, AssemblyDoc& document, const ComponentId& id,
                                     bool transparent) {
    set_own(stack, document, "set component transparency", id, &ComponentInstance::transparent, transparent);
}

void undo_set_component_visibility(AssemblyUndoStack& stack, AssemblyDoc& document, const ComponentId& id,
                                   bool visible) {
    // This writes the component's own flag whatever display state is active;
    // undo_show_or_hide_component is the one that chooses between the two.
    set_own(stack, document, "set component visibility", id, &ComponentInstance::visible, visible);
}

// ---- the assembly

void undo_rename_assembly_named_view(AssemblyUndoStack& stack, AssemblyDoc& document, std::string_view old_name,
                                     std::string_view new_name) {
    record_undo_and_apply(stack, fmt::format("rename named view '{}'", old_name), document, [&](AssemblyDoc& d) {
        // Extracting takes the entry out of the map together with its view, so the old name is
        // gone before the new one is stored. An unknown old name gives an empty node, and the map
        // stays as it was.
        auto node = d.named_views.extract(std::string(old_name));
        if (node.empty()) return;
        // A view already stored under the new name is replaced: renaming "A" to "B" while "B"
        // exists leaves a single "B" holding the view of "A". Renaming to the same name puts the
        // view back unchanged.
        d.named_views.insert_or_assign(std::string(new_name), std::move(node.mapped()));
    });
}

void undo_save_assembly_named_view(AssemblyUndoStack& stack, AssemblyDoc& document, std::string_view name,
                                   const NamedView& view) {
    // Saving under a name that is already in use overwrites that view, and the label is the same
    // in both cases.
    record_undo_and_apply(stack, fmt::format("save named view '{}'", name), document,
                          [&](AssemblyDoc& d) { d.named_views.insert_or_assign(std::string(name), view); });
}

void undo_delete_assembly_named_view(AssemblyUndoStack& stack, AssemblyDoc& document, std::string_view name) {
    // Erasing a name that is not in the map removes nothing and raises no error.
    record_undo_and_apply(stack, fmt::format("delete named view '{}'", name), document,
                          [&](AssemblyDoc& d) { d.named_views.erase(std::string(name)); });
}

void undo_edit_assembly_document_property(AssemblyUndoStack& stack, AssemblyDoc& document, std::string name,
                                          std::string value) {
    record_undo_and_apply(stack, "edit document property", document, [&](AssemblyDoc& d) {
        // These are the properties of the assembly itself, not of a component, so no lookup is
        // needed; an existing value is overwritten.
        d.custom_properties.insert_or_assign(std::move(name), std::move(value));
    });
}

void undo_remove_assembly_document_property(AssemblyUndoStack& stack, AssemblyDoc& document, std::string_view name) {
    record_undo_and_apply(stack, "remove document property", document,
                          [&](AssemblyDoc& d) { (void)remove_assembly_custom_property(d, name); });
}

void undo_assembly_edit(AssemblyUndoStack& stack, AssemblyDoc& document, std::string_view label, AssemblyDoc edited) {
    // The whole document is replaced by `edited`, for edits prepared on a copy beforehand.
    // Anything changed in the document after that copy was taken is overwritten, so the two should
    // not drift apart before this call.
    record_undo_and_apply(stack, label, document, [&](AssemblyDoc& d) { d = std::move(edited); });
}

// ---- patterns and the exploded view

PatternId undo_add_component_pattern(AssemblyUndoStack& stack, AssemblyDoc& document, std::string name,
                                     const ComponentId& seed, ComponentPatternKind kind) {
    // The id is created within the edit, so it is returned through the recording for the caller to
    // refer to the new pattern.
    return record_undo_and_apply(stack, kAddComponentPatternLabel, document, [&](AssemblyDoc& d) {
        return add_component_pattern(d, std::move(name), seed, std::move(kind));
    });
}

void undo_edit_component_pattern(AssemblyUndoStack& stack, AssemblyDoc& document, const PatternId& id,
                                 ComponentPatternKind kind) {
    // The flag is dropped: when no pattern has the id, the definitions stay as they were and the
    // caller gets no sign of it. A caller that needs to know has to look the pattern up first.
    record_undo_and_apply(stack, kEditComponentPatternLabel, document,
                          [&](AssemblyDoc& d) { (void)edit_component_pattern(d, id, std::move(kind)); });
}

bool undo_delete_component_pattern(AssemblyUndoStack& stack, AssemblyDoc& document, const PatternId& id) {
    // The caller gets true when a pattern was removed and false when none had the id.
    return record_undo_and_apply(stack, kDeleteComponentPatternLabel, document,
                                 [&](AssemblyDoc& d) { return delete_component_pattern(d, id); });
}

void undo_add_explode_step(AssemblyUndoStack& stack, AssemblyDoc& document, ExplodedStep step) {
    record_undo_and_apply(stack, kAddExplodeStepLabel, document,
                          [&](AssemblyDoc& d) { push_explode_step(d.exploded_view, std::move(step)); });
}

bool undo_delete_explode_step(AssemblyUndoStack& stack, AssemblyDoc& document, std::size_t index) {
    // The step is addressed by its position, so after a removal the positions of later steps that
    // a caller still holds no longer match.
    return record_undo_and_apply(stack, kDeleteExplodeStepLabel, document,
                                 [&](AssemblyDoc& d) { return remove_explode_step(d.exploded_view, index); });
}

bool undo_reorder_explode_steps(AssemblyUndoStack& stack, AssemblyDoc& document, std::size_t from, std::size_t to) {
    return record_undo_and_apply(stack, kReorderExplodeStepsLabel, document,
                                 [&](AssemblyDoc& d) { return move_explode_step(d.exploded_view, from, to); });
}

bool undo_explode_or_collapse_view(AssemblyUndoStack& stack, AssemblyDoc& document, bool exploded) {
    // The returned flag is the state asked for, true after exploding and false after collapsing,
    // so false does not mean that the edit failed.
    return record_undo_and_apply(stack, explode_switch_label(exploded), document, [&](AssemblyDoc& d) {
        set_view_exploded(d.exploded_view, exploded);
        return exploded;
    });
}

}  // namespace cad
