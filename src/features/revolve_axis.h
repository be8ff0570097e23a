#pragma once
// The axis of a Revolve as the user chooses it (a line of the profile sketch, one of the sketch's
// own axes, a straight model edge or a reference axis): the one chosen for the user on a new
// profile, the choices a profile offers, each choice's label, whether it still exists, and how
// it is brought into the profile sketch's own coordinates. Plain functions over the document
// and a rebuild's outcomes.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/units.h"
#include "cad_core/vec.h"
#include "document/document.h"
#include "document/rebuild_outcome.h"
#include "sketch/sketch.h"

namespace cad {

// The axis of a revolve as it was chosen.
namespace revolve_axis_choice {
struct SketchLine {
    SketchId sketch;
    SketchEntityId line;
    friend bool operator==(const SketchLine&, const SketchLine&) = default;
};
struct SketchAxis {
    bool y = false;  // false: the sketch's X axis
    friend bool operator==(const SketchAxis&, const SketchAxis&) = default;
};
struct Edge {
    FeatureId feature;  // the feature whose result holds the edge
    std::int32_t index = 0;
    friend bool operator==(const Edge&, const Edge&) = default;
};
struct ReferenceAxis {
    FeatureId feature;
    friend bool operator==(const ReferenceAxis&, const ReferenceAxis&) = default;
};
}  // namespace revolve_axis_choice

using RevolveAxisChoice = std::variant<revolve_axis_choice::SketchLine, revolve_axis_choice::SketchAxis,
                                       revolve_axis_choice::Edge, revolve_axis_choice::ReferenceAxis>;

// An axis in the profile sketch's coordinates (millimetres).
struct ProfileAxis {
    Vec2 origin{};
    Vec2 direction{};
    friend bool operator==(const ProfileAxis&, const ProfileAxis&) = default;
};

// The entity of a sketch of the document, or null.
const sketch::Entity* revolve_axis_entity(const Document& document, const SketchId& sketch,
                                          const SketchEntityId& entity);

// The axis chosen for the user on a new profile: the sketch's marked revolve axis when it is a
// usable centerline, else its longest construction line that does not cross the profile (ties by
// the end points' coordinates); none without one.
std::optional<SketchEntityId> preselected_revolve_axis(const sketch::Sketch& sketch);

// "Centerline: …" or "Line: …" with the line's description, "Sketch X axis", an edge's label
// after the feature that made it, a reference axis's name; "(deleted line)" for a line gone.
std::string revolve_axis_label(const RevolveAxisChoice& axis, const Document& document, const FeatureOutcomes& results,
                               UnitSystem units);

// The axis in the profile sketch's coordinates, or why it cannot be used there.
std::expected<ProfileAxis, std::string> resolve_revolve_axis(const RevolveAxisChoice& choice,
                                                             const SketchId& profile_sketch, const Document& document,
                                                             const FeatureOutcomes& results);
// A model-space axis in the profile sketch's plane.
std::expected<ProfileAxis, std::string> project_axis_to_profile_plane(const Document& document,
                                                                      const FeatureOutcomes& results,
                                                                      const SketchId& profile_sketch, const Vec3& point,
                                                                      const Vec3& direction);
// Whether the choice still stands for an axis: a line of its sketch, a straight edge of the
// feature's result, an existing feature.
bool revolve_axis_exists(const RevolveAxisChoice& axis, const Document& document, const FeatureOutcomes& results);

// The "Axes:" list of a profile: its lines (centerlines first, each group by label), the
// sketch's own axes, then the reference axes that are not suppressed.
struct RevolveAxisCandidate {
    std::string label;
    RevolveAxisChoice axis;
};
std::vector<RevolveAxisCandidate> revolve_axis_candidates(const Document& document, const FeatureOutcomes& results,
                                                          UnitSystem units, const std::optional<SketchId>& profile);

}  // namespace cad
