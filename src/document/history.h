#pragma once
// Editing the feature history, the sketches and the reference meshes of a part. These
// operations never build anything: their only link to the rebuild is that they add ids to
// `features_to_rebuild` and move statuses back to Dirty. Two ways of marking a feature exist:
// *mark* keeps an Error status with its message (every other status becomes Dirty), *mark and
// clear* makes every status Dirty. Ids that are not in the document make an operation do
// nothing (or return false / none); positions beyond the history are refused the same way.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "document/document.h"
#include "document/feature_def.h"

namespace cad {

// ---- services of later layers ------------------------------------------------------------

// The dependency list the rebuild planner uses for one feature: ids of features, sketches and
// bodies (a body id is the id of the feature that made it), in a fixed order. The history only
// uses the ids that are feature ids of the history.
using FeatureDependencyLister = std::function<std::vector<FeatureId>(const FeatureNode&, const Document&)>;

// The same lists for the features of `document` as it is now, its history indexed once: for the
// many lists of one move check. Call it only with that document, unchanged.
FeatureDependencyLister planned_dependency_lister(const Document& document);

// ---- feature history ---------------------------------------------------------------------

// A new node (fresh id, not suppressed, Dirty) at the end, or at the rollback bar when one is
// set (the bar moves on by one, so the new feature is active). The id joins the rebuild set.
FeatureId insert_feature_node(Document& document, std::string_view name, FeatureDef def);
// The same under a given id, which no node of the document may have.
FeatureId insert_feature_node(Document& document, std::string_view name, FeatureDef def, const FeatureId& id);

// The first node with the id, or none. Linear.
FeatureNode* find_feature(Document& document, const FeatureId& id);
const FeatureNode* find_feature(const Document& document, const FeatureId& id);

// How a text names a feature the history does not hold: "'Hole2'" for one deleted since the part
// was opened, else the id's short form ("FeatureId(6ac3168f)"), which the interface's texts turn
// into a placeholder.
std::string missing_feature_label(const Document& document, const FeatureId& id);

// Position of the id in the history, or none. Linear.
std::optional<std::size_t> feature_position(const Document& document, const FeatureId& id);

// A target position names the gap before the feature now at that position (0 the front, the
// feature count the end). Moving a feature must not place any feature before something it
// depends on: the result names the first dependency in walking order that would come too late
// (or the feature that would precede the moving one it depends on). None when nothing objects,
// the id is unknown, or the target lies beyond the end. Without a lister, these three ask the
// rebuild planner's lists (planned_dependency_lister).
std::optional<FeatureId> check_feature_move(const Document& document, const FeatureId& id, std::size_t target,
                                            const FeatureDependencyLister& dependencies);
std::optional<FeatureId> check_feature_move(const Document& document, const FeatureId& id, std::size_t target);

// False for an unknown id, a target that changes nothing (the feature's own position or the
// one after it), a target beyond the end, or a dependency objection.
bool can_move_feature(const Document& document, const FeatureId& id, std::size_t target,
                      const FeatureDependencyLister& dependencies);
bool can_move_feature(const Document& document, const FeatureId& id, std::size_t target);

// Moves the feature when can_move_feature allows it, keeps the rollback bar on the same
// features and marks from the first position that changed. True when the history changed.
bool move_feature(Document& document, const FeatureId& id, std::size_t target,
                  const FeatureDependencyLister& dependencies);
bool move_feature(Document& document, const FeatureId& id, std::size_t target);

// Removes one feature. The bodies a Combine or Knit consumed are released (their makers are
// marked from), the feature leaves the body-kind sets, the datum visibility map and the bend
// records, the features that followed are marked and the bar is moved back.
// Its name is kept in the document's deleted_feature_names.
void delete_feature(Document& document, const FeatureId& id);

// The bar at `position` when it is below the feature count, otherwise no bar; then every
// feature is marked and cleared.
void set_rollback_index(Document& document, std::optional<std::size_t> position);

// Marks from the feature with the id; nothing for an unknown id.
void invalidate_features_from(Document& document, const FeatureId& id);
// Marks from the position; a position at or beyond the feature count marks nothing.
void invalidate_features_from_position(Document& document, std::size_t position);
// Marks from the first feature that consumes the sketch; nothing when none does.
void invalidate_features_using_sketch(Document& document, const SketchId& sketch);
// Marks and clears every feature.
void invalidate_all_features(Document& document);

// The features that wait for the rebuild: those of the history marked for it that the rebuild
// builds. A suppressed or rolled-back feature is skipped, not waited for, and a mark left by a
// feature that is gone (a stopped build undone, a deleted feature) names nothing.
std::size_t features_waiting_for_rebuild(const Document& document);

// `prefix` followed by one more than the largest number that a feature name made of exactly
// the prefix and ASCII digits uses (1 when none does).
std::string next_feature_name(const Document& document, std::string_view prefix);

// Whether building the definition makes sheet-metal bends. A base flange only does with its
// open-profile settings on a sketch of the part that is one open chain holding an arc or a corner.
bool feature_creates_bends(const Document& document, const FeatureDef& def);

// True when the edited definition makes bends, or any active (neither suppressed nor rolled
// back) feature other than `skip` does.
bool any_active_feature_matches(const Document& document, const FeatureDef& edited,
                                const std::optional<FeatureId>& skip);

// ---- sketches and reference meshes -------------------------------------------------------

// An empty sketch made for a new sketch node: canonical plane basis, origin at the projected
// part origin.
sketch::Sketch new_sketch_for_node();

// Insert under a fresh id and return it; nothing is marked (a new entry has no consumer yet).
SketchId add_sketch(Document& document, SketchNode node);
SketchId add_sketch_3d(Document& document, Sketch3dNode node);
MeshRefId add_reference_mesh(Document& document, MeshRef mesh);

// Remove the entry; the features that used it stay and are marked from the first of them.
// delete_sketch also drops the sketch's dimension equations. False for an unknown id.
bool delete_sketch(Document& document, const SketchId& id);
bool delete_sketch_3d(Document& document, const SketchId& id);

void delete_reference_mesh(Document& document, const MeshRefId& id);

// "Sketch" / "3DSketch" followed by one more than the largest number their names use.
std::string next_sketch_name(const Document& document);
std::string next_3d_sketch_name(const Document& document);

}  // namespace cad
