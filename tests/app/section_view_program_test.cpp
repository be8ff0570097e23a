// Picks in the section view name what is under the pointer, in the real program in test mode on a
// saved block (120 x 80, extruded both ways from the top plane, so the default section through
// the origin cuts it half way): a click on a face the section leaves selects the same face of the
// block as that click does with the section off, with the same status bar text; a click on the
// cap, which is no face of the block, selects nothing. A double click on the section handle
// flips the side kept: from above the block's own top shows again where the cap was. The test
// mode's click_viewport says whether its click missed the view's own controls (the view cube,
// the strip along the right edge).
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "block_part.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

struct Picked {
    std::optional<std::uint64_t> face;  // the selected face's index; none when nothing is selected
    std::string status;
    std::string summary;  // the status bar's "Selected: ..." text
};

class SectionViewProgram : public test::ProgramTest {
protected:
    void SetUp() override {
        test::ProgramTest::SetUp();
        if (IsSkipped()) return;
        qa.emplace(dir, test::saved_box_part(dir.path(), "block.cadpart", 120, 80, 40, /*symmetric=*/true));
        ASSERT_TRUE(test::came_up(*qa));
        ok(*qa, "resize", {{"width", 1024}, {"height", 720}});
        const Json state = settled_state(*qa);
        const Json& bounds = state["data"]["part"]["bounds_mm"];
        ASSERT_TRUE(bounds.is_object()) << state.dump(2);
        bottom = bounds["min"][2].get<double>();
        ASSERT_LT(bottom, -1) << "the block reaches below the section plane";
        ASSERT_GT(bounds["max"][2].get<double>(), 1) << "and above it";
    }

    Picked pick(const std::string& view, double x, double y, double z) {
        ok(*qa, "standard_view", {{"name", view}});
        const Json answer = ok(*qa, "pick_world", {{"x", x}, {"y", y}, {"z", z}});
        const Json state = settled_state(*qa);
        Picked out;
        out.status = status_of(answer);
        const Json& selection = state["data"]["part"]["selection"];
        if (selection.size() == 1 && selection[0]["kind"] == "Face")
            out.face = selection[0]["index"].get<std::uint64_t>();
        if (out.face) out.summary = "Selected: Face " + std::to_string(*out.face + 1) + " of Extrude1";
        EXPECT_TRUE(selection.empty() || out.face) << view << ": " << state.dump(2);
        return out;
    }

    std::optional<QaRun> qa;
    double bottom = 0;
};

TEST_F(SectionViewProgram, AClickOnASectionedFaceNamesThatFaceOfTheBodyAndOnTheCapNothing) {
    // The section keeps the side below the top plane: the front, the right side and the bottom
    // stay, each cut or whole.
    struct Spot {
        const char* view;
        double x, y, z;
    };
    const std::vector<Spot> spots{
        {"front", 10, -40, bottom / 2}, {"right", 60, 10, bottom / 2}, {"bottom", -20, 15, bottom}};
    std::vector<Picked> whole;
    for (const Spot& s : spots) {
        whole.push_back(pick(s.view, s.x, s.y, s.z));
        ASSERT_TRUE(whole.back().face) << s.view;
        EXPECT_EQ(whole.back().status, "Face selected") << s.view;
        EXPECT_TRUE(test::qa_shows(*qa, "Label", whole.back().summary)) << whole.back().summary;
    }
    EXPECT_NE(*whole[0].face, *whole[1].face);

    // The section's mesh comes from the worker after the command: seen from above, the block's
    // top gives way to the cap, drawn in a colour of its own.
    ok(*qa, "standard_view", {{"name", "top"}});
    const std::array<double, 2> on_cap = test::window_point(*qa, -20, 15, 0);
    test::window_point(*qa, -70, 45, 0);  // the pointer off the block, which it would light up
    const std::array<int, 3> top = test::pixel_at(test::screenshot_image(*qa, "whole"), on_cap);
    ok(*qa, "command", {{"name", "Section View"}});
    const Json state = settled_state(*qa);
    ASSERT_EQ(state["data"]["viewport"]["overlays"]["section_view"], true) << state.dump(2);
    bool capped = false;
    for (int i = 0; i < 40 && !capped; ++i) {
        capped = test::colour_difference(test::pixel_at(test::screenshot_image(*qa, "section"), on_cap), top) > 30;
        if (!capped) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(capped) << "the section view shows its cap";
    for (std::size_t i = 0; i < spots.size(); ++i) {
        const Spot& s = spots[i];
        const Picked cut = pick(s.view, s.x, s.y, s.z);
        ASSERT_TRUE(cut.face) << s.view;
        EXPECT_EQ(*cut.face, *whole[i].face) << s.view << ": the section names the face the pointer is on";
        EXPECT_EQ(cut.status, "Face selected") << s.view;
        EXPECT_TRUE(test::qa_shows(*qa, "Label", cut.summary)) << cut.summary;
    }

    // From above the cap is what the pointer is on: it is the section's, and selects nothing.
    const Picked cap = pick("top", -20, 15, 0);
    EXPECT_FALSE(cap.face);
    EXPECT_EQ(cap.status, "Selection cleared");
    EXPECT_TRUE(test::qa_shows(*qa, "Label", "Selection: none"));
    ok(*qa, "quit", {{"discard", true}});
}

TEST_F(SectionViewProgram, ADoubleClickOnTheHandleKeepsTheOtherSide) {
    // Clicks clear of the view's controls are blank; one on the right-hand strip is not.
    EXPECT_EQ(ok(*qa, "click_viewport", {{"x", 0.4}, {"y", 0.9}})["data"]["blank"], true);
    EXPECT_EQ(ok(*qa, "click_viewport", {{"x", 1.0}, {"y", 0.5}})["data"]["blank"], false);

    ok(*qa, "standard_view", {{"name", "top"}});
    const std::array<double, 2> on_cap = test::window_point(*qa, -20, 15, 0);
    test::window_point(*qa, -70, 45, 0);  // the pointer off the block, which it would light up
    const std::array<int, 3> top = test::pixel_at(test::screenshot_image(*qa, "whole"), on_cap);
    ok(*qa, "command", {{"name", "Section View"}});
    const auto shows = [&](const char* label, auto wanted) {
        for (int i = 0; i < 40; ++i) {
            if (wanted(test::colour_difference(test::pixel_at(test::screenshot_image(*qa, label), on_cap), top)))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    };
    ASSERT_TRUE(shows("cap", [](int d) { return d > 30; })) << "the section keeps the side below: the cap shows";

    // The handle sits on the plane's normal through the origin; seen from the front it points up.
    ok(*qa, "standard_view", {{"name", "front"}});
    ok(*qa, "pick_world", {{"x", 0}, {"y", 0}, {"z", 0}, {"clicks", 2}});
    ok(*qa, "standard_view", {{"name", "top"}});
    test::window_point(*qa, -70, 45, 0);
    EXPECT_TRUE(shows("flipped", [](int d) { return d <= 30; })) << "the side above is kept: its top shows";
    // And it stays once the section's new mesh is in: not the whole body shown while it is made.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    EXPECT_LE(test::colour_difference(test::pixel_at(test::screenshot_image(*qa, "kept"), on_cap), top), 30);
    ok(*qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
