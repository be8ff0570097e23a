// Refresh assembly to new sheet: the saved assembly rebuilt in a private application state
// beside the live one, every sub-assembly below it proved to rebuild cleanly from its own file,
// and the standard drawing of it appended as a new sheet. The private states are made, used and
// dropped on the projection's thread and share the kernel; their models give every shape back
// when they are dropped, before the work answers.

#include <cctype>
#include <utility>

#include <fmt/format.h>

#include "document/assembly_doc.h"
#include "document/pre_rebuild.h"
#include "document/relative_paths.h"
#include "drawing/engineering_page.h"
#include "drawing/sheet_rescale.h"
#include "file_io/assembly_file.h"
#include "file_io/drawing_sources.h"
#include "json/value_equal.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/mate_commands.h"
#include "ui/drawing/core/drawing_projection_job.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/core/drawing_working_copy.h"
#include "ui/drawing/drawing_source_refresh.h"
#include "ui/drawing/model_drawing.h"
#include "ui/state/app_state.h"
#include "ui/state/requests.h"

namespace cad::ui {

namespace {

// Sub-assemblies are proved down to this many levels below the refreshed assembly.
constexpr int kNestedRefreshDepth = 8;

// The scales a refreshed engineering page may shrink to, largest first.
constexpr double kRefitScales[] = {1, 0.5, 0.4, 0.2, 0.1, 0.05, 0.02, 0.01};

bool native_component_path(const std::filesystem::path& path) {
    const std::string extension = path.extension().string();
    if (extension.size() < 2) return false;
    return ascii_equal_ignore_case(std::string_view(extension).substr(1), "cadasm") ||
           ascii_equal_ignore_case(std::string_view(extension).substr(1), "cadpart");
}

// A private state showing the assembly at `path`, rebuilt and placed; it never becomes visible.
std::unique_ptr<AppState> scratch_assembly_state(const WorkerServices& services, DisplayMode display,
                                                 const std::filesystem::path& path, AssemblyDoc assembly) {
    auto scratch = std::make_unique<AppState>();
    scratch->active_session() = new_document_session(services, display);
    scratch->services = services;
    scratch->tabs.emplace_back();
    scratch->active_session().editor_mode = EditorMode::Assembly;
    scratch->active_session().file_path = path;
    reset_assembly_caches(scratch->active_session(), std::move(assembly));
    cmd_rebuild_now(*scratch);
    return scratch;
}

std::expected<json::JsonValue, std::string> assembly_value(const AssemblyDoc& assembly) {
    auto value = assembly_to_value(assembly);
    if (!value) return std::unexpected(value.error().to_string());
    return std::move(*value);
}

std::expected<void, std::string> prove_subassembly(DrawingContext scratch, const std::filesystem::path& path,
                                                   const ComponentModel& model, ProvedSources& visited, int depth) {
    if (!model.flat_bodies || model.flat_bodies->empty() || !model.assembly)
        return std::unexpected(
            fmt::format("Nested source has incomplete exact geometry or dependencies: {}", path.string()));
    if (visited.contains(path.string())) return {};
    if (depth >= kNestedRefreshDepth)
        return std::unexpected(std::string("Nested refresh exceeds the supported assembly depth"));
    auto loaded = load_assembly_file(path);
    if (!loaded) return std::unexpected(loaded.error().to_string());
    auto expected = assembly_value(*loaded);
    if (!expected) return std::unexpected(std::move(expected.error()));
    std::expected<void, std::string> nested;
    {
        auto inner = scratch_assembly_state(scratch.services, scratch.session.display_mode, path, std::move(*loaded));
        nested = refresh_nested_drawing_source(DrawingContext{*inner}, *expected, visited, depth + 1);
    }  // the inner state's models give their shapes back here
    if (!nested) return std::unexpected(fmt::format("Nested source {}: {}", path.string(), nested.error()));
    visited.insert(path.string());
    return {};
}

}  // namespace

std::expected<void, std::string> refresh_nested_drawing_source(DrawingContext scratch, const json::JsonValue& expected,
                                                               ProvedSources& visited, int depth) {
    if (!assembly_tab_state(scratch.session).mate_solve_report)
        return std::unexpected(std::string("Assembly mate check unavailable"));
    const AssemblySolveReport& report = *assembly_tab_state(scratch.session).mate_solve_report;
    if (!assembly_tab_state(scratch.session).component_errors.empty() || mate_solve_status(report) == 2 ||
        !report.unresolved_names.empty())
        return std::unexpected(
            fmt::format("Rebuild and repair the source assembly before refreshing: {}", scratch.status_text));
    auto placed = assembly_value(scratch.session.assembly());
    if (!placed) return std::unexpected(std::move(placed.error()));
    if (!json::values_equal(*placed, expected))
        return std::unexpected(
            std::string("Source mates need updated placements. Open, rebuild and save the assembly before refreshing"));

    for (const auto& [key, model] : assembly_tab_state(scratch.session).component_model_cache) {
        if (model.is_assembly) {
            if (auto proved = prove_subassembly(scratch, key.path, model, visited, depth); !proved) return proved;
            continue;
        }
        if (model.shapes.rebuild.bodies.empty())
            return std::unexpected(
                std::string("A source component has no rebuilt bodies; repair it before refreshing"));
        Document request = snapshot_rebuild_request(model.document);
        if (!evaluate_equations_and_sketches(request).empty())
            return std::unexpected(std::string("Repair source part equations before refreshing"));
    }
    return {};
}

namespace {

// What the refresh reads of the tab, taken when it starts; the rest it reads from the files.
struct SavedAssemblyRefresh {
    WorkerServices services;
    DisplayMode display = DisplayMode::ShadedWithEdges;
    std::filesystem::path path;                    // the saved assembly on disk
    std::optional<std::filesystem::path> drawing;  // the drawing's own file
    // The active sheet's look, carried over to the new one.
    TitleBlock title_block;
    SheetFormat format = SheetFormat::A4Landscape;
    SheetFormatStyle format_style = SheetFormatStyle::Legacy;
    std::optional<SheetFormat> pdf_format;
};

// The saved assembly read, proved and drawn on a new page with the active sheet's look: file and
// kernel work for any thread, in private states that are gone when it answers.
std::expected<DrawingSheetPage, std::string> saved_assembly_page(const SavedAssemblyRefresh& in) {
    auto assembly = load_assembly_file(in.path);
    if (!assembly) return std::unexpected(assembly.error().to_string());
    const std::filesystem::path folder = base_folder_of(in.path);
    for (const ComponentInstance& component : assembly->components) {
        if (component.suppressed) continue;
        if (!native_component_path(resolve_relative_path(component.part_path.path.string(), folder)))
            return std::unexpected(std::string(
                "Refresh requires native part or assembly components; imported components are not supported"));
    }
    auto expected = assembly_value(*assembly);
    if (!expected) return std::unexpected(std::move(expected.error()));

    DrawingSheetPage page;
    {
        auto scratch = scratch_assembly_state(in.services, in.display, in.path, std::move(*assembly));
        ProvedSources visited;
        if (auto proved = refresh_nested_drawing_source(DrawingContext{*scratch}, *expected, visited, 0); !proved)
            return std::unexpected(std::move(proved.error()));
        open_model_drawing(*scratch);
        if (scratch->active_session().editor_mode != EditorMode::Drawing) return std::unexpected(scratch->status_text);
        page = std::move(drawing_mode_state(scratch->active_session()).working);
    }  // the private state's models give their shapes back here

    const auto* fresh = page.source ? std::get_if<drawing_source::Assembly>(&*page.source) : nullptr;
    const std::filesystem::path checked_against = in.drawing ? *in.drawing : in.path;
    const auto current_source =
        fresh ? check_sheet_source(*page.source, checked_against) : std::expected<bool, CadError>(false);
    if (!fresh || page.source_stale || !current_source || !*current_source)
        return std::unexpected(std::string(
            "Source changed during refresh or contains untracked dependencies; rebuild and save it, then retry"));

    page.title_block = in.title_block;
    page.format = in.format;
    page.format_style = in.format_style;
    page.pdf_options.format = in.pdf_format;
    if (page.format_style == SheetFormatStyle::Engineering) {
        for (const double scale : kRefitScales) {
            if (scale > page.pdf_options.scale + 1e-12) continue;
            DrawingSheetPage candidate = page;
            if (!rescale_sheet(candidate, scale)) continue;
            if (!compose_engineering_page(candidate, 1, 1)) continue;
            page = std::move(candidate);
            break;
        }
    }
    return page;
}

}  // namespace

SourceRefreshAnswer refresh_assembly_drawing_to_new_sheet(DrawingContext context) {
    if (context.session.editor_mode != EditorMode::Drawing)
        return std::unexpected(std::string("Open an assembly drawing first"));
    const DrawingSheetPage& current = drawing_mode_state(context.session).working;
    const auto* recorded = current.source ? std::get_if<drawing_source::Assembly>(&*current.source) : nullptr;
    if (!recorded) return std::unexpected(std::string("This sheet has no saved assembly source"));
    const auto& drawing = drawing_mode_state(context.session).drawing_file_path;
    if (!recorded->path.is_absolute() && !drawing)
        return std::unexpected(std::string("Save the drawing before resolving its source path"));

    auto in = std::make_shared<SavedAssemblyRefresh>();
    in->services = context.services;
    in->display = context.session.display_mode;
    in->path = source_path_on_disk(recorded->path, drawing);
    if (drawing) in->drawing = std::filesystem::path(*drawing);
    in->title_block = current.title_block;
    in->format = current.format;
    in->format_style = current.format_style;
    in->pdf_format = current.pdf_options.format;
    auto work = [in](const std::shared_ptr<GeometryKernel>& kernel) -> DrawingProjectionFinish {
        SavedAssemblyRefresh on_this_kernel = *in;
        on_this_kernel.services.kernel = kernel;
        return appended_snapshot_sheet(saved_assembly_page(on_this_kernel));
    };
    return run_panel_projection(context, "Projecting the saved assembly to a new sheet\u2026", work);
}

}  // namespace cad::ui
