#pragma once
// What the Mirror, Linear Pattern and Circular Pattern page files share among themselves: the
// seed list's entries, candidates and removals, the standard planes' picks, and reaching and
// opening their commands. Not for other pages; they use pm_mirror_pattern.h. UI thread.

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cad_core/ids.h"
#include "document/document.h"
#include "document/history.h"
#include "document/item_labels.h"
#include "geometry/reference.h"
#include "ui/kit/page_rows.h"
#include "ui/part/page_command.h"
#include "ui/part/page_openers.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/pm_command.h"
#include "ui/part/pm_mirror_pattern.h"
#include "ui/state/app_state.h"
#include "ui/state/part_mode_state.h"

namespace cad::ui::pattern_pages {

template <class Kind>
bool feature_is(const Document& document, const FeatureId& id) {
    const FeatureNode* node = find_feature(document, id);
    return node && std::holds_alternative<Kind>(node->def);
}

inline void drop_deleted(std::vector<FeatureId>& seeds, const Document& document) {
    std::erase_if(seeds, [&](const FeatureId& id) { return find_feature(document, id) == nullptr; });
}

// The seeds of an existing pattern in the page's order: its feature, then the further ones.
inline std::vector<FeatureId> pattern_seeds(const FeatureId& feature, std::span<const FeatureId> extra_features) {
    std::vector<FeatureId> seeds{feature};
    seeds.insert(seeds.end(), extra_features.begin(), extra_features.end());
    return seeds;
}

inline std::vector<ListEntry> seed_entries(const Document& document, std::span<const FeatureId> seeds) {
    std::vector<ListEntry> entries;
    for (const std::string& name : feature_names_or_deleted(document, seeds)) entries.push_back({name, std::nullopt});
    return entries;
}

// The patternable features of the history that are not seeds yet, suppressed ones included.
struct Candidates {
    std::vector<std::string> labels;
    std::vector<FeatureId> ids;
};
inline Candidates seed_candidates(const Document& document, std::span<const FeatureId> seeds) {
    Candidates c;
    for (const FeatureNode& node : document.features) {
        if (!patternable_feature(node) || std::ranges::find(seeds, node.id) != seeds.end()) continue;
        c.labels.push_back(node.name);
        c.ids.push_back(node.id);
    }
    return c;
}

template <class Kind>
Candidates features_of_kind(const Document& document) {
    Candidates c;
    for (const FeatureNode& node : document.features) {
        if (!std::holds_alternative<Kind>(node.def)) continue;
        c.labels.push_back(node.name);
        c.ids.push_back(node.id);
    }
    return c;
}

// Removing entry i of a seed frame.
inline bool remove_seed(std::vector<FeatureId>& seeds, const std::optional<RowAction>& action) {
    if (!action || action->kind != RowAction::Kind::Remove || action->index >= seeds.size()) return false;
    seeds.erase(seeds.begin() + static_cast<std::ptrdiff_t>(action->index));
    return true;
}

inline bool removes_entry(const std::optional<RowAction>& action) {
    return action && action->kind == RowAction::Kind::Remove;
}

// The picks of "Front Plane", "Top Plane" and "Right Plane", in the lists' order.
inline SelectionItem standard_plane_pick(std::size_t choice) {
    constexpr std::array<RefPlane, 3> kOrder{RefPlane::XZ, RefPlane::XY, RefPlane::YZ};
    return SelectionItem::reference_plane(static_cast<std::uint8_t>(kOrder[choice]));
}
inline const std::array<std::string, 3> kStandardPlaneNames{"Front Plane", "Top Plane", "Right Plane"};

template <class Command>
Command* open_command(PartLiveTabState& part_mode, PmCommandKind kind) {
    const ActivePmCommand* open = part_mode.new_command();
    if (!open || !open->command || open->command->kind() != kind) return nullptr;
    return dynamic_cast<Command*>(open->command.get());
}

template <class Command, class State, class Pick>
bool open_with_selection(PartContext state, State initial, Pick pick) {
    PmPickContext context = pm_pick_context(state.session);
    // The selection is taken over as if picked; what the picks say is not shown.
    const std::vector<SelectionItem> selection = state.session.selection;
    for (const SelectionItem& item : selection) pick(initial, item, context);
    return open_feature_page(state, NewCommandPage{std::make_unique<Command>(std::move(initial)), std::nullopt});
}

}  // namespace cad::ui::pattern_pages
