// Where the test mode clicks an accessible element: the centre of its bounds, or the first of
// its refusals (disabled, with the reason it gives when it gives one; no bounds; scrolled or
// clipped out of view), checked in that order.
#include <gtest/gtest.h>

#include <vector>

#include "ui/qa/qa_probes.h"

namespace cad::ui {
namespace {

TEST(AccessibleTargetClickPoint, CentreOrTheFirstRefusal) {
    UiQaNode node;
    node.role = "Button";
    node.bounds = UiQaBounds{100, 50, 41, 20};
    const std::vector<WidgetRect> shown{{.id = 1,
                                         .window = 0,
                                         .rect = {{100, 50}, {141, 70}},
                                         .interact_rect = {{100, 50}, {141, 70}},
                                         .sense_click = true}};
    EXPECT_EQ(accessible_target_click_point(node, "Button", "'Save'", shown, kQaClipMargin), (Pos2{120.5f, 60.0f}));
    EXPECT_EQ(accessible_target_click_point(node, "Button", "'Save'", {}, kQaClipMargin), (Pos2{120.5f, 60.0f}))
        << "a node no widget recorded is not clipped";

    // Recorded with its whole rectangle scrolled below the panel's visible part.
    const std::vector<WidgetRect> clipped{{.id = 1,
                                           .window = 0,
                                           .rect = {{100, 50}, {141, 70}},
                                           .interact_rect = {{100, 0}, {141, 10}},
                                           .sense_click = true}};
    EXPECT_EQ(accessible_target_click_point(node, "Button", "'Save'", clipped, kQaClipMargin).error(),
              "accessible target Button 'Save' is scrolled or clipped out of view");

    UiQaNode unbounded = node;
    unbounded.bounds.reset();
    EXPECT_EQ(accessible_target_click_point(unbounded, "Button", "'Save'", clipped, kQaClipMargin).error(),
              "accessible target Button 'Save' has no bounds");

    UiQaNode disabled = node;
    disabled.enabled = false;
    EXPECT_EQ(accessible_target_click_point(disabled, "Button", "'Save'", clipped, kQaClipMargin).error(),
              "accessible target Button 'Save' is disabled")
        << "disabled goes first, even when clipped";
    disabled.description = "Cannot apply: nothing selected";
    EXPECT_EQ(accessible_target_click_point(disabled, "Button", "'Save'", shown, kQaClipMargin).error(),
              "accessible target Button 'Save' is disabled: Cannot apply: nothing selected");
}

}  // namespace
}  // namespace cad::ui
