/*
 * Supplies the mate editor's component and entity drop-downs and answers whether a draft's picks
 * still exist. Builder functions turn the assembly document and the per-component candidate map
 * into entries and closed texts, and the two row functions draw those entries and write a click
 * back into the caller's optional. An entity is recognised throughout by its kind and signature,
 * so a stored pick can be looked up again after the candidates have been rebuilt. Nothing is
 * cached here: entries are built again on each call, and the returned entity choices point into
 * the candidate map.
 */
#include "ui/assembly/mate_pickers.h"

#include <imgui.h>

#include <fmt/format.h>

#include <algorithm>
#include <unordered_set>

#include "assembly/assembly_edits.h"
#include "assembly/mate_refind.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/mate_combo.h"
#include "ui/assembly/mate_texts.h"
#include "ui/assembly/subassembly_face_picks.h"
#include "ui/kit/page_rows.h"
#include "ui/kit/widgets.h"
#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

// The label plays no part in the comparison: it is display text, and a stored EntityRef is built
// from kind and signature alone.
bool same_entity(const MateEntityGeometry& candidate, const EntityRef& entity) {
    return candidate.kind == entity.kind && candidate.signature == entity.signature;
}

// Available unless both are set and the component's candidates lack the entity.
bool pick_available(const MateCandidateMap& candidates, const std::optional<ComponentId>& component,
                    const std::optional<EntityRef>& entity) {
    // A half-filled side counts as available, so a row the user has not reached yet is not
    // reported as a lost pick.
    if (!component || !entity) return true;
    const auto list = candidates.find(*component);
    // With both set, a component that has no candidate list at all is treated like one whose list
    // lacks the entity.
    if (list == candidates.end()) return false;
    return std::any_of(list->second.begin(), list->second.end(),
                       [&](const MateEntityGeometry& e) { return same_entity(e, *entity); });
}

}  // namespace

std::string_view mate_slot_name(int slot) {
    static constexpr std::string_view names[] = {"Entity A", "Entity B", "Entity A2", "Entity B2", "Mirror Plane"};
    // The bounds match the five names above: slot 4 gives "Mirror Plane", while -1 or 5 gives an
    // empty view instead of reading outside the array.
    return slot >= 0 && slot < 5 ? names[slot] : std::string_view{};
}

std::string mate_component_closed_text(const AssemblyDoc& assembly, const std::optional<ComponentId>& component) {
    if (!component) return std::string(kChooseText);
    if (*component == ASSEMBLY_ORIGIN_ID) return "Assembly Origin";
    // A component id that yields no instance label falls through to the same text as an unset one,
    // so the row reads as still to be chosen.
    if (auto label = component_instance_label(assembly, *component)) return *std::move(label);
    return std::string(kChooseText);
}

std::vector<std::pair<ComponentId, MatePickerEntry>> mate_component_entries(
    const AssemblyDoc& assembly, const std::optional<ComponentId>& component) {
    std::vector<std::pair<ComponentId, MatePickerEntry>> out;
    // Comparing an unset optional with an id is false, so with no component chosen neither the
    // origin nor any other entry is marked selected.
    out.push_back({ASSEMBLY_ORIGIN_ID, {"Assembly Origin", component == ASSEMBLY_ORIGIN_ID}});
    for (const ComponentInstance& c : assembly.components) {
        out.push_back({c.id, {component_instance_label(assembly, c.id).value_or(c.name), component == c.id}});
    }
    return out;
}

std::vector<const MateEntityGeometry*> mate_entity_choices(const MateCandidateMap& candidates,
                                                           const std::optional<ComponentId>& component,
                                                           EntityFilter filter) {
    // The result holds pointers into the candidate map's vectors. Use it within the frame and do
    // not keep it across a change to the map.
    std::vector<const MateEntityGeometry*> out;
    if (!component || candidates.empty()) return out;
    const auto list = candidates.find(*component);
    if (list == candidates.end()) return out;
    for (const MateEntityGeometry& e : list->second)
        if (filter.accepts(e.kind)) out.push_back(&e);
    return out;
}

std::string mate_entity_closed_text(std::span<const MateEntityGeometry* const> choices,
                                    const std::optional<EntityRef>& entity) {
    if (entity) {
        // Only the filtered choices are searched, so an entity that exists on the component but
        // has a kind the row does not accept shows as not chosen.
        for (const MateEntityGeometry* e : choices)
            if (same_entity(*e, *entity)) return e->label;
    }
    return std::string(kChooseText);
}

std::string describe_mate_entity(const MateCandidateMap& candidates, const ComponentId& component,
                                 const EntityRef& entity) {
    // No filter applies here, unlike in the drop-down's closed text. A null result is passed on to
    // describe_found_entity, which then has only the key to name the entity by.
    const MateEntityGeometry* found = nullptr;
    if (const auto list = candidates.find(component); list != candidates.end()) {
        const auto it = std::find_if(list->second.begin(), list->second.end(),
                                     [&](const MateEntityGeometry& e) { return same_entity(e, entity); });
        if (it != list->second.end()) found = &*it;
    }
    return describe_found_entity(found, entity);
}

std::optional<std::string> mate_component_lookup(const DocumentSession& session,
                                                 const std::optional<ComponentId>& component,
                                                 const std::optional<EntityRef>& entity) {
    if (!entity || !component) return std::nullopt;
    std::string name;
    // The id is tried as the origin, then as a component of this assembly, and last as a component
    // inside a flexible sub-assembly, which the assembly's own labels do not cover.
    if (*component == ASSEMBLY_ORIGIN_ID) {
        name = "Assembly Origin";
    } else if (auto label = component_instance_label(session.assembly(), *component)) {
        name = *std::move(label);
    } else if (const auto inner = flexible_inner_component(session, session.assembly(), *component)) {
        name = flexible_inner_name(*inner);
    } else {
        return std::nullopt;
    }
    return fmt::format("{} · {}", name,
                       describe_mate_entity(assembly_tab_state(session).mate_candidates, *component, *entity));
}

// The checks run in ascending slot order, which gives the result its order: a hinge that has lost
// Entity A and Entity B2 returns 0, 3.
std::vector<int> unavailable_mate_picks(const MateCandidateMap& candidates, const MateEditorState& draft) {
    std::vector<int> out;
    if (std::holds_alternative<mate_kind::Lock>(draft.kind)) return out;
    const auto check = [&](int slot, const std::optional<ComponentId>& component, const std::optional<EntityRef>& e) {
        if (!pick_available(candidates, component, e)) out.push_back(slot);
    };
    check(kSlotA, draft.component_a, draft.entity_a);
    if (std::holds_alternative<mate_kind::Slot>(draft.kind)) return out;
    check(kSlotB, draft.component_b, draft.entity_b);
    if (std::holds_alternative<mate_kind::Width>(draft.kind) || std::holds_alternative<mate_kind::Hinge>(draft.kind)) {
        // The second entity of a side sits on the same component as the first, so each of these
        // checks reuses that side's component.
        check(kSlotA2, draft.component_a, draft.entity_a2);
        check(kSlotB2, draft.component_b, draft.entity_b2);
    }
    if (std::holds_alternative<mate_kind::Symmetric>(draft.kind))
        check(kSlotMirrorPlane, draft.mirror_component, draft.mirror_plane);
    return out;
}

bool mate_component_row(UiContext& ctx, std::string_view label, std::optional<ComponentId>& component,
                        const DocumentSession& session) {
    bool chosen = false;
    // The label is part of the id source, so the rows for the two sides get different ids within
    // one form.
    const std::string id_source = fmt::format("assembly_mate_component{}", label);
    mate_combo(ctx, label, mate_component_closed_text(session.assembly(), component), id_source, [&] {
        for (const auto& [id, entry] : mate_component_entries(session.assembly(), component)) {
            // The id's raw bytes scope the entry, so two components with the same label remain
            // separate ImGui items.
            ImGui::PushID(reinterpret_cast<const char*>(id.bytes().data()),
                          reinterpret_cast<const char*>(id.bytes().data() + id.bytes().size()));
            const bool clicked = selectable(ctx, entry.label, entry.selected).clicked;
            ImGui::PopID();
            // The loop keeps drawing after a click so that the list is complete in this frame; the
            // flag lets only the first click count.
            if (clicked && !chosen) {
                component = id;
                chosen = true;
            }
        }
        return chosen;
    });
    return chosen;
}

bool mate_entity_row(UiContext& ctx, std::string_view label, const std::optional<ComponentId>& component,
                     const MateCandidateMap& candidates, EntityFilter filter, std::optional<EntityRef>& entity) {
    const std::vector<const MateEntityGeometry*> choices = mate_entity_choices(candidates, component, filter);
    // This is taken from all choices, before rows with a repeated label are dropped, so a pick
    // held under an older key still shows its label.
    const std::string closed = mate_entity_closed_text(choices, entity);
    // One row per element: an entry found again for a key a mate still holds (mate_refind.h)
    // follows the model's own entries under the label of the element it stands for, whose row
    // stands for both.
    std::vector<const MateEntityGeometry*> rows;
    // The set holds views of labels owned by the candidates, so nothing is copied. Of two choices
    // with the same label the first gets the row; choices with an empty label each keep a row of
    // their own.
    std::unordered_set<std::string_view> labels;
    for (const MateEntityGeometry* e : choices)
        if (e->label.empty() || labels.insert(e->label).second) rows.push_back(e);
    // Used only to decide which row is highlighted. The draft's own entity is left as stored until
    // the user clicks an entry.
    std::optional<EntityRef> held = entity;
    if (const auto listed = component ? candidates.find(*component) : candidates.end();
        entity && listed != candidates.end())
        held = current_entity_ref(listed->second, *entity);
    bool chosen = false;
    const std::string id_source = fmt::format("assembly_mate_entity{}", label);
    mate_combo(ctx, label, closed, id_source, [&] {
        if (choices.empty()) {
            // The entry is drawn disabled, and the hover test needs the AllowWhenDisabled flag
            // because ImGui otherwise reports no hover on a disabled item.
            const Response none = selectable(ctx, "(no matching entities)", false, false);
            if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
                ImGui::SetTooltip("This component has no entities of the required kind");
            widget_hover_text(ctx, none, "This component has no entities of the required kind");
            return false;
        }
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const MateEntityGeometry& e = *rows[i];
            // The row index serves as id because labels can be empty and so cannot tell the rows
            // apart.
            ImGui::PushID(static_cast<int>(i));
            const bool clicked = selectable(ctx, e.label, held && same_entity(e, *held)).clicked;
            ImGui::PopID();
            if (clicked && !chosen) {
                entity = EntityRef{e.kind, e.signature};
                chosen = true;
            }
        }
        return chosen;
    });
    return chosen;
}

}  // namespace cad::ui
