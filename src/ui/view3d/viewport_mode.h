#pragma once
// What an editor mode adds to the 3D view. The view senses the pointer, navigates, builds the
// part's scene and hands the scene to the renderer; the rest belongs to the modes, whose wings sit
// above the view: the pointer over a mode's own model, what it paints over the scene, its context
// menu, the drags it cancels and how the part's pages take picks. Each mode's wing installs its
// behaviour at start-up (`install_viewport_mode`); a mode that adds nothing installs the base
// class, so that a mode nobody installed is a missing service (ui/state/missing_service.h).
//
// The view calls the behaviour of the mode it shows, and the part's beneath the sketch modes where
// the part's model stays on screen and pickable (display meshes, Project Geometry's picks).
// Behaviours are installed once, before the first frame, and then only read; they run on the
// user-interface thread inside a frame.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "cad_core/vec.h"
#include "document/feature_def.h"
#include "ui/kit/context.h"
#include "ui/kit/geometry.h"
#include "ui/kit/painter.h"
#include "ui/state/document_session.h"
#include "ui/state/selection_item.h"
#include "ui/view3d/core/measure_state.h"
#include "ui/view3d/section_handle.h"
#include "ui/view3d/viewport_panel.h"
#include "viewport/pick.h"
#include "viewport/scene.h"

namespace cad::ui {

struct AppState;

// What the view sensed this frame, as a mode reads it. Positions are screen points unless named
// as relative to the view.
struct ViewportFrame {
    UiContext& ctx;
    AppState& state;
    ViewportResponse& response;  // a click a mode used is cleared here
    Rect rect;                   // the view
    std::optional<Pos2> hover;   // the pointer relative to the view's top-left corner, while over it
    bool escape = false;         // Escape while no text field holds the keyboard
    bool busy = false;
    bool over_controls = false;                          // the heads-up toolbar or the view cube has the pointer
    bool over_explorer = false;                          // the explorer band has the pointer
    ViewportActivity activity = ViewportActivity::Idle;  // what navigation does with the pointer
    HandlePointer handles;                               // the primary button as the view's handles read it
    bool held = false;                                   // a handle or drag of the view holds the pointer already
    // This frame's pick made or opened the sketch now being edited: its click was used.
    bool opened_sketch = false;
};

class ViewportMode {
public:
    virtual ~ViewportMode() = default;

    // ---- the frame, in the order the view calls them
    // Before the view senses the pointer: what the last frame opened (the part: the value box of a
    // feature handle, which a double click opened).
    virtual void begin_frame(UiContext& /*ctx*/, AppState& /*state*/) {}
    // After the view's overlays took their clicks, before navigation: the mode's upkeep and the
    // clicks it takes first (the assembly: the body ids of pattern instances, the mate preview, the
    // click that places a component).
    virtual void before_navigation(ViewportFrame& /*frame*/) {}
    // The meshes the part's scene needs this frame (the part, beneath the sketch modes too).
    virtual void prepare_display(AppState& /*state*/) {}
    // The pointer over the mode's own model, after navigation. A mode that draws its own model puts
    // its instances into `scene` (the assembly); true while the mode holds the pointer, so that the
    // view's picks leave it alone (the part's feature handles).
    virtual bool pointer_step(ViewportFrame& /*frame*/, ViewportScene& /*scene*/) { return false; }
    // The mode's context menu: opened by the right-click the pointer step saw, drawn while open,
    // and run once drawn.
    virtual void context_menu(ViewportFrame& /*frame*/) {}
    // Paints over the scene (the part's handles, the assembly's picks, the sketch being edited
    // with its tools and clicks).
    virtual void paint(ViewportFrame& /*frame*/, Painter& /*painter*/) {}
    // Paints over the view in every mode but drawing, with the view's reference overlays (the
    // sketch wing: the part's visible sketches).
    virtual void paint_overlays(Painter& /*painter*/, const Rect& /*view*/, const AppState& /*state*/) {}
    // Another mode's model has the view this frame: what the mode keeps of the pointer over its
    // own goes (the part: the feature handle under the pointer).
    virtual void pointer_elsewhere(DocumentSession& /*session*/) {}
    // A drag of the mode's own holds the pointer: no navigation (the part: a feature handle's drag,
    // which also asks for another frame while it lasts; the sketch: a drag or selection box of the
    // Select tool).
    [[nodiscard]] virtual bool drag_under_way(const DocumentSession& /*session*/) const { return false; }
    // A tool of the mode keeps the primary button for itself: a press draws instead of selecting
    // (the sketch: every tool but Select).
    [[nodiscard]] virtual bool tool_holds_primary(const DocumentSession& /*session*/) const { return false; }
    // The mode's drag left on the status line why it moves nothing, and navigation leaves that
    // standing (the sketch: a drag of fixed or fully defined geometry).
    [[nodiscard]] virtual bool drag_explains_status(const DocumentSession& /*session*/) const { return false; }
    // A value box of the mode's hangs in the view, keeping the pointer from navigating it (the
    // part: the value box of a feature handle).
    [[nodiscard]] virtual bool value_box_open(const DocumentSession& /*session*/) const { return false; }
    // A window of the mode stands over the view, hiding its floating bars (the part: Design Table,
    // Sheet Metal Tables).
    [[nodiscard]] virtual bool window_over_view(const DocumentSession& /*session*/) const { return false; }
    // The mesh a reference mesh of the part shows once its file is read; none until then (the
    // part, which reads the files).
    [[nodiscard]] virtual std::shared_ptr<const BodyMesh> reference_mesh(const DocumentSession& /*session*/,
                                                                         const MeshRefId& /*mesh*/) const {
        return nullptr;
    }
    // Escape, focus loss or a primary release ends the mode's drags, putting back what they
    // changed; the view calls every mode's, part first.
    virtual void cancel_drags(AppState& /*state*/) {}
    // The points besides the model that Zoom to Fit frames while the mode edits a sketch, in sketch
    // coordinates: unfinished input and previews.
    [[nodiscard]] virtual std::vector<Vec2> fit_points(const AppState& /*state*/) const { return {}; }

    // The Measure panel's report while the mode shows a model of its own (the assembly: its mass
    // properties); none: the part's report.
    [[nodiscard]] virtual std::optional<MeasureReport> measure_report(ConstViewContext /*view*/) const {
        return std::nullopt;
    }
    // What that report depends on, folded into the panel's input hash.
    [[nodiscard]] virtual std::uint64_t measure_input_hash(const DocumentSession& /*session*/) const { return 0; }

    // ---- picks on the part's model (the part)
    // The part's model takes the view's picks while this mode is shown, for a command of the mode
    // (the sketch: Project Geometry's sources).
    [[nodiscard]] virtual bool picks_part_model(const DocumentSession& /*session*/) const { return false; }
    // A click on the part's model while this mode picks it: the items hit, none when it missed,
    // with the modifier keys.
    virtual void part_model_clicked(AppState& /*state*/, std::span<const SelectionItem> /*items*/, bool /*shift*/,
                                    bool /*ctrl*/) {}
    // The filter a command or page of the mode asks the view's picks for; none: the user's.
    [[nodiscard]] virtual std::optional<PickFilter> commanded_pick_filter(ConstViewContext /*view*/) const {
        return std::nullopt;
    }
    // The open page's active selection box takes the picks; true when it did (the selection is
    // then left alone).
    virtual bool box_takes_picks(AppState& /*state*/, std::span<const SelectionItem> /*items*/) { return false; }
    // The open page command takes the picks the selection was just given; true when it did.
    virtual bool command_takes_picks(AppState& /*state*/, std::span<const SelectionItem> /*items*/) { return false; }
    // After a pick that named something: a command waiting for a plane, face or sketch, or a
    // sheet-metal command waiting for its edge or sketch, takes it.
    virtual void picked(AppState& /*state*/) {}
    // A plain click on a face, with where it hit (an open Jog or Sketched Bend takes it as the side
    // of the sheet that stays).
    virtual void face_clicked(AppState& /*state*/, const PickHit& /*hit*/) {}
    // Adds a feature to the part as one undo step (the plane a Ctrl-drag makes).
    virtual void add_feature(AppState& /*state*/, FeatureDef /*definition*/, std::string_view /*name*/) {}
};

// Installs a mode's behaviour, replacing an earlier one; at start-up, before the first frame.
void install_viewport_mode(EditorMode mode, std::unique_ptr<ViewportMode> behaviour);
// The behaviour of a mode: the one installed; none installed: a missing service, then one that
// adds nothing.
ViewportMode& viewport_mode(EditorMode mode);

}  // namespace cad::ui
