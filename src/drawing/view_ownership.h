#pragma once
// Which view owns each entity of a sheet: sheet geometry carries no view reference, so ownership
// is worked out on demand, by exact match with the views' own edges and decorations first and by
// containment in view boxes last. Also the view of an annotation.

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "drawing/drawing_ir.h"
#include "drawing/view_edge_lists.h"

namespace cad {

struct ViewLabelEntity {
    ViewId view = 0;
    DrawingEntity entity;
};

// The name label the composer puts beside a section view; nothing for other views.
std::optional<ViewLabelEntity> section_label_entity(const DrawingView& view);

struct SheetPosition {
    std::size_t layer = 0;
    std::size_t entity = 0;
    friend bool operator==(const SheetPosition&, const SheetPosition&) = default;
};

struct SheetPositionHash {
    std::size_t operator()(const SheetPosition& p) const noexcept {
        return std::hash<std::size_t>{}(p.layer) * 1000003u ^ std::hash<std::size_t>{}(p.entity);
    }
};

using SheetOwners = std::unordered_map<SheetPosition, ViewId, SheetPositionHash>;

// An entity a view draws from its own definition rather than from its edges: a section view's
// name label, a detail view's boundary circle and caption, and the callout circle and letter it
// puts on its parent (owned by the parent, listed only when the parent is on the page). In page
// order, the parts of one view in drawing order.
struct ViewDecoration {
    std::string_view layer;
    DrawingEntity entity;
    ViewId owner = 0;
};
std::vector<ViewDecoration> view_decorations(std::span<const DrawingView> views);

SheetOwners sheet_entity_owners(const DrawingSheetPage& page);

// The first box containing the query grown by `tolerance`, unless a later one is strictly smaller.
std::optional<ViewId> smallest_containing_view_box(std::span<const ViewBox> boxes, Point2 query_min, Point2 query_max,
                                                   double tolerance);

std::optional<ViewId> annotation_view(const DrawingSheetPage& page, const DrawingAnnotation& annotation);

// The positions the owner map gives to `view`, or to any of `views`, in the map's own order:
// callers that need one sort them.
std::vector<SheetPosition> view_entry_keys(const SheetOwners& owners, ViewId view);
std::vector<SheetPosition> views_entry_keys(const SheetOwners& owners, const std::set<ViewId>& views);

// Each view's id with what `lookup` answers for it, in page order; views it has no answer for
// are left out. `lookup` takes a view id and returns an optional.
template <class Lookup>
auto view_lookups(std::span<const DrawingView> views, Lookup&& lookup) {
    using Answer = typename std::invoke_result_t<Lookup&, ViewId>::value_type;
    std::vector<std::pair<ViewId, Answer>> out;
    for (const DrawingView& view : views)
        if (auto answer = lookup(view.id)) out.emplace_back(view.id, std::move(*answer));
    return out;
}

}  // namespace cad
