#include "ui/part/feature_options.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include <fmt/format.h>
#include <imgui.h>

#include "cad_core/variant.h"
#include "cad_core/vec_checks.h"
#include "features/plane_eval.h"
#include "geometry/reference_resolve.h"
#include "ui/kit/list_building.h"
#include "ui/kit/page_rows.h"
#include "ui/kit/style.h"
#include "ui/kit/widgets.h"
#include "ui/part/create_page.h"
#include "ui/part/feature_kind_page.h"
#include "ui/part/feature_rows.h"
#include "ui/part/page_openers.h"
#include "ui/part/pm_boxes.h"
#include "ui/part/pm_boxes_support.h"
#include "ui/state/app_state.h"
#include "ui/state/part_context.h"
#include "ui/state/part_mode_state.h"
#include "ui/state/selection_item.h"
#include "ui/view3d/normal_to.h"
#include "ui/view3d/topology_labels.h"

namespace cad::ui {

using cad::operator+;
using cad::operator-;
using cad::operator*;

namespace {

constexpr Vec3 kUp{0, 0, 1};

void gap() { ImGui::Dummy(ImVec2(0, 6)); }

// The kinds whose whole page is their option section.
bool options_section_kind(const FeatureDef& definition) {
    return std::visit(
        [](const auto& d) { return is_one_of<std::decay_t<decltype(d)>, Fillet, Chamfer, Draft, Shell, SplitLine>; },
        definition);
}

PlaneRef standard_plane_ref(std::uint8_t index) { return PlaneRef(plane_ref::Reference{static_cast<RefPlane>(index)}); }

std::optional<std::uint8_t> standard_plane_index(const PlaneRef& plane) {
    if (const auto* r = std::get_if<plane_ref::Reference>(&plane)) return static_cast<std::uint8_t>(r->value);
    return std::nullopt;
}

// The box of this section, drawn against the page's definition.
bool box_row(UiContext& ctx, AppState& state, FeatureDef& def, const std::optional<FeatureId>& edited,
             SelectionBox box) {
    return selection_box_section(ctx, state, BoxTarget{&def, edited}, box);
}

// ---- split line ---------------------------------------------------------------------------------

std::uint8_t split_mode_index(const SplitLineMode& mode) { return static_cast<std::uint8_t>(mode.index()); }

SplitLineMode fresh_split_mode(std::uint8_t index) {
    switch (index) {
        case 0: return split_line_mode::Projection{SketchId{}, kUp};
        case 1: return split_line_mode::Intersection{standard_plane_ref(0)};
        default: return split_line_mode::Silhouette{kUp};
    }
}

std::string sketch_name(const Document& part, const SketchId& id) {
    const auto found = part.sketches.find(id);
    return found == part.sketches.end() ? std::string() : found->second.name;
}

bool split_line_section(UiContext& ctx, AppState& state, FeatureDef& def, const std::optional<FeatureId>& edited) {
    bool changed = false;
    label(ctx, "Type of Split", kHeadingStyle);
    std::uint8_t mode = split_mode_index(std::get<SplitLine>(def).mode);
    const std::uint8_t mode_before = mode;
    split_line_type_choice(ctx, mode);
    if (mode != mode_before) {
        SplitLine& s = std::get<SplitLine>(def);
        s.mode = fresh_split_mode(mode);
        split_line_sketch_plane(state, s, false);
        changed = true;
    }
    gap();
    SplitLine& split = std::get<SplitLine>(def);
    if (auto* cut = std::get_if<split_line_mode::Intersection>(&split.mode)) {
        label(ctx, "Splitting plane");
        std::uint8_t picked = kNoPlanePicked;
        standard_plane_rows(ctx, standard_plane_index(cut->plane), picked);
        if (picked != kNoPlanePicked && standard_plane_index(cut->plane) != picked) {
            cut->plane = standard_plane_ref(picked);
            changed = true;
        }
        changed |= box_row(ctx, state, def, edited, SelectionBox::FacesToSplit);
    } else if (auto* sil = std::get_if<split_line_mode::Silhouette>(&split.mode)) {
        label(ctx, "Direction of pull");
        std::optional<Vec3> picked;
        pull_direction_axis_buttons(ctx, sil->direction, picked);
        if (picked && *picked != sil->direction) {
            sil->direction = *picked;
            changed = true;
        }
        changed |= box_row(ctx, state, def, edited, SelectionBox::FacesToSplit);
    } else {
        const bool reversed = split_line_direction_reversed(state, split);
        auto& projection = std::get<split_line_mode::Projection>(split.mode);
        const bool has_sketch = projection.sketch != SketchId{};
        label(ctx, "Sketch to Project");
        const std::string shown =
            has_sketch ? sketch_name(state.part, projection.sketch) : "Choose a closed sketch below";
        bool sketch_changed = false;
        if (selectable(ctx, fmt::format("{}##sketch-to-project", shown), has_sketch).clicked && has_sketch) {
            projection.sketch = SketchId{};
            sketch_changed = true;
        }
        const std::vector<SketchCandidate> candidates = closed_sketch_candidates(state);
        if (candidates.empty()) {
            weak_text(ctx, "No closed sketch to project. Sketch the split outline first.");
        } else {
            std::optional<SketchId> picked;
            projection_sketch_buttons(ctx, candidates,
                                      projection.sketch == SketchId{} ? std::nullopt : std::optional(projection.sketch),
                                      picked);
            if (picked && *picked != projection.sketch) {
                projection.sketch = *picked;
                sketch_changed = true;
            }
        }
        const bool box_changed = box_row(ctx, state, def, edited, SelectionBox::FacesToSplit);
        SplitLine& after = std::get<SplitLine>(def);
        if (sketch_changed || box_changed) split_line_sketch_plane(state, after, reversed);
        changed |= sketch_changed || box_changed;
        bool reverse = split_line_direction_reversed(state, after);
        const bool reverse_before = reverse;
        checkbox(ctx, "Reverse direction", reverse);
        if (reverse != reverse_before) {
            split_line_sketch_plane(state, after, reverse);
            changed = true;
        }
    }
    return changed;
}

// Whether an edge found by propagation is already in the list.
bool already_listed(const DocumentSession& state, std::span<const GeometryRef> list, const GeometryRef& found,
                    const std::optional<ResolvedItem>& found_at) {
    const auto& results = state.rebuild_result.feature_results;
    for (const GeometryRef& item : list) {
        if (item.kind == found.kind && item.owning_feature == found.owning_feature &&
            norm(item.hint.point - found.hint.point) <= 1e-9 &&
            std::abs(item.hint.measure - found.hint.measure) <= 1e-9)
            return true;
        if (!found_at) continue;
        const auto at = resolve_selection_item(results, item);
        if (at && norm(at->point - found_at->point) <= 1e-6 && std::abs(at->measure - found_at->measure) <= 1e-6)
            return true;
    }
    return false;
}

}  // namespace

OptionSectionsAnswer feature_option_sections(UiContext& ctx, AppState& state, FeatureDef& definition,
                                             const std::optional<FeatureId>& edited) {
    if (const FeatureKindPage* kind = record_kind_page(definition); kind && options_section_kind(definition)) {
        const std::size_t position = edited ? history_position(state, *edited).value_or(state.part.features.size())
                                            : insertion_index(state.part);
        KindPageFrame frame(definition, edited, position);
        kind->sections(ctx, state, frame);
        return frame.changed ? OptionSectionsAnswer::Changed : OptionSectionsAnswer::Unchanged;
    }
    bool changed = false;
    if (std::holds_alternative<SplitLine>(definition)) changed = split_line_section(ctx, state, definition, edited);
    else return OptionSectionsAnswer::NotHandled;
    return changed ? OptionSectionsAnswer::Changed : OptionSectionsAnswer::Unchanged;
}

bool tangent_propagation_option(UiContext& ctx, PartContext state, FeatureDef& definition, std::uint8_t) {
    const bool before = state.part_mode.tangent_propagation;
    const Response r = checkbox(ctx, "Tangent propagation", state.part_mode.tangent_propagation);
    widget_hover_text(ctx, r, "Extend each selected edge along the edges that continue it tangentially.");
    if (state.part_mode.tangent_propagation && !before) return extend_edges_tangentially(state.session, definition);
    return false;
}

bool extend_edges_tangentially(const DocumentSession& state, FeatureDef& definition) {
    SelectionBox box = SelectionBox::ItemsToFillet;
    std::vector<GeometryRef>* list = box_item_list(definition, box);
    if (!list) list = box_item_list(definition, box = SelectionBox::ItemsToChamfer);
    if (!list) return false;
    const FeatureKindPage* kind = record_kind_page(definition);
    const std::size_t count_before = list->size();
    const std::vector<GeometryRef> seeds = *list;
    for (const GeometryRef& seed : seeds) {
        if (seed.kind != TopoKind::Edge) continue;
        const TopologyDescription* topology = cached_topology(state, seed.owning_feature);
        if (!topology) continue;
        const auto index = resolve_geometry_ref(seed, *topology);
        if (!index) continue;
        const std::uint32_t start = *index;
        for (const GeometryRef& found : tangent_chain_refs(state, seed.owning_feature, {&start, 1})) {
            if (already_listed(state, *list, found, ResolvedItem{found.hint.point, found.hint.measure})) continue;
            list->push_back(found);
            if (kind) kind->box_list_changed(definition, box, BoxListChange::Added, list->size() - 1);
        }
    }
    return list->size() != count_before;
}

std::vector<SketchCandidate> closed_sketch_candidates(const DocumentSession& state) {
    std::vector<SketchCandidate> out;
    for (const auto& [id, node] : state.part.sketches) {
        const auto count = sketch_contour_count(state.part, id);
        if (count && *count > 0) out.push_back({id, node.name});
    }
    return out;
}

void split_line_sketch_plane(const DocumentSession& state, SplitLine& split, bool reverse) {
    auto* projection = std::get_if<split_line_mode::Projection>(&split.mode);
    if (!projection) return;
    Vec3 n = kUp;
    const std::optional<Plane> frame =
        projection->sketch == SketchId{} ? std::nullopt : sketch_plane_frame(state, projection->sketch);
    if (frame) {
        n = normalized(cross(frame->x_axis, frame->y_axis));
        if (!split.faces.empty()) {
            Vec3 sum{0, 0, 0};
            for (const GeometryRef& face : split.faces) sum = sum + face.hint.point;
            const Vec3 centre = sum * (1.0 / static_cast<double>(split.faces.size()));
            if (dot(n, centre - frame->origin) < 0) n = -n;
        }
    }
    projection->direction = reverse ? -n : n;
}

bool split_line_direction_reversed(const DocumentSession& state, const SplitLine& split) {
    const auto* projection = std::get_if<split_line_mode::Projection>(&split.mode);
    if (!projection) return false;
    SplitLine copy = split;
    split_line_sketch_plane(state, copy, false);
    return dot(projection->direction, std::get<split_line_mode::Projection>(copy.mode).direction) < 0;
}

void refresh_split_line_direction(const DocumentSession& state, FeatureDef& definition) {
    auto* split = std::get_if<SplitLine>(&definition);
    if (!split) return;
    split_line_sketch_plane(state, *split, split_line_direction_reversed(state, *split));
}

std::vector<GeometryRef> selection_to_face_refs(const DocumentSession& state, std::span<const SelectionItem> items) {
    std::vector<GeometryRef> refs;
    // A Shell's face box takes exactly the faces of the rebuilt model, which is what is asked for.
    FeatureDef probe = Shell{};
    for (const SelectionItem& item : items) {
        if (item.kind != SelectionKind::Face) continue;
        auto entry = resolve_box_pick(state, BoxTarget{&probe, std::nullopt}, SelectionBox::FacesToRemove, item);
        if (entry && entry->geometry()) refs.push_back(*entry->geometry());
    }
    return refs;
}

}  // namespace cad::ui
