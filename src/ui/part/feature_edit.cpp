#include "ui/part/feature_edit.h"

#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "document/configurations.h"
#include "document/feature_value.h"
#include "document/feature_value_checks.h"
#include "document/history.h"
#include "document/parameters.h"
#include "document/part_edits.h"
#include "document/undo.h"
#include "ui/kit/page_text.h"
#include "ui/kit/typed_value.h"
#include "ui/part/core/feature_kind_look.h"
#include "ui/part/feature_checks.h"
#include "ui/part/feature_commit.h"
#include "ui/part/feature_handles.h"
#include "ui/part/page_command.h"
#include "ui/part/page_openers.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/part_tab_state.h"
#include "ui/part/profile_commands.h"
#include "ui/state/app_state.h"
#include "ui/state/part_mode_state.h"
#include "ui/state/requests.h"

namespace cad::ui {

namespace {

BendRecord* bend_record_of(Document& part, const FeatureId& feature) {
    for (BendRecord& bend : part.bends)
        if (bend.feature == feature) return &bend;
    return nullptr;
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The override an allowance text stands for: blank is none. The page's check has passed it, so
// anything else is a length of at least 0.
std::optional<double> allowance_of(const std::string& text) {
    const AllowanceOverride read = parse_allowance_override(text);
    if (const auto* value = std::get_if<AllowanceValue>(&read)) return value->value;
    return std::nullopt;
}

// The box shows a reversed extrusion's depth as the page does, without its sign; a typed depth
// keeps the side, and a typed sign turns it over.
std::string_view dimension_name(std::uint8_t dimension) {
    return dimension < kFeatureDimensionNames.size() ? kFeatureDimensionNames[dimension] : "dimension";
}

// What closing an edit, accepted or not, ends with it.
void close_edit(PartContext context) {
    part_live_tab(context.session.wings).close_edit();
    context.part_mode.panel_edit.edge_flange_waiting = false;
    context.part_mode.panel_edit.pending_sheet_metal.reset();
    cancel_feature_preview(context.session);
    clear_preview_unavailable_status(context);
}

}  // namespace

ConfigurationScope configuration_scope(ConstPartContext context) {
    return part_tab_state(context.session).edits_reach_all_configurations ? ConfigurationScope::AllConfigurations
                                                                          : ConfigurationScope::ThisConfiguration;
}

std::string configuration_scope_note(ConstPartContext context) {
    const Document& part = context.session.part;
    if (part.configurations.empty()) return {};
    if (part_tab_state(context.session).edits_reach_all_configurations) return " in all configurations";
    return " in " + (part.active_config ? *part.active_config : std::string(kBaseConfigurationName));
}

bool feature_kind_editable(const FeatureDef& def) { return page_kind(def).edit_page; }

bool edit_feature_from_tree(PartContext context, const FeatureId& feature) {
    return open_feature_page(context, FeatureEditPage{feature});
}

bool cancel_feature_edit(PartContext context, const FeatureId& feature) {
    const FeatureEdit* open = part_live_tab(context.session.wings).open_edit();
    if (!open || open->feature != feature) return false;
    close_edit(context);
    context.status_text = "Feature edit cancelled";
    return true;
}

bool commit_feature_edit(PartContext context, const FeatureId& feature) {
    const FeatureEdit* open = part_live_tab(context.session.wings).open_edit();
    if (!open || open->feature != feature) return false;
    const FeatureEdit& edit = *open;
    if (check_feature_edit_state(context.session.part, edit, edit.sheet_working)) return false;
    const FeatureNode* node = find_feature(context.session.part, feature);
    if (!node) {
        cancel_feature_edit(context, feature);
        return false;
    }

    const std::optional<double> typed_override =
        edit.allowance_text ? allowance_of(*edit.allowance_text) : std::nullopt;
    const BendRecord* bend = bend_record_of(context.session.part, feature);
    // Only the Edge Flange page shows the override field; the text the other kinds open with is
    // empty, and taking it would clear an override that a file or the bend table command set.
    const bool override_changed = edit.allowance_text && std::holds_alternative<EdgeFlange>(edit.definition) && bend &&
                                  bend->allowance_override_mm != typed_override;
    FeatureDef stored = configured_definition(context.session.part, *node);
    fold_legacy_extrude_flags(stored);
    // An equation typed where the value was already what it gives still changes the feature: the
    // value follows the globals from now on.
    const bool rebound = edit.equations != feature_equations_of(context.session.part, feature);
    const bool changed = node->name != edit.name || override_changed || rebound ||
                         !feature_defs_equal(stored, edit.definition) ||
                         (edit.sheet_working && edit.sheet_working != context.session.part.sheet_params);
    if (changed) {
        if (auto refusal = check_feature_edit_conversion(context, edit)) {
            context.status_text = "Cannot accept: " + *refusal;
            return false;
        }
    }

    FeatureEdit taken = std::move(*part_live_tab(context.session.wings).open_edit());
    close_edit(context);
    if (!changed) {
        context.status_text = "Feature unchanged";
        return true;
    }
    std::optional<std::optional<double>> new_override;
    if (override_changed) new_override.emplace(typed_override);
    // "in Short" must not claim the values no configuration can vary: those reach them all.
    const bool shared_values_changed = configuration_scope(context) == ConfigurationScope::ThisConfiguration &&
                                       context.session.part.active_config &&
                                       changes_values_no_configuration_holds(stored, taken.definition);
    undo_edit_feature(context.session.part_history(), context.session.part, feature, std::move(taken.name),
                      std::move(taken.definition), new_override, taken.sheet_working, configuration_scope(context),
                      std::move(taken.equations));
    request_rebuild(context.session);
    context.status_text = "Feature edit accepted" + configuration_scope_note(context);
    if (shared_values_changed)
        context.status_text += "; the values no configuration varies apply to all configurations";
    return true;
}

bool begin_handle_drag(PartContext context, std::uint8_t dimension, const std::array<double, 6>& start) {
    if (part_tab_state(context.session).feature_drag) return false;
    HandleDragState drag;
    drag.dimension = dimension;
    drag.start = start;
    if (part_live_tab(context.session.wings).draft()) {
        drag.initial = part_live_tab(context.session.wings).draft()->definition;
        drag.working = part_live_tab(context.session.wings).draft()->definition;
    } else {
        if (context.session.selection.empty() || context.session.selection.front().kind != SelectionKind::Feature)
            return false;
        const FeatureNode* node = find_feature(context.session.part, FeatureId(context.session.selection.front().id));
        if (!node) return false;
        drag.initial = configured_definition(context.session.part, *node);
        drag.working = drag.initial;
        drag.existing = true;
        drag.feature = node->id;
    }
    part_tab_state(context.session).feature_drag = std::move(drag);
    return true;
}

void drag_feature_edit(PartContext context) {
    std::optional<HandleDragState> drag = std::exchange(part_tab_state(context.session).feature_drag, std::nullopt);
    if (!drag) return;
    // A value dragged to a new place is a number put in, as in its page field: it no longer
    // follows the equation it had, which would otherwise take it back at the next rebuild.
    const std::optional<std::string_view> bound = handle_equation_name(drag->working, drag->dimension);
    const bool moved = !feature_defs_equal(drag->initial, drag->working);
    if (!drag->existing) {
        if (FeatureDraft* draft = part_live_tab(context.session.wings).draft(); draft && moved && bound)
            draft->equations.erase(std::string(*bound));
        return;
    }
    cancel_feature_preview(context.session);
    if (!moved) return;
    std::optional<std::map<std::string, std::string>> equations;
    if (bound) {
        std::map<std::string, std::string> kept = feature_equations_of(context.session.part, drag->feature);
        if (kept.erase(std::string(*bound))) equations = std::move(kept);
    }
    undo_edit_feature_by_id(context.session.part_history(), context.session.part, ViewportEditKind::Drag,
                            dimension_name(drag->dimension), drag->feature, std::move(drag->working),
                            configuration_scope(context), std::move(equations));
    request_rebuild(context.session);
}

void drag_feature_handle(PartContext context, double x, double y) {
    if (!part_tab_state(context.session).feature_drag) return;
    HandleDragState& drag = *part_tab_state(context.session).feature_drag;
    const auto& [px, py, dx, dy, start_value, scale] = drag.start;
    double delta = 0.0;
    const double length = std::hypot(dx, dy);
    if (std::isfinite(scale) && scale > 1e-12 && std::isfinite(length) && length > 1e-12)
        delta = ((dx / length) * (x - px) + (dy / length) * (y - py)) / scale;
    // Every move starts from the definition as the drag found it, so a pointer back at its start
    // restores the start value exactly.
    std::optional<FeatureDef> moved =
        apply_handle_value(drag.initial, feature_kind_look(drag.initial).handles, drag.dimension, start_value + delta);
    if (!moved) return;
    drag.working = *moved;
    if (drag.existing) {
        preview_feature_edit(context, drag.feature, std::move(*moved));
    } else if (part_live_tab(context.session.wings).draft()) {
        part_live_tab(context.session.wings).draft()->definition = *moved;
        preview_new_feature(context, std::move(*moved));
    }
}

void cancel_feature_drag(PartContext context) {
    std::optional<HandleDragState> drag = std::exchange(part_tab_state(context.session).feature_drag, std::nullopt);
    if (!drag) return;
    cancel_feature_preview(context.session);
    if (!drag->existing && part_live_tab(context.session.wings).draft()) {
        part_live_tab(context.session.wings).draft()->definition = drag->initial;
        preview_new_feature(context, std::move(drag->initial));
    }
}

std::optional<std::string_view> handle_equation_name(const FeatureDef& definition, std::uint8_t dimension) {
    // The handles whose page field is bound: the first depth, not the second, and none of a
    // hole's depths, whose fields no equation drives.
    static constexpr std::array<std::pair<std::uint8_t, std::string_view>, 5> kBound{{
        {0, "Distance"},
        {2, "EdgeFlangeLength"},
        {5, "FilletRadius"},
        {6, "ChamferDistance"},
        {7, "ShellThickness"},
    }};
    for (const auto& [handle, name] : kBound) {
        if (handle != dimension) continue;
        FeatureDef copy = definition;
        if (feature_value_field(copy, name)) return name;
    }
    return std::nullopt;
}

void edit_feature_from_viewport(PartContext context) {
    std::optional<DimensionEditState> box = std::exchange(part_tab_state(context.session).dimension_edit, std::nullopt);
    if (!box) return;
    const std::string_view text = trimmed(box->text);
    // The box reads what every length field reads: the display unit, a unit's suffix, "=W/2".
    const Document& part = context.session.part;
    const auto typed = read_typed_value(text, part.units, TypedQuantity::Length,
                                        is_expression_text(text) ? document_value_scope(part) : ValueScope{});
    if (!typed) {
        context.status_text = "Invalid dimension value";
        return;
    }
    const FeatureNode* node = box->target ? find_feature(context.session.part, *box->target) : nullptr;
    if (box->target && !node) return;
    FeatureDraft* draft = box->target ? nullptr : part_live_tab(context.session.wings).draft();
    if (!box->target && !draft) return;
    const FeatureDef shown = node ? configured_definition(context.session.part, *node) : draft->definition;
    // The box follows the rule of the page field it stands for: an expression binds a value that
    // field would bind, and a number typed there unbinds it; a field that no equation drives
    // refuses one, which it would take once and then no longer follow. The box stays open on
    // the refused text so that the user types a number over it.
    const std::optional<std::string_view> name = handle_equation_name(shown, box->dimension);
    if (typed->equation && !name) {
        const std::string refusal = unbound_expression_refusal(*typed->equation);
        context.status_text = refusal;
        box->refusal = refusal;
        part_tab_state(context.session).dimension_edit = std::move(box);
        return;
    }
    std::map<std::string, std::string> equations =
        node ? feature_equations_of(context.session.part, node->id) : draft->equations;
    if (name) {
        if (typed->equation) equations.insert_or_assign(std::string(*name), *typed->equation);
        else equations.erase(std::string(*name));
    }
    const bool rebound = equations != (node ? feature_equations_of(context.session.part, node->id) : draft->equations);
    const double value_mm = typed->value;
    std::optional<FeatureDef> def = apply_handle_value(shown, feature_kind_look(shown).handles, box->dimension,
                                                       typed_handle_value(shown, box->dimension, value_mm));
    if (!def) return;
    if (node) {
        if (text == trimmed(box->initial_text) || (feature_defs_equal(*def, shown) && !rebound)) {
            context.status_text = "Dimension unchanged";
            return;
        }
        undo_edit_feature_by_id(context.session.part_history(), context.session.part, ViewportEditKind::Edit,
                                dimension_name(box->dimension), *box->target, std::move(*def),
                                configuration_scope(context),
                                rebound ? std::optional(std::move(equations)) : std::nullopt);
        request_rebuild(context.session);
        context.status_text = "Dimension updated" + configuration_scope_note(context);
        return;
    }
    draft->definition = *def;
    draft->equations = std::move(equations);
    preview_new_feature(context, std::move(*def));
    context.status_text = "Dimension updated";
}

void drop_dimension_edit(PartContext context) { part_tab_state(context.session).dimension_edit.reset(); }

}  // namespace cad::ui
