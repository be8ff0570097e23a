/*
 * Reads and edits an assembly document in place: what components show, their names, poses and
 * paths, mates, configurations and display states. Readers look in the active display state first
 * and fall back to the component's own value. Suppression lives both in a flag on the component or
 * mate and in the active configuration's set, and the setters here write the two together. Edits
 * returning bool answer false when they did nothing; those returning an error check first and
 * leave the document as it was on failure. Since other records refer to components by id, deleting
 * one also clears up after it.
 */
#include "assembly/assembly_edits.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>

#include <fmt/format.h>

#include "assembly/assembly_queries.h"
#include "assembly/placement.h"
#include "cad_core/unicode.h"
#include "document/materials.h"
#include "document/properties.h"
#include "document/relative_paths.h"

namespace cad {

namespace {

// The active display state when it is set and stored; a dangling name reads as none.
const AssemblyDisplayState* active_display_state(const AssemblyDoc& document) {
    if (!document.active_display_state) return nullptr;
    auto it = document.display_states.find(*document.active_display_state);
    return it == document.display_states.end() ? nullptr : &it->second;
}

// The active configuration when it is set and stored. A file may name one that is not stored;
// the suppression edits then work as if none were active rather than invent one.
AssemblyConfiguration* active_configuration(AssemblyDoc& document) {
    if (!document.active_configuration) return nullptr;
    auto it = document.configurations.find(*document.active_configuration);
    return it == document.configurations.end() ? nullptr : &it->second;
}

// The entry of the active state's map for the component, if any.
template <class Value>
const Value* display_override(const AssemblyDoc& document,
                              const std::map<ComponentId, Value> AssemblyDisplayState::*map, const ComponentId& id) {
    // The map is passed as a pointer to member, so one look-up serves visibility, colours, modes
    // and transparency. The result points into the document and must not be kept across an edit of
    // that map.
    const AssemblyDisplayState* state = active_display_state(document);
    if (!state) return nullptr;
    const auto& entries = state->*map;
    auto it = entries.find(id);
    return it == entries.end() ? nullptr : &it->second;
}

// Sets a suppression flag and, under an active configuration, the configuration's set with it.
template <class Id>
bool set_suppression(bool& flag, std::set<Id>* configuration_set, const Id& id, bool suppressed) {
    // Reports a change when either the flag or the set membership moved. With the flag already
    // true but the id absent from the set, the id is inserted and the answer is true, although the
    // flag stayed the same.
    const bool flag_changed = flag != suppressed;
    flag = suppressed;
    if (!configuration_set) return flag_changed;
    // Read before the insert or erase below, which would hide whether the set changed.
    const bool was_member = configuration_set->contains(id);
    if (suppressed) configuration_set->insert(id);
    else configuration_set->erase(id);
    return flag_changed || was_member != suppressed;
}

// The finite test comes first because a clamp does not catch NaN, whose comparisons are all false.
// Infinity takes the fallback too, rather than 1; finite values are limited, so 1.7 gives 1 and
// -0.2 gives 0.
float safe_unit_value(float value, float fallback) {
    if (!std::isfinite(value)) return fallback;
    return std::clamp(value, 0.0f, 1.0f);
}

bool names_component(const MateSide& side, const ComponentId& id) { return side.first == id; }

CadError no_such_display_state(std::string_view name) {
    return CadError::other(fmt::format("no such display state '{}'", name));
}

// Trimming serves only the emptiness test. The name is compared and stored as given, so "A" and "
// A" are two different states.
std::expected<void, CadError> check_display_state_name(const AssemblyDoc& document, std::string_view name) {
    if (trim_unicode_whitespace(name).empty())
        return std::unexpected(CadError::other("display state name must not be empty"));
    if (document.display_states.contains(std::string(name)))
        return std::unexpected(CadError::other(fmt::format("display state '{}' already exists", name)));
    return {};
}

// The state a display-state setter writes into, after checking the component first.
std::expected<AssemblyDisplayState*, CadError> setter_target(AssemblyDoc& document, std::string_view state,
                                                             const ComponentId& id) {
    if (!find_component(std::as_const(document), id))
        return std::unexpected(CadError::other(fmt::format("no such component '{}'", id.to_string())));
    // The pointer returned below leads into the map's own element, so a setter's write lands in
    // the document. The state need not be the active one.
    auto it = document.display_states.find(std::string(state));
    if (it == document.display_states.end()) return std::unexpected(no_such_display_state(state));
    return &it->second;
}

// Writes or (none) removes the component's entry of one of the state's maps.
template <class Value>
void write_override(std::map<ComponentId, Value>& entries, const ComponentId& id, const std::optional<Value>& value) {
    if (value) entries.insert_or_assign(id, *value);
    else entries.erase(id);
}

}  // namespace

// True if either side or the optional mirror plane lies on the component. `delete_component` drops
// a mate on any of the three, as it could not be resolved without that component.
bool mate_references(const MateDef& mate, const ComponentId& id) {
    return names_component(mate.a, id) || names_component(mate.b, id) ||
           (mate.mirror_plane && names_component(*mate.mirror_plane, id));
}

// ---- what a component shows

namespace {
// What a component shows of one setting: the active state's entry when there is one, else the
// component's own value; `missing` for an id that no component has.
template <class Result, class Value, class Own>
Result shown_setting(const AssemblyDoc& document, const ComponentId& id,
                     const std::map<ComponentId, Value> AssemblyDisplayState::*overrides, Own ComponentInstance::*own,
                     Result missing) {
    // The component is looked up before the override, so an entry stored for an id that no
    // component has is never shown.
    const ComponentInstance* component = find_component(document, id);
    if (!component) return missing;
    if (const Value* entry = display_override(document, overrides, id)) return *entry;
    return component->*own;
}
}  // namespace

bool component_is_visible(const AssemblyDoc& document, const ComponentId& id) {
    return shown_setting(document, id, &AssemblyDisplayState::visibility, &ComponentInstance::visible, false);
}

std::optional<ComponentDisplayMode> component_display_mode(const AssemblyDoc& document, const ComponentId& id) {
    // The override map holds plain modes, so a display state can replace a component's mode but
    // cannot blank it. An id that no component has gives an empty result.
    return shown_setting(document, id, &AssemblyDisplayState::display_modes, &ComponentInstance::display_mode,
                         std::optional<ComponentDisplayMode>());
}

bool component_is_transparent(const AssemblyDoc& document, const ComponentId& id) {
    return shown_setting(document, id, &AssemblyDisplayState::transparency, &ComponentInstance::transparent, false);
}

// A display state overrides the colour alone. A component with roughness 0.3 and a blue override
// shows blue at roughness 0.3; one with no appearance of its own takes the default roughness. With
// neither an override nor an appearance the result is empty.
std::optional<Appearance> component_appearance(const AssemblyDoc& document, const ComponentId& id) {
    const ComponentInstance* component = find_component(document, id);
    if (!component) return std::nullopt;
    std::optional<Appearance> appearance;
    if (const Vec3f* color = display_override(document, &AssemblyDisplayState::color_overrides, id)) {
        const float roughness =
            component->appearance ? component->appearance->roughness : kDefaultComponentAppearance.roughness;
        appearance = Appearance{*color, roughness};
    } else {
        appearance = component->appearance;
    }
    if (!appearance) return std::nullopt;
    // Stored colours are not limited by the setter here, so the repair happens on reading, channel
    // by channel, and the document keeps its raw values.
    for (std::size_t i = 0; i < 3; ++i)
        appearance->color[i] = safe_unit_value(appearance->color[i], kDefaultComponentAppearance.color[i]);
    appearance->roughness = safe_unit_value(appearance->roughness, kDefaultComponentAppearance.roughness);
    return appearance;
}

std::optional<std::string> component_instance_label(const AssemblyDoc& document, const ComponentId& id) {
    const ComponentInstance* component = find_component(document, id);
    if (!component) return std::nullopt;
    const std::vector<ComponentId> namesakes = same_name_components(document.components, *component);
    if (namesakes.size() < 2) return component->name;
    // The number is a position in the list of namesakes, counted from 1: the second of three
    // components named "Bolt" reads "Bolt<2>". It is not stored, so it can shift when namesakes
    // are added, renamed or deleted.
    const auto place = std::ranges::find(namesakes, id) - namesakes.begin();
    return fmt::format("{}<{}>", component->name, place + 1);
}

std::map<std::string, std::string> component_custom_properties(const AssemblyDoc& document, const ComponentId& id) {
    const ComponentInstance* component = find_component(document, id);
    return component ? component->custom_properties : std::map<std::string, std::string>{};
}

// ---- the assembly's properties and configurations

std::map<std::string, std::string> assembly_properties(const AssemblyDoc& document) {
    return collect_properties(PropertySummary::Assembly, document.custom_properties, document.meta.name,
                              document.meta.description, "");
}

std::optional<std::string> assembly_custom_property(const AssemblyDoc& document, std::string_view key) {
    auto it = document.custom_properties.find(std::string(key));
    if (it == document.custom_properties.end()) return std::nullopt;
    return it->second;
}

// No name and an unknown name both give an empty configuration, one that suppresses nothing.
// `switch_assembly_configuration` relies on this for the case of no configuration, and rejects
// unknown names itself.
AssemblyConfiguration assembly_configuration_by_name(const AssemblyDoc& document,
                                                     const std::optional<std::string>& name) {
    if (!name) return {};
    auto it = document.configurations.find(*name);
    return it == document.configurations.end() ? AssemblyConfiguration{} : it->second;
}

// ---- component edits

ComponentId insert_component(AssemblyDoc& document, std::string_view base_name, RelativePath part_path) {
    // The first component of a name keeps it plain. Adding a second "Bolt" renames the existing
    // one to "Bolt<1>" and names the new one "Bolt<2>", so an insertion can change the names of
    // components already there.
    const std::vector<std::size_t> namesakes = same_name_positions(document.components, base_name);
    std::set<std::uint32_t> numbers = used_instance_numbers(document.components, base_name);
    std::string name(base_name);
    if (!namesakes.empty() || !numbers.empty()) {
        // Counted in 64 bits: a name already at the largest 32-bit number gets the next one
        // written out rather than a wrapped 0.
        std::uint64_t k = 1;
        // Plain namesakes take the lowest free numbers. With 1 and 3 in use, a plain "Bolt"
        // becomes "Bolt<2>"; putting 2 into the set makes the next namesake step past it.
        for (const std::size_t position : namesakes) {
            while (k <= UINT32_MAX && numbers.contains(static_cast<std::uint32_t>(k))) ++k;
            document.components[position].name = fmt::format("{}<{}>", base_name, k);
            if (k <= UINT32_MAX) numbers.insert(static_cast<std::uint32_t>(k));
        }
        // The new component goes after the largest number and does not fill gaps: with 1 and 3 in
        // use it gets 4.
        std::uint64_t next = numbers.empty() ? 1 : std::uint64_t{*numbers.rbegin()} + 1;
        // Past the 32-bit numbers the suffix no longer reads as a number, so a name made by an
        // earlier insertion there is not among `numbers`: step over it instead of repeating it.
        const auto taken = [&](std::uint64_t k) {
            const std::string candidate = fmt::format("{}<{}>", base_name, k);
            return std::ranges::any_of(document.components,
                                       [&](const ComponentInstance& c) { return c.name == candidate; });
        };
        while (next > UINT32_MAX && taken(next)) ++next;
        name = fmt::format("{}<{}>", base_name, next);
    }
    return new_component_instance(document, name, std::move(part_path));
}

bool delete_component(AssemblyDoc& document, const ComponentId& id) {
    // An id that names no component is left alone even where mates or steps still name it.
    if (std::erase_if(document.components, [&](const ComponentInstance& c) { return c.id == id; }) == 0) return false;
    // Goes through the inactive states as well, so that switching to one later finds no entries
    // for the deleted component.
    for (auto& [name, state] : document.display_states) {
        state.visibility.erase(id);
        state.color_overrides.erase(id);
        state.display_modes.erase(id);
        state.transparency.erase(id);
    }
    std::erase_if(document.mates, [&](const MateDef& mate) { return mate_references(mate, id); });
    // Only the steps this deletion empties go; a step that was saved empty stays.
    std::vector<ExplodedStep> kept_steps;
    for (ExplodedStep& step : document.exploded_view.steps) {
        // The erase count tells a step emptied here from one that was empty before. Deleting A
        // turns [A, B] into [B] and drops [A], while a saved [] stays.
        const bool listed = std::erase(step.components, id) > 0;
        if (!listed || !step.components.empty()) kept_steps.push_back(std::move(step));
    }
    document.exploded_view.steps = std::move(kept_steps);
    // A pattern repeats its seed, so without the seed it has nothing to repeat.
    std::erase_if(document.patterns, [&](const ComponentPattern& p) { return p.seed == id; });
    return true;
}

// A name already used by another component is accepted; `component_instance_label` tells such
// namesakes apart. False means an unknown id or the same name again.
bool rename_component(AssemblyDoc& document, const ComponentId& id, std::string name) {
    ComponentInstance* component = find_component(document, id);
    if (!component || component->name == name) return false;
    component->name = std::move(name);
    return true;
}

bool set_component_transform(AssemblyDoc& document, const ComponentId& id, const Transform& transform) {
    // Checked before anything is written, so an invalid placement never replaces a good one. The
    // caller gets the same false for an invalid transform, an unknown id and an unchanged pose.
    if (!transform_is_valid(transform)) return false;
    ComponentInstance* component = find_component(document, id);
    if (!component || component->transform == transform) return false;
    component->transform = transform;
    return true;
}

namespace {
// Compares before writing, so the callers can report whether the document really changed.
template <class Value>
bool assign_if_different(Value& stored, const Value& value) {
    if (stored == value) return false;
    stored = value;
    return true;
}
}  // namespace

bool set_component_fixed(AssemblyDoc& document, const ComponentId& id, bool fixed) {
    ComponentInstance* component = find_component(document, id);
    return component && assign_if_different(component->fixed, fixed);
}

bool set_component_flexible(AssemblyDoc& document, const ComponentId& id, bool flexible) {
    ComponentInstance* component = find_component(document, id);
    if (!component) return false;
    bool changed = assign_if_different(component->flexible, flexible);
    // Poses belong to the flexible state and go when it is switched off. Leftover poses are
    // cleared even if the flag was already off, and that alone counts as a change.
    if (!flexible && !component->flexible_poses.empty()) {
        component->flexible_poses.clear();
        changed = true;
    }
    return changed;
}

// True means that the component was found, not that the poses differ from the old ones. The whole
// map is replaced, and the flexible flag is neither consulted nor set.
bool set_component_flexible_poses(AssemblyDoc& document, const ComponentId& id,
                                  std::map<ComponentId, Transform> poses) {
    ComponentInstance* component = find_component(document, id);
    if (!component) return false;
    component->flexible_poses = std::move(poses);
    return true;
}

bool set_component_configuration(AssemblyDoc& document, const ComponentId& id,
                                 const std::optional<std::string>& configuration) {
    ComponentInstance* component = find_component(document, id);
    return component && assign_if_different(component->configuration, configuration);
}

bool set_component_suppressed(AssemblyDoc& document, const ComponentId& id, bool suppressed) {
    ComponentInstance* component = find_component(document, id);
    if (!component) return false;
    // Without an active configuration only the component's flag is written, and the next
    // configuration switch overwrites it.
    AssemblyConfiguration* configuration = active_configuration(document);
    return set_suppression(component->suppressed, configuration ? &configuration->suppressed_components : nullptr, id,
                           suppressed);
}

namespace {

// What one part of a path does to a walk through folders: Name goes down one level, Parent goes up
// one, Current stays, and Prefix and Root start the path afresh.
enum class PartKind : std::uint8_t { Prefix, Root, Current, Parent, Name };

PartKind kind_of(const std::filesystem::path& part) {
    const std::string& text = part.native();
    // Iterating a path yields its root name and root directory as parts of their own, so a part
    // counts as one of them only when it consists of nothing else.
    if (part.has_root_name() && part == part.root_name()) return PartKind::Prefix;
    if (part.has_root_directory() && part == part.root_directory()) return PartKind::Root;
    // A trailing separator yields an empty part, which names nothing.
    if (text.empty() || text == ".") return PartKind::Current;
    if (text == "..") return PartKind::Parent;
    return PartKind::Name;
}

}  // namespace

// Works on the text of the paths alone, without asking the file system, so links are not followed.
// For target /w/parts/a.prt and folder /w/asm the shared start is "/" and "w"; "asm" becomes ".."
// and the rest of the target follows, giving ../parts/a.prt.
std::filesystem::path path_relative_to_folder(const std::filesystem::path& target,
                                              const std::filesystem::path& folder) {
    const std::vector<std::filesystem::path> t(target.begin(), target.end());
    const std::vector<std::filesystem::path> b(folder.begin(), folder.end());
    std::size_t common = 0;
    // Compared byte for byte: the file system tells "Parts" from "parts", so folders that differ
    // only in letter case are different folders.
    while (common < t.size() && common < b.size() && t[common].native() == b[common].native()) ++common;
    // With no shared start, such as a relative path against an absolute one, no chain of ".."
    // connects the two, so the target is kept whole.
    if (common == 0) return target;
    std::filesystem::path relative;
    for (std::size_t i = common; i < b.size(); ++i) {
        switch (kind_of(b[i])) {
            // Each folder left below the shared start costs one step up.
            case PartKind::Name: relative /= ".."; break;
            case PartKind::Current: break;
            case PartKind::Prefix:
            case PartKind::Root:
            // Undoing a ".." would need the name of the folder it left, which the text does not
            // give, so the target is returned unchanged.
            case PartKind::Parent: return target;
        }
    }
    for (std::size_t i = common; i < t.size(); ++i) {
        switch (kind_of(t[i])) {
            case PartKind::Current: break;
            case PartKind::Parent: relative /= ".."; break;
            case PartKind::Name: relative /= t[i]; break;
            // Appending a root would throw away the steps collected so far, so the target is
            // returned as it came.
            case PartKind::Prefix:
            case PartKind::Root: return target;
        }
    }
    return relative;
}

void retarget_component_paths(AssemblyDoc& document, const std::filesystem::path& old_folder,
                              const std::filesystem::path& new_folder) {
    for (ComponentInstance& component : document.components) {
        // The old folder gives the stored path its meaning, so it is resolved there first and only
        // then expressed from the new one. For "a.prt" moving from /w/old to /w/new this gives
        // "../old/a.prt": still the same file, as the parts themselves do not move.
        const std::filesystem::path resolved = resolve_relative_path(component.part_path.path.native(), old_folder);
        component.part_path = RelativePath{path_relative_to_folder(resolved, new_folder)};
    }
}

// ---- mate edits

bool delete_mate(AssemblyDoc& document, const MateId& id) {
    return std::erase_if(document.mates, [&](const MateDef& mate) { return mate.id == id; }) > 0;
}

bool set_mate_suppressed(AssemblyDoc& document, const MateId& id, bool suppressed) {
    MateDef* mate = find_mate(document, id);
    if (!mate) return false;
    // Mates keep the same pair of flag and configuration set as components do.
    AssemblyConfiguration* configuration = active_configuration(document);
    return set_suppression(mate->suppressed, configuration ? &configuration->suppressed_mates : nullptr, id,
                           suppressed);
}

// ---- configurations

std::expected<void, CadError> new_assembly_configuration(AssemblyDoc& document, std::string_view name) {
    if (name.empty()) return std::unexpected(CadError::other("configuration name must not be empty"));
    // The insertion does nothing when the name is taken, so an existing configuration is not
    // overwritten. The new one starts empty, not as a copy of the current flags, and does not
    // become active.
    if (!document.configurations.try_emplace(std::string(name)).second)
        return std::unexpected(CadError::other(fmt::format("configuration '{}' already exists", name)));
    return {};
}

std::expected<void, CadError> switch_assembly_configuration(AssemblyDoc& document,
                                                            const std::optional<std::string>& name) {
    if (name && !document.configurations.contains(*name))
        return std::unexpected(CadError::other(fmt::format("no such configuration '{}'", *name)));
    // The flags are rebuilt from the sets, in both directions: a component in the set becomes
    // suppressed and one outside it is cleared. Switching to no configuration therefore
    // unsuppresses all components and mates, including those suppressed while none was active.
    const AssemblyConfiguration configuration = assembly_configuration_by_name(document, name);
    for (ComponentInstance& component : document.components)
        component.suppressed = configuration.suppressed_components.contains(component.id);
    for (MateDef& mate : document.mates) mate.suppressed = configuration.suppressed_mates.contains(mate.id);
    document.active_configuration = name;
    return {};
}

// ---- display states

std::expected<void, CadError> create_display_state(AssemblyDoc& document, std::string_view name) {
    if (auto checked = check_display_state_name(document, name); !checked) return checked;
    AssemblyDisplayState state;
    // The name is held twice, as the map key and inside the state; `rename_display_state` has to
    // change both.
    state.name = std::string(name);
    document.display_states.emplace(std::string(name), std::move(state));
    return {};
}

std::expected<void, CadError> delete_display_state(AssemblyDoc& document, std::string_view name) {
    if (document.display_states.erase(std::string(name)) == 0) return std::unexpected(no_such_display_state(name));
    // Clears the active name along with its state, so components go back to showing their own
    // settings.
    if (document.active_display_state == name) document.active_display_state.reset();
    return {};
}

std::expected<void, CadError> rename_display_state(AssemblyDoc& document, std::string_view old_name,
                                                   std::string_view new_name) {
    // The new name is checked before the old one is taken out, so a failure loses nothing.
    // Renaming a state to its present name fails as already existing.
    if (auto checked = check_display_state_name(document, new_name); !checked) return checked;
    // Taking the node out lets its key be changed while the state's overrides stay in place, with
    // no copy made.
    auto node = document.display_states.extract(std::string(old_name));
    if (node.empty()) return std::unexpected(no_such_display_state(old_name));
    node.key() = std::string(new_name);
    node.mapped().name = std::string(new_name);
    document.display_states.insert(std::move(node));
    if (document.active_display_state == old_name) document.active_display_state = std::string(new_name);
    return {};
}

std::expected<void, CadError> switch_display_state(AssemblyDoc& document, const std::optional<std::string>& name) {
    if (name && !document.display_states.contains(*name)) return std::unexpected(no_such_display_state(*name));
    // Only the name is recorded. Unlike a configuration switch, nothing is written into the
    // components, since the readers consult the active state on each call.
    document.active_display_state = name;
    return {};
}

std::expected<void, CadError> set_display_state_color(AssemblyDoc& document, std::string_view state,
                                                      const ComponentId& id, const std::optional<Vec3f>& color) {
    auto target = setter_target(document, state, id);
    if (!target) return std::unexpected(std::move(target.error()));
    // No colour removes the entry, and the component's own appearance shows again.
    write_override((*target)->color_overrides, id, color);
    return {};
}

// Takes a plain bool, so it can show or hide a component in the state but cannot remove the entry
// to fall back on the component's own visibility.
std::expected<void, CadError> set_display_state_visibility(AssemblyDoc& document, std::string_view state,
                                                           const ComponentId& id, bool visible) {
    auto target = setter_target(document, state, id);
    if (!target) return std::unexpected(std::move(target.error()));
    (*target)->visibility.insert_or_assign(id, visible);
    return {};
}

std::expected<void, CadError> set_display_state_display_mode(AssemblyDoc& document, std::string_view state,
                                                             const ComponentId& id,
                                                             const std::optional<ComponentDisplayMode>& mode) {
    auto target = setter_target(document, state, id);
    if (!target) return std::unexpected(std::move(target.error()));
    write_override((*target)->display_modes, id, mode);
    return {};
}

std::expected<void, CadError> set_display_state_transparency(AssemblyDoc& document, std::string_view state,
                                                             const ComponentId& id,
                                                             const std::optional<bool>& transparent) {
    auto target = setter_target(document, state, id);
    if (!target) return std::unexpected(std::move(target.error()));
    // The three values differ: true and false both override the component, so false keeps a
    // transparent component opaque in this state, while none removes the entry.
    write_override((*target)->transparency, id, transparent);
    return {};
}

namespace {
// Extracting the node allows the value to be moved out as it is removed. An empty result means
// that the key was absent, which differs from a property holding empty text.
std::optional<std::string> take_property(std::map<std::string, std::string>& properties, std::string_view key) {
    auto node = properties.extract(std::string(key));
    if (node.empty()) return std::nullopt;
    return std::move(node.mapped());
}
}  // namespace

std::optional<std::string> remove_assembly_custom_property(AssemblyDoc& document, std::string_view key) {
    return take_property(document.custom_properties, key);
}

std::optional<std::string> remove_component_custom_property(AssemblyDoc& document, const ComponentId& id,
                                                            std::string_view key) {
    ComponentInstance* component = find_component(document, id);
    // An unknown component and a missing key give the same empty result.
    if (!component) return std::nullopt;
    return take_property(component->custom_properties, key);
}

// The material is kept as an ordinary custom property holding its display name, so it appears
// among the component's properties and can be removed like any other. An earlier material is
// replaced, and the answer is true even when the name is the same.
bool set_component_material(AssemblyDoc& document, const ComponentId& id, const Material& material) {
    ComponentInstance* component = find_component(document, id);
    if (!component) return false;
    component->custom_properties.insert_or_assign(std::string(kMaterialProperty),
                                                  std::string(material_display_name(material)));
    return true;
}

}  // namespace cad
