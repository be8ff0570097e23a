#include "ui/shell/wing_services.h"

#include <memory>

#include "ui/assembly/assembly_command_handlers.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/assembly_viewport.h"
#include "ui/assembly/core/assembly_panel_sections.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/in_context_view.h"
#include "ui/commands/commands_command_handlers.h"
#include "ui/commands/commands_wing_services.h"
#include "ui/drawing/core/drawing_tab_files.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/core/drawing_undo.h"
#include "ui/drawing/core/model_drawing_state.h"
#include "ui/drawing/drawing_command_handlers.h"
#include "ui/drawing/drawing_tree.h"
#include "ui/part/feature_tree_panel.h"
#include "ui/part/part_command_handlers.h"
#include "ui/part/part_services.h"
#include "ui/shell/core/app_files.h"
#include "ui/shell/core/autosave_bookkeeping.h"
#include "ui/shell/core/shell_app_state.h"
#include "ui/shell/shell_command_handlers.h"
#include "ui/sketch/sketch_command_handlers.h"
#include "ui/sketch/sketch_viewport.h"
#include "ui/state/command_table.h"
#include "ui/state/file_services.h"
#include "ui/state/session_services.h"
#include "ui/state/tab_in_context.h"
#include "ui/view3d/view3d_command_handlers.h"
#include "ui/view3d/view3d_kept_state.h"
#include "ui/view3d/viewport_mode.h"

namespace cad::ui {

namespace {

// The state floor's questions about a session's documents, answered by the drawing and assembly
// wings (the assembly's also for the view and the part wing: a part edited in context), the view
// wing's part in clearing the selection, and the shell's explorer for the view.
class WingSessionServices final : public SessionServices {
public:
    [[nodiscard]] TabDrawingFacts drawing_facts(const DocumentSession& session) const override {
        return tab_drawing_facts(session);
    }
    [[nodiscard]] bool drawing_has_content(const DocumentSession& session) const override {
        return cad::ui::drawing_has_content(drawing_mode_state(session));
    }
    [[nodiscard]] std::optional<DrawingDocument> drawing_document(const DocumentSession& session) const override {
        return collect_drawing_sheets(drawing_mode_state(session));
    }
    void close_drawing_prompt(DocumentSession& session) override {
        drawing_mode_state(session).return_prompt_open = false;
    }
    void mark_drawing_stale(DocumentSession& session, std::string& status_text) override {
        keep_drawing_as_snapshot(session, status_text);
    }
    void drop_drawing_jobs(std::uint64_t session) override { drop_session_drawing_jobs(session); }
    void tab_activated(AppState& app) override {
        // The tab's assembly may show parts edited or saved while it was away.
        assembly_tab_state(app.active_session()).assembly_refresh_after_switch = true;
        check_part_cache_sources(app);
    }
    void new_configuration_opened(DocumentSession& session) override {
        assembly_tab_state(session).configuration_name_input.clear();
    }
    [[nodiscard]] bool editing_in_context(const DocumentSession& session) const override {
        return assembly_tab_state(session).in_context_edit.has_value();
    }
    [[nodiscard]] std::optional<InContextPart> in_context_part(const DocumentSession& session) const override {
        return in_context_part_of(session);
    }
    [[nodiscard]] InContextScene in_context_scene(const DocumentSession& session) const override {
        return in_context_scene_of(session);
    }
    void sync_in_context_bodies(DocumentSession& session) override { sync_in_context_body_ids(session); }
    void selection_cleared(WingSlots& tab_wings) override { drop_selection_toolbar(tab_wings); }
    [[nodiscard]] bool explorer_open(const AppState& app) const override { return explorer_state(app).open != 0; }
};

// The shell's files, for the commands and the modes below it.
class ShellFileServices final : public FileServices {
public:
    void save_document(AppState& app) override { cmd_save_document(app); }
    void open_or_activate_files(AppState& app, const std::filesystem::path& path, bool from_recent) override {
        cad::ui::open_or_activate_files(app, path, from_recent);
    }
    void open_document_file(AppState& app, const std::filesystem::path& path, bool from_recent) override {
        cad::ui::open_document_file(app, path, from_recent);
    }
    void reset_session_caches(AppState& app, Document part) override {
        cad::ui::reset_session_caches(app, std::move(part));
    }
    void discard_autosave_backup(DocumentSession& session, const std::vector<DocumentKind>& kinds) override {
        cad::ui::discard_autosave_backup(session, kinds);
    }
    void delete_document_autosave(const std::filesystem::path& document) override {
        cad::ui::delete_document_autosave(document);
    }
    void forget_autosave_after_save(DocumentSession& session, DocumentKind kind,
                                    const std::filesystem::path& saved_path) override {
        cad::ui::forget_autosave_after_save(session, kind, saved_path);
    }
};

// Every wing that owns commands adds their records; installing the table stops the program at
// once if a command kind has no record.
void install_every_command_record() {
    CommandTable table;
    register_view3d_commands(table);
    register_sketch_commands(table);
    register_part_commands(table);
    register_assembly_commands(table);
    register_drawing_commands(table);
    register_commands_wing_commands(table);
    register_shell_commands(table);
    install_command_table(table);
}

}  // namespace

void install_wing_services() {
    install_every_command_record();
    install_commands_wing_services();
    install_session_services(std::make_unique<WingSessionServices>());
    install_file_services(std::make_unique<ShellFileServices>());
    install_sketch_viewport_modes();
    install_part_services();
    install_assembly_viewport_mode();
    // A drawing is not shown in the 3D view: its mode adds nothing there.
    install_viewport_mode(EditorMode::Drawing, std::make_unique<ViewportMode>());
    // The left panel of assembly mode is its task panel, of drawing mode the drawing tree.
    install_mode_tree_panel(EditorMode::Assembly, explode_steps_panel);
    install_mode_tree_panel(EditorMode::Drawing, drawing_tree);
}

}  // namespace cad::ui
