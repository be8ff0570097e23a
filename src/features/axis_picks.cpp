/*
 * Keeps the Axis command's picks consistent while the user selects, and turns them into an axis
 * source. A pick's place in its variant doubles as its axis kind, and adding picks, changing the
 * kind and building the source all compare picks with the chosen kind through that number. The
 * caller owns the AxisCommandState and passes it to every step; nothing is kept between calls.
 * build_axis_source is the one gate from picks to source: the hint shows its refusal, and
 * check_reference_axis goes on from its result to evaluate the axis against the rebuilt results.
 */
#include "features/axis_picks.h"

#include <algorithm>
#include <cctype>
#include <type_traits>

#include <fmt/format.h>

#include "cad_core/error.h"
#include "document/document.h"
#include "document/feature_deps.h"
#include "document/history.h"
#include "features/reference_eval.h"
#include "geometry/null_kernel.h"

namespace cad {

bool part_has_feature(const Document& document, const FeatureId& id) { return find_feature(document, id) != nullptr; }

std::string lowercase_first(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char matters: std::tolower is undefined for a negative char value,
    // which a non-ASCII byte can be. Only the first byte changes, so "Select a straight edge"
    // becomes "select a straight edge".
    if (!out.empty()) out[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(out[0])));
    return out;
}

namespace {

// Looks only for the owning feature, sketch or sketch entity. Whether a picked edge or face can
// still be found on the rebuilt shape is not tested here.
bool pick_targets_exist(const Document& document, const AxisPick& pick) {
    return std::visit(
        [&](const auto& data) {
            using D = std::decay_t<decltype(data)>;
            if constexpr (std::is_same_v<D, LineRef>) {
                if (const auto* edge = std::get_if<line_ref::Edge>(&data))
                    return part_has_feature(document, edge->value.owning_feature);
                return part_has_feature(document, std::get<line_ref::ReferenceAxis>(data).value);
            } else if constexpr (std::is_same_v<D, PlaneRef>) {
                // A plane reference can name several features, and one missing feature is enough
                // to drop the pick. A reference that names none passes.
                for (const FeatureId& id : plane_ref_ids(data))
                    if (!part_has_feature(document, id)) return false;
                return true;
            } else if constexpr (std::is_same_v<D, AxisPoint>) {
                if (const auto* vertex = std::get_if<axis_point::Vertex>(&data))
                    return part_has_feature(document, vertex->value.owning_feature);
                const auto& sketch_point = std::get<axis_point::SketchPoint>(data);
                const auto sketch = document.sketches.find(sketch_point.sketch);
                // The end() test must come first, since the second operand dereferences the
                // iterator.
                return sketch != document.sketches.end() &&
                       sketch->second.sketch.entities.contains(sketch_point.entity);
            } else {
                // A new alternative in AxisPick::data stops the build here until it gets a branch
                // of its own.
                static_assert(std::is_same_v<D, GeometryRef>, "every axis pick is checked");
                return part_has_feature(document, data.owning_feature);
            }
        },
        pick.data);
}

// A pick's alternative is the number of the axis kind that takes it.
static_assert(std::variant_size_v<decltype(AxisPick::data)> == kAxisKindLabels.size());
// The cast holds only while the variant's alternatives and the AxisKind values keep the same
// order: PlaneRef is alternative 1 and TwoPlanes is 1. The assertion above compares the counts
// alone, so reordering either list would still compile.
AxisKind class_of(const AxisPick& pick) { return static_cast<AxisKind>(pick.data.index()); }

std::string_view kind_label(AxisKind kind) { return kAxisKindLabels[static_cast<std::size_t>(kind)]; }

std::string_view without_prefix(std::string_view text) {
    constexpr std::string_view kPlane = "reference plane: ";
    constexpr std::string_view kAxis = "reference axis: ";
    // At most one prefix is removed, and only from the start: "reference axis: no edge" becomes
    // "no edge".
    if (text.starts_with(kPlane)) return text.substr(kPlane.size());
    if (text.starts_with(kAxis)) return text.substr(kAxis.size());
    return text;
}

}  // namespace

std::size_t axis_picks_needed(AxisKind kind) {
    return kind == AxisKind::TwoPlanes || kind == AxisKind::TwoPoints ? 2 : 1;
}

std::string axis_prompt(AxisKind kind, std::size_t held) {
    switch (kind) {
        case AxisKind::OneLineEdge: return "Select a straight edge";
        case AxisKind::TwoPlanes:
            return held == 0 ? "Select two planes or planar faces" : "Select a second plane or planar face";
        case AxisKind::TwoPoints:
            return held == 0 ? "Select two vertices or sketch points" : "Select a second vertex or sketch point";
        case AxisKind::CylindricalFace: return "Select a cylindrical face";
    }
    // Reached only by a value outside the four enumerators.
    return "Select a straight edge";
}

std::string add_axis_pick(AxisCommandState& state, AxisPick pick) {
    for (auto at = state.picks.begin(); at != state.picks.end(); ++at) {
        // Equality covers the label as well as the data. Removing a pick leaves the kind as it
        // was, even when no picks remain.
        if (*at == pick) {
            state.picks.erase(at);
            return fmt::format("Axis: removed {}", pick.label);
        }
    }
    if (state.picks.empty()) {
        // With nothing held the new pick decides the kind, replacing one set earlier through
        // set_axis_kind.
        state.kind = class_of(pick);
    } else {
        if (!state.kind) state.kind = class_of(pick);
        // A refusal leaves the picks as they were. With one plane held, picking a vertex answers
        // "Axis: Two Planes: select a second plane or planar face".
        if (class_of(pick) != *state.kind)
            return fmt::format("Axis: {}: {}", kind_label(*state.kind),
                               lowercase_first(axis_prompt(*state.kind, state.picks.size())));
    }
    // Makes room before the push, so the count never grows past the need: with planes A and B
    // held, picking C leaves A and C. For a one-pick kind the new pick replaces the only one.
    if (state.picks.size() >= axis_picks_needed(*state.kind)) state.picks.pop_back();
    // The text is built before the pick is moved into the vector, because it reads the label.
    std::string message = fmt::format("Axis: {} {}", kind_label(*state.kind), pick.label);
    state.picks.push_back(std::move(pick));
    return message;
}

void set_axis_kind(AxisCommandState& state, AxisKind kind) {
    if (state.kind == kind) return;
    state.kind = kind;
    // Filtering comes before the cut, so picks of the wrong class don't use up the places of those
    // that fit.
    std::erase_if(state.picks, [&](const AxisPick& pick) { return class_of(pick) != kind; });
    if (state.picks.size() > axis_picks_needed(kind)) state.picks.resize(axis_picks_needed(kind));
}

std::expected<AxisSource, std::string> build_axis_source(const AxisCommandState& state) {
    if (!state.kind)
        return std::unexpected(std::string("Select a straight edge, two planes, two points or a cylindrical face"));
    const AxisKind kind = *state.kind;
    const std::size_t needed = axis_picks_needed(kind);
    // Too few picks are reported with the count held, so one plane asks for "a second plane or
    // planar face". Too many or mixed picks get the prompt for an empty selection instead.
    if (state.picks.size() < needed) return std::unexpected(axis_prompt(kind, state.picks.size()));
    // Together with the count test this guarantees that the std::get calls and the indexes 0 and 1
    // below are valid.
    const bool all_of_kind = std::ranges::all_of(state.picks, [&](const AxisPick& p) { return class_of(p) == kind; });
    if (state.picks.size() != needed || !all_of_kind) return std::unexpected(axis_prompt(kind, 0));
    switch (kind) {
        case AxisKind::OneLineEdge: {
            const auto& line = std::get<LineRef>(state.picks[0].data);
            // A LineRef can also hold a reference axis. That passes the class test but is no edge,
            // so it is refused with the edge prompt.
            if (const auto* edge = std::get_if<line_ref::Edge>(&line))
                return AxisSource(axis_source::Edge{edge->value});
            return std::unexpected(axis_prompt(kind, 0));
        }
        case AxisKind::TwoPlanes:
            return AxisSource(axis_source::TwoPlanes{std::get<PlaneRef>(state.picks[0].data),
                                                     std::get<PlaneRef>(state.picks[1].data)});
        case AxisKind::TwoPoints:
            return AxisSource(axis_source::TwoPoints{std::get<AxisPoint>(state.picks[0].data),
                                                     std::get<AxisPoint>(state.picks[1].data)});
        case AxisKind::CylindricalFace:
            return AxisSource(axis_source::CylindricalFace{std::get<GeometryRef>(state.picks[0].data)});
    }
    return std::unexpected(axis_prompt(kind, 0));
}

std::string reference_axis_hint(const AxisCommandState& state) {
    std::expected<AxisSource, std::string> source = build_axis_source(state);
    if (!source) return fmt::format("Axis: {}", lowercase_first(source.error()));
    return "Axis: check the preview, then OK";
}

void prune_axis_picks(AxisCommandState& state, const Document& document) {
    // The kind stays set even if every pick goes; the next pick then decides it again.
    std::erase_if(state.picks, [&](const AxisPick& pick) { return !pick_targets_exist(document, pick); });
}

std::string reference_build_message(std::string_view what, const CadError& error) {
    // The check runs under the nil feature id: a feature error's own text, without the
    // "feature FeatureId(00000000) failed: " wrapper that would name no feature to the user.
    const std::string display = error.kind() == CadError::Kind::Feature ? error.text() : error.to_string();
    return fmt::format("The {} cannot be built: {}", what, without_prefix(display));
}

std::expected<ReferenceAxisValue, std::string> check_reference_axis(const AxisCommandState& state,
                                                                    const Document& document,
                                                                    const FeatureOutcomes& results) {
    std::expected<AxisSource, std::string> source = build_axis_source(state);
    if (!source) return std::unexpected(std::move(source.error()));
    NullKernel kernel;
    // The context uses the local kernel, so both live only for this call, and the axis is returned
    // by value.
    const FeatureBuildContext context{std::nullopt, kernel, document, results};
    std::expected<ReferenceAxisValue, CadError> resolved = reference_axis_geometry(context, FeatureId{}, *source);
    if (!resolved) return std::unexpected(reference_build_message("axis", resolved.error()));
    return *resolved;
}

}  // namespace cad
