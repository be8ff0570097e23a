/*
 * Chooses one sketch of the active part and writes its curves to a DXF file the user names. The
 * command uses the same check that tells whether there is anything to export, then goes through
 * the dialog, the name check and the write, and stops at the first that fails. Outcomes other than
 * a cancel are reported in the status text.
 */
#include "ui/sketch/core/sketch_dxf_export.h"

#include <algorithm>
#include <utility>

#include "file_io/dxf_export.h"
#include "file_io/file_kind.h"
#include "platform/dialog_request.h"
#include "ui/state/app_state.h"
#include "ui/state/dialog_paths.h"

namespace cad::ui {

std::optional<SketchId> check_sketch_dxf_export(const DocumentSession& session) {
    // An active sketch that the part no longer has falls through to the selection instead of
    // ending the search.
    if (session.editor_mode == EditorMode::Sketch && session.active_sketch &&
        session.part.sketches.contains(*session.active_sketch)) {
        return *session.active_sketch;
    }
    for (const SelectionItem& item : session.selection) {
        if (item.kind != SelectionKind::Sketch) continue;
        const SketchId id(item.id);
        if (session.part.sketches.contains(id)) return id;
    }
    return std::nullopt;
}

void cmd_export_sketch_dxf(AppState& app) {
    const std::optional<SketchId> chosen = check_sketch_dxf_export(app.active_session());
    if (!chosen) {
        // No sketch was chosen, so a sketch item anywhere in the selection must name one the part
        // lacks; this only picks the message.
        const bool stale_sketch_selected =
            std::ranges::any_of(app.active_session().selection,
                                [](const SelectionItem& item) { return item.kind == SelectionKind::Sketch; });
        app.status_text =
            stale_sketch_selected ? "Selected sketch is unavailable" : "Select or activate a sketch to export";
        return;
    }
    // A copy: the dialog runs before the write, and nothing the user does meanwhile may reach
    // the file half-changed.
    const SketchNode node = app.active_session().part.sketches.at(*chosen);

    platform::FileDialogRequest request;
    // The filter has to be added before the default name is built, since the name takes its
    // extension from the first filter: a sketch "Base" gives "Base.dxf".
    platform::file_dialog_add_filter(request, "DXF", {"dxf"});
    // The dialog proposes the sketch's name, so an export of several sketches needs no typing.
    request.default_file_name = node.name + "." + request.filters.front().extensions.front();
    const std::optional<std::filesystem::path> path = ask_save_path(FileDialogContext{app}, std::move(request));
    if (!path) return;
    // The name is checked after the dialog, because the user may have typed another one there.
    if (auto refusal = export_name_refusal(*path, "DXF", {"dxf"})) {
        app.status_text = "DXF export failed: " + *refusal;
        return;
    }

    if (auto written = export_curves_dxf(node.sketch, *path); !written) {
        app.status_text = "DXF export failed: " + written.error().to_string();
        return;
    }
    app.status_text = "Exported " + path->string();
}

}  // namespace cad::ui
