#pragma once
// What drawing mode keeps about the drawing of one document tab while it is edited: the document
// copy with the working copy of its active sheet, the baseline and the undo history of sheet
// edits, the canvas's zoom and pan, the selection, the active tool with its pending picks, and
// the flags that steer the canvas. A plain record; the operations on it live beside the part of
// drawing mode that owns each group (drawing_working_copy.h, drawing_undo.h, the canvas and the
// tools). Also the fresh state every drawing starts from, and the value equality of drawings
// that the undo record decides by.
//
// UI thread only; the rebuild worker never sees it. One record per document tab; no operation
// keeps a reference to it beyond one call.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "cad_core/ids.h"
#include "document/feature_refs.h"
#include "document/undo.h"
#include "drawing/drawing_ir.h"
#include "drawing/sheet_picks.h"
#include "ui/drawing/drawing_tool_kind.h"

namespace cad::ui {

// The open document that serves as the drawing's live source model, with the edit revision its
// model had when the views were made from it.
struct LiveSourceLink {
    std::uint64_t session_id = 0;
    std::uint64_t edit_revision = 0;
    friend bool operator==(const LiveSourceLink&, const LiveSourceLink&) = default;
};

// One step of the sheet history: the whole drawing as it was, and the live-source link of then.
struct SheetsUndoEntry {
    DrawingDocument document;
    std::optional<LiveSourceLink> link;
};

inline constexpr std::size_t kSheetsUndoLimit = 128;

// A view being moved with the pointer; the grab point is in sheet millimetres.
struct ViewDrag {
    bool active = false;
    ViewId view = 0;
    Point2 grab;
};

// The drawing tree's rename of a sheet in progress.
struct SheetNameEdit {
    std::optional<std::uint64_t> sheet;
    std::string buffer;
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

struct DrawingModeState {
    // Out of line for the same reason as Document's (drawing_mode_state.cpp).
    DrawingModeState();
    ~DrawingModeState();
    DrawingModeState(const DrawingModeState&);
    DrawingModeState(DrawingModeState&&) noexcept;
    DrawingModeState& operator=(const DrawingModeState&);
    DrawingModeState& operator=(DrawingModeState&&) noexcept;

    // ---- document and history (drawing_working_copy.h, drawing_undo.h)
    // Every sheet. The entry at `active_sheet` holds only that page's name while the mode
    // runs: its content lives in `working`, and collect_drawing_sheets puts the two together.
    DrawingDocument document;
    // The active page's content. Its `name` is never read or written: a page's name lives only
    // in `document`, so a rename never goes through the working copy.
    DrawingSheetPage working;
    std::optional<LiveSourceLink> live_source_link;
    // The drawing as it was when drawing mode took it, or as last saved; Discard returns to it.
    std::optional<DrawingDocument> baseline;
    std::optional<LiveSourceLink> baseline_link;
    // The baseline is a drawing that was opened or saved, not only the drawing as generated: a
    // generated drawing has something to lose until it is saved, however unchanged it is.
    bool baseline_opened_or_saved = false;
    std::optional<std::string> drawing_file_path;  // the `.caddraw` opened from or saved to
    std::vector<SheetsUndoEntry> undo_stack;       // newest last, at most kSheetsUndoLimit
    std::vector<SheetsUndoEntry> redo_stack;       // newest last, unbounded
    // The name of a new drawing until it is saved ("Drawing2"), numbered apart from the drawings
    // of the other tabs when it was made; empty for one that came from a file or a backup.
    std::string untitled_name;

    // ---- canvas view: reset whenever another sheet becomes active or the sheet count changes
    double canvas_pan_x = 0;  // screen points, applied after the zoom
    double canvas_pan_y = 0;
    double canvas_zoom = 1.0;  // 1 shows the whole paper; kept within [0.2, 64]

    // ---- selection, context view and drag; indices into the working copy's lists
    std::optional<std::size_t> selected_dimension;
    std::optional<std::size_t> center_edit_target;   // a centre mark or centerline annotation
    std::optional<std::size_t> selected_gdt_symbol;  // frame, datum, surface finish or weld symbol
    std::optional<std::size_t> selected_note;
    std::optional<ViewId> selected_view;
    std::optional<ViewId> context_view;  // under the pointer when the context menu last opened
    ViewDrag view_drag;
    SheetNameEdit sheet_name_edit;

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

    // ---- edit buffers and panel flags
    std::string center_mark_size_text;
    bool center_mark_suppressed = false;
    bool return_prompt_open = false;          // "Save drawing changes?" is up: the canvas ignores Esc and Delete
    std::optional<std::uint8_t> source_mode;  // editor mode of a live source: kPartSourceMode, kAssemblySourceMode
    bool new_standard_drawing = false;        // generated by New Drawing from the model, not opened
    bool snapshot_drawing = false;            // an assembly drawing whose dependencies are not all tracked
};

// The editor modes a live source names in `source_mode`: its tab's part or its tab's assembly.
inline constexpr std::uint8_t kPartSourceMode = 0;
inline constexpr std::uint8_t kAssemblySourceMode = 3;
inline bool live_part_source(const DrawingModeState& mode) { return mode.source_mode == kPartSourceMode; }
inline bool live_assembly_source(const DrawingModeState& mode) { return mode.source_mode == kAssemblySourceMode; }

// A new drawing (one empty "Sheet1") taken into the mode, with the Select tool, nothing selected
// or picked, zoom 1 and no pan, no baseline and no history.
DrawingModeState default_drawing_mode_state();

// Whether two drawings are the same value: same version, same active sheet, and page by page
// every field the same. Numbers compare by value (-0 equals 0), except that a NaN equals a NaN:
// a page holding a NaN must still equal its own copy, or every frame would look like an edit
// and push an undo step that empties the redo stack.
bool same_drawing(const DrawingDocument& a, const DrawingDocument& b);
bool same_sheet_page(const DrawingSheetPage& a, const DrawingSheetPage& b);
// The same comparison over every field of the two pages but their names.
bool same_page_content(const DrawingSheetPage& a, const DrawingSheetPage& b);

}  // namespace cad::ui
