#pragma once
// The last pass of a view refresh: dimensions, note leaders, centre marks, centre lines and
// auxiliary views that point at edges of a replaced view are moved to the regenerated edges. What
// cannot be moved keeps its place and gets a reason text, and is counted. The edge map of each
// replaced view is made once per pass, however many items hang on the view. Pure apart from the
// new page it updates; user-interface thread.

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "document/annotations.h"
#include "drawing/drawing_ir.h"
#include "drawing/edge_reassociation.h"

namespace cad {

// Copies of the views by id; the first view of an id wins.
std::map<ViewId, DrawingView> views_by_id(std::span<const DrawingView> views);

struct AuxiliaryLink {
    ViewId view = 0;
    ViewId parent = 0;
    std::uint64_t edge_index = 0;
    friend bool operator==(const AuxiliaryLink&, const AuxiliaryLink&) = default;
};

// The auxiliary views whose parent is in `parents`, in page order.
std::vector<AuxiliaryLink> auxiliary_links(std::span<const DrawingView> views, const std::set<ViewId>& parents);

// The view of `id` as it was before the refresh, in the form its edges are matched in: a standard
// view of a page saved with mirrored frames is re-expressed for eye frames when `legacy_frames`.
// Fails with "this view is no longer part of the sheet" or "this view now looks at the part from
// another direction".
std::expected<DrawingView, std::string> saved_view_for_reattachment(const DrawingSheetPage& old_page,
                                                                    bool legacy_frames, ViewId id);

// What one pass knows: the replaced views, the page before the refresh and the views after it.
// Saved views and edge maps are made on first use and kept for the pass. The set of replaced views
// is held by value, so a braced list is safe to pass; the old page is held by reference and must
// outlive the context, which is why a temporary page is refused.
class ReattachContext {
public:
    ReattachContext(std::set<ViewId> replaced, const DrawingSheetPage& old_page, bool legacy_frames,
                    std::map<ViewId, DrawingView> new_views);
    ReattachContext(std::set<ViewId> replaced, DrawingSheetPage&& old_page, bool legacy_frames,
                    std::map<ViewId, DrawingView> new_views) = delete;

    bool replaced(ViewId id) const { return replaced_.contains(id); }
    const DrawingView* new_view(ViewId id) const;
    // The saved view, the new view and their edge map; null when the view has no new version.
    std::expected<const ViewPairMap*, std::string> pair(ViewId id);

private:
    struct Entry {
        std::expected<DrawingView, std::string> saved;
        EdgeMap map;
        ViewPairMap pair;
    };
    std::set<ViewId> replaced_;
    const DrawingSheetPage& old_page_;
    bool legacy_frames_;
    std::map<ViewId, DrawingView> new_views_;
    std::map<ViewId, Entry> entries_;
};

// Moves one edge reference of a replaced view to its regenerated edge; a reference to a view not
// replaced, or to one without a new version, succeeds unchanged. Fails with the saved view's text
// or the edge-not-found text, leaving the reference as it was.
std::expected<void, std::string> reattach_edge_ref(ReattachContext& context, DrawingEdgeRef& ref);

// The whole pass over the new page; returns how many dimensions and annotations stayed unresolved.
std::uint64_t reattach_after_refresh(const DrawingSheetPage& old_page, DrawingSheetPage& new_page,
                                     const std::set<ViewId>& replaced, bool legacy_frames);

}  // namespace cad
