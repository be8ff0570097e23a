/*
 * Builds display strings for mates from the assembly, the mate candidates and the last solve
 * report, reading the state without changing it. Component names come from one lookup that also
 * supplies text for the origin and for unknown ids, so the side, state and rejection texts agree
 * on them. The limits text additionally finds both sides' geometry and poses to measure the
 * current value, and drops that value when either is not found. Where several conditions could
 * apply, the order of the tests decides which one the text reports.
 */
#include "ui/mate_texts.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "assembly/assembly_edits.h"
#include "assembly/mate_entities.h"
#include "assembly/mate_rules.h"
#include "ui/app_state.h"
#include "ui/mate_commands.h"
#include "ui/mate_pickers.h"

namespace cad::ui {

namespace {

using namespace mate_kind;

// The entity a side names among its component's candidates, with the pose that places it in
// the assembly: the component's own, or none at all for the origin and for pattern instances,
// whose candidates already stand in the assembly frame.
std::optional<std::pair<MateEntityGeometry, Transform>> posed_side(const AppState& state, const MateSide& side) {
    const auto list = state.mate_candidates.find(side.first);
    if (list == state.mate_candidates.end()) return std::nullopt;
    // Kind and signature must both match; the first such candidate wins. The result holds a copy
    // of the entity, so it does not depend on the candidate list afterwards.
    const auto found = std::find_if(list->second.begin(), list->second.end(), [&](const MateEntityGeometry& e) {
        return e.kind == side.second.kind && e.signature == side.second.signature;
    });
    if (found == list->second.end()) return std::nullopt;
    // Returned before the component lookup, because the origin's candidates need no placing.
    if (side.first == ASSEMBLY_ORIGIN_ID) return std::pair{*found, Transform{}};
    if (const ComponentInstance* component = find_component(state.assembly, side.first))
        return std::pair{*found, component->transform};
    return std::pair{*found, Transform{}};
}

}  // namespace

std::string mate_display_label(const MateKind& kind) {
    if (const auto* d = std::get_if<Distance>(&kind)) return fmt::format("Distance ({} mm)", mate_key_number(d->value));
    if (const auto* a = std::get_if<Angle>(&kind)) return fmt::format("Angle ({}°)", mate_key_number(a->value));
    if (const auto* g = std::get_if<Gear>(&kind)) return fmt::format("Gear ({}:1)", mate_key_number(g->ratio));
    if (const auto* r = std::get_if<RackPinion>(&kind))
        return fmt::format("Rack and Pinion (r={})", mate_key_number(r->pitch_radius));
    if (const auto* s = std::get_if<Screw>(&kind)) return fmt::format("Screw (pitch={} mm)", mate_key_number(s->pitch));
    return std::string(mate_kind_name(kind));
}

// Rounds first and trims after: 12.50 gives "12.5" and 10.00 gives "10". The point stops the
// trimming of zeros, so 100.00 gives "100" and not "1".
std::string format_mate_number(double value) {
    std::string text = fmt::format("{:.2f}", value);
    if (text.find('.') != std::string::npos) {
        while (text.ends_with('0')) text.pop_back();
        if (text.ends_with('.')) text.pop_back();
    }
    // A small negative value rounds to a signed zero: -0.001 formats as "-0.00" and is trimmed to
    // "-0".
    if (text == "-0") text = "0";
    return text;
}

std::string mate_kind_limits_text(const AppState& state, const MateDef& mate) {
    const bool distance = std::holds_alternative<Distance>(mate.kind);
    const bool angle = std::holds_alternative<Angle>(mate.kind);
    // Limits on any other kind are not shown, and a distance or angle without limits shows its own
    // value through the display label.
    if ((!distance && !angle) || (!mate.min && !mate.max)) return mate_display_label(mate.kind);
    const std::string_view unit = distance ? " mm" : "°";
    std::string range;
    if (mate.min && mate.max) {
        // The two limits are ordered here, so a mate holding min 20 and max 5 still reads "5–20
        // mm". A single limit becomes "≥ 5 mm" or "≤ 20 mm".
        const double lo = std::min(*mate.min, *mate.max);
        const double hi = std::max(*mate.min, *mate.max);
        range = fmt::format("{}–{}{}", format_mate_number(lo), format_mate_number(hi), unit);
    } else if (mate.min) {
        range = fmt::format("≥ {}{}", format_mate_number(*mate.min), unit);
    } else {
        range = fmt::format("≤ {}{}", format_mate_number(*mate.max), unit);
    }
    const std::string_view name = distance ? "Distance" : "Angle";
    const auto a = posed_side(state, mate.a);
    const auto b = posed_side(state, mate.b);
    std::optional<double> current;
    // Measured from the entities where they stand now, so the number can lie outside the limits.
    // The measurement itself may also give no value, which leads to the same text as an unresolved
    // side.
    if (a && b) current = measure_mate_value(mate.kind, a->first, a->second, b->first, b->second);
    if (current) return fmt::format("{} {}{} (limits {})", name, format_mate_number(*current), unit, range);
    return fmt::format("{} (limits {})", name, range);
}

std::string component_display_name(const AssemblyDoc& assembly, const ComponentId& id) {
    if (auto label = component_instance_label(assembly, id)) return *std::move(label);
    return id == ASSEMBLY_ORIGIN_ID ? "Assembly Origin" : "(missing)";
}

std::string component_display_name(const AppState& state, const ComponentId& id) {
    return component_display_name(state.assembly, id);
}

std::string mate_side_text(const AppState& state, const MateKind& kind, const MateSide& side) {
    std::string name = component_display_name(state, side.first);
    // Tested before suppression, so a lock mate's side stays the bare component name even when
    // that component is suppressed.
    if (std::holds_alternative<Lock>(kind)) return name;
    const ComponentInstance* component = find_component(state.assembly, side.first);
    if (component && component->suppressed) return name + " (suppressed)";
    return fmt::format("{} · {}", name, describe_mate_entity(state.mate_candidates, side.first, side.second));
}

std::optional<ComponentId> mate_suppressing_component(const AssemblyDoc& assembly, const MateId& id) {
    const MateDef* mate = find_mate(assembly, id);
    if (!mate) return std::nullopt;
    const auto suppressed = [&](const ComponentId& c) {
        const ComponentInstance* component = find_component(assembly, c);
        return component && component->suppressed;
    };
    // Side A is tested first, so when both sides are suppressed the text names A's component.
    if (suppressed(mate->a.first)) return mate->a.first;
    if (suppressed(mate->b.first)) return mate->b.first;
    if (mate->mirror_plane && suppressed(mate->mirror_plane->first)) return mate->mirror_plane->first;
    return std::nullopt;
}

// The first state that applies is the one shown: the mate's own suppression, then a suppressed
// component, then an entity the last solve could not resolve. Without a solve report the last of
// these is not tested.
std::string mate_name_text(const AppState& state, const MateId& id, std::string_view name, bool suppressed) {
    if (suppressed) return std::string(name);
    if (const auto component = mate_suppressing_component(state.assembly, id))
        return fmt::format("{} (suppressed with {})", name, component_display_name(state, *component));
    if (state.mate_solve_report) {
        const auto& skipped = state.mate_solve_report->unresolved_ids;
        if (std::find(skipped.begin(), skipped.end(), id) != skipped.end())
            return fmt::format("{} (entity unavailable)", name);
    }
    return std::string(name);
}

std::string mate_rejection_message(const AssemblyDoc& assembly, const AssemblySolveReport& report,
                                   std::string_view refused_name) {
    // A thrown component takes precedence over conflicts, and only the first in the report is
    // named.
    if (!report.thrown_components.empty()) {
        return fmt::format("Mate rejected - solving it would throw {} far outside the assembly; nothing was changed",
                           component_display_name(assembly, report.thrown_components.front()));
    }
    std::vector<std::string> conflicts;
    for (const std::string& name : report.failing_mate_names) {
        // The refused mate can be among the failing ones; it is left out so that it is not said to
        // conflict with itself. If it is the only one, the general message at the end is used.
        if (name == refused_name) continue;
        const auto mate = std::find_if(assembly.mates.begin(), assembly.mates.end(),
                                       [&](const MateDef& m) { return m.name == name; });
        // A failing name with no mate in this assembly is still listed, without its components.
        if (mate == assembly.mates.end()) {
            conflicts.push_back(name);
        } else {
            conflicts.push_back(fmt::format("{} ({} ↔ {})", name, component_display_name(assembly, mate->a.first),
                                            component_display_name(assembly, mate->b.first)));
        }
    }
    if (!conflicts.empty()) return fmt::format("Mate rejected - inconsistent with {}", fmt::join(conflicts, ", "));
    return "Mate rejected - inconsistent: no position of the free parts satisfies it";
}

}  // namespace cad::ui
