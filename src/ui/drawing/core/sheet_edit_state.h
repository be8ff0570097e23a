#pragma once
// What a drawing sheet's editing keeps between clicks: the working copy of the active page, what
// is selected on it, the active tool with its pending picks, the tools' parameters and the edit
// buffers of the tools and panels. The rules of the sheet's tools take this record, so they run
// on plain values; drawing mode's own state adds the document, its history and the canvas.
//
// A plain record, any thread; the interface keeps one per drawing tab.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "cad_core/ids.h"
#include "document/feature_refs.h"
#include "drawing/drawing_ir.h"
#include "drawing/drawing_tool_kind.h"
#include "drawing/sheet_picks.h"

namespace cad {

// A view being moved with the pointer; the grab point is in sheet millimetres.
struct ViewDrag {
    bool active = false;
    ViewId view = 0;
    Point2 grab;
};

// The Detail tool's progress: nothing picked, the centre picked, or the centre and the radius.
namespace detail_stage {
struct Idle {};
struct CentrePicked {
    Point2 centre;
};
struct RadiusPicked {
    Point2 centre;
    double radius = 0;
};
}  // namespace detail_stage
using DetailStage = std::variant<detail_stage::Idle, detail_stage::CentrePicked, detail_stage::RadiusPicked>;

// The Balloon tool after its first click: the component picked, the leader anchor on the sheet
// and the view it was picked in.
struct BalloonPending {
    ComponentId component;
    Point2 anchor;
    ViewId view = 0;
};

// The section cutting line while it is drawn: nothing yet, its start on a view, or both ends.
namespace section_line {
struct None {};
struct Started {
    ViewId view = 0;
    Point2 start;
};
struct Complete {
    ViewId view = 0;
    Point2 start;
    Point2 end;
    // The box of what the section cuts (model millimetres, least and greatest corner), taken
    // when the line was finished: the outline the section will take follows the pointer from it.
    std::optional<std::pair<Vec3, Vec3>> model_box{};
};
}  // namespace section_line
using SectionLineState = std::variant<section_line::None, section_line::Started, section_line::Complete>;

// A reattach in progress: which list the target is in, the attachment slots still to pick, in
// order, and the picks made so far.
enum class ReattachKind : std::uint8_t { Dimension = 0, Annotation = 1, None = 2 };
struct ReattachState {
    ReattachKind kind = ReattachKind::None;
    std::size_t target = 0;
    std::vector<std::uint32_t> picks_required;
    std::vector<EdgePoint> picks_made;
    std::size_t next_pick = 0;
};

// The fields a new revision row is typed into.
struct RevisionRowBuffers {
    std::string revision;
    std::string description;
    std::string date;
    std::string approved;
};

struct SheetEditState {
    // The active page's content. Its `name` is never read or written: a page's name lives only
    // in the drawing document beside it, so a rename never goes through the working copy.
    DrawingSheetPage working;
    // ---- selection and drag; indices into the working copy's lists
    std::optional<std::size_t> selected_dimension;
    std::optional<std::size_t> center_edit_target;   // a centre mark or centerline annotation
    std::optional<std::size_t> selected_gdt_symbol;  // frame, datum, surface finish or weld symbol
    std::optional<std::size_t> selected_note;
    std::optional<ViewId> selected_view;
    ViewDrag view_drag;

    // ---- tool state: pending picks (cleared by set_drawing_tool, drawing_tools.h)
    DrawingToolKind active_tool = DrawingToolKind::Select;
    std::optional<DrawingPick> dimension_first_pick;
    std::optional<DrawingPick> dimension_second_pick;
    DetailStage detail_stage;
    std::optional<BalloonPending> balloon_pending;
    std::optional<ViewEdgeRef> centerline_first_edge;
    std::optional<EdgePoint> angular_first_edge;
    std::optional<EdgePoint> angular_second_edge;
    std::optional<EdgePoint> set_origin;  // Baseline, Ordinate and Chained
    std::vector<EdgePoint> set_targets;
    std::optional<Point2> symbol_anchor;  // the leader anchor of the next GD&T symbol
    std::optional<Point2> break_first_edge;
    std::optional<ViewEdgeRef> auxiliary_edge;  // a picked straight edge
    SectionLineState section_line_state;
    ReattachState reattach;

    // ---- tool parameters: they survive a tool change and Esc
    ViewId detail_parent_view = 0;
    // The detail scale and the break gap start at the values their tools put in place, never at
    // 0, which no detail or break accepts.
    double detail_scale = 2.0;
    ViewId projected_parent_view = 0;
    ViewId break_view = 0;
    double break_gap = 5.0;  // mm
    BreakAxis break_axis = BreakAxis::Horizontal;
    BreakStyle break_style = BreakStyle::Zigzag;
    std::string section_label = "SECTION A-A";
    std::vector<Point2> section_jogs;
    double section_offset = 0;   // mm along the reference plane's normal
    double hatch_spacing = 1.0;  // mm
    bool section_reverse = false;
    RefPlane section_plane = RefPlane::XY;
    // Compared with the flip-direction setting when the section is placed.
    std::uint8_t section_flip = 0;
    ModelViewOrientation model_view_orientation;  // Front (the first alternative)
    std::optional<double> model_view_scale;       // absent: the sheet scale
    bool auto_start_projected = true;             // placing a model view goes on with the Projected tool

    // ---- edit buffers of the tools and the panels above the sheet
    std::string note_text;
    std::string frame_cells_text;  // feature control frame cells, "|" between them
    std::string datum_letter;
    std::string finish_roughness;
    std::string finish_process;
    std::string finish_lay;
    std::string weld_size;
    std::string weld_length;
    std::string weld_pitch;
    std::string weld_tail;
    bool weld_all_around = false;
    bool weld_field = false;
    RevisionRowBuffers new_revision;
    std::optional<ComponentId> bom_item;  // the BOM panel's chosen item, read by the Balloon tool
    // The properties panel's edit targets.
    std::optional<std::size_t> dimension_edit_target;
    std::string fit_designation;
    std::optional<ViewId> detail_edit_target;
    std::optional<ViewId> section_edit_target;
    std::optional<ViewId> break_edit_target;
    std::optional<ViewId> projected_move_target;
    // The centre-mark editor's size and its suppressed flag.
    std::string center_mark_size_text;
    bool center_mark_suppressed = false;
};

// The working copy's sheet scale, or 1 when it is not finite and positive.
double active_sheet_scale(const SheetEditState& state);

// The pick reach that must stay usable at small sheet scales: 4 / sheet scale, at least 4 mm.
double scaled_pick_radius(const SheetEditState& state);

}  // namespace cad
