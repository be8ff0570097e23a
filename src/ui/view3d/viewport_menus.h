#pragma once
// The rows of the viewport's right-click menus, the body of the face menu, the shortcut bar's
// "Customize…" row and the OK / Cancel row of the named-view windows. A body never runs a command:
// it lists its entries as data, draws them, and writes the chosen action into a slot its owner
// acts on once the body has returned. The viewport's own part of the face menu (opening it on a
// right-click and running the choice) is here too; the component menu is the assembly's
// (ui/assembly/component_view_menu.h).
// User-interface thread, inside an open popup or window.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "ui/kit/command_icons.h"
#include "ui/state/app_command.h"
#include "ui/state/view_context.h"

namespace cad::ui {

struct AppState;
struct SelectionItem;
class UiContext;

// One entry of a context menu: enabled exactly while `disabled_hover` is empty.
struct ContextMenuEntry {
    std::optional<std::string> disabled_hover;
    std::optional<std::string> hover;  // of an enabled entry
    std::string label;
    std::uint8_t action = 0;  // written to the result slot when the entry is clicked
    bool selected = false;
    CommandIconId icon = kNoVectorCommandIcon;
    friend bool operator==(const ContextMenuEntry&, const ContextMenuEntry&) = default;
};

// An enabled entry with the icon of a command kind.
ContextMenuEntry menu_entry(std::string label, std::uint8_t action, CommandKind icon);

// Draws the entries as icon rows; the action of the enabled entry clicked (the menu then
// closes), none otherwise.
std::optional<std::uint8_t> context_menu_rows(UiContext& ctx, ConstViewContext context,
                                              std::span<const ContextMenuEntry> entries);

// ---- the face menu

enum class FaceMenuAction : std::uint8_t { SketchOnFace = 0, SectionOnFace = 1 };

// The standard plane (0 XY, 1 YZ, 2 XZ) whose normal the direction runs along, either way; none
// when it runs along none of them.
std::optional<std::uint8_t> reference_plane_direction(const Vec3& normal);

// "Sketch on This Face", and for a planar face "Section on This Face", which needs the face to
// lie square to a reference plane.
std::vector<ContextMenuEntry> face_menu_entries(bool planar, std::optional<std::uint8_t> plane_direction);

// The face menu's body: Sketch on This Face puts NewSketchOnSelectedFace into `pending`,
// Section on This Face sets `section_requested`.
void face_context_actions(UiContext& ctx, ConstViewContext context, bool planar,
                          std::optional<std::uint8_t> plane_direction, PendingCommand& pending,
                          bool& section_requested);

// The facts the face menu needs of a face of the last rebuild: whether it is planar, the
// standard plane it lies square to, and its offset along that plane's normal. None when the
// rebuild has no such face.
struct FaceMenuFacts {
    bool planar = false;
    std::optional<std::uint8_t> plane_direction;
    double offset = 0.0;
};
std::optional<FaceMenuFacts> face_menu_facts(const DocumentSession& session, const SelectionItem& face);

// The viewport's part of the face menu: a right-click on a face (`open_for`) opens it; while
// it is open its body is drawn; afterwards the chosen entry runs: Sketch on This Face selects
// the face and dispatches its command, Section on This Face turns the section view on along
// the face's plane.
void viewport_face_menu(UiContext& ctx, AppState& app, const std::optional<SelectionItem>& open_for);

// ---- the shortcut bar's right-click menu

// "Customize…"; a click sets `customize_requested`.
void customize_menu_entry(UiContext& ctx, ConstViewContext context, bool& customize_requested);

// ---- the named-view windows' buttons

// "OK" sets `accept`, "Cancel" sets `cancel`; both always enabled.
void ok_cancel_buttons_b(UiContext& ctx, bool& accept, bool& cancel);

}  // namespace cad::ui
