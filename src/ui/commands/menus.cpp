// The menu tables and the one drawer that walks them: command rows, separators, submenus, icon
// rows, check boxes and the display-mode radio group; and the menu bar that opens them.
#include "ui/commands/menus.h"
#include "ui/part/part_tab_state.h"

#include <imgui.h>

#include <optional>
#include <vector>

#include "cad_core/fatal.h"
#include "ui/commands/command_manager.h"
#include "ui/commands/command_menu_items.h"
#include "ui/commands/command_registry.h"
#include "ui/kit/menu_items.h"
#include "ui/kit/widgets.h"

namespace cad::ui {

namespace {

// The submenus the File menu's rows open.
void import_menu(UiContext& ctx, AppState& app, PendingCommand& pending);
// Declared ahead because the calls form a circle: submenu_body calls these two, they call
// draw_rows, and draw_rows calls submenu_body. The circle is what lets the STL Options submenu
// open from inside Export.
void export_menu(UiContext& ctx, AppState& app, PendingCommand& pending);

using K = CommandKind;
using R = MenuRowKind;
using E = MenuEffect;

// A command's row; its label is filled in from the command's record (labelled).
constexpr MenuRow cmd(AppCommand command) { return {R::Command, {}, command}; }
// The label is given here because labelled() leaves submenu rows as they are; the effect picks the
// body in submenu_body.
constexpr MenuRow sub(std::string_view label, E effect) { return {R::Submenu, label, {}, effect}; }
// A default MenuRow is already a separator with no effect, so nothing needs setting.
constexpr MenuRow separator() { return {}; }
// The cell comes before the value here, the reverse of MenuRow's field order, so that rows without
// a value can leave it off.
constexpr MenuRow icon_row(std::string_view label, E effect, std::uint8_t cell, std::uint8_t value = 0) {
    return {R::IconRow, label, {}, effect, value, cell};
}
// A command's check box, ticked by its record's on/off and sending the command when changed.
constexpr MenuRow check(AppCommand command) { return {R::CheckBox, {}, command, E::CommandOnOff}; }
// For a box with no command behind it. Its effect is not CommandOnOff, so labelled() keeps the
// label given here and draw_rows must name the effect itself, or a change would send the row's
// default command.
constexpr MenuRow check(std::string_view label, E effect) { return {R::CheckBox, label, {}, effect}; }
// The mode travels as the row's byte value; draw_rows casts it back to DisplayMode to compare it
// with the session's mode.
constexpr MenuRow radio(std::string_view label, DisplayMode mode) {
    return {R::Radio, label, {}, E::DisplayMode, static_cast<std::uint8_t>(mode)};
}

// Command rows have empty labels in these constexpr tables. Read them through the *_menu_rows
// functions, which hand out the labelled copies.
constexpr std::array kFileRows{
    cmd(K::NewDocument),
    cmd(K::NewPart),
    cmd(K::NewAssembly),
    separator(),
    cmd(K::Open),
    sub("Open Recent", E::OpenRecent),
    sub("New From Template", E::Templates),
    separator(),
    cmd(K::Save),
    cmd(K::SaveAs),
    cmd(K::SaveAsTemplate),
    separator(),
    sub("Import", E::Import),
    sub("Export", E::Export),
    separator(),
    cmd(K::CloseDocument),
    separator(),
    cmd(K::Exit),
};
// Pins the row count, so adding or removing a row does not compile until this number is changed
// with it.
static_assert(kFileRows.size() == 18);

constexpr std::array kEditRows{cmd(K::Undo), cmd(K::Redo), separator(), cmd(K::Delete)};
constexpr std::array kWindowRows{cmd(K::Options)};

// The radio rows must stay next to each other: draw_rows ends the group at the first row of
// another kind and compares the chosen mode there.
constexpr std::array kViewRows{
    sub("Theme", E::Theme),
    separator(),
    cmd(K::DocumentProperties),
    separator(),
    cmd(K::OpenDrawingSheet),
    separator(),
    cmd(command::standard_view(StandardView::Front)),
    cmd(command::standard_view(StandardView::Back)),
    cmd(command::standard_view(StandardView::Left)),
    cmd(command::standard_view(StandardView::Right)),
    cmd(command::standard_view(StandardView::Top)),
    cmd(command::standard_view(StandardView::Bottom)),
    cmd(command::standard_view(StandardView::Isometric)),
    cmd(K::ZoomToFit),
    check(K::ToggleSketches),
    check(K::ToggleReferencePlanes),
    check("Cosmetic Threads", E::CosmeticThreads),
    check(K::ToggleSectionView),
    radio("Shaded", DisplayMode::Shaded),
    radio("Shaded with Edges", DisplayMode::ShadedWithEdges),
    radio("Wireframe", DisplayMode::Wireframe),
};
static_assert(kViewRows.size() == 21);

constexpr std::array kInsertRows{
    cmd(K::NewSketchXY),
    cmd(K::NewSketch3d),
    cmd(K::NewSketchOnSelectedFace),
    cmd(K::NewSketchOnOffsetPlane),
    separator(),
    cmd(K::BeginExtrude),
    cmd(K::BeginCut),
    cmd(K::BeginFillet),
    icon_row("Combine / Split\u2026", E::CombineSplit, 48),
};

constexpr std::array kToolsRows{
    check(K::ToggleMeasure),
    cmd(K::OpenSheetMetalTables),
    icon_row("Equations\u2026", E::Equations, 75),
    // The Design Table window has no other way in; it stands beside the Equations it extends.
    icon_row("Design Table\u2026", E::DesignTable, 100),
    separator(),
    cmd(K::Customize),
};

// The last argument is the topic number that apply_icon_row casts to HelpTopic, so it must follow
// the order of that enum.
constexpr std::array kHelpRows{
    icon_row("Create your first part", E::HelpTopic, 38, 0),
    icon_row("Sketch and constrain", E::HelpTopic, 29, 1),
    icon_row("Why is this command unavailable?", E::HelpTopic, 96, 2),
    separator(),
    cmd(K::OpenCommandPalette),
};

constexpr std::array kImportRows{
    cmd(K::ImportStep),          cmd(K::ImportStepAssembly), cmd(K::ImportSolidWorks),
    cmd(K::ImportReferenceMesh), cmd(K::ImportSketchDxf),
};

// The STL Options submenu is the one row here that is not a command; it is drawn by submenu_body
// one level deeper than this menu.
constexpr std::array kExportRows{
    cmd(K::ExportStep),
    cmd(K::ExportStepAssembly),
    sub("STL Options", E::StlOptions),
    cmd(K::ExportStl),
    cmd(K::ExportGlb),
    cmd(K::ExportSketchDxf),
    cmd(K::ExportDrawingDxf),
    cmd(K::ExportSheetPdf),
    cmd(K::ExportFlatPatternDxf),
    cmd(K::ExportFlatPatternSheet),
};

// The command rows of a menu, which its minimum width is measured over.
float command_rows_width(UiContext& ctx, std::span<const MenuRow> rows) {
    // Only the label and the command are handed on. Submenu rows such as Open Recent or STL
    // Options add nothing to the measured width.
    std::vector<MenuWidthRow> measured;
    for (const MenuRow& row : rows) {
        if (row.kind == R::Command) measured.push_back({row.label, row.command});
    }
    return menu_min_width(ctx, measured);
}

// Every effect is named in each of the three switches below, so that a new one cannot be
// forgotten; the ones that belong to another kind of row do nothing there.
static_assert(static_cast<int>(E::DisplayMode) == 13, "a new effect needs its case in each switch");

// Gives the tick a box shows before this frame's click. A command's box reads it from the
// command's own active state, so the menu holds no second copy that could drift from it.
bool check_value(const AppState& app, const MenuRow& row) {
    switch (row.effect) {
        case E::CommandOnOff: return command_is_active(app, row.command);
        case E::CosmeticThreads: return app.show_cosmetic_threads;
        case E::None:
        case E::OpenRecent:
        case E::Templates:
        case E::Import:
        case E::Export:
        case E::StlOptions:
        case E::Theme:
        case E::CombineSplit:
        case E::Equations:
        case E::DesignTable:
        case E::HelpTopic:
        case E::DisplayMode: return false;
    }
    // Reached only by a value outside the enumerators. There is no default case above, so a
    // compiler that warns about unhandled enumerators can point at a missing one.
    return false;
}

// Acts at once by raising a flag in the state and writes no pending command. The window flags
// belong to the active session, while the help topic belongs to the whole application.
void apply_icon_row(AppState& app, const MenuRow& row) {
    switch (row.effect) {
        case E::CombineSplit: app.active_session().combine_split_open = true; return;
        case E::Equations: app.active_session().equations_dialog_open = true; return;
        case E::DesignTable: part_tab_state(app.active_session()).design_table.open = true; return;
        case E::HelpTopic: app.help_topic = static_cast<HelpTopic>(row.value); return;
        case E::None:
        case E::OpenRecent:
        case E::Templates:
        case E::Import:
        case E::Export:
        case E::StlOptions:
        case E::Theme:
        case E::CommandOnOff:
        case E::CosmeticThreads:
        case E::DisplayMode: return;
    }
}

// Called between begin_menu and end_menu, so what it draws lands in the open submenu. The lists
// reach only the first two cases: Import and Export draw their rows with empty lists, so an Open
// Recent or Templates row moved into those tables would show its "nothing here" text.
void submenu_body(UiContext& ctx, AppState& app, E effect, const MenuLists& lists, PendingCommand& pending) {
    switch (effect) {
        case E::OpenRecent: open_recent_menu(ctx, app.theme, lists.recent, pending); return;
        case E::Templates: templates_menu(ctx, app, lists.templates, pending); return;
        case E::Import: import_menu(ctx, app, pending); return;
        case E::Export: export_menu(ctx, app, pending); return;
        case E::StlOptions: stl_options_menu(ctx, app.stl_export_format, app.stl_export_quality); return;
        case E::Theme: theme_menu(ctx, app); return;
        case E::None:
        case E::CommandOnOff:
        case E::CosmeticThreads:
        case E::CombineSplit:
        case E::Equations:
        case E::DesignTable:
        case E::HelpTopic:
        case E::DisplayMode: return;
    }
}

// Draws the rows in order. The display-mode radio rows share one copy of the mode; once the
// group is drawn, a changed copy becomes the pending command.
void draw_rows(UiContext& ctx, AppState& app, std::span<const MenuRow> rows, const MenuLists& lists,
               PendingCommand& pending) {
    // Filled at the first radio row, so menus without radio rows never read the session's mode.
    std::optional<DisplayMode> display_copy;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const MenuRow& row = rows[i];
        switch (row.kind) {
            case R::Command: menu_command_item(ctx, app, row.label, row.command, pending); break;
            case R::Separator: ImGui::Separator(); break;
            case R::Submenu:
                // end_menu belongs only to a begin_menu that returned true, so the body and the
                // end call stay together inside the condition.
                if (begin_menu(ctx, row.label)) {
                    submenu_body(ctx, app, row.effect, lists, pending);
                    end_menu();
                }
                break;
            // A cell that no shape of the icon set shows yields kNoIcon, and the row is still
            // drawn and still acts.
            case R::IconRow:
                if (menu_icon_row(ctx, app.theme == ThemeMode::dark, row.label,
                                  vector_icon_of_atlas_cell(row.atlas_cell)))
                    apply_icon_row(app, row);
                break;
            case R::CheckBox: {
                // A local copy that the box may flip. For a command's box the flipped copy is
                // dropped and only the command goes out, so the next tick drawn again comes from
                // check_value.
                bool value = check_value(app, row);
                // This leaves the switch, not the loop: an unchanged box sends nothing and the
                // next row is drawn.
                if (!checkbox(ctx, row.label, value).changed) break;
                // The thread display is a view flag with no command and no undo step.
                if (row.effect == E::CosmeticThreads) {
                    app.show_cosmetic_threads = value;
                } else {
                    pending = row.command;
                }
                break;
            }
            case R::Radio: {
                // With Shaded current and Wireframe clicked, the copy starts as Shaded, passes the
                // first two rows unchanged and becomes Wireframe at the third. That row ends the
                // group, the copy differs from the session's mode, and the command is sent.
                if (!display_copy) display_copy = app.active_session().display_mode;
                const auto mode = static_cast<DisplayMode>(row.value);
                if (menu_radio(ctx, row.label, *display_copy == mode)) display_copy = mode;
                // The size test must come first, since it keeps rows[i + 1] from reading past the
                // end. In the View table the last row has i = 20, and 21 == 21 ends the group.
                const bool group_ends = i + 1 == rows.size() || rows[i + 1].kind != R::Radio;
                // Clicking the mode already in force leaves the copy equal to the session's, so no
                // command is sent and an earlier pending one is kept.
                if (group_ends && *display_copy != app.active_session().display_mode)
                    pending = command::display_mode(*display_copy);
                break;
            }
        }
    }
}

}  // namespace

namespace {

// A menu's table with each command's label taken from its record, made on the first use after
// the records are installed. A command a menu names that no record offers by name stops the
// program: every menu entry is a command's own.
template <std::size_t N>
std::array<MenuRow, N> labelled(std::array<MenuRow, N> rows) {
    // The rows came in by value, so the labels go into a copy and the constexpr table keeps its
    // empty ones.
    for (MenuRow& row : rows) {
        // A command's check box has the kind CheckBox, so its effect must be tested too, or it
        // would stay without a label. All other rows keep the label of their table.
        if (row.kind != R::Command && row.effect != E::CommandOnOff) continue;
        const CommandSpec* spec = find_registry_row(row.command);
        if (!spec) fatal("a menu names the command " + command_debug_text(row.command) + ", which has no row");
        // The row keeps only a view, and the labelled tables live until the program ends, so the
        // text behind the record's label must last as long and must not move.
        row.label = spec->label_in_menus();
    }
    return rows;
}

}  // namespace

// The static is built by the first call and then kept, so a record's label changed later does not
// reach the menu. The span points into that static and stays valid between frames. The other row
// functions work the same way.
std::span<const MenuRow> file_menu_rows() {
    static const auto rows = labelled(kFileRows);
    return rows;
}
std::span<const MenuRow> edit_menu_rows() {
    static const auto rows = labelled(kEditRows);
    return rows;
}
std::span<const MenuRow> view_menu_rows() {
    static const auto rows = labelled(kViewRows);
    return rows;
}
std::span<const MenuRow> insert_menu_rows() {
    static const auto rows = labelled(kInsertRows);
    return rows;
}
std::span<const MenuRow> tools_menu_rows() {
    static const auto rows = labelled(kToolsRows);
    return rows;
}
std::span<const MenuRow> window_menu_rows() {
    static const auto rows = labelled(kWindowRows);
    return rows;
}
std::span<const MenuRow> help_menu_rows() {
    static const auto rows = labelled(kHelpRows);
    return rows;
}
std::span<const MenuRow> import_menu_rows() {
    static const auto rows = labelled(kImportRows);
    return rows;
}
std::span<const MenuRow> export_menu_rows() {
    static const auto rows = labelled(kExportRows);
    return rows;
}

namespace {

// The one body that receives the real lists, which draw_rows passes on to the Open Recent and
// Templates submenus. The minimum width is set before the first row is drawn.
void file_menu(UiContext& ctx, AppState& app, const MenuLists& lists, PendingCommand& pending) {
    set_menu_min_width(command_rows_width(ctx, file_menu_rows()));
    draw_rows(ctx, app, file_menu_rows(), lists, pending);
}

// The empty lists are enough here because this table has no Open Recent or Templates row. The same
// holds for the other bodies that pass {}.
void edit_menu(UiContext& ctx, AppState& app, PendingCommand& pending) {
    draw_rows(ctx, app, edit_menu_rows(), {}, pending);
}

void insert_menu(UiContext& ctx, AppState& app, PendingCommand& pending) {
    draw_rows(ctx, app, insert_menu_rows(), {}, pending);
}

void tools_menu(UiContext& ctx, AppState& app, PendingCommand& pending) {
    draw_rows(ctx, app, tools_menu_rows(), {}, pending);
}

void window_menu(UiContext& ctx, AppState& app, PendingCommand& pending) {
    draw_rows(ctx, app, window_menu_rows(), {}, pending);
}

void help_menu(UiContext& ctx, AppState& app, PendingCommand& pending) {
    draw_rows(ctx, app, help_menu_rows(), {}, pending);
}

// Runs nested in the File menu's drawing, and its width is measured over its own rows, apart from
// the File menu's. It shares the caller's pending slot, so a command chosen here comes out of
// menu_bar like one from the top level.
void import_menu(UiContext& ctx, AppState& app, PendingCommand& pending) {
    set_menu_min_width(command_rows_width(ctx, import_menu_rows()));
    draw_rows(ctx, app, import_menu_rows(), {}, pending);
}

void export_menu(UiContext& ctx, AppState& app, PendingCommand& pending) {
    set_menu_min_width(command_rows_width(ctx, export_menu_rows()));
    draw_rows(ctx, app, export_menu_rows(), {}, pending);
}

}  // namespace

void menu_bar(UiContext& ctx, AppState& app, const MenuLists& lists, PendingCommand& pending) {
    using Body = void (*)(UiContext&, AppState&, PendingCommand&);
    // Follows kMenuBarTitles from the second title on. File is left out because its body also
    // takes the lists. Index i - 1 pairs title 2, "View", with body 1, view_menu, so a title moved
    // or added there needs the same change here.
    static constexpr std::array<Body, 6> kBodies{edit_menu, view_menu, insert_menu, tools_menu, window_menu, help_menu};
    for (std::size_t i = 0; i < kMenuBarTitles.size(); ++i) {
        // A closed menu skips its body altogether, and end_menu is then not called for it.
        if (!begin_menu(ctx, kMenuBarTitles[i])) continue;
        if (i == 0) {
            file_menu(ctx, app, lists, pending);
        } else {
            kBodies[i - 1](ctx, app, pending);
        }
        end_menu();
    }
}

void view_menu(UiContext& ctx, AppState& app, PendingCommand& pending) {
    draw_rows(ctx, app, view_menu_rows(), {}, pending);
}

// Tries the ids from 0 upwards, so when two shapes share a cell the lower id is returned. The
// search runs again for each icon row drawn, which the few such rows of an open menu can bear.
VectorIconId vector_icon_of_atlas_cell(std::uint8_t cell) {
    for (VectorIconId id = 0; id < kVectorIconCount; ++id) {
        if (vector_icon_atlas_cell(id) == cell) return id;
    }
    return kNoIcon;
}

}  // namespace cad::ui
