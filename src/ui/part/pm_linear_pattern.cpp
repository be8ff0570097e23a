#include "ui/part/pm_mirror_pattern.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <imgui.h>

#include "document/history.h"
#include "ui/state/app_state.h"
#include "ui/kit/pm_item_labels.h"
#include "ui/kit/page_rows.h"
#include "ui/kit/page_widgets.h"
#include "ui/view3d/topology_labels.h"
#include "ui/kit/widgets.h"

namespace cad::ui {

// The toolkit's own vector operators hide the model's here.
using cad::operator*;

namespace {

constexpr std::string_view kDeleted = "(deleted feature)";

std::string name_of(const Document& document, const FeatureId& id) {
    const FeatureNode* node = find_feature(document, id);
    return node ? node->name : std::string(kDeleted);
}

template <class Kind>
bool feature_is(const Document& document, const FeatureId& id) {
    const FeatureNode* node = find_feature(document, id);
    return node && std::holds_alternative<Kind>(node->def);
}

void drop_deleted(std::vector<FeatureId>& seeds, const Document& document) {
    std::erase_if(seeds, [&](const FeatureId& id) { return find_feature(document, id) == nullptr; });
}

std::vector<ListEntry> seed_entries(const Document& document, std::span<const FeatureId> seeds) {
    std::vector<ListEntry> entries;
    for (const std::string& name : feature_names_or_deleted(document, seeds)) entries.push_back({name, std::nullopt});
    return entries;
}

// The patternable features of the history that are not seeds yet, suppressed ones included.
struct Candidates {
    std::vector<std::string> labels;
    std::vector<FeatureId> ids;
};
Candidates seed_candidates(const Document& document, std::span<const FeatureId> seeds) {
    Candidates c;
    for (const FeatureNode& node : document.features) {
        if (!patternable_feature(node) || std::ranges::find(seeds, node.id) != seeds.end()) continue;
        c.labels.push_back(node.name);
        c.ids.push_back(node.id);
    }
    return c;
}

template <class Kind>
Candidates features_of_kind(const Document& document) {
    Candidates c;
    for (const FeatureNode& node : document.features) {
        if (!std::holds_alternative<Kind>(node.def)) continue;
        c.labels.push_back(node.name);
        c.ids.push_back(node.id);
    }
    return c;
}

void space(float points) { ImGui::Dummy(ImVec2(0.0f, points)); }

// Removing entry i of a seed frame.
bool remove_seed(std::vector<FeatureId>& seeds, const std::optional<RowAction>& action) {
    if (!action || action->kind != RowAction::Kind::Remove || action->index >= seeds.size()) return false;
    seeds.erase(seeds.begin() + static_cast<std::ptrdiff_t>(action->index));
    return true;
}

bool removes_entry(const std::optional<RowAction>& action) {
    return action && action->kind == RowAction::Kind::Remove;
}

// The picks of "Front Plane", "Top Plane" and "Right Plane", in the lists' order.
SelectionItem standard_plane_pick(std::size_t choice) {
    constexpr std::array<RefPlane, 3> kOrder{RefPlane::XZ, RefPlane::XY, RefPlane::YZ};
    return SelectionItem::reference_plane(static_cast<std::uint8_t>(kOrder[choice]));
}
const std::array<std::string, 3> kStandardPlaneNames{"Front Plane", "Top Plane", "Right Plane"};

Vec3 standard_plane_normal(RefPlane plane) {
    switch (plane) {
        case RefPlane::XY: return {0, 0, 1};
        case RefPlane::YZ: return {1, 0, 0};
        case RefPlane::XZ: return {0, -1, 0};
    }
    return {0, 0, 1};
}

Vec3 origin_axis_direction(std::uint8_t axis) {
    if (axis == 0) return {1, 0, 0};
    if (axis == 1) return {0, 1, 0};
    return {0, 0, 1};
}

bool finite_vector(const Vec3& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// ---- the three commands ----------------------------------------------------------------------

class MirrorCommand final : public PmCommand {
public:
    explicit MirrorCommand(MirrorPm s) : state_(std::move(s)) {}
    MirrorPm& state() { return state_; }

    [[nodiscard]] PmCommandKind kind() const override { return PmCommandKind::Mirror; }
    [[nodiscard]] std::string display_name() const override { return "Mirror"; }
    [[nodiscard]] std::string name_prefix() const override { return "Mirror"; }
    [[nodiscard]] std::string opening_prompt() const override { return mirror_prompt(state_); }
    std::optional<std::string> apply_pick(const SelectionItem& item, PmPickContext& context) override {
        return mirror_pick(state_, item, context);
    }
    [[nodiscard]] std::expected<FeatureDef, std::string> finish(const PmPickContext& context) const override {
        return finish_mirror(state_, context.state.part);
    }
    void prune_references(PmPickContext& context) override { prune_mirror_state(state_, context.state.part); }
    void page(UiContext& ctx, AppState& state) override;

private:
    MirrorPm state_;
};

class LinearPatternCommand final : public PmCommand {
public:
    explicit LinearPatternCommand(LinearPatternPm s) : state_(std::move(s)) {}
    LinearPatternPm& state() { return state_; }

    [[nodiscard]] PmCommandKind kind() const override { return PmCommandKind::LinearPattern; }
    [[nodiscard]] std::string display_name() const override { return "Linear Pattern"; }
    [[nodiscard]] std::string name_prefix() const override { return "LinearPattern"; }
    [[nodiscard]] std::string opening_prompt() const override { return linear_pattern_prompt(state_); }
    std::optional<std::string> apply_pick(const SelectionItem& item, PmPickContext& context) override {
        return linear_pattern_pick(state_, item, context);
    }
    [[nodiscard]] std::expected<FeatureDef, std::string> finish(const PmPickContext& context) const override {
        return finish_linear_pattern(state_, context.state.part, context.results.feature_results);
    }
    void prune_references(PmPickContext& context) override {
        prune_linear_pattern_state(state_, context.state.part);
    }
    void page(UiContext& ctx, AppState& state) override;
    [[nodiscard]] std::optional<PmPatternValues> pattern_values() const override {
        return PmPatternValues{.count = state_.count, .spacing_or_angle = state_.spacing, .equal_spacing = false};
    }

private:
    LinearPatternPm state_;
};

class CircularPatternCommand final : public PmCommand {
public:
    explicit CircularPatternCommand(CircularPatternPm s) : state_(std::move(s)) {}
    CircularPatternPm& state() { return state_; }

    [[nodiscard]] PmCommandKind kind() const override { return PmCommandKind::CircularPattern; }
    [[nodiscard]] std::string display_name() const override { return "Circular Pattern"; }
    [[nodiscard]] std::string name_prefix() const override { return "CircularPattern"; }
    [[nodiscard]] std::string opening_prompt() const override { return circular_pattern_prompt(state_); }
    std::optional<std::string> apply_pick(const SelectionItem& item, PmPickContext& context) override {
        return circular_pattern_pick(state_, item, context);
    }
    [[nodiscard]] std::expected<FeatureDef, std::string> finish(const PmPickContext& context) const override {
        return finish_circular_pattern(state_, context.state.part, context.results.feature_results);
    }
    void prune_references(PmPickContext& context) override {
        prune_circular_pattern_state(state_, context.state.part);
    }
    void page(UiContext& ctx, AppState& state) override;
    [[nodiscard]] std::optional<PmPatternValues> pattern_values() const override {
        return PmPatternValues{
            .count = state_.count, .spacing_or_angle = state_.angle, .equal_spacing = state_.equal_spacing};
    }

private:
    CircularPatternPm state_;
};

template <class Command>
Command* open_command(AppState& state, PmCommandKind kind) {
    if (!state.pm_command || !state.pm_command->command || state.pm_command->command->kind() != kind) return nullptr;
    return dynamic_cast<Command*>(state.pm_command->command.get());
}

// Hands the picks a page queued to the frame, as if they had been made in the graphics area.
void apply_queued(AppState& state, const std::vector<SelectionItem>& picks) {
    if (!picks.empty()) apply_pm_command_picks(state, picks);
}

}  // namespace

bool patternable_feature(const FeatureNode& node) {
    return std::holds_alternative<ExtrudeBoss>(node.def) || std::holds_alternative<ExtrudeCut>(node.def) ||
           std::holds_alternative<Revolve>(node.def) || std::holds_alternative<Hole>(node.def);
}

SeedPick add_seed_feature(std::vector<FeatureId>& seeds, const FeatureId& feature, const Document& document,
                          std::string_view label) {
    const std::string name = name_of(document, feature);
    if (std::ranges::find(seeds, feature) != seeds.end())
        return {false, fmt::format("{}: {} is already in the list", label, name)};
    const FeatureNode* node = find_feature(document, feature);
    if (!node || !patternable_feature(*node))
        return {false,
                fmt::format("{}: {} cannot be re-applied; pick an extrude, cut, revolve or hole", label, name)};
    seeds.push_back(feature);
    return {true, fmt::format("{}: added {}", label, name)};
}

// ---- Mirror ---------------------------------------------------------------------------------

std::string standard_plane_label(RefPlane plane) {
    switch (plane) {
        case RefPlane::XY: return "Top Plane";
        case RefPlane::YZ: return "Right Plane";
        case RefPlane::XZ: return "Front Plane";
    }
    return "Top Plane";
}

std::string mirror_plane_label(const MirrorPlaneChoice& choice, const Document& document) {
    switch (choice.kind) {
        case MirrorPlaneChoice::Kind::Face: return choice.face_label;
        case MirrorPlaneChoice::Kind::StandardPlane: return standard_plane_label(choice.plane);
        case MirrorPlaneChoice::Kind::PlaneFeature: return name_of(document, choice.feature);
    }
    return {};
}

std::string set_mirror_plane(MirrorPm& state, MirrorPlaneChoice choice, const Document& document) {
    const std::string text = mirror_plane_label(choice, document);
    state.plane = std::move(choice);
    state.active_box = 1;
    return fmt::format("Mirror: mirror plane {}", text);
}

std::string mirror_pick(MirrorPm& state, const SelectionItem& item, PmPickContext& context) {
    const Document& document = context.state.part;
    switch (item.kind) {
        case SelectionKind::Face: {
            auto face = planar_face_plane(document, context.results.feature_results, FeatureId(item.id), item.index);
            if (!face) return "Mirror: pick a planar face or a plane to mirror about";
            MirrorPlaneChoice choice{.kind = MirrorPlaneChoice::Kind::Face, .face = face->face,
                                     .face_label = face->label};
            return set_mirror_plane(state, std::move(choice), document);
        }
        case SelectionKind::Feature: {
            const FeatureId id(item.id);
            if (feature_is<ReferencePlane>(document, id))
                return set_mirror_plane(state, {.kind = MirrorPlaneChoice::Kind::PlaneFeature, .feature = id},
                                        document);
            SeedPick seed = add_seed_feature(state.seeds, id, document, "Mirror");
            state.active_box = state.plane ? 1 : 0;
            return seed.message;
        }
        case SelectionKind::ReferencePlane:
            if (item.plane <= 2)
                return set_mirror_plane(
                    state, {.kind = MirrorPlaneChoice::Kind::StandardPlane, .plane = static_cast<RefPlane>(item.plane)},
                    document);
            break;
        default: break;
    }
    return "Mirror: pick a plane or planar face to mirror about, and the features to mirror";
}

std::expected<FeatureDef, std::string> finish_mirror(const MirrorPm& state, const Document& document) {
    if (!state.plane) return std::unexpected(std::string("Select the mirror face or plane"));
    if (state.seeds.empty()) return std::unexpected(std::string("Select the features to mirror"));
    Mirror m;
    m.features = state.seeds;
    m.plane = RefPlane::YZ;
    switch (state.plane->kind) {
        case MirrorPlaneChoice::Kind::StandardPlane: m.plane = state.plane->plane; break;
        case MirrorPlaneChoice::Kind::PlaneFeature:
            if (!feature_is<ReferencePlane>(document, state.plane->feature))
                return std::unexpected(std::string("The mirror plane no longer exists"));
            m.plane_ref = state.plane->feature;
            break;
        case MirrorPlaneChoice::Kind::Face: m.plane_face = state.plane->face; break;
    }
    return FeatureDef(std::move(m));
}

std::string mirror_prompt(const MirrorPm& state) {
    if (!state.plane)
        return "Mirror: select the mirror face or plane (Front, Top, Right, a datum plane or a planar face)";
    if (state.seeds.empty()) return "Mirror: select the features to mirror";
    return "Mirror: check the preview, then OK";
}

void prune_mirror_state(MirrorPm& state, const Document& document) {
    if (state.plane) {
        const MirrorPlaneChoice& p = *state.plane;
        const bool gone = (p.kind == MirrorPlaneChoice::Kind::PlaneFeature && !find_feature(document, p.feature)) ||
                          (p.kind == MirrorPlaneChoice::Kind::Face && !find_feature(document, p.face.owning_feature));
        if (gone) state.plane.reset();
    }
    drop_deleted(state.seeds, document);
}

void MirrorCommand::page(UiContext& ctx, AppState& state) {
    const Document& document = state.part;
    MirrorPm copy = state_;
    std::vector<SelectionItem> picks;

    std::vector<ListEntry> plane_entries;
    if (copy.plane) plane_entries.push_back({mirror_plane_label(*copy.plane, document), std::nullopt});
    const SelectionFrameResult plane_frame =
        pm_selection_frame(ctx, "Mirror Face/Plane", "Select Front, Top, Right, a datum plane or a planar face.",
                           copy.active_box == 0, plane_entries, false);
    if (copy.active_box == 0) {
        Candidates planes = features_of_kind<ReferencePlane>(document);
        std::vector<std::string> items(kStandardPlaneNames.begin(), kStandardPlaneNames.end());
        items.insert(items.end(), planes.labels.begin(), planes.labels.end());
        if (auto chosen = pm_choice_list(ctx, "Planes:", items)) {
            if (*chosen < 3) picks.push_back(standard_plane_pick(*chosen));
            else picks.push_back(SelectionItem::feature(planes.ids[*chosen - 3]));
        }
        label(ctx, "Or pick a planar face in the graphics area.");
    }
    space(4);
    const SelectionFrameResult seed_frame = pm_selection_frame(
        ctx, "Features to Mirror", "Select the features to mirror.", copy.active_box == 1,
        seed_entries(document, copy.seeds), false);
    if (copy.active_box == 1) {
        Candidates features = seed_candidates(document, copy.seeds);
        if (auto chosen = pm_choice_list(ctx, "Features:", features.labels))
            picks.push_back(SelectionItem::feature(features.ids[*chosen]));
    }
    if (plane_frame.activate) copy.active_box = 0;
    if (seed_frame.activate) copy.active_box = 1;
    if (removes_entry(plane_frame.action)) {
        copy.plane.reset();
        copy.active_box = 0;
    }
    if (remove_seed(copy.seeds, seed_frame.action)) copy.active_box = 1;
    space(6);
    label(ctx, "A mirrored copy that misses the body is refused: OK stays disabled and the reason shows above.");

    if (MirrorCommand* open = open_command<MirrorCommand>(state, PmCommandKind::Mirror)) open->state_ = std::move(copy);
    apply_queued(state, picks);
}

// ---- Linear Pattern -------------------------------------------------------------------------

std::string pattern_direction_label(const PatternDirectionRef& ref, const Document& document) {
    switch (ref.kind) {
        case PatternDirectionRef::Kind::Edge: return ref.label;
        case PatternDirectionRef::Kind::AxisFeature:
        case PatternDirectionRef::Kind::PlaneFeature: return name_of(document, ref.feature);
        case PatternDirectionRef::Kind::StandardPlane: return standard_plane_label(ref.plane);
        case PatternDirectionRef::Kind::FaceNormal: return fmt::format("{} (normal)", ref.label);
    }
    return {};
}

std::expected<Vec3, std::string> resolve_pattern_direction(const PatternDirectionRef& ref, const Document& document,
                                                           const FeatureOutcomes& results) {
    Vec3 v = ref.vector;
    switch (ref.kind) {
        case PatternDirectionRef::Kind::Edge:
        case PatternDirectionRef::Kind::FaceNormal: break;
        case PatternDirectionRef::Kind::StandardPlane: v = standard_plane_normal(ref.plane); break;
        case PatternDirectionRef::Kind::AxisFeature: {
            auto it = results.find(ref.feature);
            if (it == results.end() || !it->second.axis)
                return std::unexpected(fmt::format("{} has no resolved axis", name_of(document, ref.feature)));
            v = it->second.axis->direction;
            break;
        }
        case PatternDirectionRef::Kind::PlaneFeature: {
            auto it = results.find(ref.feature);
            if (it == results.end() || !it->second.plane)
                return std::unexpected(fmt::format("{} has no resolved plane", name_of(document, ref.feature)));
            v = cross(it->second.plane->x_axis, it->second.plane->y_axis);
            break;
        }
    }
    if (!finite_vector(v) || dot(v, v) < 1e-18)
        return std::unexpected(std::string("the direction reference has no direction"));
    return v * (1.0 / std::sqrt(dot(v, v)));
}

LinearPatternPm initial_linear_pattern(const ToolMemory& memory) {
    LinearPatternPm s;
    s.spacing = memory.linear_pattern_spacing_mm;
    s.spacing_2 = memory.linear_pattern_spacing_mm;
    s.count = std::max<std::uint32_t>(2, memory.linear_pattern_count);
    s.count_2 = 2;
    return s;
}

namespace {

void recompute_linear_box(LinearPatternPm& s) {
    if (!s.direction_1) s.active_box = 0;
    else if (s.seeds.empty()) s.active_box = 2;
    else if (s.direction_2_enabled && !s.direction_2) s.active_box = 1;
}

std::string store_direction(LinearPatternPm& s, PatternDirectionRef ref, const Document& document) {
    bool second = false;
    if (s.active_box == 1) second = s.direction_2_enabled;
    else if (s.active_box == 2) second = s.direction_1 && s.direction_2_enabled && !s.direction_2;
    const std::string text = pattern_direction_label(ref, document);
    (second ? s.direction_2 : s.direction_1) = std::move(ref);
    recompute_linear_box(s);
    return fmt::format("Linear Pattern: {} along {}", second ? "Direction 2" : "Direction 1", text);
}

}  // namespace

std::string linear_pattern_pick(LinearPatternPm& state, const SelectionItem& item, PmPickContext& context) {
    const Document& document = context.state.part;
    const FeatureOutcomes& results = context.results.feature_results;
    switch (item.kind) {
        case SelectionKind::Face: {
            auto face = planar_face_plane(document, results, FeatureId(item.id), item.index);
            if (!face) return "Linear Pattern: pick a planar face; its normal is the direction";
            return store_direction(
                state, {.kind = PatternDirectionRef::Kind::FaceNormal, .vector = face->normal, .label = face->label},
                document);
        }
        case SelectionKind::Edge: {
            const FeatureId owner(item.id);
            auto axis = straight_edge_axis(results, owner, item.index);
            if (!axis) return "Linear Pattern: pick a straight edge for the direction";
            return store_direction(state,
                                   {.kind = PatternDirectionRef::Kind::Edge, .vector = axis->direction,
                                    .label = edge_item_label(document, results, owner, item.index)},
                                   document);
        }
        case SelectionKind::Feature: {
            const FeatureId id(item.id);
            if (feature_is<ReferenceAxis>(document, id))
                return store_direction(state, {.kind = PatternDirectionRef::Kind::AxisFeature, .feature = id},
                                       document);
            if (feature_is<ReferencePlane>(document, id))
                return store_direction(state, {.kind = PatternDirectionRef::Kind::PlaneFeature, .feature = id},
                                       document);
            SeedPick seed = add_seed_feature(state.seeds, id, document, "Linear Pattern");
            recompute_linear_box(state);
            return seed.message;
        }
        case SelectionKind::ReferencePlane:
            if (item.plane <= 2)
                return store_direction(state,
                                       {.kind = PatternDirectionRef::Kind::StandardPlane,
                                        .plane = static_cast<RefPlane>(item.plane)},
                                       document);
            break;
        default: break;
    }
    return "Linear Pattern: pick a straight edge, axis or plane for a direction, and the features to pattern";
}

std::expected<FeatureDef, std::string> finish_linear_pattern(const LinearPatternPm& state, const Document& document,
                                                             const FeatureOutcomes& results) {
    if (state.seeds.empty()) return std::unexpected(std::string("Select the features to pattern"));
    if (!state.direction_1)
        return std::unexpected(
            std::string("Select the Direction 1 reference: a straight edge, an axis, or a plane or face (its normal)"));
    auto d1 = resolve_pattern_direction(*state.direction_1, document, results);
    if (!d1) return std::unexpected(d1.error());
    LinearPattern p;
    p.feature = state.seeds.front();
    p.direction = state.reverse ? *d1 * -1.0 : *d1;
    if (state.direction_1->kind == PatternDirectionRef::Kind::AxisFeature && !state.reverse)
        p.axis_ref = state.direction_1->feature;
    p.count = state.count;
    p.spacing = state.spacing;
    p.extra_features.assign(state.seeds.begin() + 1, state.seeds.end());
    if (state.direction_2_enabled) {
        if (!state.direction_2)
            return std::unexpected(std::string("Select the Direction 2 reference, or turn Direction 2 off"));
        auto d2 = resolve_pattern_direction(*state.direction_2, document, results);
        if (!d2) return std::unexpected(d2.error());
        const Vec3 c = cross(*d1, *d2);
        if (std::sqrt(dot(c, c)) < 1e-6)
            return std::unexpected(std::string("Direction 2 is parallel to Direction 1; pick a reference that crosses it"));
        PatternDirection2 second;
        second.direction = state.reverse_2 ? *d2 * -1.0 : *d2;
        second.count = state.count_2;
        second.spacing = state.spacing_2;
        // The evaluator follows the stored direction's sign, so a reversed Direction 2 may keep
        // following its axis.
        if (state.direction_2->kind == PatternDirectionRef::Kind::AxisFeature) second.axis_ref = state.direction_2->feature;
        p.direction_2 = second;
    }
    return FeatureDef(std::move(p));
}

std::string linear_pattern_prompt(const LinearPatternPm& state) {
    if (!state.direction_1)
        return "Linear Pattern: select Direction 1 (a straight edge, an axis, or a plane or face for its normal)";
    if (state.seeds.empty()) return "Linear Pattern: select the features to pattern";
    if (state.direction_2_enabled && !state.direction_2) return "Linear Pattern: select Direction 2";
    return "Linear Pattern: set the spacing and instances, then OK";
}

void prune_linear_pattern_state(LinearPatternPm& state, const Document& document) {
    auto prune = [&](std::optional<PatternDirectionRef>& ref) {
        if (!ref) return;
        const bool feature_ref = ref->kind == PatternDirectionRef::Kind::AxisFeature ||
                                 ref->kind == PatternDirectionRef::Kind::PlaneFeature;
        if (feature_ref && !find_feature(document, ref->feature)) ref.reset();
    };
    prune(state.direction_1);
    prune(state.direction_2);
    drop_deleted(state.seeds, document);
}

std::vector<ListEntry> direction_reference_row(const std::optional<PatternDirectionRef>& ref,
                                               const Document& document, const FeatureOutcomes& results) {
    if (!ref) return {};
    ListEntry entry{pattern_direction_label(*ref, document), std::nullopt};
    if (auto resolved = resolve_pattern_direction(*ref, document, results); !resolved) entry.note = resolved.error();
    return {std::move(entry)};
}

void LinearPatternCommand::page(UiContext& ctx, AppState& state) {
    const Document& document = state.part;
    const FeatureOutcomes& results = state.rebuild_result.feature_results;
    LinearPatternPm copy = state_;
    std::vector<SelectionItem> picks;
    constexpr std::string_view kPrompt = "Select a straight edge, an axis, or a plane or planar face (its normal).";

    // The standard planes, then every Reference Axis and Reference Plane in history order.
    std::vector<std::string> references(kStandardPlaneNames.begin(), kStandardPlaneNames.end());
    std::vector<FeatureId> reference_ids;
    for (const FeatureNode& node : document.features) {
        if (!std::holds_alternative<ReferenceAxis>(node.def) && !std::holds_alternative<ReferencePlane>(node.def))
            continue;
        references.push_back(node.name);
        reference_ids.push_back(node.id);
    }
    auto queue_reference = [&](std::size_t chosen) {
        if (chosen < 3) picks.push_back(standard_plane_pick(chosen));
        else picks.push_back(SelectionItem::feature(reference_ids[chosen - 3]));
    };

    const SelectionFrameResult d1_frame = pm_selection_frame(ctx, "Direction 1", kPrompt, copy.active_box == 0,
                                                             direction_reference_row(copy.direction_1, document, results),
                                                             false);
    if (copy.active_box == 0) {
        if (auto chosen = pm_choice_list(ctx, "References:", references)) queue_reference(*chosen);
        label(ctx, "Or pick a straight edge or planar face in the graphics area.");
    }
    checkbox(ctx, "Reverse Direction", copy.reverse);
    length_field(ctx, "Spacing", copy.spacing, document.units);
    count_field(ctx, "Number of Instances", copy.count);
    ImGui::Separator();
    const bool was_enabled = copy.direction_2_enabled;
    checkbox(ctx, "Direction 2", copy.direction_2_enabled);
    if (copy.direction_2_enabled && !was_enabled) copy.active_box = 1;
    SelectionFrameResult d2_frame;
    if (copy.direction_2_enabled) {
        ImGui::PushID("direction-2");
        d2_frame = pm_selection_frame(ctx, "Direction 2 reference", kPrompt, copy.active_box == 1,
                                      direction_reference_row(copy.direction_2, document, results), false);
        if (copy.active_box == 1) {
            std::vector<std::string> labelled;
            for (const std::string& r : references) labelled.push_back(fmt::format("{} (Direction 2)", r));
            if (auto chosen = pm_choice_list(ctx, "References:", labelled)) queue_reference(*chosen);
        }
        checkbox(ctx, "Reverse Direction 2", copy.reverse_2);
        length_field(ctx, "Spacing 2", copy.spacing_2, document.units);
        count_field(ctx, "Number of Instances 2", copy.count_2);
        ImGui::Separator();
        ImGui::PopID();
    }
    const SelectionFrameResult seed_frame =
        pm_selection_frame(ctx, "Features to Pattern", "Select the features to pattern.", copy.active_box == 2,
                           seed_entries(document, copy.seeds), false);
    if (copy.active_box == 2) {
        Candidates features = seed_candidates(document, copy.seeds);
        if (auto chosen = pm_choice_list(ctx, "Features:", features.labels))
            picks.push_back(SelectionItem::feature(features.ids[*chosen]));
    }

    if (d1_frame.activate) copy.active_box = 0;
    if (d2_frame.activate) copy.active_box = 1;
    if (seed_frame.activate) copy.active_box = 2;
    if (removes_entry(d1_frame.action)) {
        copy.direction_1.reset();
        copy.active_box = 0;
    }
    if (removes_entry(d2_frame.action)) {
        copy.direction_2.reset();
        copy.active_box = 1;
    }
    const bool seed_removed = remove_seed(copy.seeds, seed_frame.action);
    if (seed_removed) copy.active_box = 2;
    if (!seed_removed && !copy.direction_2_enabled && copy.active_box == 1) copy.active_box = 0;

    if (auto* open = open_command<LinearPatternCommand>(state, PmCommandKind::LinearPattern))
        open->state_ = std::move(copy);
    apply_queued(state, picks);
}

// ---- Circular Pattern -----------------------------------------------------------------------

CircularPatternPm initial_circular_pattern(const ToolMemory& memory) {
    CircularPatternPm s;
    s.angle = memory.circular_pattern_angle_deg;
    s.count = std::max<std::uint32_t>(2, memory.circular_pattern_count);
    s.equal_spacing = true;
    return s;
}

std::string circular_axis_label(const CircularAxisChoice& choice, const Document& document) {
    switch (choice.kind) {
        case CircularAxisChoice::Kind::AxisFeature: return name_of(document, choice.feature);
        case CircularAxisChoice::Kind::Geometric: return choice.label;
        case CircularAxisChoice::Kind::OriginAxis: return std::string(origin_axis_name(choice.axis));
    }
    return {};
}

std::string set_circular_axis(CircularPatternPm& state, CircularAxisChoice choice, const Document& document) {
    const std::string text = circular_axis_label(choice, document);
    state.axis = std::move(choice);
    state.active_box = 1;
    return fmt::format("Circular Pattern: axis {}", text);
}

std::string circular_pattern_pick(CircularPatternPm& state, const SelectionItem& item, PmPickContext& context) {
    const Document& document = context.state.part;
    const FeatureOutcomes& results = context.results.feature_results;
    switch (item.kind) {
        case SelectionKind::Feature: {
            const FeatureId id(item.id);
            if (feature_is<ReferenceAxis>(document, id))
                return set_circular_axis(state, {.kind = CircularAxisChoice::Kind::AxisFeature, .feature = id},
                                         document);
            SeedPick seed = add_seed_feature(state.seeds, id, document, "Circular Pattern");
            state.active_box = state.axis ? 1 : 0;
            return seed.message;
        }
        case SelectionKind::Edge: {
            const FeatureId owner(item.id);
            auto axis = circular_edge_axis(results, owner, item.index);
            if (!axis) axis = straight_edge_axis(results, owner, item.index);
            if (!axis) return "Circular Pattern: pick a circular or straight edge for the axis";
            return set_circular_axis(state,
                                     {.kind = CircularAxisChoice::Kind::Geometric,
                                      .label = edge_item_label(document, results, owner, item.index),
                                      .origin = axis->point, .direction = axis->direction},
                                     document);
        }
        case SelectionKind::Face: {
            const FeatureId owner(item.id);
            auto axis = cylindrical_face_axis(results, owner, item.index);
            if (!axis) return "Circular Pattern: pick a cylindrical face, a circular or straight edge, or an axis";
            return set_circular_axis(
                state,
                {.kind = CircularAxisChoice::Kind::Geometric,
                 .label = topology_item_label(document, results, "Face", TopoKind::Face, owner, item.index),
                 .origin = axis->point, .direction = axis->direction},
                document);
        }
        default: break;
    }
    return "Circular Pattern: pick an axis, cylindrical face or circular edge for the axis, and the features to pattern";
}

double circular_total_angle_deg(const CircularPatternPm& state) {
    if (state.equal_spacing) return state.angle;
    if (state.count == 0) return 0.0;
    return state.angle * static_cast<double>(state.count - 1);
}

std::expected<FeatureDef, std::string> finish_circular_pattern(const CircularPatternPm& state,
                                                               const Document& document,
                                                               const FeatureOutcomes& results) {
    if (state.seeds.empty()) return std::unexpected(std::string("Select the features to pattern"));
    if (!state.axis)
        return std::unexpected(
            std::string("Select the pattern axis: an axis, cylindrical face, or circular or straight edge"));
    CircularPattern p;
    switch (state.axis->kind) {
        case CircularAxisChoice::Kind::AxisFeature: {
            auto it = results.find(state.axis->feature);
            if (it == results.end() || !it->second.axis)
                return std::unexpected(fmt::format("{} has no resolved axis", name_of(document, state.axis->feature)));
            p.axis_origin = it->second.axis->origin;
            p.axis_dir = it->second.axis->direction;
            if (!state.reverse) p.axis_ref = state.axis->feature;
            break;
        }
        case CircularAxisChoice::Kind::Geometric:
            p.axis_origin = state.axis->origin;
            p.axis_dir = state.axis->direction;
            break;
        case CircularAxisChoice::Kind::OriginAxis:
            p.axis_origin = {0, 0, 0};
            p.axis_dir = origin_axis_direction(state.axis->axis);
            break;
    }
    const double total = circular_total_angle_deg(state);
    if (!state.equal_spacing && total >= 359.999999999)
        return std::unexpected(fmt::format(
            "{} instances {} degrees apart reach a full turn ({} degrees) and overlap the seed; lower the angle or the "
            "count, or use Equal spacing",
            state.count, state.angle, total));
    if (state.reverse) p.axis_dir = p.axis_dir * -1.0;
    p.feature = state.seeds.front();
    p.count = state.count;
    p.total_angle = total * (std::numbers::pi / 180.0);
    p.extra_features.assign(state.seeds.begin() + 1, state.seeds.end());
    return FeatureDef(std::move(p));
}

std::string circular_pattern_prompt(const CircularPatternPm& state) {
    if (!state.axis)
        return "Circular Pattern: select the pattern axis (an axis, cylindrical face, or circular or straight edge)";
    if (state.seeds.empty()) return "Circular Pattern: select the features to pattern";
    return "Circular Pattern: set the angle and instances, then OK";
}

void prune_circular_pattern_state(CircularPatternPm& state, const Document& document) {
    if (state.axis && state.axis->kind == CircularAxisChoice::Kind::AxisFeature &&
        !find_feature(document, state.axis->feature))
        state.axis.reset();
    drop_deleted(state.seeds, document);
}

void CircularPatternCommand::page(UiContext& ctx, AppState& state) {
    const Document& document = state.part;
    CircularPatternPm copy = state_;
    std::vector<SelectionItem> picks;
    std::optional<std::uint8_t> origin_axis;

    std::vector<ListEntry> axis_entries;
    if (copy.axis) axis_entries.push_back({circular_axis_label(*copy.axis, document), std::nullopt});
    const SelectionFrameResult axis_frame =
        pm_selection_frame(ctx, "Pattern Axis", "Select an axis, a cylindrical face, or a circular or straight edge.",
                           copy.active_box == 0, axis_entries, false);
    if (copy.active_box == 0) {
        Candidates axes = features_of_kind<ReferenceAxis>(document);
        std::vector<std::string> items = axes.labels;
        for (std::string_view name : kOriginAxisNames) items.emplace_back(name);
        if (auto chosen = pm_choice_list(ctx, "Axes:", items)) {
            if (*chosen < axes.ids.size()) picks.push_back(SelectionItem::feature(axes.ids[*chosen]));
            else origin_axis = static_cast<std::uint8_t>(*chosen - axes.ids.size());
        }
        label(ctx, "Or pick a cylindrical face, circular edge or straight edge in the graphics area.");
    }
    checkbox(ctx, "Reverse Direction", copy.reverse);
    angle_field(ctx, "Angle", copy.angle);
    count_field(ctx, "Number of Instances", copy.count);
    const Response equal = checkbox(ctx, "Equal spacing", copy.equal_spacing);
    if (equal.hovered)
        ImGui::SetTooltip("On: the instances spread over the angle. Off: the angle is the spacing between instances.");
    ImGui::Separator();
    const SelectionFrameResult seed_frame =
        pm_selection_frame(ctx, "Features to Pattern", "Select the features to pattern.", copy.active_box == 1,
                           seed_entries(document, copy.seeds), false);
    if (copy.active_box == 1) {
        Candidates features = seed_candidates(document, copy.seeds);
        if (auto chosen = pm_choice_list(ctx, "Features:", features.labels))
            picks.push_back(SelectionItem::feature(features.ids[*chosen]));
    }

    if (axis_frame.activate) copy.active_box = 0;
    if (seed_frame.activate) copy.active_box = 1;
    if (removes_entry(axis_frame.action)) {
        copy.axis.reset();
        copy.active_box = 0;
    }
    if (remove_seed(copy.seeds, seed_frame.action)) copy.active_box = 1;
    std::optional<std::string> message;
    if (origin_axis)
        message = set_circular_axis(copy, {.kind = CircularAxisChoice::Kind::OriginAxis, .axis = *origin_axis},
                                    document);

    if (auto* open = open_command<CircularPatternCommand>(state, PmCommandKind::CircularPattern))
        open->state_ = std::move(copy);
    if (message) state.status_text = std::move(*message);
    apply_queued(state, picks);
}

// ---- the openers ----------------------------------------------------------------------------

namespace {

template <class Command, class State, class Pick>
bool open_with_selection(AppState& state, State initial, Pick pick) {
    PmPickContext context = pm_pick_context(state);
    // The selection is taken over as if picked; what the picks say is not shown.
    const std::vector<SelectionItem> selection = state.selection;
    for (const SelectionItem& item : selection) pick(initial, item, context);
    return begin_pm_command(state, std::make_unique<Command>(std::move(initial)));
}

}  // namespace

bool begin_mirror(AppState& state) {
    return open_with_selection<MirrorCommand>(state, MirrorPm{}, [](MirrorPm& s, const SelectionItem& item,
                                                                    PmPickContext& context) {
        mirror_pick(s, item, context);
        s.active_box = s.plane ? 1 : 0;
    });
}

bool begin_linear_pattern(AppState& state) {
    return open_with_selection<LinearPatternCommand>(
        state, initial_linear_pattern(state.tool_memory),
        [](LinearPatternPm& s, const SelectionItem& item, PmPickContext& context) {
            linear_pattern_pick(s, item, context);
        });
}

bool begin_circular_pattern(AppState& state) {
    return open_with_selection<CircularPatternCommand>(
        state, initial_circular_pattern(state.tool_memory),
        [](CircularPatternPm& s, const SelectionItem& item, PmPickContext& context) {
            circular_pattern_pick(s, item, context);
            s.active_box = s.axis ? 1 : 0;
        });
}

MirrorPm* open_mirror_state(AppState& state) {
    auto* open = open_command<MirrorCommand>(state, PmCommandKind::Mirror);
    return open ? &open->state() : nullptr;
}
LinearPatternPm* open_linear_pattern_state(AppState& state) {
    auto* open = open_command<LinearPatternCommand>(state, PmCommandKind::LinearPattern);
    return open ? &open->state() : nullptr;
}
CircularPatternPm* open_circular_pattern_state(AppState& state) {
    auto* open = open_command<CircularPatternCommand>(state, PmCommandKind::CircularPattern);
    return open ? &open->state() : nullptr;
}

// ---- sections of the feature edit page ------------------------------------------------------

bool mirror_face_section(UiContext& ctx, const AppState& state, std::optional<GeometryRef>& plane_face) {
    if (!plane_face) return false;
    label(ctx, fmt::format("Mirror face: {}",
                           topology_item_label(state.part, state.rebuild_result.feature_results, "Face",
                                               TopoKind::Face, plane_face->owning_feature,
                                               plane_face->hint.index_at_creation)));
    label(ctx, "The face wins over the plane settings below.");
    if (!button(ctx, "Mirror about the plane below instead").clicked) return false;
    plane_face.reset();
    return true;
}

bool direction_two_section(UiContext& ctx, const AppState& state, std::optional<PatternDirection2>& direction_2,
                           std::span<const FeatureId> extra_features) {
    bool changed = false;
    if (direction_2) {
        ImGui::Separator();
        label(ctx, "Direction 2");
        if (direction_2->axis_ref) {
            const FeatureNode* axis = find_feature(state.part, *direction_2->axis_ref);
            label(ctx, fmt::format("Along {} (the direction follows it)",
                                   axis ? axis->name : std::string("a deleted Reference Axis")));
        } else {
            Vec3 d = direction_2->direction;
            const double length = std::sqrt(dot(d, d));
            if (std::isfinite(length) && length > 0) d = d * (1.0 / length);
            else d = {0, 0, 0};
            label(ctx, fmt::format("Along ({:.3f}, {:.3f}, {:.3f})", d[0] + 0.0, d[1] + 0.0, d[2] + 0.0));
        }
        ImGui::PushID("edit-direction-2");
        changed |= count_field(ctx, "Number of Instances 2", direction_2->count);
        changed |= length_field(ctx, "Spacing 2", direction_2->spacing, state.part.units);
        if (button(ctx, "Remove Direction 2").clicked) {
            direction_2.reset();
            changed = true;
        }
        ImGui::PopID();
    }
    also_patterns_row(ctx, state.part, extra_features);
    return changed;
}

void also_patterns_row(UiContext& ctx, const Document& document, std::span<const FeatureId> extra_features) {
    if (extra_features.empty()) return;
    const std::vector<std::string> names = feature_names_or_deleted(document, extra_features);
    label(ctx, fmt::format("Also patterns: {}", fmt::join(names, ", ")));
}

}  // namespace cad::ui
