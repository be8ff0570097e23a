/*
 * Turns placement settings into the words a chooser shows and builds the list of orientations it
 * offers. No state is kept, and the orientation label accepts what the orientation list returns,
 * so one fills a chooser and the other captions it. Functions returning a string_view give fixed
 * text, except the view chooser, whose result can point into the caller's views.
 */
#include "drawing/placement_choice_texts.h"

#include <algorithm>

#include <fmt/format.h>

#include "cad_core/format.h"
#include "drawing/dimension_text.h"
#include "drawing/view_labels.h"

namespace cad {

namespace {

namespace o = model_view_orientation;

const DrawingView* view_with_id(std::span<const DrawingView> views, ViewId id) {
    const auto found = std::ranges::find(views, id, &DrawingView::id);
    return found == views.end() ? nullptr : &*found;
}

}  // namespace

// The result borrows the view's name, so it must not outlive the views or a change to that name.
std::string_view view_chooser_text(std::span<const DrawingView> views, ViewId chosen) {
    const DrawingView* view = view_with_id(views, chosen);
    return view ? std::string_view(view->name) : kNoViewChosen;
}

std::string detail_magnification_text(double magnification) { return format_number(magnification) + "x parent"; }

std::string model_view_orientation_label(const ModelViewOrientation& orientation) {
    // Named views are answered first, so the asterisk keeps a user's view called "Front" apart
    // from the standard "*Front".
    if (const auto* named = std::get_if<o::Named>(&orientation)) return named->name;
    return "*" + orientation_label(orientation);
}

std::vector<ModelViewOrientation> model_view_orientation_choices(const std::map<std::string, NamedView>& named_views) {
    std::vector<ModelViewOrientation> out{o::Front{},  o::Back{},      o::Left{},     o::Right{},     o::Top{},
                                          o::Bottom{}, o::Isometric{}, o::Dimetric{}, o::Trimetric{}, o::Current{}};
    out.reserve(out.size() + named_views.size());
    // Only the name is stored, so a choice refers to its view by map key; two named views give
    // twelve choices.
    for (const auto& [name, view] : named_views) out.emplace_back(o::Named{name});
    return out;
}

std::string use_sheet_scale_text(std::string_view sheet_scale_text) {
    return fmt::format("Use sheet scale ({})", sheet_scale_text);
}

std::string custom_scale_text(double scale) { return "Custom " + approximate_scale_ratio(scale); }

std::string model_view_scale_text(const std::optional<double>& custom_scale, std::string_view sheet_scale_text) {
    // The test is whether a custom scale is present, not its value.
    return custom_scale ? custom_scale_text(*custom_scale) : use_sheet_scale_text(sheet_scale_text);
}

std::string_view section_plane_text(RefPlane plane) {
    if (plane == RefPlane::YZ) return "YZ";
    if (plane == RefPlane::XZ) return "ZX";
    return "XY";
}

std::string_view break_axis_text(BreakAxis axis) { return axis == BreakAxis::Vertical ? "Vertical" : "Horizontal"; }

std::string_view break_style_text(BreakStyle style) { return style == BreakStyle::Zigzag ? "Zigzag" : "Straight"; }

}  // namespace cad
