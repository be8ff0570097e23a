#include "ui/part/option_lists.h"

#include <array>
#include <vector>

#include "ui/kit/choice_lists.h"

namespace cad::ui {

bool bend_position_list(UiContext& ctx, JogPosition& position) {
    static const std::array<Choice<JogPosition>, 4> kEntries{{
        {JogPosition::BendCenterline, "Bend centerline"},
        {JogPosition::MaterialInside, "Material inside"},
        {JogPosition::MaterialOutside, "Material outside"},
        {JogPosition::BendOutside, "Bend outside"},
    }};
    return choice_list(ctx, position, std::span<const Choice<JogPosition>>(kEntries));
}

bool jog_offset_measure_list(UiContext& ctx, JogOffsetMeasure& measure) {
    static const std::array<Choice<JogOffsetMeasure>, 3> kEntries{{
        {JogOffsetMeasure::Outside, "Outside offset"},
        {JogOffsetMeasure::Inside, "Inside offset"},
        {JogOffsetMeasure::Overall, "Overall dimension"},
    }};
    return choice_list(ctx, measure, std::span<const Choice<JogOffsetMeasure>>(kEntries));
}

bool flange_length_reference_list(UiContext& ctx, FlangeLengthReference& reference) {
    std::vector<Choice<FlangeLengthReference>> entries{
        {FlangeLengthReference::OuterVirtualSharp, "Outer Virtual Sharp"},
        {FlangeLengthReference::InnerVirtualSharp, "Inner Virtual Sharp"},
        {FlangeLengthReference::TangentBend, "Tangent Bend"},
    };
    if (reference == FlangeLengthReference::StraightWall)
        entries.push_back({FlangeLengthReference::StraightWall, "Straight wall (legacy)"});
    return choice_list(ctx, reference, std::span<const Choice<FlangeLengthReference>>(entries));
}

}  // namespace cad::ui
