#pragma once
// The Mirror, Linear Pattern and Circular Pattern page commands: each takes seed features
// (extrudes, cuts, revolves, holes) and the references that place their copies (a mirror plane,
// one or two directions, an axis), draws its page, and commits one pattern feature through the
// page frame (pm_command.h). The openers take the current selection over as if it had been
// picked. Also the sections the feature edit page shows for an existing Mirror or pattern.
// UI thread.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "document/document.h"
#include "document/feature_def.h"
#include "document/pattern_direction.h"
#include "document/rebuild_outcome.h"
#include "geometry/reference.h"
#include "ui/part/page_command.h"

namespace cad::ui {

struct PartContext;
struct PartLiveTabState;
struct DocumentSession;
struct ToolMemory;
struct ListEntry;
class UiContext;

// Only these kinds can be re-applied by a mirror or a pattern.
bool patternable_feature(const FeatureNode& node);

// The shared seed rule: appends `feature` to `seeds` when it is a patternable feature not yet in
// the list. `message` is "{label}: added {name}" or the refusal.
struct SeedPick {
    bool added = false;
    std::string message;
};
SeedPick add_seed_feature(std::vector<FeatureId>& seeds, const FeatureId& feature, const Document& document,
                          std::string_view label);

// ---- Mirror ---------------------------------------------------------------------------------

struct MirrorPlaneChoice {
    enum class Kind : std::uint8_t { Face = 0, StandardPlane = 1, PlaneFeature = 2 } kind = Kind::StandardPlane;
    GeometryRef face{};             // Face
    std::string face_label{};       // Face: "Face {} of {}"
    RefPlane plane = RefPlane::XY;  // StandardPlane
    FeatureId feature{};            // PlaneFeature
    friend bool operator==(const MirrorPlaneChoice&, const MirrorPlaneChoice&) = default;
};

struct MirrorPm {
    std::optional<MirrorPlaneChoice> plane;
    std::vector<FeatureId> seeds;
    std::uint8_t active_box = 0;  // 0: the plane box, 1: the features box
};

std::string mirror_plane_label(const MirrorPlaneChoice& choice, const Document& document);
std::string mirror_pick(MirrorPm& state, const SelectionItem& item, PmPickContext& context);
std::string set_mirror_plane(MirrorPm& state, MirrorPlaneChoice choice, const Document& document);
std::expected<FeatureDef, std::string> finish_mirror(const MirrorPm& state, const Document& document);
std::string mirror_prompt(const MirrorPm& state);
// Drops a plane whose feature is gone (a standard plane always stays) and every seed whose
// feature is gone, keeping the order of the rest.
void prune_mirror_state(MirrorPm& state, const Document& document);

// ---- Linear Pattern -------------------------------------------------------------------------

struct LinearPatternPm {
    std::vector<FeatureId> seeds;
    std::optional<PatternDirectionRef> direction_1;
    std::optional<PatternDirectionRef> direction_2;
    double spacing = 10.0;
    double spacing_2 = 10.0;
    std::uint32_t count = 2;
    std::uint32_t count_2 = 2;
    bool reverse = false;
    bool direction_2_enabled = false;
    bool reverse_2 = false;
    std::uint8_t active_box = 0;  // 0: Direction 1, 1: Direction 2, 2: the features box
};

// The start state, from the remembered pattern values.
LinearPatternPm initial_linear_pattern(const ToolMemory& memory);
std::string linear_pattern_pick(LinearPatternPm& state, const SelectionItem& item, PmPickContext& context);
std::expected<FeatureDef, std::string> finish_linear_pattern(const LinearPatternPm& state, const Document& document,
                                                             const FeatureOutcomes& results);
std::string linear_pattern_prompt(const LinearPatternPm& state);
void prune_linear_pattern_state(LinearPatternPm& state, const Document& document);
// The entries of a direction frame: none without a reference, else its label with the
// resolution's message as the note when it does not resolve.
std::vector<ListEntry> direction_reference_row(const std::optional<PatternDirectionRef>& ref, const Document& document,
                                               const FeatureOutcomes& results);

// ---- Circular Pattern -----------------------------------------------------------------------

struct CircularAxisChoice {
    enum class Kind : std::uint8_t { AxisFeature = 0, Geometric = 1, OriginAxis = 2 } kind = Kind::OriginAxis;
    FeatureId feature{};      // AxisFeature
    std::string label{};      // Geometric
    Vec3 origin{0, 0, 0};     // Geometric
    Vec3 direction{0, 0, 1};  // Geometric, unit
    std::uint8_t axis = 2;    // OriginAxis: 0 X, 1 Y, 2 Z
    friend bool operator==(const CircularAxisChoice&, const CircularAxisChoice&) = default;
};

struct CircularPatternPm {
    std::vector<FeatureId> seeds;
    std::optional<CircularAxisChoice> axis;
    double angle = 360.0;  // degrees: the total with equal spacing, else the step
    std::uint32_t count = 4;
    bool reverse = false;
    bool equal_spacing = true;
    std::uint8_t active_box = 0;  // 0: the axis box, 1: the features box
};

CircularPatternPm initial_circular_pattern(const ToolMemory& memory);
std::string circular_axis_label(const CircularAxisChoice& choice, const Document& document);
std::string circular_pattern_pick(CircularPatternPm& state, const SelectionItem& item, PmPickContext& context);
std::string set_circular_axis(CircularPatternPm& state, CircularAxisChoice choice, const Document& document);
// The angle from the seed to the last instance, in degrees.
double circular_total_angle_deg(const CircularPatternPm& state);
std::expected<FeatureDef, std::string> finish_circular_pattern(const CircularPatternPm& state, const Document& document,
                                                               const FeatureOutcomes& results);
std::string circular_pattern_prompt(const CircularPatternPm& state);
void prune_circular_pattern_state(CircularPatternPm& state, const Document& document);

// ---- the openers and the open commands' states ----------------------------------------------

bool begin_mirror(PartContext context);
bool begin_linear_pattern(PartContext context);
bool begin_circular_pattern(PartContext context);

// The open command's state when it is of that kind and for a new feature; none otherwise.
MirrorPm* open_mirror_state(PartLiveTabState& part_mode);
LinearPatternPm* open_linear_pattern_state(PartLiveTabState& part_mode);
CircularPatternPm* open_circular_pattern_state(PartLiveTabState& part_mode);

// The commands opened on an existing feature of their kind, for its Edit Feature page.
std::unique_ptr<PmCommand> edit_command_for(const Mirror& existing);
std::unique_ptr<PmCommand> edit_command_for(const LinearPattern& existing);
std::unique_ptr<PmCommand> edit_command_for(const CircularPattern& existing);

// ---- sections of the feature edit page ------------------------------------------------------

// A pattern or mirror that follows a reference axis or plane the part no longer has drops that
// reference, falling back to its own direction or plane; true when it dropped one.
bool drop_missing_pattern_reference(const Document& part, FeatureDef& definition);

// For a Mirror about a face: the face, what wins, and a button that drops the face; true when
// it dropped it. Nothing is drawn without a face.
bool mirror_face_section(UiContext& ctx, const DocumentSession& session, std::optional<GeometryRef>& plane_face);
// A Linear Pattern's Direction 2 rows and its further seeds; true when it changed `direction_2`.
// `stored` is the Direction 2 the feature holds, against which "Reverse Direction 2" is ticked.
bool direction_two_section(UiContext& ctx, const DocumentSession& session,
                           std::optional<PatternDirection2>& direction_2, const PatternDirection2* stored,
                           std::span<const FeatureId> extra_features);
// "Also patterns: {names}" when the list is not empty.
void also_patterns_row(UiContext& ctx, const Document& document, std::span<const FeatureId> extra_features);

}  // namespace cad::ui
