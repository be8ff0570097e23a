#pragma once
// Small routines of the 3D view that sketch input, the feature tree, the test mode and the view's
// own overlays call: the text of a sketch's solve status, the records of reference points,
// frames and planes drawn in the view, the alignment of the cursor with existing sketch points,
// the digit runs of a name, the click point of an accessible element and the lookups of sketch
// entities. Plain functions over the values they
// are given; any thread.

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "document/document.h"
#include "document/rebuild_records.h"
#include "geometry/kernel_values.h"
#include "sketch/sketch.h"
#include "ui/kit/accessibility.h"
#include "ui/kit/geometry.h"
#include "ui/state/selection_item.h"

namespace cad::ui {

// "UnderConstrained { dof: 3 }", "FullyConstrained", "OverConstrained" or "Inconsistent", as
// sketch input shows it inside "Dimension updated ({status})".
std::string sketch_status_text(const sketch::ConstraintState& status);

// ---- reference geometry drawn in the view --------------------------------------------------

// One record per feature whose result holds such geometry; `selected` when the selection holds a
// Feature item naming the feature.
struct ReferencePointOverlay {
    std::string feature_name;
    FeatureId feature;
    Vec3 point{};
    bool selected = false;
    friend bool operator==(const ReferencePointOverlay&, const ReferencePointOverlay&) = default;
};
struct ReferenceFrameOverlay {
    std::string feature_name;
    FeatureId feature;
    CoordinateSystemValue frame;  // drawn as its three axes in red, green and blue
    bool selected = false;
    friend bool operator==(const ReferenceFrameOverlay&, const ReferenceFrameOverlay&) = default;
};
struct ReferencePlaneOverlay {
    std::string feature_name;
    FeatureId feature;
    Vec3 point{};
    Vec3 normal{};  // unit
    bool selected = false;
    friend bool operator==(const ReferencePlaneOverlay&, const ReferencePlaneOverlay&) = default;
};

// The feature's point, respectively frame, from its rebuild result; none without one.
std::optional<ReferencePointOverlay> reference_point_overlay(const FeatureNode& node, const FeatureOutcomes& results,
                                                             std::span<const SelectionItem> selection);
std::optional<ReferenceFrameOverlay> reference_frame_overlay(const FeatureNode& node, const FeatureOutcomes& results,
                                                             std::span<const SelectionItem> selection);
// A reference plane feature's plane. `edited` is the definition open in the property manager for
// this feature when its page finds no problem with it: the preview then follows the edit. Without
// it the stored definition is resolved, and only when the last rebuild built the plane. None for
// other kinds and for a plane that cannot be resolved.
std::optional<ReferencePlaneOverlay> reference_plane_overlay(const Document& part, const FeatureOutcomes& results,
                                                             const FeatureNode& node,
                                                             std::span<const SelectionItem> selection,
                                                             const ReferencePlane* edited = nullptr);

// ---- sketch input ------------------------------------------------------------------------

struct AlignedPoint {
    Vec2 point{};
    bool along_x = false;  // the cursor's x was matched (else its y)
    friend bool operator==(const AlignedPoint&, const AlignedPoint&) = default;
};
// The point whose x (with `along_x`, else y) lies strictly within `tolerance` of the cursor's,
// the nearest winning; equal differences go to the smaller x, then the smaller y (total order).
std::optional<AlignedPoint> alignment_candidate(std::span<const Vec2> points, const Vec2& cursor, double tolerance,
                                                bool along_x);

// The geometry of the sketch's entity with that id, copied, or none.
std::optional<sketch::EntityGeo> sketch_entity_geometry(const sketch::Sketch& sketch, const SketchEntityId& id);
// Whether the entity differs between the two versions: flags, kind or any coordinate (exactly),
// or present in only one of them.
bool sketch_entity_changed(const sketch::Sketch& before, const sketch::Sketch& after, const SketchEntityId& id);

// ---- names and the test mode ------------------------------------------------------------------

struct NameRun {
    bool digits = false;
    std::string text;
    friend bool operator==(const NameRun&, const NameRun&) = default;
};
// The maximal runs of ASCII digits and of everything else, in order: "Body12a" is Body, 12, a.
std::vector<NameRun> name_runs(std::string_view text);

// Where the test mode clicks a node: the centre of its bounds. Fails with "accessible target
// {role} {id} is disabled", "… has no bounds" or "… is scrolled or clipped out of view" (its
// bounds do not meet `visible`), checked in that order.
std::expected<Pos2, std::string> accessible_click_point(const AccessNode& node, const Rect& visible);

}  // namespace cad::ui
