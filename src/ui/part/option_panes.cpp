/*
 * Draws the small option rows of a feature page and turns each click into a value for the caller.
 * Nothing is kept between frames: the current choice comes in as an argument, and a result is
 * written only on a click. Most of the rows go through row_choice, which sizes and wraps a single
 * choice, and the pull axis row uses parallel_to_axis to decide what to highlight.
 */
#include "ui/part/option_panes.h"

#include <cmath>

#include <fmt/format.h>
#include <imgui.h>

#include "ui/kit/page_rows.h"
#include "ui/kit/widgets.h"

namespace cad::ui {

using cad::operator+;
using cad::operator-;
using cad::operator*;

namespace {

// Indexed by axis number, 0 to 2, both for the parallel test and for the direction a click
// returns.
constexpr std::array<Vec3, 3> kUnitAxes{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

}  // namespace

bool row_choice(UiContext& ctx, std::string_view text, bool selected, bool same_line) {
    // CalcTextSize is given a C string here, and a string_view need not end in a zero, so the text
    // is copied first.
    const std::string owned(text);
    const ImVec2 size = ImGui::CalcTextSize(owned.c_str());
    // A choice that would pass the panel's edge starts the next line instead of being cut by it.
    if (same_line) same_line_if_fits(size.x);
    return selectable(ctx, owned, selected, true, Pos2{size.x, 0}).clicked;
}

std::string pull_direction_name(const Vec3& direction) {
    const double length = norm(direction);
    const double inverse = 1.0 / length;
    // A zero length gives an infinite inverse and an infinite length gives zero. Both fall back to
    // the zero vector, which is 1 away from every axis and so matches no name.
    const Vec3 unit = std::isfinite(inverse) && inverse > 0 ? direction * inverse : Vec3{0, 0, 0};
    struct Named {
        Vec3 axis;
        std::string_view name;
    };
    static constexpr std::array<Named, 6> kNamed{{{{1, 0, 0}, "+X"},
                                                  {{-1, 0, 0}, "-X"},
                                                  {{0, 1, 0}, "+Y"},
                                                  {{0, -1, 0}, "-Y"},
                                                  {{0, 0, 1}, "+Z"},
                                                  {{0, 0, -1}, "-Z"}}};
    // For (0, 0, -5) the inverse is 0.2 and the unit vector (0, 0, -1), which gives "-Z".
    for (const Named& n : kNamed)
        if (norm(unit - n.axis) < 1e-6) return std::string(n.name);
    // Prints the direction as it was passed, not the unit vector: (2, 2, 0) reads "(2.000, 2.000,
    // 0.000)".
    return fmt::format("({:.3f}, {:.3f}, {:.3f})", direction[0], direction[1], direction[2]);
}

bool parallel_to_axis(const Vec3& direction, int axis) {
    // The sign does not matter, so (0, 0, -2) is parallel to Z. The direction is not normalised,
    // so its length scales the result against the limit. The axis must be 0 to 2, as the index is
    // not checked.
    return norm(cross(direction, kUnitAxes[static_cast<std::size_t>(axis)])) < 1e-9;
}

void chamfer_type_choice(UiContext& ctx, bool& distance_distance) {
    label(ctx, "Chamfer Type");
    if (row_choice(ctx, "Angle Distance", !distance_distance, true)) distance_distance = false;
    if (row_choice(ctx, "Distance Distance", distance_distance, true)) distance_distance = true;
}

void neutral_plane_buttons(UiContext& ctx, std::uint8_t& picked) {
    // The ID scope keeps these buttons apart from others with the same plane names in the window.
    ImGui::PushID("neutral-plane");
    bool first = true;
    for (const StandardPlaneEntry& plane : kStandardPlaneEntries) {
        if (!first) ImGui::SameLine();
        first = false;
        const Response r = button(ctx, plane.text);
        widget_hover_text(ctx, r, fmt::format("Use {} as the neutral plane", plane.text));
        // Stores the entry's own index, not its place in the row: the first button, Front Plane,
        // gives 2. Without a click the value is left alone, so the caller must set it beforehand.
        if (r.clicked) picked = plane.index;
    }
    ImGui::PopID();
}

void reverse_direction_toggle(UiContext& ctx, bool reversed, Vec3& direction, bool& changed,
                              const std::optional<Vec3>& pull_direction) {
    // The check box edits a copy, and a difference from the value passed in is what reveals a
    // toggle.
    bool shown = reversed;
    checkbox(ctx, "Reverse direction", shown);
    if (shown != reversed) {
        direction = -direction;
        changed = true;
    }
    if (pull_direction) label(ctx, fmt::format("Pull direction {}", pull_direction_name(*pull_direction)));
}

void split_line_type_choice(UiContext& ctx, std::uint8_t& mode) {
    static constexpr std::array<std::string_view, 3> kKinds{"Projection", "Intersection", "Silhouette"};
    ImGui::PushID("split-type");
    // A mode above 2 highlights none of the choices and stays as it is until one is clicked.
    for (std::size_t i = 0; i < kKinds.size(); ++i)
        if (row_choice(ctx, kKinds[i], mode == i, i > 0)) mode = static_cast<std::uint8_t>(i);
    ImGui::PopID();
}

void standard_plane_rows(UiContext& ctx, std::optional<std::uint8_t> current, std::uint8_t& picked) {
    ImGui::PushID("splitting-plane");
    bool first = true;
    for (const StandardPlaneEntry& plane : kStandardPlaneEntries) {
        // An empty current value equals no index, so no plane is highlighted then.
        if (row_choice(ctx, plane.text, current == plane.index, !first)) picked = plane.index;
        first = false;
    }
    ImGui::PopID();
}

void pull_direction_axis_buttons(UiContext& ctx, const Vec3& current, std::optional<Vec3>& picked) {
    static constexpr std::array<std::string_view, 3> kNames{"X", "Y", "Z"};
    ImGui::PushID("pull-axis");
    for (int axis = 0; axis < 3; ++axis) {
        const auto i = static_cast<std::size_t>(axis);
        // A direction of (0, 0, -1) highlights Z, yet clicking Z returns (0, 0, 1): the pick is
        // always the positive axis.
        if (row_choice(ctx, kNames[i], parallel_to_axis(current, axis), axis > 0)) picked = kUnitAxes[i];
    }
    ImGui::PopID();
}

void projection_sketch_buttons(UiContext& ctx, std::span<const SketchCandidate> candidates,
                               const std::optional<SketchId>& current, std::optional<SketchId>& picked) {
    ImGui::PushID("projection-sketches");
    for (const SketchCandidate& c : candidates) {
        // The ID comes from the raw bytes of the sketch id, so two sketches of the same name stay
        // separate. Both ends are passed because the bytes are not zero-terminated text.
        ImGui::PushID(reinterpret_cast<const char*>(c.id.bytes().data()),
                      reinterpret_cast<const char*>(c.id.bytes().data()) + c.id.bytes().size());
        if (selectable(ctx, fmt::format("Use {}", c.name), current == c.id).clicked) picked = c.id;
        ImGui::PopID();
    }
    ImGui::PopID();
}

}  // namespace cad::ui
