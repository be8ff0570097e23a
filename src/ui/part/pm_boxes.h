#pragma once
// The selection boxes of the feature pages: which boxes a feature kind has and in which order,
// what each accepts, how a pick in the graphics area becomes an entry of the active box, how
// entries are toggled, replaced and removed, the pick filter while a box is active and the prompt
// for what is still missing.
//
// The boxes always act on the definition the page works on: the draft of a new feature, else the
// working copy of the feature being edited; they never write the document. The only state of
// their own is the active box byte in the application state, re-validated against the
// definition at every use. The drawing of a box is in pm_widgets.h. UI thread only.
//
// What is the kind's own (which boxes it has, what each holds, its prompt for what is missing,
// its duplicate and pick refusals) its page object answers (feature_kind_page.h, in the kind's
// `*_kind_page.cpp`); what goes by the box alone (titles, classes, prompts by class, the toggle
// rules, the tangent chain of the fillet and chamfer boxes) is here and in pm_boxes_picks.cpp.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cad_core/ids.h"
#include "document/feature_def.h"
#include "ui/part/core/box_entries.h"
#include "ui/state/pm_box_ids.h"
#include "ui/state/selection_item.h"

namespace cad::ui {

struct PartLiveTabState;  // part_live_tab_state.h

struct ConstPartContext;
struct PartContext;
struct DocumentSession;
class UiContext;

// One entry of a box: a face, edge or vertex of a feature's rebuilt result with its hints, or,
// in the Neutral Plane, a plane reference.
struct BoxItem {
    std::variant<GeometryRef, PlaneRef> entry;

    [[nodiscard]] const GeometryRef* geometry() const { return std::get_if<GeometryRef>(&entry); }
    [[nodiscard]] const PlaneRef* plane() const { return std::get_if<PlaneRef>(&entry); }
};

// The definition the boxes edit: the draft's, or the working copy of the edited feature.
struct BoxTarget {
    FeatureDef* definition = nullptr;
    std::optional<FeatureId> edited;  // present while an existing feature is edited
};

// None outside part mode, with no draft or edit, or when the edited feature has left the history.
std::optional<BoxTarget> selection_box_target(PartContext context);

// The boxes of a definition in page order.
std::vector<SelectionBox> selection_boxes_of(const FeatureDef& def);
// "End face" ("End vertex" for Up To Vertex), "Items to Fillet", ...; the definition decides the
// end boxes' form.
std::string selection_box_title(const FeatureDef& def, SelectionBox box);
BoxClass selection_box_class(const FeatureDef& def, SelectionBox box);
// Neutral Plane, the end references and Fixed Face hold one entry.
bool is_single_entry_box(SelectionBox box);

// The box's entries, in order (the Neutral Plane shows its implied plane when none was set).
std::vector<BoxItem> selection_box_items(const FeatureDef& def, SelectionBox box);
// The list itself when the definition is of the box's kind and the box holds a list.
std::vector<GeometryRef>* box_item_list(FeatureDef& def, SelectionBox box);
const std::vector<GeometryRef>* box_item_list(const FeatureDef& def, SelectionBox box);
bool selection_box_is_empty(const FeatureDef& def, SelectionBox box);

// The stored box when the definition has it, else the first empty box, else the first box.
SelectionBox active_selection_box(const FeatureDef& def, SelectionBox stored);
// Stores the box as active and shows its entries as the model selection.
void activate_selection_box(PartContext context, const FeatureDef& def, SelectionBox box);
void show_active_box_selection(PartContext context);
// The filter the view must use while a box is active; none: the user's filter applies. Read
// afresh by `effective_pick_filter`, so it never outlives the page that asked for it.
std::optional<PickFilter> active_box_pick_filter(const DocumentSession& session, const PartLiveTabState& part_mode);

// Checks one pick against a box and makes its entry, or says why not.
std::expected<BoxItem, std::string> resolve_box_pick(const DocumentSession& session, const BoxTarget& target,
                                                     SelectionBox box, const SelectionItem& item);
// Adds the entry, or removes it when already there (single boxes: clears it when equal, else
// replaces); true when something was removed or cleared.
bool toggle_box_item(ConstPartContext context, const BoxTarget& target, SelectionBox box, const BoxItem& item);
// The entry at `index` (and its per-edge radius); an index beyond the list does nothing.
void remove_box_item(FeatureDef& def, SelectionBox box, std::size_t index);
// cad::tangent_chain_refs on the last rebuild of `owner`; none without its topology and mesh.
std::vector<GeometryRef> tangent_chain_refs(const DocumentSession& session, const FeatureId& owner,
                                            std::span<const std::uint32_t> seeds);
void clear_selection_box(FeatureDef& def, SelectionBox box);
// Feeds the picks to the active box; false when no box takes them (the view handles them).
bool apply_picks_to_selection_boxes(PartContext context, std::span<const SelectionItem> picks);

// same_box_entry and box_entry_is_stale (features/box_entries.h) on the last rebuild.
bool same_box_item(const DocumentSession& session, const GeometryRef& a, const GeometryRef& b,
                   const std::optional<FeatureId>& edited = std::nullopt);
bool box_item_is_stale(const DocumentSession& session, const BoxTarget& target, const GeometryRef& ref);

// What is still to be selected before the page can be accepted, or none.
std::optional<std::string> missing_selection_prompt(const FeatureDef& def);

// One row of a box: the text and whether the entry is stale.
struct BoxRow {
    std::string label;
    bool missing = false;
    friend bool operator==(const BoxRow&, const BoxRow&) = default;
};
// "Face 1", "Edge 2", "Face 1 (all edges)" in the fillet and chamfer boxes, a plane's description.
std::vector<BoxRow> selection_box_rows(const DocumentSession& session, const BoxTarget& target, SelectionBox box);

// Draws one box of the page and acts on its requests; true when the definition changed.
bool selection_box_section(UiContext& ctx, PartContext context, const BoxTarget& target, SelectionBox box);

}  // namespace cad::ui
