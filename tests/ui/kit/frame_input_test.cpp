/*
 * Feeds hand-made pointer, key and scroll events to an InputState frame by frame and checks what
 * it reports about them. Each test holds a Frames, whose run() stamps the events with a simulated
 * clock and hands them to begin_frame(), so click and hold times depend on no real time. Clicks,
 * button edges and scroll belong to the frame just begun and must be read before the next run(),
 * while held state carries over. The toolkit_ queries give a second view, which shows a tap inside
 * one frame as held and hides a key that was taken.
 */
#include "ui/kit/frame_input.h"

#include <gtest/gtest.h>

namespace cad::ui {
namespace {

// Runs frames of 1/60 s against one InputState.
struct Frames {
    InputState in;
    double t = 0.0;
    // dt is the time until the next frame, not the length of this one: the events are stamped with
    // t before it advances. So run({}, 0.9) makes the frame after it start 0.9 s later.
    void run(std::vector<InputEvent> events, double dt = 1.0 / 60.0) {
        RawInput raw;
        raw.events = std::move(events);
        raw.time = t;
        in.begin_frame(std::move(raw));
        t += dt;
    }
};

PointerButtonEvent press(Pos2 p, PointerButton b = PointerButton::Primary) { return {p, b, true, {}}; }
PointerButtonEvent release(Pos2 p, PointerButton b = PointerButton::Primary) { return {p, b, false, {}}; }

TEST(FrameInput, PressAndReleaseInOneFrameIsAClickTheToolkitStillSeesHeld) {
    Frames f;
    f.run({PointerMovedEvent{{10, 10}}, press({10, 10}), release({11, 10})});
    const auto& b = f.in.button(PointerButton::Primary);
    EXPECT_TRUE(b.pressed);
    EXPECT_TRUE(b.released);
    EXPECT_TRUE(b.clicked);
    EXPECT_FALSE(b.down);
    EXPECT_TRUE(f.in.toolkit_button_down(PointerButton::Primary));
    // An empty frame is enough to let go: the held state shown to the toolkit lasts one frame, so
    // it sees a press and then a release.
    f.run({});
    EXPECT_FALSE(f.in.toolkit_button_down(PointerButton::Primary));
    EXPECT_FALSE(f.in.button(PointerButton::Primary).clicked);
}

TEST(FrameInput, MovingPastTheThresholdTurnsThePressIntoADrag) {
    Frames f;
    f.run({press({10, 10})});
    EXPECT_FALSE(f.in.button(PointerButton::Primary).dragging) << "a press frame is never a drag";
    f.run({PointerMovedEvent{{14, 10}}});
    EXPECT_FALSE(f.in.button(PointerButton::Primary).dragging) << "4 points is still a possible click";
    // The pointer is now 10 points from the press; with the 4 points above still a click, this
    // only pins the limit between the two.
    f.run({PointerMovedEvent{{20, 10}}});
    const auto& moved = f.in.button(PointerButton::Primary);
    EXPECT_TRUE(moved.drag_started);
    EXPECT_TRUE(moved.dragging);
    EXPECT_EQ(f.in.interact_pos(), (Pos2{10, 10})) << "the press position while held";
    f.run({release({20, 10})});
    const auto& released = f.in.button(PointerButton::Primary);
    EXPECT_FALSE(released.clicked);
    EXPECT_TRUE(released.drag_stopped) << "the release frame ends the drag";
    f.run({});
    EXPECT_FALSE(f.in.button(PointerButton::Primary).drag_stopped);
    // Once the button is up, the interaction position follows the pointer again.
    EXPECT_EQ(f.in.interact_pos(), (Pos2{20, 10}));
}

TEST(FrameInput, HoldingTooLongIsNoClick) {
    Frames f;
    f.run({press({5, 5})});
    f.run({}, 0.9);
    // The press was stamped 0 and this release 1/60 + 0.9, about 0.917 s later. The pointer never
    // moved, so the time alone rules out the click, yet the hold still ends as a drag.
    f.run({release({5, 5})});
    EXPECT_FALSE(f.in.button(PointerButton::Primary).clicked);
    EXPECT_TRUE(f.in.button(PointerButton::Primary).drag_stopped);
}

TEST(FrameInput, ClicksInQuickSuccessionCountAsDoubleAndTripleClicks) {
    Frames f;
    f.run({press({5, 5}), release({5, 5})});
    EXPECT_FALSE(f.in.button(PointerButton::Primary).double_clicked);
    f.run({press({5, 5}), release({5, 5})});
    EXPECT_TRUE(f.in.button(PointerButton::Primary).double_clicked);
    f.run({press({5, 5}), release({5, 5})});
    EXPECT_TRUE(f.in.button(PointerButton::Primary).triple_clicked);
    EXPECT_FALSE(f.in.button(PointerButton::Primary).double_clicked);
    // After a pause the count starts again.
    f.run({}, 0.5);
    // The triple click's last press came at 2/60 s and this one at 3/60 + 0.5, a gap of about 0.52
    // s.
    f.run({press({5, 5}), release({5, 5})});
    EXPECT_TRUE(f.in.button(PointerButton::Primary).clicked);
    EXPECT_FALSE(f.in.button(PointerButton::Primary).double_clicked);
    // Buttons count separately.
    f.run({press({5, 5}, PointerButton::Secondary), release({5, 5}, PointerButton::Secondary)});
    EXPECT_TRUE(f.in.button(PointerButton::Secondary).clicked);
    EXPECT_FALSE(f.in.button(PointerButton::Secondary).double_clicked);
}

TEST(FrameInput, QuickClicksOnTwoPlacesAreTwoSingleClicks) {
    Frames f;
    f.run({press({5, 5}), release({5, 5})});
    // Only 1/60 s after the first click, so the distance is what keeps the two apart.
    f.run({press({200, 90}), release({200, 90})});
    EXPECT_TRUE(f.in.button(PointerButton::Primary).clicked);
    EXPECT_FALSE(f.in.button(PointerButton::Primary).double_clicked);
    // The next quick click where the last one landed starts its double click from there.
    f.run({press({202, 91}), release({202, 91})});
    EXPECT_TRUE(f.in.button(PointerButton::Primary).double_clicked);
}

TEST(FrameInput, KeysPressedHeldAndScrolled) {
    Frames f;
    f.run({KeyEvent{Key::A, true, false, {}}, KeyEvent{Key::A, false, false, {}}, KeyEvent{Key::B, true, false, {}},
           ScrollEvent{{0, 50}}, ScrollEvent{{0, -20}}});
    EXPECT_TRUE(f.in.key_pressed(Key::A));
    EXPECT_FALSE(f.in.key_down(Key::A));
    EXPECT_TRUE(f.in.toolkit_key_down(Key::A)) << "a tap inside one frame still reaches the toolkit";
    EXPECT_TRUE(f.in.key_down(Key::B));
    // Scroll events of one frame add up: 50 - 20 = 30.
    EXPECT_FLOAT_EQ(f.in.scroll_delta().y, 30.0f);
    f.run({KeyEvent{Key::B, true, true, {}}});
    EXPECT_TRUE(f.in.key_pressed(Key::B)) << "auto-repeat counts as a press";
    f.run({});
    EXPECT_FALSE(f.in.key_pressed(Key::B));
    EXPECT_TRUE(f.in.key_down(Key::B));
}

TEST(FrameInput, TakingMatchesCommandExactlyAndNamedShiftOrAlt) {
    struct Case {
        const char* name;
        Modifiers held;
        Modifiers pattern;
        bool taken;
    };
    const Modifiers ctrl = Modifiers::with_ctrl(), ctrl_shift = Modifiers::with_ctrl_shift();
    const Modifiers ctrl_alt{.alt = true, .ctrl = true, .command = true};
    const Case cases[] = {
        {"Ctrl pattern, Ctrl held", ctrl, ctrl, true},
        {"Ctrl pattern ignores an unnamed Shift", ctrl_shift, ctrl, true},
        {"Ctrl pattern ignores an unnamed Alt", ctrl_alt, ctrl, true},
        {"Ctrl+Shift pattern needs Shift", ctrl, ctrl_shift, false},
        {"pattern without Ctrl refuses Ctrl", ctrl, Modifiers{}, false},
        {"pattern with Ctrl refuses no Ctrl", Modifiers{}, ctrl, false},
        {"plain pattern, Shift held", Modifiers::with_shift(), Modifiers{}, true},
    };
    for (const auto& c : cases) {
        Frames f;
        f.run({KeyEvent{Key::Tab, true, false, c.held}});
        EXPECT_EQ(f.in.take_key(c.pattern, Key::Tab), c.taken) << c.name;
        // Taking a press removes it, so the key still reads as pressed exactly where the take was
        // refused.
        EXPECT_EQ(f.in.key_pressed(Key::Tab), !c.taken) << c.name;
    }
}

TEST(FrameInput, TakingRemovesEveryMatchingPressButNotOthers) {
    Frames f;
    const Modifiers ctrl = Modifiers::with_ctrl();
    f.run({KeyEvent{Key::Tab, true, false, ctrl}, KeyEvent{Key::Tab, true, true, ctrl},
           KeyEvent{Key::Tab, true, false, {}}});
    // One take removes both the first press and its auto-repeat, so the second take with Ctrl
    // finds nothing to match.
    EXPECT_TRUE(f.in.take_key(ctrl, Key::Tab));
    EXPECT_TRUE(f.in.key_pressed(Key::Tab)) << "the press without Ctrl stays";
    EXPECT_FALSE(f.in.take_key(ctrl, Key::Tab));
    EXPECT_TRUE(f.in.take_key(Modifiers{}, Key::Tab));
    EXPECT_FALSE(f.in.key_pressed(Key::Tab));
    // No release event came, but with every press taken the toolkit must not see the key as held.
    EXPECT_FALSE(f.in.toolkit_key_down(Key::Tab));
}

TEST(FrameInput, AKeyTakenWhileHeldStaysHiddenFromTheToolkitUntilReleased) {
    Frames f;
    f.run({KeyEvent{Key::Escape, true, false, {}}});
    ASSERT_TRUE(f.in.take_key(Modifiers{}, Key::Escape));
    EXPECT_FALSE(f.in.toolkit_key_down(Key::Escape));
    f.run({});
    EXPECT_TRUE(f.in.key_down(Key::Escape));
    EXPECT_FALSE(f.in.toolkit_key_down(Key::Escape)) << "otherwise the toolkit would see a fresh press";
    // The release ends the hiding, so the press in the next frame reaches the toolkit as a new
    // one.
    f.run({KeyEvent{Key::Escape, false, false, {}}});
    f.run({KeyEvent{Key::Escape, true, false, {}}});
    EXPECT_TRUE(f.in.toolkit_key_down(Key::Escape));
}

}  // namespace
}  // namespace cad::ui
