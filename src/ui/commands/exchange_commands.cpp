/*
 * Runs the exchange commands in two halves: a command asks for a path, then a write or import
 * function does the work with it. The write functions test the refusals again themselves, so they
 * also hold when called with a path directly. A part's mesh exports share one list of visible
 * bodies and tessellate them anew, while its STEP export takes every body of the rebuild.
 * Whole-file conversions go to start_conversion, whereas a plain STEP import becomes a feature of
 * the part and leaves the reading to the rebuild.
 */
#include "ui/commands/exchange_commands.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "assembly/placement.h"
#include "document/bodies.h"
#include "document/history.h"
#include "document/materials.h"
#include "document/rebuild_texts.h"
#include "file_io/file_kind.h"
#include "file_io/mesh_glb_export.h"
#include "file_io/step_conversion.h"
#include "file_io/step_manifest.h"
#include "file_io/stl_export.h"
#include "platform/dialog_request.h"
#include "platform/user_files.h"
#include "ui/assembly/assembly_cache_queries.h"
#include "ui/assembly/assembly_stl_export.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/commands/command_executor.h"
#include "ui/commands/core/conversion_job.h"
#include "ui/drawing/core/drawing_selection_rows.h"
#include "ui/drawing/drawing_readiness.h"
#include "ui/part/feature_commit.h"
#include "ui/sketch/sketch_mode_switch.h"
#include "ui/state/app_state.h"
#include "ui/state/dialog_paths.h"
#include "ui/state/file_services.h"
#include "ui/state/requests.h"
#include "ui/state/session_results.h"
#include "viewport/mesh_routines.h"

namespace cad::ui {

namespace {

constexpr std::string_view kNothingToExport = "Nothing to export";

// Any byte other than 0 or 2 means Normal, so 1 and a stray 7 give the same result.
ExportQuality stl_quality(std::uint8_t quality) {
    return quality == 0 ? ExportQuality::Coarse : quality == 2 ? ExportQuality::Fine : ExportQuality::Normal;
}

// The active part's visible bodies that have a display mesh, in rebuild order: each body's place
// in the rebuild's list (`positions`) and the body to tessellate again (`bodies`).
struct PartExportBodies {
    std::vector<std::size_t> positions;
    std::vector<ExportBody> bodies;
};
// The two vectors run in parallel: with three rebuilt bodies and the second hidden, `positions` is
// {0, 2} and `bodies` has two entries, so `bodies[1]` belongs to the rebuilt body at index 2.
PartExportBodies part_export_bodies(ConstPartContext context) {
    PartExportBodies out;
    const std::vector<BodyEntry>& rebuilt = context.session.rebuild_result().bodies;
    for (std::size_t i = 0; i < rebuilt.size(); ++i) {
        const BodyEntry& body = rebuilt[i];
        if (!is_body_visible(context.session.part, body.body)) continue;
        // The second half of the pair is a bare pointer, null for a body without a mesh; it is
        // kept as the fallback for a failed tessellation.
        const BodyMesh* display = export_mesh_for_body(context.session, ExportableBody{body.key, body.body, i}).second;
        if (!display) continue;
        // Both pushes come after the last `continue`, which keeps the vectors the same length.
        out.positions.push_back(i);
        // Borrowed for the export only: the state keeps the mesh alive meanwhile.
        out.bodies.push_back({body.shape, std::shared_ptr<const BodyMesh>(std::shared_ptr<const BodyMesh>{}, display)});
    }
    return out;
}

// Each exportable body tessellated again at the quality (the display mesh where the kernel
// cannot).
std::vector<BodyMesh> part_stl_meshes(ConstPartContext context, ExportQuality quality) {
    return body_meshes_for_export(part_export_bodies(context).bodies, context.kernel(), quality);
}

// Three indices make one triangle, so a mesh with 36 indices adds 12. `mesh_of` should return a
// reference, as the callers' lambdas do, or each mesh would be copied just to be counted.
std::size_t triangle_total(const auto& meshes, const auto& mesh_of) {
    std::size_t total = 0;
    for (const auto& m : meshes) total += mesh_of(m).indices.size() / 3;
    return total;
}

// The GLB nodes of the active part: its exportable bodies at the Normal quality, each named and
// coloured as the part shows it.
std::vector<GltfPartBody> part_glb_bodies(ConstPartContext context) {
    const PartExportBodies listed = part_export_bodies(context);
    // The loop below relies on the meshes coming back one per listed body and in the same order,
    // since `k` indexes both `meshes` and `listed.positions`.
    std::vector<BodyMesh> meshes = body_meshes_for_export(listed.bodies, context.kernel(), ExportQuality::Normal);
    std::vector<GltfPartBody> out;
    for (std::size_t k = 0; k < meshes.size(); ++k) {
        const std::size_t i = listed.positions[k];
        const BodyId& body = context.session.rebuild_result().bodies[i].body;
        // The number given to body_name is the body's place in the whole rebuild, counted from
        // one: with the second of three bodies hidden, the last one is still passed as 3. Each
        // mesh is moved out, as it is not read again.
        out.push_back({body_name(context.session.part, body, i + 1),
                       glb_ready_mesh(std::make_shared<const BodyMesh>(std::move(meshes[k]))),
                       body_display_color(context.session.part, body)});
    }
    return out;
}

// The GLB nodes of the active assembly: a rigid placement stays in its node, one that mirrors is
// baked into a copy of the mesh (a glTF rotation cannot mirror).
std::expected<std::vector<GltfAssemblyBody>, std::string> assembly_glb_bodies(ConstAssemblyContext context) {
    auto bodies = assembly_export_bodies(context, ExportQuality::Normal);
    if (!bodies) return std::unexpected(std::move(bodies.error()));
    std::vector<GltfAssemblyBody> out;
    out.reserve(bodies->size());
    for (AssemblyExportBody& body : *bodies) {
        if (const std::optional<Transform> rigid = rigid_transform_of(body.placement)) {
            out.push_back({std::move(body.component), glb_ready_mesh(std::move(body.mesh)), *rigid, body.look});
        } else {
            // The placement now sits in the positions, so the node gets a default Transform;
            // giving it the placement as well would apply it twice.
            auto placed = std::make_shared<const BodyMesh>(placed_export_mesh(*body.mesh, body.placement));
            out.push_back({std::move(body.component), std::move(placed), Transform{}, body.look});
        }
    }
    return out;
}

// The refusal of a STEP export, or none when it may write the records.
std::optional<std::string_view> step_export_refusal(const DocumentSession& session) {
    // Tested first, so that a rebuild that left messages and no bodies asks for the equations to
    // be fixed instead of reporting nothing to export. Visibility plays no part: a part with only
    // hidden bodies passes.
    if (!session.rebuild_messages.empty()) return "Fix the equation errors and rebuild before exporting geometry";
    if (session.rebuild_result().bodies.empty()) return kNothingToExport;
    return std::nullopt;
}

// Converts the file into native documents and opens what was written (the assembly when one was
// made); the status line ends as the conversion's summary, or `failed` and the error.
platform::FileDialogRequest step_manifest_request() {
    // Shared by the export's save dialog and the import's open dialog, so both offer the same kind
    // of file.
    platform::FileDialogRequest request;
    platform::file_dialog_add_filter(request, "STEP Assembly Manifest", {"json"});
    return request;
}

platform::FileDialogRequest step_request() {
    platform::FileDialogRequest request;
    platform::file_dialog_add_filter(request, "STEP", {"step", "stp"});
    return request;
}

}  // namespace

// The gate of the mesh exports and of the STEP assembly export. The two modes look at different
// data: an assembly at its components' meshes, a part at its last rebuild.
bool has_exportable_bodies(const DocumentSession& s) {
    if (s.editor_mode == EditorMode::Assembly) {
        if (!assembly_has_visible_parts(s)) return false;
        // A component can have several meshes and a mesh pointer can be null, so the pointer is
        // tested before the index count; three indices are the one triangle that is enough.
        return std::ranges::any_of(assembly_tab_state(s).component_meshes, [](const auto& entry) {
            return std::ranges::any_of(entry.second,
                                       [](const ComponentMesh& m) { return m.mesh && m.mesh->indices.size() >= 3; });
        });
    }
    // Leftover rebuild messages block a part's mesh export altogether, and the user then reads the
    // same text as for an empty part.
    if (!s.rebuild_messages.empty()) return false;
    // The same display mesh the export then writes when the kernel cannot tessellate again.
    return std::ranges::any_of(s.rebuild_result().bodies, [&](const BodyEntry& body) {
        return is_body_visible(s.part, body.body) &&
               export_mesh_for_body(s, ExportableBody{body.key, body.body}).second;
    });
}

// Goes through stl_quality, so that the label names the quality actually used, even for a byte out
// of range.
std::string_view stl_quality_label(std::uint8_t quality) {
    switch (stl_quality(quality)) {
        case ExportQuality::Coarse: return "Coarse";
        case ExportQuality::Normal: return "Normal";
        case ExportQuality::Fine: return "Fine";
    }
    return "Normal";
}

// ---- the mesh exports ----------------------------------------------------------------------------

namespace {

// Why a mesh export writes nothing: "Nothing to export", or "{format} export failed: {format}
// export requires a .{extension} filename"; none when it may write.
std::optional<std::string> mesh_export_refusal(const AppState& app, const std::filesystem::path& path,
                                               std::string_view format, std::string_view extension) {
    // Missing geometry is tested before the file name, so a bad name is not reported for an export
    // that could not run anyway.
    if (!has_exportable_bodies(app.active_session())) return std::string(kNothingToExport);
    if (auto refusal = export_name_refusal(path, format, {extension}))
        return std::string(format) + " export failed: " + *refusal;
    return std::nullopt;
}

// A mesh export's command: "Nothing to export", or the save dialog with the format's one filter
// and then the write.
void mesh_export_command(AppState& app, std::string_view format, std::string_view extension,
                         void (*write)(AppState&, const std::filesystem::path&)) {
    // Checked before the dialog opens, so the user is not asked for a file name in vain.
    if (!has_exportable_bodies(app.active_session())) {
        app.status_text = kNothingToExport;
        return;
    }
    platform::FileDialogRequest request;
    platform::file_dialog_add_filter(request, format, {extension});
    if (const auto path = ask_save_path(FileDialogContext{app}, std::move(request))) write(app, *path);
}

}  // namespace

// ---- STL ---------------------------------------------------------------------------------------

void cmd_export_stl(AppState& app) { mesh_export_command(app, "STL", "stl", write_stl_export); }

void write_stl_export(AppState& app, const std::filesystem::path& path) {
    if (auto refusal = mesh_export_refusal(app, path, "STL", "stl")) {
        app.status_text = std::move(*refusal);
        return;
    }
    const bool ascii = app.stl_export_format == StlExportFormat::Ascii;
    const StlFormat format = ascii ? StlFormat::Ascii : StlFormat::Binary;
    const ExportQuality quality = stl_quality(app.stl_export_quality);

    std::size_t triangles = 0;
    // Starts out as success; each branch assigns it the writer's result before it is read, so the
    // error handling below is common to both.
    std::expected<void, CadError> written;
    if (app.active_session().editor_mode == EditorMode::Assembly) {
        auto entries = assembly_stl_entries(ConstAssemblyContext{app}, quality);
        if (!entries) {
            app.status_text = "STL export failed: " + entries.error();
            return;
        }
        // Counted inside the branch, because the entries go out of scope at its end while the
        // total is still needed for the status text.
        triangles = triangle_total(*entries, [](const StlComponent& c) -> const BodyMesh& { return c.mesh; });
        written = export_assembly_stl(*entries, path, format);
    } else {
        const std::vector<BodyMesh> meshes = part_stl_meshes(ConstPartContext{app}, quality);
        triangles = triangle_total(meshes, [](const BodyMesh& m) -> const BodyMesh& { return m; });
        written = export_part_stl(meshes, path, format);
    }
    if (!written) {
        app.status_text = "STL export failed: " + written.error().to_string();
        return;
    }
    app.status_text = fmt::format("Exported {} ({} triangles, {}, {})", path.string(), triangles,
                                  ascii ? "ASCII" : "binary", stl_quality_label(app.stl_export_quality));
}

// ---- GLB ---------------------------------------------------------------------------------------

void cmd_export_glb(AppState& app) { mesh_export_command(app, "GLB", "glb", write_glb_export); }

void write_glb_export(AppState& app, const std::filesystem::path& path) {
    if (auto refusal = mesh_export_refusal(app, path, "GLB", "glb")) {
        app.status_text = std::move(*refusal);
        return;
    }
    // The two node builders fix the quality themselves, so the STL setting has no influence here
    // and the status text names no quality.
    std::size_t triangles = 0;
    std::expected<void, CadError> written;
    if (app.active_session().editor_mode == EditorMode::Assembly) {
        auto bodies = assembly_glb_bodies(ConstAssemblyContext{app});
        if (!bodies) {
            app.status_text = "GLB export failed: " + bodies.error();
            return;
        }
        // Counted per node: a 12-triangle mesh placed three times adds 36.
        triangles = triangle_total(*bodies, [](const GltfAssemblyBody& b) -> const BodyMesh& { return *b.mesh; });
        written = export_assembly_gltf(*bodies, path);
    } else {
        const std::vector<GltfPartBody> bodies = part_glb_bodies(ConstPartContext{app});
        triangles = triangle_total(bodies, [](const GltfPartBody& b) -> const BodyMesh& { return *b.mesh; });
        written = export_part_gltf(bodies, path);
    }
    if (!written) {
        app.status_text = "GLB export failed: " + written.error().to_string();
        return;
    }
    app.status_text = fmt::format("Exported {} ({} triangles)", path.string(), triangles);
}

// ---- STEP --------------------------------------------------------------------------------------

void cmd_export_step(AppState& app) {
    if (const auto refusal = step_export_refusal(app.active_session())) {
        app.status_text = *refusal;
        return;
    }
    if (const auto path = ask_save_path(FileDialogContext{app}, step_request()))
        write_step_export(PartContext{app}, *path);
}

void write_step_export(PartContext context, const std::filesystem::path& path) {
    if (const auto refusal = step_export_refusal(context.session)) {
        context.status_text = *refusal;
        return;
    }
    if (auto refusal = export_name_refusal(path, "STEP", {"step", "stp"})) {
        context.status_text = "STEP export failed: " + *refusal;
        return;
    }
    if (auto written = export_step_file_with_metadata(
            context.kernel(), step_export_bodies(context.session.part, context.session.rebuild_result().bodies), path);
        !written) {
        context.status_text = "STEP export failed: " + written.error().to_string();
        return;
    }
    context.status_text = "Exported " + path.string();
}

// ---- STEP assembly -------------------------------------------------------------------------------

std::optional<std::string_view> step_assembly_export_refusal(const DocumentSession& session) {
    // The mode comes first because has_exportable_bodies also says yes for a part, which this
    // export does not take.
    if (session.editor_mode != EditorMode::Assembly) return "Available in Assembly mode only";
    if (!has_exportable_bodies(session)) return kNothingToExport;
    return std::nullopt;
}

void cmd_export_step_assembly(AppState& app) {
    if (const auto refusal = step_assembly_export_refusal(app.active_session())) {
        app.status_text = *refusal;
        return;
    }
    if (const auto path = ask_save_path(FileDialogContext{app}, step_manifest_request()))
        write_step_assembly_export(app, *path);
}

void write_step_assembly_export(AppState& app, const std::filesystem::path& path) {
    if (const auto refusal = step_assembly_export_refusal(app.active_session())) {
        app.status_text = *refusal;
        return;
    }
    constexpr std::string_view kFailed = "STEP assembly export failed: ";
    if (auto refusal = export_name_refusal(path, "STEP assembly", {"json"})) {
        app.status_text = std::string(kFailed) + *refusal;
        return;
    }
    // Collecting the components can fail on its own, before the manifest is written; its error is
    // already text, while the writer's needs to_string.
    auto parts = assembly_step_components(ConstAssemblyContext{app});
    if (!parts) {
        app.status_text = std::string(kFailed) + parts.error();
        return;
    }
    if (auto written = write_step_manifest(app.kernel(), parts->components, path); !written) {
        app.status_text = std::string(kFailed) + written.error().to_string();
        return;
    }
    // Counts distinct parts: components with the keys A, A and B report 3 components and 2 part
    // files. The set holds views into `parts->components`, which must stay unchanged while the set
    // is in use.
    std::set<std::string_view> keys;
    for (const StepAssemblyComponent& component : parts->components) keys.insert(component.part_key);
    app.status_text = fmt::format("Exported {} ({}, {})", path.string(),
                                  count_phrase(parts->components.size(), "component", "components"),
                                  count_phrase(keys.size(), "part file", "part files"));
}

void cmd_import_step_assembly(AppState& app) {
    if (const auto path = ask_open_path(FileDialogContext{app}, step_manifest_request()))
        import_step_assembly_file(app, *path);
}

void import_step_assembly_file(AppState& app, const std::filesystem::path& manifest) {
    // Differs from import_solidworks_file only in the converter and the failure prefix;
    // start_conversion does the rest.
    start_conversion(app, manifest, "STEP assembly import failed: ", convert_step_manifest);
}

void cmd_import_step(AppState& app) {
    const auto path = ask_open_path(FileDialogContext{app}, step_request());
    if (!path) return;
    // The stem labels the body, while the feature gets its own numbered name below: "bracket.step"
    // gives the label "bracket" and a feature named like "Import1".
    const std::string stem = lossy_path_text(path->stem());
    // An assembly or a drawing shows no part of its tab's own: the body goes into a new part tab,
    // where it is seen, never into the part hidden behind them.
    const EditorMode mode = app.active_session().editor_mode;
    if (mode == EditorMode::Assembly || mode == EditorMode::Drawing) {
        execute_app_command(app, AppCommand(CommandKind::NewPart));
        // If New Part leaves no part tab active, stopping here keeps the body out of the assembly
        // or drawing. The session is fetched again, since the command may have changed which one
        // is active.
        if (app.active_session().editor_mode != EditorMode::Part) return;
    }
    // The path as chosen: the rebuild reads the file from there.
    ImportedBody def{*path, stem.empty() ? std::string("Imported") : stem};
    // Taken from the session active now, after a possible tab switch, so that the number fits the
    // part that receives the feature.
    const std::string name = next_feature_name(app.active_session().part, "Import");
    add_feature(PartContext{app}, std::move(def), name);
    // The file has not been read for its geometry at this point, so the text only announces the
    // import; an unreadable file shows up in the rebuild.
    say_until_rebuilt(app, "Importing " + path->string());
}

// ---- other systems' files ------------------------------------------------------------------------

void cmd_import_solidworks(AppState& app) {
    platform::FileDialogRequest request;
    platform::file_dialog_add_filter(request, "SolidWorks / STEP", {"sldprt", "sldasm", "step", "stp"});
    if (const auto path = ask_open_path(FileDialogContext{app}, std::move(request))) import_solidworks_file(app, *path);
}

void import_solidworks_file(AppState& app, const std::filesystem::path& source) {
    // Both part and assembly files, and STEP files too, go to the same converter; the ending is
    // not looked at here.
    start_conversion(app, source, "SolidWorks import failed: ", convert_step_file);
}

}  // namespace cad::ui
