/*
 * Turns user actions on a part into labelled undo steps: the undo_ functions hand
 * record_undo_and_apply a label and a callback that makes the change, and those with a result
 * return what the callback returned. Callbacks edit the document they are given as `d`, look their
 * targets up there by id or name, and mostly skip a target that is absent. Where a change affects
 * geometry, the callback or the function it calls also invalidates the features concerned. Many
 * callbacks move their captured arguments into the document, so a callback can do its work only
 * once. The few functions without the undo_ prefix that edit the document record no step; they
 * serve inside a step or for callers that handle undo themselves.
 */
#include "document/part_edits.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "document/bodies.h"
#include "document/configurations.h"
#include "document/history.h"
#include "document/materials.h"
#include "document/parameters.h"
#include "document/properties.h"
#include "document/sheet_tables.h"
#include "sketch/edit.h"

namespace cad {

namespace {

// Ids that are not in the document are skipped, so a feature may name a consumed sketch that has
// since gone.
void hide_sketches(Document& document, const std::vector<SketchId>& sketches) {
    for (const SketchId& id : sketches) {
        if (auto it = document.sketches.find(id); it != document.sketches.end()) it->second.visible = false;
    }
}

// Goes by the order of the bend list when a feature owns several bends, and gives null when it
// owns none. The pointer leads into that list, so use it before the list changes.
BendRecord* first_bend_of(Document& document, const FeatureId& feature) {
    auto it = std::ranges::find(document.bends, feature, &BendRecord::feature);
    return it == document.bends.end() ? nullptr : &*it;
}

// The pointer leads into the map of the document passed in; a callback has to look the node up
// again in its own `d` rather than reuse one found outside.
Sketch3dNode* find_sketch_3d(Document& document, const SketchId& id) {
    auto it = document.sketches_3d.find(id);
    return it == document.sketches_3d.end() ? nullptr : &it->second;
}

}  // namespace

// ---- document operations

void set_feature_suppressed(Document& document, const FeatureId& feature, bool currently_suppressed) {
    // With a configuration active the feature node is not touched here at all: the new state goes
    // in as that configuration's override and the function returns.
    if (document.active_config) {
        // The configuration's copy decides while it is active; its own marking follows.
        (void)set_configuration_override(document, *document.active_config, feature, !currently_suppressed);
        return;
    }
    // Base case: the new state is the opposite of what the caller saw, not of what the node holds,
    // so a call with currently_suppressed true leaves the feature unsuppressed even if it already
    // was. Only this feature and those after it need rebuilding.
    FeatureNode* node = find_feature(document, feature);
    if (!node) return;
    node->suppressed = !currently_suppressed;
    invalidate_features_from(document, feature);
}

// Records no undo step. The text is stored as given, replacing an earlier equation on the same
// dimension.
void set_sketch_dimension_text(Document& document, const SketchId& sketch, const ConstraintId& dimension,
                               std::string text) {
    // operator[] creates the sketch's entry when this is its first equation;
    // remove_dimension_equation drops the entry again with the last one.
    document.dimension_equations[sketch].insert_or_assign(dimension, std::move(text));
    invalidate_features_using_sketch(document, sketch);
}

// ---- configurations and the design table

std::expected<void, CadError> undo_new_configuration(PartUndoStack& stack, Document& document, std::string_view name) {
    // Creating and activating share one step, so a single undo takes back both. Activation is
    // tried only once creation has succeeded, and whichever fails first supplies the returned
    // error.
    return record_undo_and_apply(stack, "new configuration", document,
                                 [&](Document& d) -> std::expected<void, CadError> {
                                     if (auto made = new_configuration(d, name); !made) return made;
                                     return apply_configuration(d, name);
                                 });
}

std::expected<void, CadError> undo_delete_configuration(PartUndoStack& stack, Document& document,
                                                        std::string_view name) {
    return record_undo_and_apply(stack, "delete configuration", document,
                                 [&](Document& d) { return delete_configuration(d, name); });
}

std::expected<void, CadError> undo_rename_configuration(PartUndoStack& stack, Document& document,
                                                        std::string_view old_name, std::string_view new_name) {
    return record_undo_and_apply(stack, "rename configuration", document,
                                 [&](Document& d) { return rename_configuration(d, old_name, new_name); });
}

// No name means the base configuration, which has no name of its own. A name such as "Long" gives
// the label "switch to configuration 'Long'".
std::expected<void, CadError> undo_switch_configuration(PartUndoStack& stack, Document& document,
                                                        const std::optional<std::string>& name) {
    const std::string label =
        name ? fmt::format("switch to configuration '{}'", *name) : std::string("switch to base configuration");
    return record_undo_and_apply(stack, label, document, [&](Document& d) {
        // The view points at the caller's string, which outlives the call. Both branches are
        // spelled as optionals so that the conditional has one type.
        return apply_configuration(d, name ? std::optional<std::string_view>(*name) : std::nullopt);
    });
}

std::expected<void, CadError> undo_edit_design_table_cell(PartUndoStack& stack, Document& document,
                                                          std::string_view configuration, std::string_view parameter,
                                                          std::string text) {
    // The text is moved out of the captured parameter, so nothing may read `text` after this call.
    return record_undo_and_apply(stack, "edit design table cell", document, [&](Document& d) {
        return set_design_table_cell(d, configuration, parameter, std::move(text));
    });
}

std::expected<void, CadError> undo_clear_design_table_cell(PartUndoStack& stack, Document& document,
                                                           std::string_view configuration, std::string_view parameter) {
    return record_undo_and_apply(stack, "clear design table cell", document,
                                 [&](Document& d) { return clear_design_table_cell(d, configuration, parameter); });
}

// ---- the feature history

FeatureId add_feature_node(Document& document, std::string_view name, FeatureDef def,
                           const std::vector<SketchId>& consumed_sketches, std::optional<FeatureId> id) {
    // Hides the sketches the feature is built from, then inserts the node. A given id is used for
    // the new node, which lets a caller settle the id beforehand; without one the insertion picks
    // it. Records no step itself, so it can be part of a larger one.
    hide_sketches(document, consumed_sketches);
    return id ? insert_feature_node(document, name, std::move(def), *id)
              : insert_feature_node(document, name, std::move(def));
}

FeatureId undo_add_feature(PartUndoStack& stack, Document& document, std::string_view name, FeatureDef def,
                           const std::vector<SketchId>& consumed_sketches, std::optional<FeatureId> id,
                           std::map<std::string, std::string> equations) {
    // Equations are keyed by feature id, so they can only be stored after the insertion has
    // returned it. An empty map leaves the new feature without an entry. Sketch hiding, node and
    // equations are undone together.
    return record_undo_and_apply(stack, "add feature", document, [&](Document& d) {
        const FeatureId added = add_feature_node(d, name, std::move(def), consumed_sketches, id);
        set_feature_equations(d, added, std::move(equations));
        return added;
    });
}

// Starts sheet metal in a part: the sheet parameters and the first feature arrive in one step, so
// undo cannot leave one without the other. The kind only chooses the label; the definition passed
// in decides what is inserted.
FeatureId undo_sheet_metal_start(PartUndoStack& stack, Document& document, SheetMetalStart kind, std::string_view name,
                                 FeatureDef def, const SheetParams& params,
                                 const std::vector<SketchId>& consumed_sketches) {
    const std::string_view label =
        kind == SheetMetalStart::ConvertToSheetMetal ? "convert to sheet metal" : "add base flange";
    return record_undo_and_apply(stack, label, document, [&](Document& d) {
        d.sheet_params = params;
        // The parameters belong to the whole document, so features already there are invalidated
        // before the new node joins them.
        invalidate_all_features(d);
        hide_sketches(d, consumed_sketches);
        return insert_feature_node(d, name, std::move(def));
    });
}

bool undo_reorder_feature(PartUndoStack& stack, Document& document, const FeatureId& feature, std::size_t target) {
    // The name is read before the step because the label is needed to open it. An unknown feature
    // still gets a label, with nothing between the quotes, and move_feature decides the result.
    const FeatureNode* node = find_feature(std::as_const(document), feature);
    const std::string label = fmt::format("reorder feature \"{}\"", node ? node->name : std::string());
    return record_undo_and_apply(stack, label, document, [&](Document& d) { return move_feature(d, feature, target); });
}

// False means the feature was not found. Nothing is invalidated, since the name does not enter the
// geometry.
bool undo_rename_feature(PartUndoStack& stack, Document& document, const FeatureId& feature, std::string name) {
    return record_undo_and_apply(stack, "rename feature", document, [&](Document& d) {
        FeatureNode* node = find_feature(d, feature);
        if (node) node->name = std::move(name);
        return node != nullptr;
    });
}

// The label joins the way of editing and the parameter: a drag with the word "radius" reads "drag
// feature radius". For `equations`, no value leaves the feature's equations alone, while an empty
// map removes them.
void undo_edit_feature_by_id(PartUndoStack& stack, Document& document, ViewportEditKind kind,
                             std::string_view parameter_word, const FeatureId& feature, FeatureDef def,
                             ConfigurationScope scope, std::optional<std::map<std::string, std::string>> equations) {
    const std::string label =
        fmt::format("{} feature {}", kind == ViewportEditKind::Drag ? "drag" : "edit", parameter_word);
    record_undo_and_apply(stack, label, document, [&](Document& d) {
        store_feature_edit(d, feature, std::move(def), scope);
        // The feature is looked up first so that no equations are stored under an id that has no
        // node.
        if (equations && find_feature(d, feature)) set_feature_equations(d, feature, std::move(*equations));
        // Comes last, after both the definition and its equations are in place.
        invalidate_features_from(d, feature);
    });
}

// Applies everything a feature's page can change as one step. Each optional argument left without
// a value keeps what the document has.
void undo_edit_feature(PartUndoStack& stack, Document& document, const FeatureId& feature, std::string name,
                       FeatureDef def, std::optional<std::optional<double>> bend_allowance_override,
                       std::optional<SheetParams> sheet_params, ConfigurationScope scope,
                       std::optional<std::map<std::string, std::string>> equations) {
    record_undo_and_apply(stack, "edit feature", document, [&](Document& d) {
        // Name, definition and equations belong to the node and are skipped together when it is
        // gone; the bend and sheet parts below do not depend on it.
        if (FeatureNode* node = find_feature(d, feature)) {
            node->name = std::move(name);
            store_feature_edit(d, feature, std::move(def), scope);
            if (equations) set_feature_equations(d, feature, std::move(*equations));
        }
        // Two levels of optional: the outer one says whether to touch the allowance at all, the
        // inner one is the new content. An outer value holding nothing clears the override, one
        // holding 2.5 sets 2.5 mm, and no outer value keeps the present one. Only the feature's
        // first bend is written.
        if (bend_allowance_override) {
            if (BendRecord* bend = first_bend_of(d, feature)) bend->allowance_override_mm = *bend_allowance_override;
        }
        // New sheet parameters reach beyond this feature, so all features are invalidated and not
        // just those from here on.
        if (sheet_params) {
            d.sheet_params = std::move(sheet_params);
            invalidate_all_features(d);
        }
        invalidate_features_from(d, feature);
    });
}

// The new name is kept whether or not the check passed; the definition is stored only when it did.
// A rejected edit therefore still renames the feature.
void undo_edit_feature_2(PartUndoStack& stack, Document& document, const FeatureId& feature, std::string name,
                         bool check_passed, const FeatureDef& edited, ConfigurationScope scope) {
    record_undo_and_apply(stack, "edit feature", document, [&](Document& d) {
        if (FeatureNode* node = find_feature(d, feature)) node->name = std::move(name);
        if (check_passed) store_feature_edit(d, feature, edited, scope);
        invalidate_features_from(d, feature);
    });
}

void undo_suppress_feature(PartUndoStack& stack, Document& document, const FeatureId& feature,
                           bool currently_suppressed) {
    record_undo_and_apply(stack, "suppress", document,
                          [&](Document& d) { set_feature_suppressed(d, feature, currently_suppressed); });
}

// The position goes into the label as it is, so 3 reads "roll back to feature 3". No position
// means the bar goes to the end and all features count again.
void undo_set_rollback(PartUndoStack& stack, Document& document, std::optional<std::size_t> position) {
    const std::string label =
        position ? fmt::format("roll back to feature {}", *position) : std::string("roll forward to the end");
    record_undo_and_apply(stack, label, document, [&](Document& d) { set_rollback_index(d, position); });
}

// Deletes a whole selection as one step, and the order inside matters: references are taken over
// while everything to be deleted is still present, then features go, then the sketches. Callers
// list features in history order, since the list is worked through backwards.
void undo_delete_tree_items(PartUndoStack& stack, Document& document, std::string_view label,
                            const std::vector<FeatureId>& features, const std::vector<SketchId>& sketches,
                            const std::vector<SketchId>& sketches_3d, const std::vector<SketchId>& show_again,
                            std::span<const ReferenceTakeover> takeovers) {
    record_undo_and_apply(stack, label, document, [&](Document& d) {
        apply_reference_takeovers(d, takeovers);
        // Sketches hidden when a feature consumed them come back into view, as that feature is
        // about to go. Ids no longer in the document are skipped.
        for (const SketchId& id : show_again) {
            if (auto it = d.sketches.find(id); it != d.sketches.end()) it->second.visible = true;
        }
        // Last listed first: each deletion moves the rollback bar and marks what followed it.
        for (auto it = features.rbegin(); it != features.rend(); ++it) delete_feature(d, *it);
        // Sketches follow the features, so no listed feature is still there when its sketch is
        // removed.
        for (const SketchId& id : sketches) delete_sketch(d, id);
        for (const SketchId& id : sketches_3d) delete_sketch_3d(d, id);
    });
}

// ---- sheet metal

std::expected<void, CadError> undo_select_sheet_metal_gauge(PartUndoStack& stack, Document& document,
                                                            std::uint32_t gauge) {
    return record_undo_and_apply(stack, "select sheet-metal gauge", document, [&](Document& d) {
        auto selected = select_gauge(d, gauge);
        // Only a gauge that was accepted invalidates the features; on failure they keep their
        // state and the error goes back to the caller.
        if (selected) invalidate_all_features(d);
        return selected;
    });
}

// Replaces the parameters as a whole, so the caller must pass the complete set, including the
// values that stay the same.
void undo_set_sheet_params(PartUndoStack& stack, Document& document, const SheetParams& params) {
    record_undo_and_apply(stack, "set sheet params", document, [&](Document& d) {
        d.sheet_params = params;
        invalidate_all_features(d);
    });
}

// The type of the rows decides which table is replaced. That table is overwritten rather than
// merged, and the other two stay as they are.
void undo_import_sheet_metal_table(PartUndoStack& stack, Document& document, SheetMetalTableRows rows) {
    record_undo_and_apply(stack, "import sheet-metal table", document, [&](Document& d) {
        // A row type added to the variant without a branch here stops the build: the size test
        // depends on T, so it is evaluated only for a type that no branch took.
        std::visit(
            [&d]<class Rows>(Rows&& table) {
                using T = std::remove_cvref_t<Rows>;
                if constexpr (std::is_same_v<T, std::vector<GaugeRow>>) d.gauge_table = std::move(table);
                else if constexpr (std::is_same_v<T, std::vector<BendAllowanceRow>>)
                    d.bend_allowance_table = std::move(table);
                else if constexpr (std::is_same_v<T, std::vector<BendDeductionRow>>)
                    d.bend_deduction_table = std::move(table);
                else static_assert(sizeof(T) == 0, "a sheet-metal table kind without its member");
            },
            std::move(rows));
        // Runs for each kind of table, even one the current parameters may not draw on, which
        // costs a rebuild but cannot leave a stale feature.
        invalidate_all_features(d);
    });
}

// ---- globals, materials, bodies and datums

void undo_edit_global(PartUndoStack& stack, Document& document, std::string_view name, std::string expression) {
    // No invalidation is needed here, because set_global does it; the same holds for delete_global
    // below.
    record_undo_and_apply(stack, "edit global", document,
                          [&](Document& d) { set_global(d, name, std::move(expression)); });
}

void undo_delete_global(PartUndoStack& stack, Document& document, std::string_view name) {
    record_undo_and_apply(stack, "delete global", document, [&](Document& d) { delete_global(d, name); });
}

void undo_set_material(PartUndoStack& stack, Document& document, const Material& material) {
    record_undo_and_apply(stack, kSetMaterialLabel, document, [&](Document& d) { set_part_material(d, material); });
}

// The returned bool is set_custom_material's own answer, so the caller learns from it whether the
// name was accepted.
bool undo_set_custom_material(PartUndoStack& stack, Document& document, std::string_view name) {
    return record_undo_and_apply(stack, kSetCustomMaterialLabel, document,
                                 [&](Document& d) { return set_custom_material(d, name); });
}

void undo_set_body_material(PartUndoStack& stack, Document& document, const BodyId& body, const Material& material) {
    record_undo_and_apply(stack, kSetBodyMaterialLabel, document,
                          [&](Document& d) { set_body_material(d, body, material); });
}

void undo_edit_body_appearance(PartUndoStack& stack, Document& document, const BodyId& body,
                               const Appearance& appearance) {
    record_undo_and_apply(stack, kEditBodyAppearanceLabel, document,
                          [&](Document& d) { set_body_appearance(d, body, appearance); });
}

void undo_reset_body_appearance(PartUndoStack& stack, Document& document, const BodyId& body) {
    record_undo_and_apply(stack, kResetBodyAppearanceLabel, document,
                          [&](Document& d) { reset_body_appearance(d, body); });
}

bool undo_add_custom_material(PartUndoStack& stack, Document& document, const CustomMaterial& candidate) {
    return record_undo_and_apply(stack, kAddCustomMaterialLabel, document,
                                 [&](Document& d) { return add_custom_material(d, candidate); });
}

bool undo_remove_custom_material(PartUndoStack& stack, Document& document, std::string_view name) {
    // Reduced to whether something was removed; the removed value itself is dropped, as undo is
    // what brings the material back.
    return record_undo_and_apply(stack, kRemoveCustomMaterialLabel, document,
                                 [&](Document& d) { return remove_custom_material(d, name).has_value(); });
}

void undo_toggle_body_visibility(PartUndoStack& stack, Document& document, const BodyId& body, bool currently_visible) {
    // A body without an entry gets one here. The stored flag is the opposite of what the caller
    // saw, so a body shown as visible is stored as false.
    record_undo_and_apply(stack, kToggleBodyVisibilityLabel, document,
                          [&](Document& d) { d.body_visibility.insert_or_assign(body, !currently_visible); });
}

void undo_rename_body(PartUndoStack& stack, Document& document, const BodyId& body, std::string name) {
    record_undo_and_apply(stack, kRenameBodyLabel, document,
                          [&](Document& d) { rename_body(d, body, std::move(name)); });
}

void undo_toggle_datum_visibility(PartUndoStack& stack, Document& document, const FeatureId& datum,
                                  bool currently_visible) {
    // Goes through the setter, so toggling and setting leave steps with the same label. A datum
    // the caller saw as visible ends up hidden.
    undo_set_datum_visible(stack, document, datum, !currently_visible);
}

void undo_set_datum_visible(PartUndoStack& stack, Document& document, const FeatureId& datum, bool visible) {
    record_undo_and_apply(stack, kToggleDatumVisibilityLabel, document,
                          [&](Document& d) { set_datum_visible(d, datum, visible); });
}

// ---- 3D sketches

SketchId undo_new_3d_sketch(PartUndoStack& stack, Document& document, std::string name) {
    return record_undo_and_apply(stack, "new 3D sketch", document, [&](Document& d) {
        // The new sketch starts without entities, with XY as its active plane, and visible. The
        // returned id is the one to pass to the line and point functions below.
        return add_sketch_3d(d, Sketch3dNode{std::move(name), sketch::Sketch3d{{}, sketch::ActivePlane::XY}, true});
    });
}

// Returns nothing for an unknown sketch or a line that add_line_3d refuses, and in both cases no
// step is recorded. Otherwise the result is the id of the new line.
std::optional<SketchEntityId> undo_add_3d_line(PartUndoStack& stack, Document& document, const SketchId& sketch,
                                               const Vec3& start, const Vec3& end) {
    const Sketch3dNode* node = find_sketch_3d(document, sketch);
    if (!node) return std::nullopt;
    // A step that adds nothing would leave the user undoing nothing.
    auto scratch = node->sketch.entities;
    // Dry run on a copy of the entities: it finds out whether the line is accepted while the
    // document is still untouched. The copy and the id made in it are discarded.
    if (!sketch::add_line_3d(scratch, start, end)) return std::nullopt;
    return record_undo_and_apply(stack, "add 3D line", document, [&](Document& d) -> std::optional<SketchEntityId> {
        // Looked up afresh in `d`; the node found above was only for reading.
        Sketch3dNode* live = find_sketch_3d(d, sketch);
        if (!live) return std::nullopt;
        return sketch::add_line_3d(live->sketch.entities, start, end);
    });
}

std::optional<SketchEntityId> undo_add_3d_point(PartUndoStack& stack, Document& document, const SketchId& sketch,
                                                const Vec3& position) {
    // As for lines: a refused point must not leave an empty step behind.
    const Sketch3dNode* node = find_sketch_3d(document, sketch);
    if (!node) return std::nullopt;
    auto scratch = node->sketch.entities;
    // Same dry run as for lines; the id handed to the caller comes from the real insertion below,
    // not from this copy.
    if (!sketch::add_point_3d(scratch, position)) return std::nullopt;
    return record_undo_and_apply(stack, "add 3D point", document, [&](Document& d) -> std::optional<SketchEntityId> {
        Sketch3dNode* node = find_sketch_3d(d, sketch);
        if (!node) return std::nullopt;
        return sketch::add_point_3d(node->sketch.entities, position);
    });
}

// Features refer to sketches by id, so a new name breaks no reference and nothing has to be
// rebuilt.
void undo_rename_sketch(PartUndoStack& stack, Document& document, const SketchId& sketch, std::string name) {
    record_undo_and_apply(stack, "rename sketch", document, [&](Document& d) {
        if (auto it = d.sketches.find(sketch); it != d.sketches.end()) it->second.name = std::move(name);
    });
}

// Takes the wanted state rather than the present one, so repeating the call gives the same result.
// Visibility only affects display; no feature is invalidated.
void undo_set_sketch_visibility(PartUndoStack& stack, Document& document, const SketchId& sketch, bool visible) {
    record_undo_and_apply(stack, "set sketch visibility", document, [&](Document& d) {
        if (auto it = d.sketches.find(sketch); it != d.sketches.end()) it->second.visible = visible;
    });
}

void undo_rename_3d_sketch(PartUndoStack& stack, Document& document, const SketchId& sketch,
                           std::optional<std::string> name) {
    record_undo_and_apply(stack, "rename 3D sketch", document, [&](Document& d) {
        Sketch3dNode* node = find_sketch_3d(d, sketch);
        // Without a name the sketch keeps the one it has.
        if (node && name) node->name = std::move(*name);
    });
}

void undo_set_3d_sketch_visibility(PartUndoStack& stack, Document& document, const SketchId& sketch, bool visible) {
    record_undo_and_apply(stack, "set 3D sketch visibility", document, [&](Document& d) {
        if (Sketch3dNode* node = find_sketch_3d(d, sketch)) node->visible = visible;
    });
}

// Changes only which plane is active; entities already drawn stay where they are.
void undo_switch_3d_sketch_plane(PartUndoStack& stack, Document& document, const SketchId& sketch,
                                 sketch::ActivePlane plane) {
    record_undo_and_apply(stack, "switch 3D sketch plane", document, [&](Document& d) {
        if (Sketch3dNode* node = find_sketch_3d(d, sketch)) node->sketch.active_plane = plane;
    });
}

// ---- named views, reference meshes, planes, units, properties

void undo_save_named_view(PartUndoStack& stack, Document& document, std::string_view name, const NamedView& view) {
    // Saving under a name already in use replaces that view, and undo restores the earlier one.
    record_undo_and_apply(stack, fmt::format("save named view '{}'", name), document,
                          [&](Document& d) { d.named_views.insert_or_assign(std::string(name), view); });
}

void undo_rename_named_view(PartUndoStack& stack, Document& document, std::string_view old_name,
                            std::string_view new_name) {
    // Labelled with the old name, as the assembly's rename is: the step is found by what it changed.
    record_undo_and_apply(stack, fmt::format("rename named view '{}'", old_name), document, [&](Document& d) {
        // Extracting takes the entry out of the map while keeping its view, so an unknown old name
        // changes nothing. A view already stored under the new name is replaced, and renaming to
        // the same name simply puts the view back.
        auto node = d.named_views.extract(std::string(old_name));
        if (!node) return;
        d.named_views.insert_or_assign(std::string(new_name), std::move(node.mapped()));
    });
}

void undo_delete_named_view(PartUndoStack& stack, Document& document, std::string_view name) {
    record_undo_and_apply(stack, fmt::format("delete named view '{}'", name), document,
                          [&](Document& d) { d.named_views.erase(std::string(name)); });
}

MeshRefId undo_import_reference_mesh(PartUndoStack& stack, Document& document, std::string name,
                                     std::filesystem::path mesh) {
    return record_undo_and_apply(stack, "import reference mesh", document, [&](Document& d) {
        // The mesh is stored by path and starts out visible; the returned id is the key for
        // toggling and deleting it.
        return add_reference_mesh(d, MeshRef{std::move(name), std::move(mesh), true});
    });
}

// A mesh no longer in the document is skipped; no entry is made for it, unlike the visibility of a
// body.
void undo_toggle_reference_mesh_visibility(PartUndoStack& stack, Document& document, const MeshRefId& mesh,
                                           bool currently_visible) {
    record_undo_and_apply(stack, "toggle reference mesh visibility", document, [&](Document& d) {
        if (auto it = d.reference_meshes.find(mesh); it != d.reference_meshes.end())
            it->second.visible = !currently_visible;
    });
}

void undo_delete_reference_mesh(PartUndoStack& stack, Document& document, const MeshRefId& mesh) {
    record_undo_and_apply(stack, "delete reference mesh", document,
                          [&](Document& d) { delete_reference_mesh(d, mesh); });
}

// Names the plane when exactly one flag differs: turning off only xy gives "hide Top plane". With
// none or several changed the label is general and follows the result, so all three off gives
// "hide reference planes".
std::string reference_planes_label(const StandardPlaneVisibility& before, const StandardPlaneVisibility& after) {
    struct Plane {
        bool StandardPlaneVisibility::*flag;
        std::string_view name;
    };
    // Ties each flag to the name the user sees, so the comparison and the label cannot disagree
    // about a plane.
    static constexpr Plane kPlanes[] = {{&StandardPlaneVisibility::xy, "Top"},
                                        {&StandardPlaneVisibility::yz, "Right"},
                                        {&StandardPlaneVisibility::xz, "Front"}};
    const Plane* changed = nullptr;
    int count = 0;
    for (const Plane& p : kPlanes) {
        if (before.*p.flag != after.*p.flag) {
            changed = &p;
            ++count;
        }
    }
    // A count of one guarantees that `changed` is set, so it is not dereferenced when nothing
    // differs.
    if (count == 1) return fmt::format("{} {} plane", after.*changed->flag ? "show" : "hide", changed->name);
    return after.xy || after.yz || after.xz ? "show reference planes" : "hide reference planes";
}

void undo_hide_reference_planes(PartUndoStack& stack, Document& document, const StandardPlaneVisibility& flags) {
    // The label compares the present flags with the new ones, so it has to be built before the
    // callback overwrites them.
    record_undo_and_apply(stack, reference_planes_label(document.standard_plane_visibility, flags), document,
                          [&](Document& d) { d.standard_plane_visibility = flags; });
}

// Only the unit system is switched; no stored value is converted and no feature is invalidated
// here.
void undo_change_units(PartUndoStack& stack, Document& document, UnitSystem units) {
    record_undo_and_apply(stack, "change units", document, [&](Document& d) { d.units = units; });
}

void undo_edit_document_property(PartUndoStack& stack, Document& document, std::string_view name, std::string value) {
    record_undo_and_apply(stack, "edit document property", document, [&](Document& d) {
        // Creates the property or replaces its value, so adding and editing share this one
        // function.
        d.custom_properties.insert_or_assign(std::string(name), std::move(value));
    });
}

void undo_remove_document_property(PartUndoStack& stack, Document& document, std::string_view name) {
    // The outcome of the removal is dropped, so the caller is not told whether the property
    // existed.
    record_undo_and_apply(stack, "remove document property", document,
                          [&](Document& d) { (void)remove_custom_property(d, name); });
}

}  // namespace cad
