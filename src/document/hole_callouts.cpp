/*
 * Writes the callout texts of Hole features and places one annotation for each point of the sketch
 * that locates the holes. The path runs from hole_callout_for_feature, which finds the sketch,
 * through hole_callout_points for the positions, to hole_callout_text, which picks the wording by
 * hole kind. Tapped holes branch once more by thread standard, and that decides between
 * millimetres and inches. Lengths come in as millimetres and angles as radians, and are converted
 * only while being formatted.
 */
#include "document/hole_callouts.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <optional>
#include <type_traits>
#include <variant>

#include "cad_core/format.h"
#include "cad_core/variant.h"

namespace cad {

namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kDegreesPerRadian = 57.29577951308232;

constexpr std::string_view kDiameter = "\u00d8";     // hole and recess diameters
constexpr std::string_view kTapDiameter = "\u2300";  // a tapped hole's drill
constexpr std::string_view kDepthMark = "\u25bd ";   // a tapped hole's depths
constexpr std::string_view kDegree = "\u00b0";

std::string mm3(double value) { return format_fixed(value, 3); }

std::string degrees1(double radians) { return format_fixed(radians * kDegreesPerRadian, 1); }

// "0.25" -> ".25"; a negative value keeps its zero after the sign.
std::string without_leading_zero(std::string text) {
    // Removes one zero at most: "10.500" stays as it is and "0.000" becomes ".000".
    if (!text.empty() && text.front() == '0') text.erase(0, 1);
    return text;
}

// "x 20.000 DEEP", or "THRU" when the hole goes through.
std::string depth_phrase(const std::optional<double>& depth) {
    if (!depth) return "THRU";
    return "x " + mm3(*depth) + " DEEP";
}

// A tapped hole's depth: the depth mark and the value as `shown` writes it, or "THRU".
template <class Show>
std::string tapped_depth(const std::optional<double>& depth, Show shown) {
    // The formatter is passed in because the thread standards write depths in different units and
    // precisions, while THRU is common to them.
    if (!depth) return "THRU";
    return std::string(kDepthMark) + shown(*depth);
}

// The recess of an up-to-next hole or a slot; `diameter_mark` is empty for a slot.
std::string recess_text(const HoleRecess& recess, std::string_view diameter_mark) {
    // The text brings its own leading comma, so callers append it directly and a hole without a
    // recess gets nothing extra.
    return std::visit(
        [&]<class R>(const R& r) -> std::string {
            if constexpr (std::is_same_v<R, hole_recess::None>) {
                return "";
            } else if constexpr (std::is_same_v<R, hole_recess::Counterbore>) {
                return ", C'BORE " + std::string(diameter_mark) + mm3(r.diameter) + " x " + mm3(r.depth) + " DEEP";
            } else {
                static_assert(std::is_same_v<R, hole_recess::Countersink>, "decide the callout of the new recess");
                return ", CSINK " + std::string(diameter_mark) + mm3(r.diameter) + " x " + degrees1(r.angle) +
                       std::string(kDegree);
            }
        },
        recess);
}

std::string tapped_text(const hole_kind::Tapped& tapped) {
    const ThreadSpec& thread = tapped.thread;
    const auto in_mm = [](double mm) { return mm3(mm); };
    const auto in_inches = [](double mm) { return format_inch_value(mm); };
    // Shared by both inch standards. The drill size keeps its leading zero, unlike the depths:
    // 5.105 mm reads 0.201.
    const std::string inch_drill = std::string(kTapDiameter) + format_fixed(tapped.tap_drill / kMmPerInch, 3);
    switch (thread.standard) {
        case HoleStandard::IsoMetric:
            return thread.designation + " - 6H " + tapped_depth(tapped.thread_depth, in_mm) + ", " +
                   std::string(kTapDiameter) + format_fixed(tapped.tap_drill, 1) + " " +
                   tapped_depth(tapped.drill_depth, in_mm);
        case HoleStandard::AnsiInch:
            return thread.designation + " - 2B " + tapped_depth(tapped.thread_depth, in_inches) + ", " + inch_drill +
                   " " + tapped_depth(tapped.drill_depth, in_inches);
        case HoleStandard::AnsiNpt: {
            // A pipe thread's engagement is always shown to two decimals.
            const auto npt_depth = [](double mm) { return without_leading_zero(format_fixed(mm / kMmPerInch, 2)); };
            return thread.designation + " " + tapped_depth(tapped.thread_depth, npt_depth) + ", " + inch_drill + " " +
                   tapped_depth(tapped.drill_depth, in_inches);
        }
    }
    // Reached only if the standard is none of the three cases above; the designation then stands
    // alone.
    return thread.designation;
}

}  // namespace

std::vector<Vec2> hole_callout_points(const sketch::Sketch& sketch) {
    std::vector<Vec2> points;
    for (const auto& [id, entity] : sketch.entities) {
        // Construction points only help to lay out the sketch and mark no hole.
        if (entity.construction) continue;
        if (const auto* point = std::get_if<sketch::Point>(&entity.geo)) points.push_back(point->pos);
    }
    // Sorts by x, then y, so the result does not depend on the order of the entity map.
    // std::strong_order ranks every double, including NaN, which a plain < would not, and the sort
    // needs a consistent order. It also puts -0.0 before +0.0.
    std::stable_sort(points.begin(), points.end(), [](const Vec2& a, const Vec2& b) {
        const std::strong_ordering x = std::strong_order(a[0], b[0]);
        if (x != 0) return x < 0;
        return std::strong_order(a[1], b[1]) < 0;
    });
    return points;
}

std::string format_inch_value(double mm) {
    const double inches = mm / kMmPerInch;
    const double hundredths = 100 * inches;
    // Two decimals are used when the value is a whole number of hundredths, else three: 6.35 mm is
    // 25 hundredths and reads .25, while 3.175 mm is 12.5 hundredths and reads .125. The tolerance
    // absorbs a tiny excess left by the division.
    const int decimals = std::abs(hundredths - std::trunc(hundredths)) < 1e-9 ? 2 : 3;
    return without_leading_zero(format_fixed(inches, decimals));
}

std::string hole_callout_text(const HoleKind& kind) {
    const std::string diameter(kDiameter);
    return std::visit(
        [&]<class K>(const K& k) -> std::string {
            if constexpr (std::is_same_v<K, hole_kind::UpToNext>) {
                return diameter + mm3(k.diameter) + " UP TO NEXT" + recess_text(k.recess, kDiameter);
            } else if constexpr (std::is_same_v<K, hole_kind::Through>) {
                return diameter + mm3(k.diameter) + " THRU";
            } else if constexpr (std::is_same_v<K, hole_kind::Blind>) {
                return diameter + mm3(k.diameter) + " x " + mm3(k.depth) + " DEEP";
            } else if constexpr (std::is_same_v<K, hole_kind::Counterbore>) {
                return diameter + mm3(k.diameter) + " " + depth_phrase(k.depth_or_through) + ", C'BORE " + diameter +
                       mm3(k.cb_diameter) + " x " + mm3(k.cb_depth) + " DEEP";
            } else if constexpr (std::is_same_v<K, hole_kind::Countersink>) {
                return diameter + mm3(k.diameter) + " " + depth_phrase(k.depth_or_through) + ", CSINK " + diameter +
                       mm3(k.cs_diameter) + " x " + degrees1(k.cs_angle) + std::string(kDegree);
            } else if constexpr (std::is_same_v<K, hole_kind::Tapped>) {
                return tapped_text(k);
            } else {
                // Every other kind has its own branch above, so a newly added kind fails to
                // compile here until its wording is chosen.
                static_assert(std::is_same_v<K, hole_kind::Slot>, "decide the callout of the new hole kind");
                // A slot's own angle is not shown, and its recess carries no diameter mark.
                return "SLOT " + mm3(k.width) + " x " + mm3(k.length) + " " + depth_phrase(k.depth_or_through) +
                       recess_text(k.recess, "");
            }
        },
        kind);
}

// Features that are suppressed, are not holes, or have no sketch or no usable point add nothing.
// The output follows the history, then the sorted points within each hole.
std::vector<DrawingAnnotation> hole_callout_for_feature(const Document& document) {
    std::vector<DrawingAnnotation> out;
    for (const FeatureNode& node : document.features) {
        if (node.suppressed) continue;
        const auto* hole = std::get_if<Hole>(&node.def);
        if (hole == nullptr) continue;
        const auto sketch = document.sketches.find(hole->sketch);
        if (sketch == document.sketches.end()) continue;
        const std::vector<Vec2> points = hole_callout_points(sketch->second.sketch);
        if (points.empty()) continue;
        // Built once per feature, since the text depends on the hole kind and not on the point.
        const std::string text = hole_callout_text(hole->kind);
        for (std::size_t k = 0; k < points.size(); ++k) {
            const double x = points[k][0];
            const double y = points[k][1];
            // The label sits up and to the right of its anchor, and each further point of the
            // feature raises it by another 6 so that labels of close points spread out. A first
            // point at (10, 20) gets its label at (28, 32); a second one at the same height would
            // get y = 38.
            out.push_back(drawing_annotation::HoleCallout{.position = {x + 18, y + 12 + 6 * static_cast<double>(k)},
                                                          .anchor = {x, y},
                                                          .feature = node.id,
                                                          .callout_text = text});
        }
    }
    return out;
}

}  // namespace cad
