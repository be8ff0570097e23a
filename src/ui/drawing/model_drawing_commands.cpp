// The drawing-mode commands that fill the active sheet from the live source model: Standard 3
// View (Front, Top and Right on an empty sheet at the largest scale that fits), Hole Callouts
// (the part's Hole features labelled on the standard views) and Hole Table (their table).

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "cad_core/log.h"
#include "cad_core/unicode.h"
#include "drawing/dimension_text.h"
#include "drawing/drawing_layout.h"
#include "drawing/hole_feature_callouts.h"
#include "drawing/hole_table.h"
#include "drawing/standard_drawing.h"
#include "drawing/view_edit.h"
#include "file_io/pdf_export.h"
#include "geometry/owned_shape.h"
#include "ui/drawing/drawing_auto_dimension.h"
#include "ui/drawing/drawing_projection_job.h"
#include "ui/drawing/drawing_readiness.h"
#include "ui/drawing/drawing_selection_rows.h"
#include "ui/drawing/drawing_sheet_commands.h"
#include "ui/drawing/drawing_source_checks.h"
#include "ui/drawing/drawing_source_shapes.h"
#include "ui/drawing/drawing_working_copy.h"
#include "ui/drawing/model_drawing.h"
#include "ui/drawing/standard_drawing_views.h"
#include "ui/state/app_state.h"
#include "ui/state/drawing_tab_files.h"
#include "ui/state/mode_facts.h"
#include "ui/view3d/plane_drag.h"

namespace cad::ui {

namespace {

bool assembly_source(ConstDrawingContext state) { return live_assembly_source(*state.session.drawing_mode); }

// One rung of the ladder: the drawing as before with the active page holding the three views at
// `rung`; none when the views cannot be built at that scale.
std::expected<std::optional<DrawingDocument>, std::string> three_view_candidate(bool assembly,
                                                                                const DrawingDocument& before,
                                                                                const StandardViewSet& set,
                                                                                std::span<const CylinderMark> threads,
                                                                                double rung) {
    const DrawingSheetPage& active = before.sheets[before.active_sheet];
    const bool first_angle = active.projection_convention == ProjectionConvention::FirstAngle;
    auto built =
        create_standard_views(set.views, set.any_exploded, first_angle, std::nullopt, require_paper_scale(rung));
    if (!built) return std::optional<DrawingDocument>{};
    if (!assembly) add_cosmetic_thread_marks(built->sheet, set.views, built->views, threads);
    refresh_view_labels(built->sheet, built->views);
    std::optional<ViewId> iso;
    if (const auto it = built->standard_views.views.find(StandardViewOrientation::Isometric);
        it != built->standard_views.views.end())
        iso = it->second;

    DrawingDocument document = before;
    DrawingSheetPage& page = document.sheets[document.active_sheet];
    page.sheet = std::move(built->sheet);
    page.views = std::move(built->views);
    page.standard_views = std::move(built->standard_views);
    page.pdf_options.scale = rung;
    if (iso) {
        if (auto deleted = delete_drawing_view(page, *iso); !deleted)
            return std::unexpected(deleted.error().to_string());
    }
    return std::optional<DrawingDocument>(std::move(document));
}

// The callout layout bound to the part's Hole features: each pass places them clear of what the
// page's annotations already draw.
HoleCalloutLayout part_hole_layout(std::vector<HoleCalloutRequest> requests) {
    auto shared = std::make_shared<const std::vector<HoleCalloutRequest>>(std::move(requests));
    HoleCalloutLayout layout;
    layout.occupied_areas = [](const DrawingSheetPage&, double) { return std::vector<SheetRect>{}; };
    layout.place_pass =
        [shared](const DrawingSheetPage& page, double scale, std::uint8_t pass,
                 std::span<const SheetRect> occupied) -> std::expected<std::vector<DrawingAnnotation>, std::string> {
        if (!page.standard_views) return std::unexpected(std::string("the sheet has no standard views"));
        std::vector<SheetSegment> obstacles =
            annotation_obstacle_segments(page.views, page.annotations, page.bom, scale);
        for (const SheetRect& r : occupied) {
            const Point2 a{r.min_x, r.min_y}, b{r.max_x, r.min_y}, c{r.max_x, r.max_y}, d{r.min_x, r.max_y};
            obstacles.insert(obstacles.end(), {{a, b}, {b, c}, {c, d}, {d, a}});
        }
        auto placed = place_hole_feature_callouts(page.views, *page.standard_views, *shared, scale,
                                                  static_cast<HoleCalloutMode>(pass), obstacles);
        if (!placed) return std::unexpected(std::string("a callout runs into the sheet's content"));
        return std::move(*placed);
    };
    return layout;
}

// What Standard 3 View reads of the tab, taken in the frame it is asked for.
struct ThreeViewInputs {
    bool assembly = false;
    bool any_exploded = false;
    SheetFormatStyle style{};
    std::vector<PlacedShape> shapes;  // the part's visible bodies, or the assembly's placed components
    std::optional<std::vector<DrawingComponentShapes>> components;  // an assembly's, to hand the edges to
    std::vector<CylinderMark> threads;
    DrawingDocument before;
};

// The sheet Standard 3 View makes: the drawing with the views on its active page, and whether
// they fit the paper.
struct ThreeViewSheet {
    DrawingDocument document;
    bool fits = false;
};

// The kernel's part of Standard 3 View, on any thread: the four projections, the first rung of
// the scale ladder at which the sheet can be exported (else the last that could be built), and an
// assembly's edges handed to their components.
std::expected<ThreeViewSheet, std::string> lay_out_three_views(GeometryKernel& kernel, const ThreeViewInputs& in) {
    // Kept for the edges' components, which project the same copies one component at a time.
    PlacedCopies copies(kernel);
    auto shapes = drawing_shapes_in_place(in.assembly, in.shapes, copies);
    if (!shapes) return std::unexpected(std::move(shapes.error()));
    auto set = standard_view_layout(kernel, *shapes, in.any_exploded);
    if (!set) return std::unexpected(std::move(set.error()));

    std::optional<ThreeViewSheet> candidate;
    for (double rung : standard_drawing_scales()) {
        auto next = three_view_candidate(in.assembly, in.before, *set, in.threads, rung);
        if (!next) return std::unexpected(std::move(next.error()));
        if (!*next) continue;
        const bool fits = sheet_exports_at_its_scale(in.style, **next);
        candidate = ThreeViewSheet{std::move(**next), fits};
        if (fits) break;
    }
    if (!candidate)
        return std::unexpected(std::string("Standard 3 View: the model could not be laid out on this sheet"));
    if (in.assembly && in.components)
        assign_page_components(kernel, candidate->document.sheets[candidate->document.active_sheet], *in.components,
                               &copies);
    return std::move(*candidate);
}

// The views put on the sheet, one undo step.
std::expected<std::string, std::string> place_three_views(DrawingContext state, ThreeViewSheet made,
                                                          DrawingDocument before) {
    DrawingModeState& mode = *state.session.drawing_mode;
    load_drawing_sheets(mode, std::move(made.document));
    record_sheets_undo(mode, std::move(before));
    const std::string label = format_scale_label(mode.working.pdf_options.scale);
    if (made.fits) return fmt::format("Placed Front, Top and Right at {}", label);
    return fmt::format("Placed Front, Top and Right at {}, but they do not fit this paper; choose larger paper", label);
}

}  // namespace

std::expected<std::string, std::string> cmd_drawing_standard_three_view(DrawingContext state) {
    if (const auto reason = standard_three_view_blocker(state))
        return std::unexpected(fmt::format("Standard 3 View: {}", *reason));
    auto in = std::make_shared<ThreeViewInputs>();
    in->assembly = assembly_source(state);
    in->any_exploded = any_component_exploded(state.session);
    if (in->assembly) {
        auto placed = collect_drawing_source_shapes(state);
        if (!placed) return std::unexpected(std::move(placed.error()));
        in->shapes = std::move(*placed);
        in->components = placed_view_component_inputs(state);
    } else {
        in->shapes = visible_part_shapes(state.session);
        in->threads = cosmetic_thread_marks(state.session);
    }
    in->style = state.session.drawing_mode->working.format_style;
    in->before = collect_drawing_sheets(*state.session.drawing_mode);
    auto work = [in](const std::shared_ptr<GeometryKernel>& kernel) -> DrawingProjectionFinish {
        auto made = lay_out_three_views(*kernel, *in);
        if (!made) return projection_failure(std::move(made.error()));
        auto sheet = std::make_shared<ThreeViewSheet>(std::move(*made));
        return [sheet, in](DrawingContext app) {
            return place_three_views(app, std::move(*sheet), std::move(in->before));
        };
    };
    return run_drawing_projection(state, "Projecting Front, Top and Right\u2026", work);
}

void cmd_drawing_hole_callouts(DrawingContext state) {
    if (state.session.editor_mode != EditorMode::Drawing || !drawing_sheet_has_views(*state.session.drawing_mode))
        return;
    if (auto refusal = check_drawing_view_source(state)) {
        state.status_text = fmt::format("Hole Callouts: {}", *refusal);
        return;
    }
    if (assembly_source(state)) {
        state.status_text = "Hole Callouts: an assembly drawing has no Hole features of its own";
        return;
    }
    const HoleCalloutLayout layout =
        part_hole_layout(collect_hole_feature_callouts(state.session.part, rebuild_plane_resolution(state.session)));
    state.status_text = hole_callouts_command(*state.session.drawing_mode, state.session.part, layout);
}

void cmd_drawing_hole_table(DrawingContext state) {
    if (state.session.editor_mode != EditorMode::Drawing || !drawing_sheet_has_views(*state.session.drawing_mode))
        return;
    if (auto refusal = check_drawing_view_source(state)) {
        state.status_text = fmt::format("Hole Table: {}", *refusal);
        return;
    }
    if (assembly_source(state)) {
        state.status_text = "Hole Table: an assembly drawing has no Hole features of its own";
        return;
    }
    const std::vector<HoleCalloutRequest> requests =
        collect_hole_feature_callouts(state.session.part, rebuild_plane_resolution(state.session));
    if (requests.empty()) {
        state.status_text = "Hole Table: the part has no Hole features";
        return;
    }
    DrawingModeState& mode = *state.session.drawing_mode;
    auto table = page_hole_table(mode.working, state.session.part, requests);
    if (!table) {
        // The drawing model's refusals name their area; the command's prefix says it already.
        std::string why = table.error().to_string();
        constexpr std::string_view kArea = "hole table: ";
        if (why.starts_with(kArea)) why.erase(0, kArea.size());
        state.status_text = fmt::format("Hole Table: {}", why);
        return;
    }
    DrawingDocument before = collect_drawing_sheets(mode);
    const std::size_t holes = table->table.rows.size();
    const auto view = std::ranges::find(mode.working.views, table->view, &DrawingView::id);
    mode.working.hole_table = std::move(*table);
    record_sheets_undo(mode, std::move(before));
    state.status_text =
        fmt::format("Placed a hole table of {} tagged on {}", count_label(holes, "hole", "holes"),
                    view == mode.working.views.end() ? std::string("the sheet") : ascii_upper(view->name));
}

bool remove_hole_table(DrawingModeState& mode) {
    if (!mode.working.hole_table) return false;
    DrawingDocument before = collect_drawing_sheets(mode);
    mode.working.hole_table.reset();
    record_sheets_undo(mode, std::move(before));
    return true;
}

}  // namespace cad::ui
