// The choosers' texts of the view placement panels:
// - the view chooser's text ("Choose view" without a matching view);
// - detail magnification, orientation labels, model-view scales (presets as exact ratios, 1:50
//   included), section plane, break axis and style;
// - the orientation list: ten standard orientations, then the named views in the map's order.
#include "drawing/placement_choice_texts.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/box_view.h"

namespace cad {
namespace {

namespace o = model_view_orientation;

// A box_view fixture with its name replaced, so that the cases differ just in id and name.
DrawingView chooser_view(ViewId id, std::string name) {
    DrawingView v = cad::test::box_view(id, {0, 0});
    v.name = std::move(name);
    return v;
}

// Flattens the choices to their labels, keeping order and count, so that one comparison checks the
// whole list.
std::vector<std::string> labels(const std::vector<ModelViewOrientation>& choices) {
    std::vector<std::string> out;
    for (const auto& c : choices) out.push_back(model_view_orientation_label(c));
    return out;
}

TEST(PlacementChoiceTexts, ViewChooserShowsTheChosenViewsName) {
    // Id 7 stands twice to show which entry wins, and id 5 is left out so that looking it up falls
    // back to the prompt.
    const std::vector<DrawingView> views = {chooser_view(4, "Front"), chooser_view(7, "Top"),
                                            chooser_view(7, "Top again")};
    EXPECT_EQ(view_chooser_text(views, 4), "Front");
    EXPECT_EQ(view_chooser_text(views, 7), "Top") << "the first view with the id";
    EXPECT_EQ(view_chooser_text(views, 5), "Choose view");
    EXPECT_EQ(view_chooser_text({}, 0), "Choose view");
}

TEST(PlacementChoiceTexts, ChooserTexts) {
    // The factor prints without trailing zeros: 2 gives "2x", not "2.0x", while 2.5 keeps its
    // decimal.
    const struct {
        double value;
        const char* text;
    } magnifications[] = {{2, "2x parent"}, {2.5, "2.5x parent"}, {4, "4x parent"}, {10, "10x parent"}};
    for (const auto& m : magnifications) EXPECT_EQ(detail_magnification_text(m.value), m.text);

    // The asterisk marks a standard orientation. A named view's key goes through unchanged, which
    // keeps a view named "Front" apart from "*Front"; "*odd*" shows that asterisks in a name are
    // kept as they are.
    const struct {
        ModelViewOrientation orientation;
        const char* text;
    } orientations[] = {{o::Front{}, "*Front"},
                        {o::Trimetric{}, "*Trimetric"},
                        {o::Current{}, "*Current"},
                        {o::Named{"Front"}, "Front"},
                        {o::Named{"*odd*"}, "*odd*"}};
    for (const auto& c : orientations) EXPECT_EQ(model_view_orientation_label(c.orientation), c.text);

    // Every preset reads as its exact ratio, the strongest reduction too.
    const struct {
        // Scales of 1 and above read n:1, smaller ones 1:n with n the reciprocal, so 0.05 gives 1
        // / 0.05 = 20.
        double scale;
        const char* text;
    } scales[] = {{10, "Custom 10:1"},  {2, "Custom 2:1"},     {1, "Custom 1:1"},    {0.5, "Custom 1:2"},
                  {0.25, "Custom 1:4"}, {0.05, "Custom 1:20"}, {0.02, "Custom 1:50"}};
    for (const auto& c : scales) EXPECT_EQ(custom_scale_text(c.scale), c.text);
    // A scale given for the view wins over the sheet's; without one, the sheet's ratio text is put
    // in brackets as given.
    EXPECT_EQ(model_view_scale_text(0.25, "1:2"), "Custom 1:4");
    EXPECT_EQ(model_view_scale_text(std::nullopt, "1:2"), "Use sheet scale (1:2)");
    EXPECT_EQ(use_sheet_scale_text("2:1"), "Use sheet scale (2:1)");

    EXPECT_EQ(section_plane_text(static_cast<RefPlane>(0)), "XY");
    EXPECT_EQ(section_plane_text(static_cast<RefPlane>(1)), "YZ");
    EXPECT_EQ(section_plane_text(static_cast<RefPlane>(2)), "ZX");
    // A value outside the 0 to 2 tested above falls back to the text of plane 0.
    EXPECT_EQ(section_plane_text(static_cast<RefPlane>(9)), "XY");

    EXPECT_EQ(break_axis_text(BreakAxis::Horizontal), "Horizontal");
    EXPECT_EQ(break_axis_text(BreakAxis::Vertical), "Vertical");
    EXPECT_EQ(break_style_text(BreakStyle::Straight), "Straight");
    EXPECT_EQ(break_style_text(BreakStyle::Zigzag), "Zigzag");
}

TEST(PlacementChoiceTexts, OrientationsAreTheTenStandardOnesThenTheNamedViews) {
    const std::vector<std::string> standard{"*Front",  "*Back",      "*Left",     "*Right",     "*Top",
                                            "*Bottom", "*Isometric", "*Dimetric", "*Trimetric", "*Current"};
    EXPECT_EQ(labels(model_view_orientation_choices(std::map<std::string, NamedView>{})), standard);
    std::vector<std::string> named = standard;
    named.insert(named.end(), {"Aft", "Zed"});
    // "Zed" is passed first, yet std::map sorts by key, so "Aft" comes out ahead of it.
    const auto choices = model_view_orientation_choices({{"Zed", NamedView{}}, {"Aft", NamedView{}}});
    EXPECT_EQ(labels(choices), named) << "in the map's order";
    // Compares the choice itself, since a label alone would not prove that the entry is a Named
    // one carrying its key.
    EXPECT_EQ(choices.back(), ModelViewOrientation(o::Named{"Zed"}));
}

}  // namespace
}  // namespace cad
