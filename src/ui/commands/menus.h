#pragma once
// The menu bar "File Edit View Insert Tools Window Help" and the bodies of its drop-downs and
// submenus, each menu a static table of rows drawn in order. A command's row names only its
// command: its label, icon, shortcut, state and tick are its record's (ui/state/command_table.h).
//
// A body never runs a command: a command row writes its command into the caller's pending slot
// (a later row of the same frame replaces an earlier one), and the top menu panel dispatches what
// is left once it has been drawn. A few rows act on the application state directly (check boxes
// on view flags, the theme, the STL options, the flags that open the help topics, the Combine /
// Split window, the Equations dialog and the Design Table window). The bodies run on the user-interface thread, only
// while their menu is open, and keep nothing between frames.

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "ui/commands/recent_menu.h"
#include "ui/kit/command_icons.h"
#include "ui/kit/context.h"
#include "ui/state/app_command.h"
#include "ui/state/app_state.h"
#include "ui/state/view_context.h"
#include "ui/view3d/core/plane_visibility.h"

namespace cad::ui {

enum class MenuRowKind : std::uint8_t { Command, Submenu, Separator, IconRow, CheckBox, Radio };

// What a row other than a command row does.
enum class MenuEffect : std::uint8_t {
    None,
    // submenus
    OpenRecent,
    Templates,
    Import,
    Export,
    StlOptions,
    Theme,
    // check boxes: a command's box shows its record's on/off; the thread display has no command
    CommandOnOff,
    CosmeticThreads,
    // icon rows
    CombineSplit,
    Equations,
    DesignTable,
    HelpTopic,  // the row's value is the topic
    // radio rows
    DisplayMode,  // the row's value is the display mode
};

struct MenuRow {
    MenuRowKind kind = MenuRowKind::Separator;
    std::string_view label;  // a command's rows: its record's label in the menus
    AppCommand command;      // command rows, and the command a check box sends when it changes
    MenuEffect effect = MenuEffect::None;
    std::uint8_t value = 0;       // help topic or display mode
    std::uint8_t atlas_cell = 0;  // icon rows: the symbol-atlas cell of their icon
};

// The rows of each menu, top to bottom: the one table its body draws.
std::span<const MenuRow> file_menu_rows();
std::span<const MenuRow> edit_menu_rows();
std::span<const MenuRow> view_menu_rows();
std::span<const MenuRow> insert_menu_rows();
std::span<const MenuRow> tools_menu_rows();
std::span<const MenuRow> window_menu_rows();
std::span<const MenuRow> help_menu_rows();
std::span<const MenuRow> import_menu_rows();
std::span<const MenuRow> export_menu_rows();

// The seven titles of the menu bar, in their order, in every editor mode.
inline constexpr std::array<std::string_view, 7> kMenuBarTitles{"File",  "Edit",   "View", "Insert",
                                                                "Tools", "Window", "Help"};

// What the File menu's submenus list this frame, copied by the top menu panel.
struct MenuLists {
    std::span<const RecentMenuRow> recent;
    std::span<const std::filesystem::path> templates;
};

void menu_bar(UiContext& ctx, AppState& app, const MenuLists& lists, PendingCommand& pending);

void view_menu(UiContext& ctx, AppState& app, PendingCommand& pending);
void templates_menu(UiContext& ctx, const AppState& app, std::span<const std::filesystem::path> templates,
                    PendingCommand& pending);

// The Theme submenu: Light and Dark; choosing the other theme stores and saves it, restyles the
// window and closes the menu.
void theme_menu(UiContext& ctx, AppState& app);
// The STL options: format and quality written straight into the state, kept for the run only.
void stl_options_menu(UiContext& ctx, StlExportFormat& format, std::uint8_t& quality);

// "{} ({:.2f} mm)" of the quality's name and deflection: "Fine (0.02 mm)".
std::string stl_quality_label(std::uint8_t quality);
// Whether the "Reference Planes" box shows its tick: a plane of the current model is shown (the
// assembly's in assembly mode, the part's otherwise).
bool reference_planes_ticked(ConstViewContext context);

// The shape of the icon set that a symbol-atlas cell shows; kNoIcon when none does.
VectorIconId vector_icon_of_atlas_cell(std::uint8_t cell);

}  // namespace cad::ui
