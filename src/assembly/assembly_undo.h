#pragma once
// The assembly edits of the user interface, each one undo step of the assembly's own history,
// and the other operations on that history. Each edit records the whole assembly under its label
// through record_undo_and_apply, then runs the document operations (assembly/assembly_edits.h,
// assembly_patterns.h, assembly_explode.h) with the values its caller captured. Deciding whether
// an edit is allowed, solving mates, choosing names and writing status texts is the callers'
// work. The step stays recorded whatever the edit finds: an id that no longer exists, an index
// out of range or an unchanged value changes nothing but still leaves its step.
//
// The assembly history is separate from the part's: undoing one never touches the other, and a
// restored assembly needs nothing rebuilt. UI thread only, with the document and its history.

#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cad_core/error.h"
#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "document/assembly_doc.h"
#include "document/undo.h"

namespace cad {

// ---- the history ---------------------------------------------------------------------------------

bool assembly_undo(AssemblyUndoStack& stack, AssemblyDoc& document);
bool assembly_redo(AssemblyUndoStack& stack, AssemblyDoc& document);
bool assembly_step_history(AssemblyUndoStack& stack, AssemblyDoc& document, std::size_t position);
std::vector<HistoryListItem> assembly_undo_history_entries(const AssemblyUndoStack& stack);
// Rebases the component paths of every recorded assembly, undo entries oldest first, then redo
// entries (Save As into another folder): the one change made to recorded snapshots.
void retarget_component_paths_in_history(AssemblyUndoStack& stack, const std::filesystem::path& old_folder,
                                         const std::filesystem::path& new_folder);

// ---- display states ------------------------------------------------------------------------------

std::expected<void, CadError> undo_create_display_state(AssemblyUndoStack& stack, AssemblyDoc& document,
                                                        std::string_view name);
std::expected<void, CadError> undo_delete_display_state(AssemblyUndoStack& stack, AssemblyDoc& document,
                                                        std::string_view name);
std::expected<void, CadError> undo_rename_display_state(AssemblyUndoStack& stack, AssemblyDoc& document,
                                                        std::string_view old_name, std::string_view new_name);
// None: the components' own settings.
std::expected<void, CadError> undo_switch_display_state(AssemblyUndoStack& stack, AssemblyDoc& document,
                                                        const std::optional<std::string>& name);
// The overrides of one component in one state; none removes the entry.
std::expected<void, CadError> undo_set_display_state_color(AssemblyUndoStack& stack, AssemblyDoc& document,
                                                           std::string_view state, const ComponentId& id,
                                                           const std::optional<Vec3f>& color);
std::expected<void, CadError> undo_set_display_state_display_mode(AssemblyUndoStack& stack, AssemblyDoc& document,
                                                                  std::string_view state, const ComponentId& id,
                                                                  const std::optional<ComponentDisplayMode>& mode);
std::expected<void, CadError> undo_set_display_state_transparency(AssemblyUndoStack& stack, AssemblyDoc& document,
                                                                  std::string_view state, const ComponentId& id,
                                                                  const std::optional<bool>& transparent);
std::expected<void, CadError> undo_set_display_state_visibility(AssemblyUndoStack& stack, AssemblyDoc& document,
                                                                std::string_view state, const ComponentId& id,
                                                                bool visible);

// ---- configurations ------------------------------------------------------------------------------

// Makes the new configuration active when it was made; a refused name leaves the active one.
std::expected<void, CadError> undo_new_assembly_configuration(AssemblyUndoStack& stack, AssemblyDoc& document,
                                                              std::string_view name);
// Labelled "switch to assembly configuration '{name}'", or "switch to default assembly
// configuration" for none.
std::expected<void, CadError> undo_switch_assembly_configuration(AssemblyUndoStack& stack, AssemblyDoc& document,
                                                                 const std::optional<std::string>& name);

// ---- components ----------------------------------------------------------------------------------

// The copy the duplicate command made of a component: its name without the instance number,
// its path, appearance, display mode and transparency, and its placement already moved.
struct ComponentDuplicate {
    std::string name;
    RelativePath part_path;
    std::optional<Appearance> appearance;
    std::optional<ComponentDisplayMode> display_mode;
    bool transparent = false;
    Transform transform;
};
// What the duplicate command captures of its source: the name without a trailing instance
// number, the path and look, and the placement moved 50 mm along x so the copy is not hidden
// inside its source.
ComponentDuplicate component_duplicate_of(const ComponentInstance& source);
// A new component with the captured look and placement, otherwise as inserted; its id.
ComponentId undo_duplicate_component(AssemblyUndoStack& stack, AssemblyDoc& document,
                                     const ComponentDuplicate& duplicate);

// Inserts under a unique name; `fix` grounds it at its default placement (the command sets it
// for the first component of an assembly), else a position places it with the identity rotation.
ComponentId undo_insert_component(AssemblyUndoStack& stack, AssemblyDoc& document, const RelativePath& part_path,
                                  std::string_view name, bool fix, const std::optional<Vec3>& position);
bool undo_rename_component(AssemblyUndoStack& stack, AssemblyDoc& document, const ComponentId& id, std::string name);
// "move component": true when the placement changed.
bool undo_move_component(AssemblyUndoStack& stack, AssemblyDoc& document, const ComponentId& id,
                         const Transform& transform);
bool undo_set_component_configuration(AssemblyUndoStack& stack, AssemblyDoc& document, const ComponentId& id,
                                      const std::optional<std::string>& configuration);
void undo_edit_component_property(AssemblyUndoStack& stack, AssemblyDoc& document, const ComponentId& id,
                                  std::string name, std::string value);
// "remove component property": the component's own value goes, so the part file's shows again.
void undo_remove_component_property(AssemblyUndoStack& stack, AssemblyDoc& document, const ComponentId& id,
                                    std::string_view name);
// "set component material" (set_component_material).
void undo_set_component_material(AssemblyUndoStack& stack, AssemblyDoc& document, const ComponentId& id,
                                 const Material& material);
// "delete component" for one id, "delete components" for more (or none); in list order.
void undo_delete_components(AssemblyUndoStack& stack, AssemblyDoc& document, const std::vector<ComponentId>& ids);
// "drag component": each placement in list order.
void undo_drag_component(AssemblyUndoStack& stack, AssemblyDoc& document,
                         const std::vector<std::pair<ComponentId, Transform>>& placements);
// "show component" or "hide component". `active_state` is the active display state when the
// command started: with one, its visibility entries change (a refused id is skipped); without,
// the components' own flags.
void undo_show_or_hide_component(AssemblyUndoStack& stack, AssemblyDoc& document, const std::vector<ComponentId>& ids,
                                 const std::optional<std::string>& active_state, bool visible);
// The colour of one component's own appearance, keeping its roughness (0.45 without one); none
// clears the whole appearance.
void undo_set_component_appearance(AssemblyUndoStack& stack, AssemblyDoc& document, const ComponentId& id,
                                   const std::optional<Vec3f>& color);
// The whole appearance of each component that exists; none clears it.
void undo_set_appearance_of_components(AssemblyUndoStack& stack, AssemblyDoc& document,
                                       const std::vector<ComponentId>& ids,
                                       const std::optional<Appearance>& appearance);
void undo_unsuppress_component(AssemblyUndoStack& stack, AssemblyDoc& document, const std::vector<ComponentId>& ids);
// A component's own settings, used while no display state is active.
void undo_set_component_display_mode(AssemblyUndoStack& stack, AssemblyDoc& document, const ComponentId& id,
                                     const std::optional<ComponentDisplayMode>& mode);
void undo_set_component_transparency(AssemblyUndoStack& stack, AssemblyDoc& document, const ComponentId& id,
                                     bool transparent);
void undo_set_component_visibility(AssemblyUndoStack& stack, AssemblyDoc& document, const ComponentId& id,
                                   bool visible);

// ---- the assembly ----------------------------------------------------------------------------------

// Labelled "rename named view '{old}'": the view moves to the new name, replacing a view stored
// there; nothing when the old name is not stored.
void undo_rename_assembly_named_view(AssemblyUndoStack& stack, AssemblyDoc& document, std::string_view old_name,
                                     std::string_view new_name);
// Labelled "save named view '{name}'"; replaces a view of that name.
void undo_save_assembly_named_view(AssemblyUndoStack& stack, AssemblyDoc& document, std::string_view name,
                                   const NamedView& view);
// Labelled "delete named view '{name}'".
void undo_delete_assembly_named_view(AssemblyUndoStack& stack, AssemblyDoc& document, std::string_view name);
void undo_edit_assembly_document_property(AssemblyUndoStack& stack, AssemblyDoc& document, std::string name,
                                          std::string value);
// "remove document property".
void undo_remove_assembly_document_property(AssemblyUndoStack& stack, AssemblyDoc& document, std::string_view name);

// Puts `edited`, a copy the caller changed (mates solved, components moved), in place of the
// live assembly. The labels its callers pass are the ones below.
void undo_assembly_edit(AssemblyUndoStack& stack, AssemblyDoc& document, std::string_view label, AssemblyDoc edited);

inline constexpr std::string_view kAddMateLabel = "add mate";
inline constexpr std::string_view kEditMateLabel = "edit mate";
inline constexpr std::string_view kDeleteMateLabel = "delete mate";
inline constexpr std::string_view kFlipMateLabel = "flip mate";
inline constexpr std::string_view kSuppressMateLabel = "suppress mate";
inline constexpr std::string_view kSmartMateLabel = "smart mate";
inline constexpr std::string_view kSolveMatesLabel = "solve mates";
inline constexpr std::string_view kMateToOriginLabel = "mate to origin";
inline constexpr std::string_view kGroundComponentLabel = "ground component";
inline constexpr std::string_view kSuppressComponentLabel = "suppress component";
inline constexpr std::string_view kMoveComponentLabel = "move component";
inline constexpr std::string_view kMoveComponentsLabel = "move components";
inline constexpr std::string_view kSetFlexibleSubassemblyLabel = "set flexible subassembly";
inline constexpr std::string_view kRefreshAssemblyLabel = "refresh assembly";

// ---- patterns and the exploded view ------------------------------------------------------------

// The new pattern's id.
PatternId undo_add_component_pattern(AssemblyUndoStack& stack, AssemblyDoc& document, std::string name,
                                     const ComponentId& seed, ComponentPatternKind kind);
// The first pattern with the id takes the new kind; name, id and seed stay.
void undo_edit_component_pattern(AssemblyUndoStack& stack, AssemblyDoc& document, const PatternId& id,
                                 ComponentPatternKind kind);
bool undo_delete_component_pattern(AssemblyUndoStack& stack, AssemblyDoc& document, const PatternId& id);
void undo_add_explode_step(AssemblyUndoStack& stack, AssemblyDoc& document, ExplodedStep step);
bool undo_delete_explode_step(AssemblyUndoStack& stack, AssemblyDoc& document, std::size_t index);
bool undo_reorder_explode_steps(AssemblyUndoStack& stack, AssemblyDoc& document, std::size_t from, std::size_t to);
// "explode view" or "collapse view"; returns the flag.
bool undo_explode_or_collapse_view(AssemblyUndoStack& stack, AssemblyDoc& document, bool exploded);

}  // namespace cad
