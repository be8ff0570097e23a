#include "ui/part/view_handles.h"

#include <imgui.h>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "cad_core/mat4.h"
#include "ui/kit/access_descriptions.h"
#include "ui/kit/context.h"
#include "ui/kit/fonts.h"
#include "ui/kit/painter.h"
#include "ui/kit/widgets.h"
#include "ui/part/feature_edit.h"
#include "ui/part/feature_handles.h"
#include "ui/part/part_tab_state.h"
#include "ui/state/app_state.h"
#include "ui/state/part_context.h"
#include "ui/view3d/section_handle.h"
#include "viewport/view_math.h"

namespace cad::ui {

using cad::operator+;
using cad::operator*;

namespace {

// Each label names the value its handle changes: a hole's first handle drives its depth, not
// its diameter, and its second the counterbore's depth, so the two read apart.
constexpr std::array<std::string_view, 8> kLabelWords{"Depth",  "Depth 2", "Flange",   "Depth", "Counterbore depth",
                                                      "Radius", "Chamfer", "Thickness"};

constexpr Color32 kHoverColor = Color32::opaque(80, 180, 255);
constexpr Color32 kLabelFill = Color32{16, 20, 27, 220};
constexpr Color32 kLabelText = Color32::opaque(240, 244, 250);
constexpr float kLabelTextSize = 12.5f;

Pos2 scaled(Pos2 v, double s) { return {static_cast<float>(v.x * s), static_cast<float>(v.y * s)}; }

}  // namespace

// ---- feature handles ------------------------------------------------------------------------------

std::string_view handle_label_word(std::uint8_t kind) {
    return kind < kLabelWords.size() ? kLabelWords[kind] : std::string_view("Value");
}

std::string handle_label(const FeatureHandle& handle, UnitSystem units) {
    // A reversed extrusion's depth is negative only to say which way the arrow points; the arrow
    // shows that, and the label the depth the page shows.
    return fmt::format("{} {:.3f}{}", handle_label_word(handle.parameter), mm_to_unit(std::abs(handle.value), units),
                       unit_suffix(units));
}

std::vector<ScreenHandle> screen_handles(const Camera& camera, const Rect& view, std::span<const FeatureHandle> handles,
                                         float pixels_per_point, UnitSystem units) {
    std::vector<ScreenHandle> out;
    const float grab = handle_grab_band(pixels_per_point);
    for (std::size_t i = 0; i < handles.size(); ++i) {
        const FeatureHandle& h = handles[i];
        const auto base = world_to_screen(camera, view, h.origin);
        if (!base) continue;
        const double mm_per_px = camera_view_height_at(camera, h.origin, view.height());
        const double px_per_mm = 1.0 / std::max(mm_per_px, 1e-12);
        ScreenHandle s;
        s.index = i;
        s.base = *base;
        s.label_kind = h.parameter;
        s.handle = h;
        const double magnitude = std::abs(h.value);
        const Vec3 dir = normalized(h.direction);
        const auto step_end = world_to_screen(camera, view, h.origin + dir);
        Pos2 step = step_end ? *step_end - *base : Pos2{0, 0};
        const double step_length = length(step);
        if (step_end && step_length >= 0.75) {
            s.scale = step_length;
            s.tip = *base + scaled(step, magnitude);
        } else {
            // Pointing at the viewer: still drawn, at a length the eye can take.
            s.scale = std::clamp(px_per_mm, 1.5, 8.0);
            const Pos2 screen_dir = step_length > 1e-9 ? scaled(step, 1.0 / step_length) : Pos2{0, -1};
            s.tip = *base + scaled(screen_dir, magnitude * s.scale);
        }
        s.grab_size = std::max(grab, 11.0f);
        // The text is laid out only when painted; an average glyph width is near enough to pick.
        s.label_width = static_cast<float>(handle_label(h, units).size()) * kLabelTextSize * 0.55f;
        out.push_back(s);
    }
    return out;
}

std::optional<std::size_t> handle_under_pointer(std::span<const ScreenHandle> handles, Pos2 pointer) {
    std::vector<OverlayItem> items;
    items.reserve(handles.size());
    for (std::size_t i = 0; i < handles.size(); ++i) {
        const ScreenHandle& s = handles[i];
        OverlayItem item;
        item.shape = OverlayItem::Shape::Segment;
        item.a = s.base;
        item.b = s.tip;
        item.pick_radius = s.grab_size;
        item.id = i;
        items.push_back(item);
        // The label, a band through its middle, after every arrow.
        OverlayItem label;
        label.shape = OverlayItem::Shape::Segment;
        label.a = handle_label_anchor(s);
        label.b = label.a + Pos2{s.label_width, 0};
        label.pick_radius = kLabelTextSize * 0.75f;
        label.priority = 1;
        label.id = i;
        items.push_back(label);
    }
    return overlay_hit_test(items, pointer);
}

Pos2 handle_label_anchor(const ScreenHandle& s) { return s.tip + Pos2{8, -8}; }

namespace {

// The screen axis along which a drag grows the handle's value; a reversed extrusion's arrow grows
// more negative along its own direction.
Pos2 value_axis(const ScreenHandle& s) {
    const Pos2 axis = s.tip - s.base;
    return s.handle.value < 0 ? scaled(axis, -1.0) : axis;
}

}  // namespace

FeatureHandleFrame feature_handles_step(PartContext context, const Rect& view, const HandlePointer& input) {
    FeatureHandleFrame frame;
    const std::vector<FeatureHandle>& handles = feature_handles(context);
    follow_handle_values(context, handles);
    frame.shown =
        screen_handles(context.session.camera, view, handles, input.pixels_per_point, context.session.part.units);
    part_tab_state(context.session).hovered_handle = {};
    if (input.pointer)
        if (auto hit = handle_under_pointer(frame.shown, *input.pointer))
            part_tab_state(context.session).hovered_handle = {true, *hit};

    if (part_tab_state(context.session).feature_drag) {
        frame.holds_pointer = true;
        if (input.escape) {
            cancel_feature_drag(context);
            context.status_text = "Feature drag cancelled";
            return frame;
        }
        if (input.pointer) drag_feature_handle(context, input.pointer->x - view.min.x, input.pointer->y - view.min.y);
        if (input.drag_stopped) drag_feature_edit(context);
        return frame;
    }
    if (input.drag_started && input.press) {
        if (auto pressed = handle_under_pointer(frame.shown, *input.press)) {
            const ScreenHandle& s = frame.shown[*pressed];
            const Pos2 axis = value_axis(s);
            if (length(axis) > 1e-4f) {
                const Pos2 at = *input.press - view.min;
                if (begin_handle_drag(context, s.handle.parameter,
                                      {at.x, at.y, axis.x, axis.y, s.handle.value, s.scale})) {
                    // A value box left open would commit against the value it opened with.
                    drop_dimension_edit(context);
                    frame.holds_pointer = true;
                    if (input.pointer)
                        drag_feature_handle(context, input.pointer->x - view.min.x, input.pointer->y - view.min.y);
                    return frame;
                }
            }
        }
    }
    if (part_tab_state(context.session).hovered_handle.hit) {
        frame.holds_pointer = true;
        if (input.double_clicked && !part_tab_state(context.session).dimension_edit) {
            const ScreenHandle& s = frame.shown[part_tab_state(context.session).hovered_handle.index];
            const Pos2 at = handle_label_anchor(s) + Pos2{8, -8};
            open_handle_value_entry(context, s.handle.parameter, s.handle.value, at.x, at.y);
        }
    }
    return frame;
}

void paint_feature_handles(UiContext& ctx, Painter& painter, PartContext context, const FeatureHandleFrame& frame) {
    const FontRequest font{kLabelTextSize, FontFamily::proportional()};
    for (std::size_t i = 0; i < frame.shown.size(); ++i) {
        const ScreenHandle& s = frame.shown[i];
        const bool hovered = !part_tab_state(context.session).feature_drag &&
                             part_tab_state(context.session).hovered_handle.hit &&
                             part_tab_state(context.session).hovered_handle.index == i;
        const Color32 colour = hovered ? kHoverColor : kHandleColour;
        const float width = hovered ? 3.5f : 2.5f;
        const float dot = hovered ? 6.0f : 4.5f;
        painter.line(s.base, s.tip, Stroke{width, colour});
        painter.circle_filled(s.tip, dot, colour);
        // A hole's depth arrow rises from a ring at the hole's mouth.
        if (s.handle.display) painter.circle_stroke(s.base, 7.0f, Stroke{width, colour});
        const std::string text = handle_label(s.handle, context.session.part.units);
        const Pos2 anchor = handle_label_anchor(s);
        // The label box: measured by laying the text out once, then drawn over its fill.
        Rect box = painter.text(anchor, TextAlign::LeftCenter, text, font, Color32{0, 0, 0, 0});
        box = box.expand(3.0f);
        painter.rect_filled(box, 3.0f, 0x0F, kLabelFill);
        painter.text(anchor, TextAlign::LeftCenter, text, font, kLabelText);

        // Assistive input and the test mode find the handle by its label; a click request opens
        // its value box, as a double click does.
        Response node;
        node.id = ImGui::GetID(fmt::format("feature_handle_{}", i).c_str());
        node.rect = box;
        node.hovered = hovered;
        describe_widget(ctx, node, [&] {
            WidgetDescription d;
            d.role = WidgetKind::Button;
            d.name = text;
            return d;
        });
        if (AccessNode* n = ctx.access().active() ? ctx.access().find(node.id) : nullptr) {
            n->add_action(AccessAction::Click);
            n->bounds = AccessBounds::from(box);
        }
        if (ctx.access().take_request(node.id, AccessAction::Click) &&
            !part_tab_state(context.session).dimension_edit) {
            const Pos2 at = anchor + Pos2{8, -8};
            open_handle_value_entry(context, s.handle.parameter, s.handle.value, at.x, at.y);
        }
    }
}

}  // namespace cad::ui
