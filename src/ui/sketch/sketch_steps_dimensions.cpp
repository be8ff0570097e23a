/*
 * Connects the sketch frame with the dimension tool: keyboard input for the value editor, hover
 * and click picking, labels, and the preview of a value being typed. The editor, label and preview
 * state is shared through the tab's `dimensions`, while the first pick of a new dimension lives in
 * the sketch mode. The preview applies the typed text to a copy of the sketch and paints the
 * entities that differ, so the document stays untouched while the user types.
 */
#include "ui/sketch/sketch_input_steps.h"

#include <imgui.h>

#include "sketch/edit.h"
#include "sketch/solve_entry.h"
#include "ui/kit/context.h"
#include "ui/kit/input_queries.h"
#include "ui/sketch/sketch_dimension_labels.h"
#include "ui/sketch/sketch_dimension_placement.h"
#include "ui/sketch/sketch_dimension_values.h"
#include "ui/sketch/sketch_hit.h"
#include "ui/sketch/sketch_paint.h"
#include "ui/sketch/sketch_tab_state.h"
#include "ui/sketch/sketch_value_editor.h"
#include "ui/state/app_state.h"

namespace cad::ui::sketch_steps {

namespace {

// The entities that the editor's text, once applied, would move or add; none for a text that
// does not read.
std::vector<sketch::EntityGeo> live_value_geometry(ConstSketchContext context, const sketch::Sketch& sketch,
                                                   const ConstraintId& dimension, const std::string& text) {
    std::vector<sketch::EntityGeo> changed;
    const auto relation = sketch.constraints.find(dimension);
    if (relation == sketch.constraints.end()) return changed;
    // A constraint without a dimension value class has no number to type, so it has no preview.
    const std::optional<DimensionValueClass> kind = dimension_value_class(relation->second);
    if (!kind) return changed;
    // The class and the part's units decide how the text is read, and expressions are evaluated
    // against the part.
    const auto parsed = parse_dimension_input(text, context.session.part.units, *kind,
                                              evaluate_dimension_expression(context.session.part));
    if (!parsed) return changed;
    // The value is applied to a copy, and a failed change returns an empty list, so no partly
    // changed geometry is shown.
    sketch::Sketch copy = sketch;
    if (!sketch::set_dimension_value(copy, dimension, parsed->value)) return changed;
    for (const auto& [id, entity] : copy.entities) {
        const auto before = sketch.entities.find(id);
        // Counts an entity as changed when it is new or its geometry differs exactly, with no
        // tolerance. Entities that the change removes are not reported.
        if (before == sketch.entities.end() || before->second.geo != entity.geo) changed.push_back(entity.geo);
    }
    return changed;
}

}  // namespace

bool drop_label_drag_on_escape(SketchContext context) { return drop_label_drag(context); }

bool dimension_editor_keys(UiContext& ctx, SketchContext context, const SketchId& sketch) {
    // Typed input is collected once and handed to the editor together, so text, Enter, Backspace
    // and Escape of one frame arrive in a single call.
    const TypedText typed = ctx_typed_text(ctx);
    // While a field has the keyboard focus it takes the typing; Escape still ends the editor.
    if (ImGui::GetIO().WantTextInput) return dimension_editor_type(context, sketch, {{}, false, false, typed.escape});
    return dimension_editor_type(context, sketch, {typed.text, typed.enter, typed.backspace, typed.escape});
}

bool dimension_editor_open(ConstSketchContext context) {
    return sketch_tab_state(context.session).dimensions.editor.has_value();
}

bool label_holds_pointer(ConstSketchContext context) {
    const DimensionUiState& d = sketch_tab_state(context.session).dimensions;
    // The pointer belongs to a label while it is pressed or dragged, and also when it has taken
    // the click, so a caller can keep that click from the tool beneath.
    return d.label_press || d.label_drag || d.label_took_click;
}

std::optional<SketchHoverHit> dimension_hover_pick(ConstSketchContext context, const sketch::Sketch& sketch,
                                                   Vec2 pointer, double tolerance) {
    const SketchModeState& m = sketch_mode(context);
    const DimensionPick pick = dimension_pick(sketch, m, pointer, tolerance);
    if (const PointRef* p = std::get_if<PointRef>(&pick)) {
        // The role picks one point of the entity. If the entity has no such point the hit is still
        // returned, with distance 0. The pick must name an entity of this sketch, as at() throws
        // otherwise.
        const auto at = sketch::entity_point_by_role(sketch.entities.at(p->entity).geo, p->role);
        return SketchHoverHit{*p, at ? norm(cad::operator-(pointer, *at)) : 0.0};
    }
    const SketchEntityId* e = std::get_if<SketchEntityId>(&pick);
    if (!e) return std::nullopt;
    // A second line is hovered only when the two make something to measure.
    if (const SketchEntityId* first = std::get_if<SketchEntityId>(&m.dimension_first_pick)) {
        // The entity picked first cannot also be the second one.
        if (*first == *e) return std::nullopt;
        const auto gap = sketch::line_distance_points(sketch, *first, *e);
        // Nonparallel lines pass whatever their gap. Parallel ones need their two distance points
        // more than 1e-9 apart, so two lines lying on each other are not offered.
        if (!gap || !(lines_nonparallel(sketch, *first, *e) || norm(cad::operator-(gap->second, gap->first)) > 1e-9))
            return std::nullopt;
    }
    return SketchHoverHit{*e, sketch_entity_distance(sketch.entities.at(*e).geo, pointer[0], pointer[1])};
}

void paint_live_value_preview(Painter& painter, ConstSketchContext context, const Rect& view, const Plane& frame,
                              const SketchId& sketch_id) {
    const DimensionUiState& d = sketch_tab_state(context.session).dimensions;
    // Closing the editor drops the cached preview. The cache is written through a const reference,
    // since it only stores derived geometry.
    if (!d.editor) {
        d.live_preview.reset();
        return;
    }
    const sketch::Sketch* sketch = find_part_sketch(context, sketch_id);
    if (!sketch) return;
    std::optional<LiveValuePreview>& cache = d.live_preview;
    // The cache holds a copy of the sketch it was computed from, so an edit to the sketch makes it
    // stale just as a change of text or dimension does.
    const bool fresh = cache && cache->sketch == sketch_id && cache->dimension == d.editor->dimension &&
                       cache->text == d.editor->text && cache->source == *sketch;
    if (!fresh) {
        cache = LiveValuePreview{sketch_id, d.editor->dimension, d.editor->text, *sketch,
                                 live_value_geometry(context, *sketch, d.editor->dimension, d.editor->text)};
    }
    // An empty result is cached too, so text that does not read is not parsed again on every
    // frame.
    if (!cache->changed.empty()) paint_sketch_preview(painter, context, view, frame, cache->changed);
}

bool dimension_labels(UiContext& ctx, Painter& painter, SketchContext context, const Rect& view, const Plane& frame,
                      const SketchId& sketch) {
    return dimension_label_pass(ctx, painter, context, view, frame, sketch);
}

void dimension_value_editor_window(UiContext& ctx, SketchContext context, const Rect& view, const SketchId& sketch) {
    dimension_editor_window(ctx, context, view, sketch);
}

void sketch_dimension_click(SketchContext context, const SketchId& sketch, Vec2 pointer, double tolerance) {
    // Without an ImGui context there is no key state to read, so the click counts as having no
    // modifiers held. The reference extends the life of the temporary to the end of the function.
    const Modifiers& mods = ImGui::GetCurrentContext() ? Modifiers{ImGui::GetIO().KeyAlt, ImGui::GetIO().KeyCtrl,
                                                                   ImGui::GetIO().KeyShift, false, false}
                                                       : Modifiers{};
    dimension_tool_click(context, sketch, pointer, tolerance, {mods.alt, mods.ctrl, mods.shift});
}

}  // namespace cad::ui::sketch_steps
