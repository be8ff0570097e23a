// The test mode's injected input:
// - the raw-input hook: isolated runs drop the platform's pointer and keys (and log the keys with
//   the frame number), live runs keep keys and drop the pointer only in tracked frames, one batch
//   per frame, the batch's modifiers in effect, what a tracked frame dropped in the tracking;
// - the click tracking over real toolkit frames: a click on a real button, a press on nothing;
// - the click report's JSON, the log line on ending, and the click check's texts.
#include "ui/qa/native_qa_input.h"
#include "ui/qa/core/native_qa_folder.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <sstream>

#include "json/value.h"
#include "support/temp_dir.h"
#include "ui/kit/context.h"
#include "ui/kit/widgets.h"

namespace cad::ui {
namespace {

namespace fs = std::filesystem;

// The names of the events' kinds, in order, for comparing event lists.
std::vector<std::string> kinds(const std::vector<InputEvent>& events) {
    // InputEvent is a variant and index() picks the name, so this list must follow the order of
    // its alternatives. A kind inserted in the middle would shift the names after it, and a tenth
    // at the end would read past the array.
    static constexpr const char* kNames[] = {"Key",         "Text",   "Paste", "PointerMoved", "PointerButton",
                                             "PointerGone", "Scroll", "Focus", "Screenshot"};
    std::vector<std::string> out;
    for (const InputEvent& e : events) out.emplace_back(kNames[e.index()]);
    return out;
}

// A missing file gives an empty list, so a test can compare a run that logged nothing in the same
// way as one that did.
std::vector<std::string> log_lines(const fs::path& path) {
    std::vector<std::string> out;
    if (!fs::exists(path)) return out;
    std::istringstream in(cad::test::read_all(path));
    for (std::string line; std::getline(in, line);) {
        // "<unix ms> <message>"
        const auto space = line.find(' ');
        EXPECT_NE(space, std::string::npos) << line;
        // The bound also checks the unit: a present-day stamp in seconds is around a thousand
        // times smaller and would fail here.
        EXPECT_GT(std::stoll(line.substr(0, space)), 1'600'000'000'000LL) << line;
        out.push_back(line.substr(space + 1));
    }
    return out;
}

// Holds keyboard, pointer and focus events together, so one call of the hook shows which kinds it
// drops and which it lets through. Focus comes through in every case below, in isolated runs too.
RawInput platform_frame() {
    RawInput raw;
    raw.events = {KeyEvent{Key::A, true, false, {}}, TextEvent{"a"}, PointerMovedEvent{{5, 6}}, FocusEvent{true},
                  ScrollEvent{{0, -50}}};
    // Ctrl differs from the batches' shift and from no modifiers at all, so the value left after
    // the hook tells whose modifiers won.
    raw.modifiers = Modifiers::with_ctrl();
    // Starts out unfocused, so a true afterwards can come only from the hook. The cases below
    // expect it exactly where a batch was delivered.
    raw.focused = false;
    return raw;
}

class QaInputHook : public cad::test::TempDirTest {
protected:
    fs::path log() const { return dir.path() / "app.log"; }
    // The base class is constructed first, so its directory is there when this initialiser opens
    // it. The result is dereferenced unchecked: a folder that can't be opened is a broken test
    // setup, not a case to report.
    QaFolder folder = *QaFolder::open(dir.path());
};

TEST_F(QaInputHook, IsolatedAndLiveRunsKeepWhatTheyShould) {
    // Shift stands in two places: on the button event itself and on the whole batch. The hook's
    // effect on the frame's modifiers is checked through the batch's copy.
    const QaInputBatch press{{PointerButtonEvent{{40, 50}, PointerButton::Primary, true, Modifiers::with_shift()}},
                             Modifiers::with_shift()};
    // Empty modifiers mean that the batch asks for none. In a live run the platform's ctrl then
    // stays in effect, as the fifth case expects.
    const QaInputBatch unmodified{{PointerMovedEvent{{1, 2}}}, {}};
    struct Case {
        const char* what;
        bool real_input;
        std::optional<QaInputBatch> batch;
        bool tracking;
        std::vector<std::string> events;
        Modifiers modifiers;
        bool focused;
        std::vector<std::string> dropped;
        bool logged;
    };
    const std::string moved = "PointerMoved { pos: Pos2 { x: 5.0, y: 6.0 } }";
    const std::string scrolled = "Scroll { delta: Pos2 { x: 0.0, y: -50.0 } }";
    // Surviving platform events keep their order and the batch's events follow them. In the
    // dropped list the pointer events come first, with their positions, and the keys after them by
    // kind alone, so no typed text is recorded. A live run with an empty queue keeps the
    // platform's pointer even while tracking is on: it takes both the tracking and a batch to drop
    // it.
    const Case cases[] = {
        {"isolated, nothing queued", false, std::nullopt, true, {"Focus"}, {}, false, {}, true},
        {"isolated, tracked batch",
         false,
         press,
         true,
         {"Focus", "PointerButton"},
         Modifiers::with_shift(),
         true,
         {moved, scrolled, "Key", "Text"},
         true},
        {"isolated, batch without tracking",
         false,
         press,
         false,
         {"Focus", "PointerButton"},
         Modifiers::with_shift(),
         true,
         {},
         true},
        {"live, nothing queued",
         true,
         std::nullopt,
         true,
         {"Key", "Text", "PointerMoved", "Focus", "Scroll"},
         Modifiers::with_ctrl(),
         false,
         {},
         false},
        {"live, tracked batch without modifiers",
         true,
         unmodified,
         true,
         {"Key", "Text", "Focus", "PointerMoved"},
         Modifiers::with_ctrl(),
         true,
         {moved, scrolled},
         false},
        {"live, untracked batch with shift",
         true,
         press,
         false,
         {"Key", "Text", "PointerMoved", "Focus", "Scroll", "PointerButton"},
         Modifiers::with_shift(),
         true,
         {},
         false},
    };
    for (const Case& c : cases) {
        // The cases share one folder, and the live ones expect no log lines, so a line left by an
        // isolated case would fail them.
        fs::remove(log());
        QaInputState input;
        // Without this the tracking stays idle and collects nothing, which is why the third case
        // expects an empty dropped list although the same events are dropped.
        if (c.tracking) qa_reset_click_tracking(input, true);
        if (c.batch) input.queue.push_back(*c.batch);
        RawInput raw = platform_frame();
        qa_raw_input_hook(input, raw, c.real_input, 7, folder);
        EXPECT_EQ(kinds(raw.events), c.events) << c.what;
        EXPECT_EQ(raw.modifiers, c.modifiers) << c.what;
        EXPECT_EQ(raw.focused, c.focused) << c.what;
        EXPECT_EQ(input.tracking.dropped, c.dropped) << c.what;
        // Holds for the cases without a batch too. With one, it shows that a single call both
        // takes the batch and removes it from the queue.
        EXPECT_TRUE(input.queue.empty()) << c.what;
        // The 7 is the frame number passed to the hook. The line names the keyboard kinds only;
        // the pointer events dropped in the same call go to the tracking instead.
        const std::vector<std::string> want_log =
            c.logged ? std::vector<std::string>{"frame 7: dropped platform keyboard input: Key, Text"}
                     : std::vector<std::string>{};
        EXPECT_EQ(log_lines(log()), want_log) << c.what;
    }
}

TEST_F(QaInputHook, OneBatchPerFrameSoAPressAndItsReleaseNeverShareOne) {
    QaInputState input;
    input.queue.push_back(
        {{PointerMovedEvent{{3, 4}}, PointerButtonEvent{{3, 4}, PointerButton::Primary, true, {}}}, {}});
    input.queue.push_back({{PointerButtonEvent{{3, 4}, PointerButton::Primary, false, {}}}, {}});
    std::vector<std::vector<std::string>> frames;
    // Two batches over three frames: the third call finds the queue empty and must add nothing.
    for (int i = 0; i < 3; ++i) {
        // A new, empty input for each frame, so whatever is in it after the call was put there by
        // the hook.
        RawInput raw;
        qa_raw_input_hook(input, raw, false, static_cast<std::uint64_t>(i), folder);
        frames.push_back(kinds(raw.events));
    }
    EXPECT_EQ(frames,
              (std::vector<std::vector<std::string>>{{"PointerMoved", "PointerButton"}, {"PointerButton"}, {}}));
    EXPECT_TRUE(log_lines(log()).empty()) << "nothing of the platform's was dropped";
}

// ---- real frames -------------------------------------------------------------------------------

// Frames of a real toolkit context fed through the hook, the tracking updated after the user
// interface as the command driver does.
class QaClickFrames : public cad::test::TempDirTest {
protected:
    QaClickFrames() { ctx.access().set_enabled(true); }
    QaFolder folder = *QaFolder::open(dir.path());

    // The order matters. The hook edits the raw input before begin_frame takes it over, and the
    // tracking is updated after the button has been drawn but before the frame ends, while the
    // context still describes this frame.
    void frame(RawInput platform = {}) {
        qa_raw_input_hook(input, platform, real_input, frame_number, folder);
        // The clock is the fixture's own, so the held times that the tests compare don't depend on
        // how fast the machine runs.
        platform.time = time;
        platform.screen_size = {800, 600};
        ctx.begin_frame(std::move(platform));
        // With the position and size fixed, the window covers x 20..220 and y 20..140. Tests use
        // (600, 500) as a point on the screen with nothing under it.
        ImGui::SetNextWindowPos(ImVec2(20, 20));
        ImGui::SetNextWindowSize(ImVec2(200, 120));
        ImGui::Begin("Panel", nullptr, ImGuiWindowFlags_NoMove);
        const Response r = button(ctx, "Apply");
        // Known only once a frame has drawn the button, so a test must run frame() before it asks
        // for centre().
        button_rect = r.rect;
        if (r.clicked) ++clicks;
        // Read from the context after begin_frame, so it shows what widgets see and not merely
        // what the hook wrote into the raw input.
        seen_modifiers.push_back(ctx.input().modifiers());
        ImGui::End();
        qa_update_click_tracking(input, ctx);
        ctx.end_frame();
        // One step per frame makes a press and the release in the next frame 1/60 s apart, the
        // held time expected below.
        time += 1.0 / 60.0;
        ++frame_number;
    }
    // Queues a move and press in one batch and the release in the next, then runs frames until
    // the queue is empty.
    void inject_click(Pos2 at, Modifiers modifiers = {}) {
        input.queue.push_back(
            {{PointerMovedEvent{at}, PointerButtonEvent{at, PointerButton::Primary, true, modifiers}}, modifiers});
        // A batch of its own puts the release in a later frame than the press.
        input.queue.push_back({{PointerButtonEvent{at, PointerButton::Primary, false, modifiers}}, modifiers});
        while (!input.queue.empty()) frame();
    }
    Pos2 centre() const {
        return {(button_rect.min.x + button_rect.max.x) / 2, (button_rect.min.y + button_rect.max.y) / 2};
    }

    UiContext ctx;
    QaInputState input;
    bool real_input = false;
    std::uint64_t frame_number = 1;
    double time = 0.0;
    Rect button_rect;
    int clicks = 0;
    std::vector<Modifiers> seen_modifiers;
};

// Gives the size instead of the far corner, the form in which the report describes its targets.
json::JsonValue rect_json(const Rect& r) {
    return {{"x", r.min.x}, {"y", r.min.y}, {"width", r.width()}, {"height", r.height()}};
}

TEST_F(QaClickFrames, AClickOnARealButtonIsReportedWithBothTargets) {
    // These frames give the button its rectangle. They run before the tracking is armed, so they
    // are no part of the click.
    frame();
    frame();
    qa_reset_click_tracking(input, true);
    // The pointer arrives in a frame of its own first, as a person's would.
    input.queue.push_back({{PointerMovedEvent{centre()}}, {}});
    frame();
    inject_click(centre());
    EXPECT_EQ(clicks, 1);
    // Asked before the tracking is ended, because ending it takes the phase back to None.
    ASSERT_EQ(qa_click_check(input.tracking), std::nullopt);

    const json::JsonValue report = qa_end_click_tracking(input, 12, folder);
    EXPECT_EQ(report["clicked"], true);
    EXPECT_EQ(report["released"], true);
    // Press and release are one frame apart, 1/60 s. The tolerance covers rounding, since the
    // clock has been summed over several frames by then.
    EXPECT_NEAR(report["held_s"].get<double>(), 1.0 / 60.0, 1e-9);
    EXPECT_EQ(report["press_target"], rect_json(button_rect));
    EXPECT_EQ(report["click_target"], rect_json(button_rect));
    EXPECT_EQ(report["dropped_platform_events"], json::JsonValue::array());
    EXPECT_EQ(input.tracking.phase, QaClickTracking::Phase::None);
    EXPECT_FALSE(fs::exists(dir.path() / "app.log")) << "a clean click logs nothing";
}

TEST_F(QaClickFrames, APressOnNothingDoesNotRegisterAndIsLogged) {
    frame();
    qa_reset_click_tracking(input, true);
    // Far outside the window but within the 800 by 600 screen, so the toolkit sees a press and a
    // release with no widget under them.
    inject_click({600, 500});
    const QaClickTracking t = input.tracking;
    // The release counts although nothing was hit: released follows the button, clicked follows a
    // widget.
    EXPECT_TRUE(t.released);
    EXPECT_FALSE(t.clicked);
    EXPECT_FALSE(t.press_target);
    EXPECT_FALSE(t.click_target);
    EXPECT_EQ(
        qa_click_check(t),
        "the injected click did not register as a click (held 0.017 s; Dear ImGui allows 0.8 s and 6 pt of motion)");

    const json::JsonValue report = qa_end_click_tracking(input, 4, folder);
    // The command number 4 is padded to six digits, and the rest of the line is the compact text
    // of the returned report.
    EXPECT_EQ(log_lines(dir.path() / "app.log"),
              std::vector<std::string>{"command 000004 input: " + json::to_compact_text(report)});
    // Keys come out in alphabetical order and missing targets as null. The held time is unrounded
    // here, unlike in the message above. It can be compared exactly because the press is at 1/60
    // and the release at twice that, so the difference is 1/60 to the last bit.
    EXPECT_EQ(json::to_compact_text(report),
              R"({"click_target":null,"clicked":false,"dropped_platform_events":[],"held_s":0.016666666666666666,)"
              R"("press_target":null,"released":true})");
}

TEST_F(QaClickFrames, BatchModifiersAreInEffectInTheirFrameInBothRuns) {
    for (bool live : {false, true}) {
        real_input = live;
        // The fixture lives through both rounds, so entries of the isolated round would spoil the
        // count and the indices of the live one.
        seen_modifiers.clear();
        input.queue.push_back({{PointerMovedEvent{{600, 500}}}, Modifiers::with_shift()});
        RawInput platform;
        platform.modifiers = Modifiers{};  // a person holds nothing
        // The input is passed by value, so both calls start from the same empty one. The second
        // frame has no batch, and shift must be gone again.
        frame(platform);
        frame(platform);
        ASSERT_EQ(seen_modifiers.size(), 2u);
        EXPECT_TRUE(seen_modifiers[0].shift) << live;
        EXPECT_FALSE(seen_modifiers[1].shift) << live;
    }
}

TEST_F(QaClickFrames, PlatformPointerDroppedInATrackedFrameIsReportedAndLogged) {
    real_input = true;
    frame();
    frame();
    qa_reset_click_tracking(input, true);
    // The batch is what makes the hook drop the platform's pointer in this frame. With an empty
    // queue a live run would let the move to (700, 10) through.
    input.queue.push_back({{PointerMovedEvent{centre()}}, {}});
    RawInput platform;
    platform.events.push_back(PointerMovedEvent{{700, 10}});
    frame(platform);
    inject_click(centre());
    const json::JsonValue report = qa_end_click_tracking(input, 9, folder);
    EXPECT_EQ(report["clicked"], true) << "the person's pointer never reached the frame";
    EXPECT_EQ(report["dropped_platform_events"],
              json::JsonValue::array({"PointerMoved { pos: Pos2 { x: 700.0, y: 10.0 } }"}));
    // The click succeeded, yet a line is written: a dropped platform event is enough for that,
    // while the clean click above left no log file.
    EXPECT_EQ(log_lines(dir.path() / "app.log").size(), 1u);
}

TEST(QaClickCheck, TextsOfAnExpectedClickThatFailed) {
    struct Case {
        bool expected, released, clicked;
        std::optional<double> held;
        std::optional<std::string> message;
    };
    // The checks come in an order: a click that wasn't expected gives no message whatever else is
    // set, then a missing release is reported, then a missing click. The held time is rounded to
    // three decimals, 1.2346 to 1.235, and an unset one is printed as NaN.
    const Case cases[] = {
        {false, true, false, 2.0, std::nullopt},  // a drag or a hover
        {true, true, true, 0.1, std::nullopt},
        {true, false, false, std::nullopt, "the injected click was never released in Dear ImGui"},
        {true, true, false, 1.2346,
         "the injected click did not register as a click (held 1.235 s; Dear ImGui allows 0.8 s and 6 pt of motion)"},
        {true, true, false, std::nullopt,
         "the injected click did not register as a click (held NaN s; Dear ImGui allows 0.8 s and 6 pt of motion)"},
    };
    for (const Case& c : cases) {
        QaClickTracking t;
        t.click_expected = c.expected;
        t.released = c.released;
        t.clicked = c.clicked;
        t.held = c.held;
        EXPECT_EQ(qa_click_check(t), c.message);
    }
}

}  // namespace
}  // namespace cad::ui
