/*
 * Turns a failure text that contains "infeasible" into advice built from the feature's own
 * definition. One helper picks the field, value and target wording for the kinds it knows, and the
 * public functions build the sentence and append it. A failure without that word, or a kind
 * without a size here, passes through with its message unchanged.
 */
#include "document/failure_advice.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "cad_core/format.h"
#include "cad_core/vec_checks.h"

namespace cad {

namespace {

// The field a kind's page names, its value as the page shows it, and what it must fit.
struct SizeField {
    std::string_view field;
    std::string value;
    std::string_view fits;
};

// The records hold angles in radians; the page shows degrees, to the page's four decimals.
std::string degrees(double radians) {
    // A tiny negative angle rounds to -0.0, which equals 0.0, so the next line swaps in a plain
    // zero and no minus sign shows: -1e-9 rad gives 0.
    const double shown = std::round(radians * kRadToDeg * 1e4) / 1e4;
    return format_number(shown == 0.0 ? 0.0 : shown) + "\u00b0";
}

std::optional<SizeField> size_field(const FeatureDef& def, UnitSystem units) {
    if (const auto* f = std::get_if<Fillet>(&def)) {
        double radius = f->radius;
        if (f->end_radius) radius = std::max(radius, *f->end_radius);
        // Per-edge radii replace the values above instead of competing with them: radius 2 with
        // end radius 5 gives 5, but per-edge radii 1 and 3 give 3. The empty check matters because
        // max_element would return the end iterator, which must not be dereferenced.
        if (f->per_edge_radii && !f->per_edge_radii->empty()) radius = *std::ranges::max_element(*f->per_edge_radii);
        return SizeField{"Radius", format_length(radius, units), "the selected edges"};
    }
    if (const auto* f = std::get_if<FaceFillet>(&def))
        return SizeField{"Radius", format_length(f->radius, units), "the selected faces"};
    if (const auto* c = std::get_if<Chamfer>(&def)) {
        if (c->angle)
            return SizeField{"Distance", format_length(c->distance, units) + " at " + degrees(*c->angle),
                             "the selected edges"};
        return SizeField{"Distance", format_length(c->distance, units), "the selected edges"};
    }
    if (const auto* s = std::get_if<Shell>(&def))
        return SizeField{"Wall thickness", format_length(s->thickness, units), "this body"};
    if (const auto* d = std::get_if<Draft>(&def)) return SizeField{"Angle", degrees(d->angle), "the selected faces"};
    if (const auto* m = std::get_if<MoveFace>(&def))
        return SizeField{"Offset", format_length(m->offset, units), "the body around the face"};
    return std::nullopt;
}

}  // namespace

std::optional<std::string> infeasible_size_advice(std::string_view feature_name, const FeatureDef& def,
                                                  std::string_view message, UnitSystem units) {
    // The match is case-sensitive and comes first, so other failures format nothing.
    if (message.find("infeasible") == std::string_view::npos) return std::nullopt;
    const std::optional<SizeField> size = size_field(def, units);
    if (!size) return std::nullopt;
    const std::string whose = feature_name.empty() ? std::string("The") : fmt::format("{}'s", feature_name);
    return fmt::format("{} {} of {} is too large for {}: enter a smaller {}.", whose, size->field, size->value,
                       size->fits, size->field);
}

std::string with_failure_advice(std::string message, std::string_view feature_name, const FeatureDef& def,
                                UnitSystem units) {
    // The advice is a string of its own, so the message can grow after being read as a view.
    if (auto advice = infeasible_size_advice(feature_name, def, message, units)) message += ". " + *advice;
    return message;
}

}  // namespace cad
