#pragma once
// Every operation the user interface runs on an assembly document, and the lookups that say what
// a component shows under the active display state: component, mate, configuration and display
// state edits, the naming of inserted components, the rebasing of component paths for Save As,
// the assembly's properties. The undo edits (assembly/assembly_undo.h) call these inside the
// record wrapper; the panels and commands call the lookups. Plain functions on the thread that
// owns the document.
//
// An edit returns whether a stored value really changed, the id it made, or a CadError of the
// Other kind with the message the user sees. A refused edit leaves the document as it was. Names
// are compared byte for byte unless a function says otherwise.

#include <cstddef>
#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cad_core/error.h"
#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "document/assembly_doc.h"
#include "document/members.h"

namespace cad {

// ---- what a component shows ---------------------------------------------------------------------
// The active display state decides where it is stored and has an entry for the component;
// otherwise the component's own setting does. A missing component is hidden, opaque, without a
// display mode or appearance.

bool component_is_visible(const AssemblyDoc& document, const ComponentId& id);
std::optional<ComponentDisplayMode> component_display_mode(const AssemblyDoc& document, const ComponentId& id);
bool component_is_transparent(const AssemblyDoc& document, const ComponentId& id);
// An override colour keeps the component's own roughness (0.45 without an appearance). Every
// value of the result is made safe: not finite gives the default value, finite is clamped to 0..1.
std::optional<Appearance> component_appearance(const AssemblyDoc& document, const ComponentId& id);

// The name, followed by "<k>" when several components share it: k is the component's 1-based
// place among them in list order. None for a missing component.
std::optional<std::string> component_instance_label(const AssemblyDoc& document, const ComponentId& id);
// A copy; empty for a missing component.
std::map<std::string, std::string> component_custom_properties(const AssemblyDoc& document, const ComponentId& id);

// ---- the assembly's properties and configurations -----------------------------------------------

// The stored properties with "Title" (the document name), "Description" and "Tolerances" added
// where missing.
std::map<std::string, std::string> assembly_properties(const AssemblyDoc& document);
std::optional<std::string> assembly_custom_property(const AssemblyDoc& document, std::string_view key);
// The removed value, or none when there was none (or no such component).
std::optional<std::string> remove_assembly_custom_property(AssemblyDoc& document, std::string_view key);
std::optional<std::string> remove_component_custom_property(AssemblyDoc& document, const ComponentId& id,
                                                            std::string_view key);
// Writes the component property "Material" with the material's display name; true when the
// component exists.
bool set_component_material(AssemblyDoc& document, const ComponentId& id, const Material& material);
// A copy of the named configuration; an empty one for none or a name not stored.
AssemblyConfiguration assembly_configuration_by_name(const AssemblyDoc& document,
                                                     const std::optional<std::string>& name);

// ---- component edits ----------------------------------------------------------------------------

// Appends a component named `base_name`, made unique: when other components bear the base name
// or numbered forms of it ("Bracket<2>"), each one named exactly `base_name` is renumbered with
// the smallest unused number from 1, and the new one takes one above the largest number in use.
ComponentId insert_component(AssemblyDoc& document, std::string_view base_name, RelativePath part_path);

// Removes the component and everything that refers to it: its display-state entries, the mates
// naming it on either side or as mirror plane, its place in explode steps (a step it leaves
// empty goes) and the patterns seeded on it. Configurations keep their sets. False, changing
// nothing, when no component has the id.
bool delete_component(AssemblyDoc& document, const ComponentId& id);
// Whether the mate names the component on either side or as its mirror plane: the mates that
// delete_component takes with the component.
bool mate_references(const MateDef& mate, const ComponentId& id);

// No emptiness or uniqueness check.
bool rename_component(AssemblyDoc& document, const ComponentId& id, std::string name);
// Refused (false) unless all seven numbers are finite and the squared quaternion length is
// finite and above zero. Stored as given, not normalised.
bool set_component_transform(AssemblyDoc& document, const ComponentId& id, const Transform& transform);
bool set_component_fixed(AssemblyDoc& document, const ComponentId& id, bool fixed);
// Turning rigid also empties the solved poses.
bool set_component_flexible(AssemblyDoc& document, const ComponentId& id, bool flexible);
// Replaces the stored poses; true when the component exists.
bool set_component_flexible_poses(AssemblyDoc& document, const ComponentId& id, std::map<ComponentId, Transform> poses);
bool set_component_configuration(AssemblyDoc& document, const ComponentId& id,
                                 const std::optional<std::string>& configuration);
// Under an active configuration the configuration's set follows the flag too; the result counts
// a change of either. An active configuration that is not stored (a damaged file) is taken as
// none: only the flag is set.
bool set_component_suppressed(AssemblyDoc& document, const ComponentId& id, bool suppressed);

// Re-expresses every component path, stored relative to `old_folder`, relative to `new_folder`
// (Save As into another folder). Folder names are compared exactly, letter case included; a
// path with no common leading part with the new folder is stored absolute.
void retarget_component_paths(AssemblyDoc& document, const std::filesystem::path& old_folder,
                              const std::filesystem::path& new_folder);
// The rebasing of one resolved path: `target` relative to `folder`, or `target` itself.
std::filesystem::path path_relative_to_folder(const std::filesystem::path& target, const std::filesystem::path& folder);

// ---- mate edits ---------------------------------------------------------------------------------

// Removes every mate with the id, the others keeping their order; configurations keep their sets.
bool delete_mate(AssemblyDoc& document, const MateId& id);
// As set_component_suppressed, with the configuration's mate set.
bool set_mate_suppressed(AssemblyDoc& document, const MateId& id, bool suppressed);

// ---- configurations -----------------------------------------------------------------------------

// Stores an empty configuration; does not activate it. "configuration name must not be empty"
// (zero bytes; spaces are a name), "configuration '{}' already exists".
std::expected<void, CadError> new_assembly_configuration(AssemblyDoc& document, std::string_view name);
// Re-derives every component's and mate's `suppressed` from the configuration's sets (all false
// for none) and makes it active. "no such configuration '{}'".
std::expected<void, CadError> switch_assembly_configuration(AssemblyDoc& document,
                                                            const std::optional<std::string>& name);

// ---- display states -----------------------------------------------------------------------------
// Refusals: "display state name must not be empty" (empty once Unicode white space is trimmed),
// "display state '{}' already exists", "no such display state '{}'", and for the setters
// "no such component '{}'" (the id's text), which is tested before the state.

// Stores a state with four empty maps under the untrimmed name; does not activate it.
std::expected<void, CadError> create_display_state(AssemblyDoc& document, std::string_view name);
// Clears the active state when it was this one.
std::expected<void, CadError> delete_display_state(AssemblyDoc& document, std::string_view name);
// Checks the new name (not empty, not taken, its own old name included) before the old one; the
// active state follows the rename.
std::expected<void, CadError> rename_display_state(AssemblyDoc& document, std::string_view old_name,
                                                   std::string_view new_name);
// None: the components' own settings.
std::expected<void, CadError> switch_display_state(AssemblyDoc& document, const std::optional<std::string>& name);
// Colour, display mode and transparency: none removes the entry. Visibility always writes.
std::expected<void, CadError> set_display_state_color(AssemblyDoc& document, std::string_view state,
                                                      const ComponentId& id, const std::optional<Vec3f>& color);
std::expected<void, CadError> set_display_state_visibility(AssemblyDoc& document, std::string_view state,
                                                           const ComponentId& id, bool visible);
std::expected<void, CadError> set_display_state_display_mode(AssemblyDoc& document, std::string_view state,
                                                             const ComponentId& id,
                                                             const std::optional<ComponentDisplayMode>& mode);
std::expected<void, CadError> set_display_state_transparency(AssemblyDoc& document, std::string_view state,
                                                             const ComponentId& id,
                                                             const std::optional<bool>& transparent);

}  // namespace cad
