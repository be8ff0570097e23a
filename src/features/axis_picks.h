#pragma once
// The picks of the Axis command as plain values: the four ways an axis is defined, the picks each
// takes and the prompt for what is still missing, a new pick added, toggled or refused for the
// chosen way, the axis source the picks define, and whether the document still holds what they
// name. Also the check that the source builds an axis on the last rebuild, and the message the
// Plane and Axis pages show when the reference does not build. Runs on the thread that owns the
// document.

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "document/feature_body.h"
#include "document/feature_refs.h"
#include "document/rebuild_outcome.h"

namespace cad {

class CadError;
struct Document;

// Whether the part holds a feature of that id: a picked reference whose feature went away is dropped.
bool part_has_feature(const Document& document, const FeatureId& id);
// The text with its first character lower-cased.
std::string lowercase_first(std::string_view text);

enum class AxisKind : std::uint8_t { OneLineEdge = 0, TwoPlanes = 1, TwoPoints = 2, CylindricalFace = 3 };

inline constexpr std::array<std::string_view, 4> kAxisKindLabels{"One Line/Edge", "Two Planes", "Two Points/Vertices",
                                                                 "Cylindrical Face"};

// One row of the Selections box. The alternative's index is the pick's class, which equals the
// AxisKind that accepts it: a line, a plane, a point, a cylindrical face.
struct AxisPick {
    std::variant<LineRef, PlaneRef, AxisPoint, GeometryRef> data;
    std::string label;
    friend bool operator==(const AxisPick&, const AxisPick&) = default;
};

struct AxisCommandState {
    std::vector<AxisPick> picks;
    std::optional<AxisKind> kind;
};

std::size_t axis_picks_needed(AxisKind kind);
std::string axis_prompt(AxisKind kind, std::size_t held);
// Takes a pick: one already held goes again; the first sets the kind, one of another class is
// refused with the kind's prompt, and one past the picks the kind needs replaces the last. The
// status text of what happened.
std::string add_axis_pick(AxisCommandState& state, AxisPick pick);
// Chooses the kind on the page: picks of other classes go, and the rest is cut to what it needs.
void set_axis_kind(AxisCommandState& state, AxisKind kind);
std::expected<AxisSource, std::string> build_axis_source(const AxisCommandState& state);
std::string reference_axis_hint(const AxisCommandState& state);
// Drops the picks that name a feature, sketch or sketch point the document no longer holds.
void prune_axis_picks(AxisCommandState& state, const Document& document);

// "The {what} cannot be built: {reason}" where the reason is the error's display text without a
// leading "reference plane: " or, failing that, "reference axis: ". A feature error is shown by
// its message alone: the feature being checked does not exist yet, so its id names nothing.
std::string reference_build_message(std::string_view what, const CadError& error);
// The axis the picks define, or the command's own prompt or the build message. Evaluated on the
// null kernel, so it reads only the document and the rebuilt results.
std::expected<ReferenceAxisValue, std::string> check_reference_axis(const AxisCommandState& state,
                                                                    const Document& document,
                                                                    const FeatureOutcomes& results);

}  // namespace cad
