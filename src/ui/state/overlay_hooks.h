#pragma once
// What the 3D view's overlays ask of parts of the program that own the data: the reference
// geometry an open Plane or Axis page previews, the assembly's move triad and Quick Mate bar, and
// leaving sketch mode or an in-context part edit. The program's start-up installs every one
// (require_installed_hooks, installed_hooks.h); in a state made without it (a test of one piece)
// they stay empty, and the view then draws or offers nothing for them. The application state
// holds them (`AppHooks::overlays`); they run on the user-interface thread inside a frame.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "cad_core/vec.h"
#include "geometry/profile.h"

namespace cad::ui {

struct AppCommand;  // app_command.h
struct AppState;
struct AssemblyContext;   // assembly_context.h
struct ConstPartContext;  // part_context.h
struct DocumentSession;   // document_session.h
class Painter;
class UiContext;
struct Rect;

// The reference geometry of an open page: an axis through two points or a plane, with the
// page's label.
struct PreviewAxis {
    Vec3 start{0, 0, 0};
    Vec3 end{0, 0, 1};
};
struct ReferenceGeometryPreview {
    std::optional<PreviewAxis> axis;
    std::optional<Plane> plane;
    std::string label;
};

struct ViewOverlayHooks {
    // The open Plane or Axis page's geometry; none while no such page resolves.
    std::function<std::optional<ReferenceGeometryPreview>(ConstPartContext)> reference_geometry_preview;
    // Assembly mode: paints the move triad of the active component.
    std::function<void(Painter&, const DocumentSession&, const Rect&)> move_triad;
    // Assembly mode: whether Quick Mate offers mate kinds for the current picks, and the bar's
    // body (one button per kind).
    std::function<bool(const DocumentSession&)> quick_mate_offered;
    std::function<void(UiContext&, AssemblyContext)> quick_mate_bar;
    // The square icon face of a command, `side` points across, named and hovered by `label` (or
    // greyed with the reason it cannot run): the selection toolbar's buttons, whose clicks the
    // view routes, so `hovered` comes from the pointer's place.
    std::function<void(UiContext&, const AppState&, const AppCommand&, std::string_view label, float side,
                       bool hovered)>
        command_icon_square;
    // Leaves sketch mode, keeping what was drawn; empty: back to part mode at once.
    std::function<void(AppState&)> exit_sketch;
};

}  // namespace cad::ui
