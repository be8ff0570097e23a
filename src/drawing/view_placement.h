#pragma once
// Read-only queries on how a view sits on its page: the scale its projection is drawn at, the
// sheet point its projection origin falls on, the parent it stays aligned with and along which
// direction, where a new section view goes, and the section's cutting line on its parent. None
// changes the page; each answers nothing rather than failing.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "drawing/drawing_ir.h"
#include "drawing/drawing_orientation_chain.h"
#include "drawing/view_section.h"

namespace cad {

double effective_view_scale(const DrawingSheetPage& page, const DrawingView& view);
std::optional<StandardViewOrientation> standard_view_orientation(const DrawingSheetPage& page, ViewId id);
std::optional<Point2> view_sheet_origin(const DrawingSheetPage& page, const DrawingView& view);
std::optional<Point2> view_sheet_origin_by_id(const DrawingSheetPage& page, ViewId id);

struct ViewAlignment {
    Point2 axis;  // unit: the direction the view may slide along while staying aligned
    ViewId parent = 0;
    friend bool operator==(const ViewAlignment&, const ViewAlignment&) = default;
};
std::optional<ViewAlignment> view_alignment_axis(const DrawingSheetPage& page, ViewId id);

struct SectionAlignment {
    Point2 parent_min;
    Point2 parent_max;
    Point2 d;  // unit: the arrow direction at the start of the cutting line
    Point2 n;  // (-d.y, d.x)
    Point2 anchor;
    ViewId parent = 0;
    friend bool operator==(const SectionAlignment&, const SectionAlignment&) = default;
};
std::optional<SectionAlignment> section_view_alignment(const DrawingSheetPage& page, ViewId id, std::string_view name,
                                                       const SectionViewSpec& section_def);

struct PlacementTarget {
    int kind = 0;  // 1: only x is given
    double x = 0;
    double y = 0;
};
// The translation for the geometry box {b, c} of a new section view.
Point2 section_view_offset(const DrawingSheetPage& page, std::string_view name, const SectionViewSpec& section_def,
                           Point2 b, Point2 c, PlacementTarget target);

// A new section view's translation with what it was moved clear of. `section_view_offset` may
// put the section over other views (a click between two of them); the section then slides
// along its projection line, away from the view its cutting line is drawn on, until its box,
// with the room its label takes below it, clears every view of the page with theirs (their
// labels and dimensions at the sheet's paper scale). `cleared` names the views it was moved
// clear of, in page order; empty when it stayed where `section_view_offset` put it, or when the
// section has no cutting line on the page to slide along.
struct ClearSectionPlacement {
    Point2 offset;
    std::vector<ViewId> cleared;
    friend bool operator==(const ClearSectionPlacement&, const ClearSectionPlacement&) = default;
};
ClearSectionPlacement section_view_offset_clear(const DrawingSheetPage& page, std::string_view name,
                                                const SectionViewSpec& section_def, Point2 b, Point2 c,
                                                PlacementTarget target);

// The cutting line of a section view on the view it was cut from (composer step).
std::optional<CuttingLine> section_cutting_line(const DrawingSheetPage& page, ViewId section_id,
                                                std::string_view section_name, const SectionViewSpec& section_def);

// How far the projected view stands beyond the 20 mm gutter from its parent, on the side it was
// projected to (the nearer of the two sides for a diagonal one); none when the view is not a
// projected view or it, its parent or their geometry is gone.
std::optional<double> projected_view_distance(std::span<const DrawingView> views, ViewId view);

}  // namespace cad
