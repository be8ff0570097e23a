#pragma once
// The part edits of the user interface, each one undo step: the one table of what the editors,
// panels and dialogs do to a part outside the sketch editor. Each edit records the document under
// its label through record_undo_and_apply and then runs the document-model operations with the
// values its caller captured; deciding whether an edit is allowed, choosing names and writing
// status texts is the caller's work. An edit addressed to a feature, body, sketch or view that no
// longer exists still records its step and changes nothing (beyond the marking its comment says).
//
// UI thread only, with the document and its history.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cad_core/error.h"
#include "cad_core/ids.h"
#include "cad_core/units.h"
#include "cad_core/vec.h"
#include "document/configurations.h"
#include "document/document.h"
#include "document/reference_takeover.h"
#include "document/undo.h"

namespace cad {

// ---- document operations the edits below are made of -----------------------------------------

// Inverts `currently_suppressed`: on the node itself (marking it and every later feature) in the
// base configuration, in the active configuration's suppressed set otherwise.
void set_feature_suppressed(Document& document, const FeatureId& feature, bool currently_suppressed);

// Stores the equation text of a sketch dimension, replacing an earlier one, and marks from the
// first feature that uses the sketch.
void set_sketch_dimension_text(Document& document, const SketchId& sketch, const ConstraintId& dimension,
                               std::string text);

// ---- configurations and the design table ------------------------------------------------------

// Also makes the new configuration active when it was made.
std::expected<void, CadError> undo_new_configuration(PartUndoStack& stack, Document& document, std::string_view name);
std::expected<void, CadError> undo_delete_configuration(PartUndoStack& stack, Document& document,
                                                        std::string_view name);
std::expected<void, CadError> undo_rename_configuration(PartUndoStack& stack, Document& document,
                                                        std::string_view old_name, std::string_view new_name);
// None: the base configuration.
std::expected<void, CadError> undo_switch_configuration(PartUndoStack& stack, Document& document,
                                                        const std::optional<std::string>& name);
std::expected<void, CadError> undo_edit_design_table_cell(PartUndoStack& stack, Document& document,
                                                          std::string_view configuration, std::string_view parameter,
                                                          std::string text);
std::expected<void, CadError> undo_clear_design_table_cell(PartUndoStack& stack, Document& document,
                                                           std::string_view configuration, std::string_view parameter);

// ---- the feature history ----------------------------------------------------------------------

// Hides the listed sketches that exist, then inserts the feature (under `id` when given); its id.
FeatureId add_feature_node(Document& document, std::string_view name, FeatureDef def,
                           const std::vector<SketchId>& consumed_sketches, std::optional<FeatureId> id = std::nullopt);
// add_feature_node as one undo step, with the equations that drive the feature's values (value
// name -> expression text).
FeatureId undo_add_feature(PartUndoStack& stack, Document& document, std::string_view name, FeatureDef def,
                           const std::vector<SketchId>& consumed_sketches, std::optional<FeatureId> id = std::nullopt,
                           std::map<std::string, std::string> equations = {});

enum class SheetMetalStart : std::uint8_t { ConvertToSheetMetal = 0, BaseFlange = 1 };
// Sets the sheet parameters and marks every feature, hides the listed sketches, inserts the feature.
FeatureId undo_sheet_metal_start(PartUndoStack& stack, Document& document, SheetMetalStart kind, std::string_view name,
                                 FeatureDef def, const SheetParams& params,
                                 const std::vector<SketchId>& consumed_sketches);

// True when the feature moved.
bool undo_reorder_feature(PartUndoStack& stack, Document& document, const FeatureId& feature, std::size_t target);
// Whether the feature was found.
bool undo_rename_feature(PartUndoStack& stack, Document& document, const FeatureId& feature, std::string name);

// The dragged or edited parameter of a viewport edit, as its label names it.
enum class ViewportEditKind : std::uint8_t { Drag = 0, Edit = 1 };
// The edits of a feature's definition take it as the active configuration shows it
// (configured_definition) and store it as `scope` says (store_feature_edit).
//
// Replaces the definition when the feature exists and marks from it either way; given
// `equations`, they replace the ones that drive its values (a value typed as an expression in the
// in-view box binds it, a number typed there unbinds it).
void undo_edit_feature_by_id(PartUndoStack& stack, Document& document, ViewportEditKind kind,
                             std::string_view parameter_word, const FeatureId& feature, FeatureDef def,
                             ConfigurationScope scope,
                             std::optional<std::map<std::string, std::string>> equations = std::nullopt);
// The feature page's edit: name and definition, optionally the first bend record's allowance
// override and the sheet parameters (marking every feature), and the equations that drive its
// values, which replace the ones it had when given; then marks from the feature. An override
// given as an empty value clears the record's override; none leaves it as it is.
// The override is typed on the same page and accepted with it, so it is part of this one step
// rather than an "edit bend allowance override" step of its own: one Accept is one Undo, and an
// Undo never leaves the page's definition applied with the override taken back.
void undo_edit_feature(PartUndoStack& stack, Document& document, const FeatureId& feature, std::string name,
                       FeatureDef def, std::optional<std::optional<double>> bend_allowance_override,
                       std::optional<SheetParams> sheet_params, ConfigurationScope scope,
                       std::optional<std::map<std::string, std::string>> equations = std::nullopt);
// The property editor's edit: the name always, the definition only when the check passed.
void undo_edit_feature_2(PartUndoStack& stack, Document& document, const FeatureId& feature, std::string name,
                         bool check_passed, const FeatureDef& edited, ConfigurationScope scope);
void undo_suppress_feature(PartUndoStack& stack, Document& document, const FeatureId& feature,
                           bool currently_suppressed);
// None rolls forward to the end.
void undo_set_rollback(PartUndoStack& stack, Document& document, std::optional<std::size_t> position);
// Hands the references of `takeovers` to their earlier features, shows the sketches to show again
// that exist, deletes the features last listed first, then the sketches and the 3D sketches in
// order. The label is the delete routing's.
void undo_delete_tree_items(PartUndoStack& stack, Document& document, std::string_view label,
                            const std::vector<FeatureId>& features, const std::vector<SketchId>& sketches,
                            const std::vector<SketchId>& sketches_3d, const std::vector<SketchId>& show_again,
                            std::span<const ReferenceTakeover> takeovers = {});

// ---- sheet metal ------------------------------------------------------------------------------

std::expected<void, CadError> undo_select_sheet_metal_gauge(PartUndoStack& stack, Document& document,
                                                            std::uint32_t gauge);
void undo_set_sheet_params(PartUndoStack& stack, Document& document, const SheetParams& params);
// The rows replace the whole table of their kind (gauge, bend allowance, bend deduction).
using SheetMetalTableRows =
    std::variant<std::vector<GaugeRow>, std::vector<BendAllowanceRow>, std::vector<BendDeductionRow>>;
void undo_import_sheet_metal_table(PartUndoStack& stack, Document& document, SheetMetalTableRows rows);

// ---- globals, materials, bodies and datums ----------------------------------------------------

void undo_edit_global(PartUndoStack& stack, Document& document, std::string_view name, std::string expression);
void undo_delete_global(PartUndoStack& stack, Document& document, std::string_view name);

// Labelled by the material labels of document/materials.h.
void undo_set_material(PartUndoStack& stack, Document& document, const Material& material);
// True when a custom material of that name exists.
bool undo_set_custom_material(PartUndoStack& stack, Document& document, std::string_view name);
void undo_set_body_material(PartUndoStack& stack, Document& document, const BodyId& body, const Material& material);
void undo_edit_body_appearance(PartUndoStack& stack, Document& document, const BodyId& body,
                               const Appearance& appearance);
void undo_reset_body_appearance(PartUndoStack& stack, Document& document, const BodyId& body);
// True when the candidate was added (add_custom_material); the step is recorded either way.
bool undo_add_custom_material(PartUndoStack& stack, Document& document, const CustomMaterial& candidate);
// True when the entry went (remove_custom_material).
bool undo_remove_custom_material(PartUndoStack& stack, Document& document, std::string_view name);

inline constexpr std::string_view kToggleBodyVisibilityLabel = "toggle body visibility";
inline constexpr std::string_view kRenameBodyLabel = "rename body";
inline constexpr std::string_view kToggleDatumVisibilityLabel = "toggle datum visibility";

// Stores the inverse of the visibility the caller saw (an entry is made when there is none).
void undo_toggle_body_visibility(PartUndoStack& stack, Document& document, const BodyId& body, bool currently_visible);
void undo_rename_body(PartUndoStack& stack, Document& document, const BodyId& body, std::string name);
// The feature tree's toggle: the inverse of the visibility the caller saw.
void undo_toggle_datum_visibility(PartUndoStack& stack, Document& document, const FeatureId& datum,
                                  bool currently_visible);
// The property editor's: the visibility given.
void undo_set_datum_visible(PartUndoStack& stack, Document& document, const FeatureId& datum, bool visible);

// ---- 2D sketches in the feature tree -------------------------------------------------------------

// Both change nothing (and still record their step) when the sketch no longer exists.
void undo_rename_sketch(PartUndoStack& stack, Document& document, const SketchId& sketch, std::string name);
void undo_set_sketch_visibility(PartUndoStack& stack, Document& document, const SketchId& sketch, bool visible);

// ---- 3D sketches --------------------------------------------------------------------------------

SketchId undo_new_3d_sketch(PartUndoStack& stack, Document& document, std::string name);
// The entity id, or none without recording a step: the line is tried on a scratch copy first,
// so an unknown sketch, a non-finite point or two coincident ends leave the history alone.
std::optional<SketchEntityId> undo_add_3d_line(PartUndoStack& stack, Document& document, const SketchId& sketch,
                                               const Vec3& start, const Vec3& end);
// The same for a point: none, recording nothing, for an unknown sketch or a non-finite point.
std::optional<SketchEntityId> undo_add_3d_point(PartUndoStack& stack, Document& document, const SketchId& sketch,
                                                const Vec3& position);
// An absent name leaves the sketch's name as it is.
void undo_rename_3d_sketch(PartUndoStack& stack, Document& document, const SketchId& sketch,
                           std::optional<std::string> name);
void undo_set_3d_sketch_visibility(PartUndoStack& stack, Document& document, const SketchId& sketch, bool visible);
void undo_switch_3d_sketch_plane(PartUndoStack& stack, Document& document, const SketchId& sketch,
                                 sketch::ActivePlane plane);

// ---- named views, reference meshes, planes, units, properties ---------------------------------

// Replaces a view of that name.
void undo_save_named_view(PartUndoStack& stack, Document& document, std::string_view name, const NamedView& view);
// Labelled "rename named view '{old}'": moves the view to the new name (replacing a view there);
// nothing when the old name is unknown.
void undo_rename_named_view(PartUndoStack& stack, Document& document, std::string_view old_name,
                            std::string_view new_name);
void undo_delete_named_view(PartUndoStack& stack, Document& document, std::string_view name);

MeshRefId undo_import_reference_mesh(PartUndoStack& stack, Document& document, std::string name,
                                     std::filesystem::path mesh);
void undo_toggle_reference_mesh_visibility(PartUndoStack& stack, Document& document, const MeshRefId& mesh,
                                           bool currently_visible);
void undo_delete_reference_mesh(PartUndoStack& stack, Document& document, const MeshRefId& mesh);

// "hide Top plane" when only one plane changes, else "hide reference planes" or "show
// reference planes" by whether any plane ends up shown.
std::string reference_planes_label(const StandardPlaneVisibility& before, const StandardPlaneVisibility& after);
void undo_hide_reference_planes(PartUndoStack& stack, Document& document, const StandardPlaneVisibility& flags);

// Stored lengths stay in millimetres: only the display choice changes.
void undo_change_units(PartUndoStack& stack, Document& document, UnitSystem units);
void undo_edit_document_property(PartUndoStack& stack, Document& document, std::string_view name, std::string value);
// "remove document property": the property goes (nothing when there is none).
void undo_remove_document_property(PartUndoStack& stack, Document& document, std::string_view name);

}  // namespace cad
