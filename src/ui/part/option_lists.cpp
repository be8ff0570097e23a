/*
 * Pairs enum values with their display names and draws them as choice lists. The bend position and
 * jog offset lists each have one fixed table, read both by the function that draws the list and by
 * the one that names a value, so the two cannot drift apart. The flange length list is built on
 * each call instead, because its entries depend on the current value.
 */
#include "ui/part/option_lists.h"

#include <array>
#include <optional>
#include <vector>

#include "ui/kit/choice_lists.h"

namespace cad::ui {

namespace {

// The one spelling of each name: the closed box shows the entry the open list offers.
const std::array<Choice<JogPosition>, 4>& bend_positions() {
    // Static storage keeps the table alive after the call, which the returned reference and the
    // names taken from it need.
    static const std::array<Choice<JogPosition>, 4> kEntries{{
        {JogPosition::BendCenterline, "Bend centerline"},
        {JogPosition::MaterialInside, "Material inside"},
        {JogPosition::MaterialOutside, "Material outside"},
        {JogPosition::BendOutside, "Bend outside"},
    }};
    return kEntries;
}

const std::array<Choice<JogOffsetMeasure>, 3>& offset_measures() {
    static const std::array<Choice<JogOffsetMeasure>, 3> kEntries{{
        {JogOffsetMeasure::Outside, "Outside offset"},
        {JogOffsetMeasure::Inside, "Inside offset"},
        {JogOffsetMeasure::Overall, "Overall dimension"},
    }};
    return kEntries;
}

// The entry's label; the first entry's for a value the list does not hold (a damaged file).
template <class T, std::size_t N>
std::string_view label_of(const std::array<Choice<T>, N>& entries, T value) {
    // A missing value gives an empty index, which becomes 0 on the next line, so the table must
    // never be empty.
    const std::optional<std::size_t> at = choice_index(std::span<const Choice<T>>(entries), value);
    return entries[at.value_or(0)].label;
}

}  // namespace

bool bend_position_list(UiContext& ctx, JogPosition& position) {
    return choice_list(ctx, position, std::span<const Choice<JogPosition>>(bend_positions()));
}

std::string_view bend_position_name(JogPosition position) { return label_of(bend_positions(), position); }

bool jog_offset_measure_list(UiContext& ctx, JogOffsetMeasure& measure) {
    return choice_list(ctx, measure, std::span<const Choice<JogOffsetMeasure>>(offset_measures()));
}

std::string_view offset_measure_name(JogOffsetMeasure measure) { return label_of(offset_measures(), measure); }

bool flange_length_reference_list(UiContext& ctx, FlangeLengthReference& reference) {
    std::vector<Choice<FlangeLengthReference>> entries{
        {FlangeLengthReference::OuterVirtualSharp, "Outer Virtual Sharp"},
        {FlangeLengthReference::InnerVirtualSharp, "Inner Virtual Sharp"},
        {FlangeLengthReference::TangentBend, "Tangent Bend"},
    };
    // Tested before the list is drawn, so the extra entry stays for the whole of this call even if
    // another one is clicked. Once the value has changed, the next call leaves it out.
    if (reference == FlangeLengthReference::StraightWall)
        entries.push_back({FlangeLengthReference::StraightWall, "Straight wall (legacy)"});
    return choice_list(ctx, reference, std::span<const Choice<FlangeLengthReference>>(entries));
}

}  // namespace cad::ui
