// The draft and edit checks of a feature against its part, and the sketch rules they share:
// closed profiles and their contour counts, the single line of a bend sketch, duplicate
// references. The sheet-metal rules live in feature_checks_sheet.cpp, a kind's own checks in its
// page object's file (feature_kind_page.h).

#include "ui/part/feature_checks.h"

#include <cmath>
#include <map>
#include <numbers>

#include <fmt/format.h>

#include "cad_core/format.h"
#include "cad_core/variant.h"
#include "cad_core/vec_checks.h"
#include "document/edge_refs.h"
#include "document/sheet_params.h"
#include "geometry/contour.h"
#include "sketch/profile_extract.h"
#include "ui/part/feature_kind_page.h"
#include "document/model_lookups.h"
#include "ui/part/page_openers.h"
#include "ui/part/sheet_metal_sections.h"
#include "ui/state/app_state.h"
#include "ui/state/part_context.h"
#include "ui/state/part_mode_state.h"

namespace cad::ui {

// Some header of this module declares its own vector operators, which hide the core ones.
using cad::operator-;
using cad::operator*;

namespace {

// The closed contours of a sketch as polylines on the XY plane, remembered per sketch: the pages
// run these checks every frame and turning a large sketch into its profile is the one costly
// step, so it is redone only when the sketch changed. Comparing the sketch with the remembered
// copy costs far less than the extraction. User-interface thread only.
using ContourPolylines = std::vector<std::vector<Vec2>>;

const std::optional<ContourPolylines>& sketch_contours(const SketchId& id, const sketch::Sketch& sketch) {
    struct Entry {
        sketch::Sketch sketch;
        std::optional<ContourPolylines> contours;
    };
    static std::map<SketchId, Entry> cache;
    if (auto it = cache.find(id); it != cache.end() && it->second.sketch == sketch) return it->second.contours;
    if (cache.size() >= 256) cache.clear();  // sketches that are gone leave entries behind
    Entry entry{sketch, std::nullopt};
    if (auto profile = sketch::sketch_profile(sketch, Plane::xy())) {
        ContourPolylines polylines;
        polylines.reserve(profile->contours.size());
        for (const Contour& contour : profile->contours) polylines.push_back(contour_polyline(contour));
        entry.contours = std::move(polylines);
    }
    return (cache[id] = std::move(entry)).contours;
}

CheckMessage pick_prompt_rule(const FeatureDef& def, const FeatureCheckServices& services) {
    if (!services.end_condition_prompt) return std::nullopt;
    return services.end_condition_prompt(def);
}

}  // namespace

const SketchNode* find_sketch(const Document& document, const SketchId& id) {
    const auto it = document.sketches.find(id);
    return it == document.sketches.end() ? nullptr : &it->second;
}

std::optional<std::size_t> closed_contour_count(const Document& document, const SketchId& sketch) {
    const auto it = document.sketches.find(sketch);
    if (it == document.sketches.end()) return std::nullopt;
    const auto& contours = sketch_contours(sketch, it->second.sketch);
    if (!contours) return std::nullopt;
    return contours->size();
}

CheckMessage check_closed_profile(const Document& document, const SketchId& sketch) {
    const auto count = closed_contour_count(document, sketch);
    if (!count || *count == 0) return "A closed sketch profile is required";
    return std::nullopt;
}

CheckMessage duplicate_reference_in(const std::vector<GeometryRef>& refs, std::string_view word,
                                    std::string_view suffix) {
    // The message counts the entries from 1, as the page lists them, and names the earlier entry
    // first and then the one that repeats it ("Edge 2 is the same as Edge 4").
    if (auto pair = find_duplicate_edge_ref(refs)) {
        return fmt::format("{} {} is the same as {} {}{}; remove the duplicate", word, pair->first + 1, word,
                           pair->second + 1, suffix);
    }
    return std::nullopt;
}

CheckMessage check_duplicate_references(const FeatureDef& def) {
    const FeatureKindPage* kind = feature_kind_page(def);
    return kind ? kind->duplicate_references(def) : std::nullopt;
}

std::optional<std::pair<Vec2, Vec2>> sketch_single_line(const Document& document, const SketchId& sketch) {
    const SketchNode* node = find_sketch(document, sketch);
    if (!node) return std::nullopt;
    const sketch::Line* found = nullptr;
    for (const auto& [id, entity] : node->sketch.entities) {
        const auto* line = std::get_if<sketch::Line>(&entity.geo);
        if (!line || entity.construction) continue;
        if (found) return std::nullopt;  // a second line: no single one
        found = line;
    }
    if (!found || !finite(found->start) || !finite(found->end)) return std::nullopt;
    if (!(norm(found->end - found->start) > 1e-7)) return std::nullopt;
    return std::pair{found->start, found->end};
}

bool sketch_has_single_line(const Document& document, const SketchId& sketch) {
    return sketch_single_line(document, sketch).has_value();
}

CheckMessage check_feature_draft(const Document& document, const FeatureDef& def,
                                 const std::optional<SheetParams>& typed, const FeatureCheckServices& services) {
    if (auto m = validate_feature_def(def)) return m;
    if (auto m = check_duplicate_references(def)) return m;
    // The kinds without a page object (Rib, Helix, the bodies and surfaces) pass on the general
    // rules alone.
    const FeatureKindPage* kind = feature_kind_page(def);
    if (kind) {
        if (auto m = kind->draft_checks(document, def, typed, services, DraftCheckStep::BeforePickPrompt)) return m;
    }
    if (auto m = pick_prompt_rule(def, services)) return m;
    if (kind) return kind->draft_checks(document, def, typed, services, DraftCheckStep::AfterPickPrompt);
    return std::nullopt;
}

CheckMessage check_feature_edit(const Document& document, const FeatureDef& def, const FeatureCheckServices& services) {
    if (auto m = validate_feature_def(def)) return m;
    if (auto m = check_duplicate_references(def)) return m;
    if (auto m = pick_prompt_rule(def, services)) return m;
    if (const FeatureKindPage* kind = feature_kind_page(def)) return kind->edit_checks(document, def, services);
    return std::nullopt;
}

CheckMessage check_feature_edit_state(const Document& document, const FeatureEdit& edit,
                                      const std::optional<SheetParams>& typed, const FeatureCheckServices& services) {
    const FeatureDef& def = edit.definition;
    if (auto m = check_feature_edit(document, def, services)) return m;
    if (const FeatureKindPage* kind = feature_kind_page(def)) {
        if (auto m = kind->edit_state_checks(document, edit, typed)) return m;
    }
    if (auto allowance = allowance_override_check(edit); !allowance) return allowance.error();
    return std::nullopt;
}

std::optional<SheetSide> sheet_side_from_pick(const Document& document, const PlaneResolution& planes,
                                              const SketchId& sketch, const Vec3& picked) {
    const auto line = sketch_single_line(document, sketch);
    if (!line) return std::nullopt;
    const auto plane = resolve_sketch_plane_spec(planes, *find_sketch(document, sketch));
    if (!plane) return std::nullopt;
    const Vec3 rel = picked - plane->origin;
    const Vec2 q{dot(rel, plane->x_axis) - line->first[0], dot(rel, plane->y_axis) - line->first[1]};
    const Vec2 d = line->second - line->first;
    const double c = d[0] * q[1] - d[1] * q[0];
    if (!std::isfinite(c) || !(std::abs(c) > 1e-9)) return std::nullopt;
    return c > 0 ? SheetSide::Left : SheetSide::Right;
}

CheckMessage check_sheet_conversion_draft(ConstPartContext state) {
    // Asked on every frame by the OK button's availability: the answer comes from the cache the
    // page's own check line fills, so the conversion runs once per definition and rebuild.
    const auto target = sheet_conversion_target(state.session.editor_mode, state.session.part, state.part_mode.draft(),
                                                state.part_mode.record_edit());
    if (!target) return std::nullopt;
    return cached_sheet_conversion_message(state.session, *target->definition, target->params, target->position);
}

}  // namespace cad::ui
