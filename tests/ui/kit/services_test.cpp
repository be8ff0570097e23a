/*
 * Checks the kit's shared services: text measurement, screenshot collection, widget probing,
 * length fields, panel layout, typed storage, the image store and repaint requests. Tests that
 * need a context mostly drive a TestUi: they queue events or value requests, run a body through
 * frame(), and read back what the body stored in captured locals. Input therefore has to be queued
 * before the frame that is to react to it. State that outlives a frame, such as a dragged panel
 * width, sits in the context, so one test may run the same body several times. The remaining tests
 * call the layout, parsing and storage code directly.
 */
#include "ui/kit/context_services.h"
#include "ui/kit/panels.h"
#include "ui/kit/test_context.h"
#include "ui/kit/unit_field.h"
#include "ui/kit/widgets.h"

#include <imgui.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include <gtest/gtest.h>

#include "support/frame_captures.h"
#include "support/length_field_text.h"

namespace cad::ui {
namespace {

using cad::test::ChannelScreenshotTag;
using cad::test::collect_channel_screenshots;
using cad::test::collect_hook_screenshots;
using cad::test::CollectedScreenshots;
using cad::test::HookScreenshotTag;
using cad::test::probe_widget_rects;
using cad::test::ProbeRect;

// The indices 0 and 7 stand for two choices of different width. Measuring each alone gives the
// values that the widest-of-list helper must reproduce.
TEST(TextWidths, ComboIsSizedToTheWidestOfferedChoiceInAnyOrder) {
    TestUi ui(false);
    ui.frame([](UiContext& ctx) {
        const FontRequest font{14.0f, FontFamily::proportional()};
        const float blind = ctx_layout_text_c(ctx, 0, font);
        const float mid = ctx_layout_text_c(ctx, 7, font);
        // Without these two guards the test could pass on nothing: zero widths, or two equal ones,
        // would satisfy the maximum below whatever the helper did.
        ASSERT_GT(blind, 10.0f);
        ASSERT_NE(blind, mid);
        // Both orders are tried so that a helper returning the first or the last width would fail
        // in one of them.
        const int forward[] = {0, 7}, backward[] = {7, 0};
        EXPECT_FLOAT_EQ(widest_end_condition(ctx, forward, font), std::max(blind, mid));
        EXPECT_FLOAT_EQ(widest_end_condition(ctx, backward, font), std::max(blind, mid));
        // Index 8 measures as zero instead of failing, and an empty list gives zero too, so a
        // caller needs no special case for either.
        EXPECT_FLOAT_EQ(ctx_layout_text_c(ctx, 8, font), 0.0f);
        EXPECT_FLOAT_EQ(widest_end_condition(ctx, {}, font), 0.0f);

        // Widths grow with the size and the text, and do not depend on anything drawn.
        EXPECT_GT(ctx_text_width(ctx, "Through All - Both", 14.0f), ctx_text_width(ctx, "Through All", 14.0f));
        // Hinted advances are whole pixels per size, so the width scales only about linearly.
        const float ratio = ctx_text_width(ctx, "Extrude", 28.0f) / ctx_text_width(ctx, "Extrude", 14.0f);
        // Doubling the size from 14 to 28 should double the width. The band of 1.8 to 2.2 leaves
        // room for the rounding of each glyph's advance.
        EXPECT_GT(ratio, 1.8f);
        EXPECT_LT(ratio, 2.2f);
        EXPECT_FLOAT_EQ(ctx_text_width(ctx, "", 14.0f), 0.0f);
    });
}

// Five events with mixed tags are queued ahead of one frame, and both collectors then read that
// same frame. Each picks its own tag type; the empty tag and the string tag, both carrying image
// d, must turn up in neither result.
TEST(Screenshots, CollectorsSortResultsByTagInEventOrder) {
    TestUi ui(false);
    // Images are told apart by their pointer; the width merely makes them distinct. The cast to a
    // pointer to const gives the type the comparisons below use.
    auto img = [](int w) {
        auto i = std::make_shared<ColorImage>();
        i->width = w;
        return std::shared_ptr<const ColorImage>(i);
    };
    const auto a = img(1), b = img(2), c = img(3), d = img(4);
    ui.event(ScreenshotEvent{ChannelScreenshotTag{7}, a})
        .event(ScreenshotEvent{HookScreenshotTag{1}, b})
        .event(ScreenshotEvent{std::any{}, d})
        .event(ScreenshotEvent{std::string("other requester"), d})
        .event(ScreenshotEvent{ChannelScreenshotTag{9}, c});
    CollectedScreenshots channel, hook;
    ui.frame([&](UiContext& ctx) {
        channel = collect_channel_screenshots(ctx);
        hook = collect_hook_screenshots(ctx);
    });
    // Asserted before indexing, since an out-of-range access would crash the run. Tags 7 and 9
    // must keep their order although three other events lie between them.
    ASSERT_EQ(channel.size(), 2u);
    EXPECT_EQ(channel[0].first, 7u);
    EXPECT_EQ(channel[0].second, a) << "the image is shared, not copied";
    EXPECT_EQ(channel[1].first, 9u);
    ASSERT_EQ(hook.size(), 1u);
    EXPECT_EQ(hook[0].second, b);
}

// The first frame draws two buttons, the second draws one before probing. The two counts therefore
// differ, 2 for the previous frame and 1 for the current one, and show which list the flag
// selected.
TEST(WidgetProbe, PassesThisOrThePreviousFramesRectangles) {
    TestUi ui(false);
    auto body = [](UiContext& ctx) {
        ImGui::Begin("w");
        button(ctx, "One");
        button(ctx, "Two");
        ImGui::End();
    };
    ui.frame(body);
    std::size_t seen_previous = 0, seen_current = 0;
    ProbeRect got_rect;
    float got_margin = 0;
    ui.frame([&](UiContext& ctx) {
        ImGui::Begin("w");
        button(ctx, "One");
        // With false the probe sees the rectangles recorded so far in this frame, so its place
        // matters: it comes after button One and counts just that.
        probe_widget_rects(ctx, false, {1, 2, 3, 4}, 0.5f, [&](const auto& rects, const ProbeRect&, float) {
            seen_current = rects.size();
            return true;
        });
        // With true the previous frame's list is passed. The callback's own false must come back
        // as the answer, and the rectangle and margin must arrive unchanged.
        const bool answer =
            probe_widget_rects(ctx, true, {1, 2, 3, 4}, 0.5f, [&](const auto& rects, const ProbeRect& r, float m) {
                seen_previous = rects.size();
                got_rect = r;
                got_margin = m;
                return false;
            });
        EXPECT_FALSE(answer);
        ImGui::End();
    });
    EXPECT_EQ(seen_current, 1u);
    EXPECT_EQ(seen_previous, 2u);
    // The probe rectangle is given as x, y, width, height, so {1, 2, 3, 4} has width 3.
    EXPECT_EQ(got_rect.width, 3.0);
    EXPECT_FLOAT_EQ(got_margin, 0.5f);
}

// Values are held in millimetres and shown with up to four decimals, trailing zeros removed. One
// millimetre is 0.00328 ft and shows as 0.0033; 0.00001 mm rounds to 0, and its negative keeps the
// sign. Zeros before the decimal point stay, as in 100.
TEST(UnitField, TrimmedDisplayText) {
    struct Case {
        double mm;
        UnitSystem unit;
        const char* text;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {25.4, UnitSystem::Inches, "1 in"},           {12.5, UnitSystem::Centimeters, "1.25 cm"},
        {1.0, UnitSystem::Feet, "0.0033 ft"},         {0.00001, UnitSystem::Millimeters, "0 mm"},
        {-0.00001, UnitSystem::Millimeters, "-0 mm"}, {100.0, UnitSystem::Millimeters, "100 mm"},
        {nan, UnitSystem::Millimeters, "NaN mm"},     {-inf, UnitSystem::Meters, "-inf m"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cad::test::unit_field_text(c.mm, UnitFieldOptions{.units = c.unit}), c.text) << c.mm;
    EXPECT_EQ(format_trimmed(2.50, 2), "2.5");
    // With no decimals there is no fraction to trim, and the digit must survive.
    EXPECT_EQ(format_trimmed(7.0, 0), "7");
}

// A bare number takes the display unit, so 2 in an inch field is 2 x 25.4 = 50.8 mm, while a typed
// unit wins: 2 mm there stays 2. Empty text, overflow such as 1e400, nan and trailing letters are
// refused. A readable number outside the range is not refused but moved to the nearest limit.
TEST(UnitField, TypedTextIsReadInTheDisplayUnitAndClamped) {
    struct Case {
        const char* text;
        UnitSystem unit;
        std::optional<double> mm;
    };
    const Case cases[] = {
        {"2", UnitSystem::Inches, 50.8},
        {" 2 in ", UnitSystem::Inches, 50.8},
        {"1.5 cm", UnitSystem::Centimeters, 15.0},
        {"+3", UnitSystem::Millimeters, 3.0},
        {"2 mm", UnitSystem::Inches, 2.0},
        {"", UnitSystem::Millimeters, std::nullopt},
        {"1e400", UnitSystem::Millimeters, std::nullopt},
        {"nan", UnitSystem::Millimeters, std::nullopt},
        {"12abc", UnitSystem::Millimeters, std::nullopt},
        {"5000", UnitSystem::Millimeters, 1000.0},
        {"-4", UnitSystem::Millimeters, 0.0},
    };
    for (const auto& c : cases) {
        const FieldReading got = read_field_value(
            c.text, unit_field_rule(UnitFieldOptions{.units = c.unit, .min_mm = 0.0, .max_mm = 1000.0}), ValueScope{});
        // An assertion, because the comparison below dereferences the expected value, which is
        // empty for the refused cases.
        ASSERT_EQ(!got.refusal, c.mm.has_value()) << c.text;
        if (!got.refusal) {
            EXPECT_DOUBLE_EQ(got.value, *c.mm) << c.text;
        }
    }
}

// Follows a value request through a live field. A request is applied when the field is next drawn,
// so each one is followed by a frame, and changed is overwritten every time the body runs.
TEST(UnitField, SetValueRequestCommitsInTheDisplayUnit) {
    TestUi ui;
    double depth = 10.0;
    bool changed = false;
    const UnitFieldOptions opts{.units = UnitSystem::Inches, .min_mm = 0.0};
    auto body = [&](UiContext& ctx) {
        ImGui::Begin("Extrude");
        changed = unit_field(ctx, "Depth", depth, opts).changed;
        ImGui::End();
    };
    ui.frame(body);
    // 10 mm / 25.4 = 0.3937 in: the accessible value is the formatted text, not the stored
    // millimetres.
    EXPECT_EQ(ui.access().find_by_label("Depth")->value, "0.3937 in");
    ui.request_set_value("Depth", "1.5");
    ui.frame(body);
    EXPECT_TRUE(changed);
    // 1.5 in the inch field is 1.5 x 25.4 = 38.1 mm.
    EXPECT_DOUBLE_EQ(depth, 38.1);
    ui.request_set_value("Depth", "-2");
    ui.frame(body);
    EXPECT_DOUBLE_EQ(depth, 0.0) << "clamped to the field's range";
    ui.request_set_value("Depth", "deep");
    ui.frame(body);
    // Unreadable text leaves the stored depth alone and reports no change, unlike the clamped
    // value before it.
    EXPECT_FALSE(changed);
    EXPECT_DOUBLE_EQ(depth, 0.0);
}

// The order of calls decides the shape. Top and bottom are taken first and span the full width;
// left and right then fit between y = 100 and y = 876 (900 - 24).
TEST(Panels, StripsAreTakenFromWhatRemains) {
    PanelLayout l(Rect{{0, 0}, {1440, 900}});
    EXPECT_EQ(l.take_top(100), (Rect{{0, 0}, {1440, 100}}));
    EXPECT_EQ(l.take_bottom(24), (Rect{{0, 876}, {1440, 900}}));
    EXPECT_EQ(l.take_left(240), (Rect{{0, 100}, {240, 876}}));
    EXPECT_EQ(l.take_right(260), (Rect{{1180, 100}, {1440, 876}}));
    EXPECT_EQ(l.remaining(), (Rect{{240, 100}, {1180, 876}}));
    // 1180 - 240 = 940 points are left, so a request for 5000 gets 940 and leaves a width of zero,
    // not a negative one.
    EXPECT_EQ(l.take_left(5000).width(), 940.0f) << "never more than remains";
    EXPECT_EQ(l.remaining().width(), 0.0f);
}

// The right maximums agree with (width - 500) / 2, at least 120: 470 for 1440, 150 for 800, and
// 120 in place of 50 for 600. The left maximum has a floor of 210 instead. Defaults are 240 and
// 260, cut down to the maximum when that is smaller.
TEST(Panels, MainWindowSizesFollowTheWorkAreaWidth) {
    struct Case {
        float width;
        bool assembly;
        float left, left_min, left_max, right, right_max;
    };
    const Case cases[] = {
        {1440, false, 240, 96, 470, 260, 470},  // half the rest is 470: the left panel is capped at 240
        {800, false, 210, 96, 210, 150, 150},   // 150 is raised to 210 on the left only
        {600, false, 210, 96, 210, 120, 120},   // never below 120 on the right
        {1440, true, 240, 240, 240, 260, 470},  // assembly mode fixes the left width
        {800, true, 210, 210, 210, 150, 150},
    };
    for (const auto& c : cases) {
        const auto s = main_panel_sizes(c.width, c.assembly);
        SCOPED_TRACE(c.width);
        EXPECT_FLOAT_EQ(s.left.default_size, c.left);
        EXPECT_FLOAT_EQ(s.left.min_size, c.left_min);
        EXPECT_FLOAT_EQ(s.left.max_size, c.left_max);
        EXPECT_FALSE(s.left.resizable);
        // Every side panel is set off from the view by its separator line.
        EXPECT_TRUE(s.left.separator && s.right.separator && s.top.separator);
        EXPECT_FLOAT_EQ(s.right.default_size, c.right);
        EXPECT_FLOAT_EQ(s.right.min_size, 96);
        EXPECT_FLOAT_EQ(s.right.max_size, c.right_max);
        EXPECT_TRUE(s.right.resizable);
        // Equal limits pin the top panel at 100 points.
        EXPECT_FLOAT_EQ(s.top.min_size, 100);
        EXPECT_FLOAT_EQ(s.top.max_size, 100);
    }
}

TEST(Panels, ResizableSidePanelKeepsItsWidthWithinRange) {
    TestUi ui(false);
    const PanelOptions right{
        .default_size = 260, .min_size = 96, .max_size = 300, .resizable = true, .separator = true};
    Rect panel, central;
    auto body = [&](UiContext& ctx) {
        // The layout is rebuilt in every frame, so a dragged width can persist only in the
        // context, under the panel's id.
        PanelLayout layout(Rect{{0, 0}, {1280, 800}});
        panel = begin_side_panel(ctx, layout, PanelSide::Right, "properties", right);
        end_panel();
        central = begin_central_panel(ctx, layout, "central");
        end_panel();
    };
    ui.frame(body);
    // 1280 - 260 = 1020 is the panel's left edge, and the central panel must end exactly there.
    EXPECT_EQ(panel, (Rect{{1020, 0}, {1280, 800}}));
    EXPECT_EQ(central.max.x, 1020.0f);
    // Drag the edge 100 points to the left: the panel grows to its maximum.
    ui.move({1021, 400});
    // Hovering, pressing, dragging and releasing each get a frame, so the edge sees them as
    // separate steps. An unclamped drag would give 260 + 100 = 360, well past the limit of 300.
    ui.frame(body);
    ui.press({1021, 400});
    ui.frame(body);
    ui.move({921, 400});
    ui.frame(body);
    ui.release({921, 400});
    ui.frame(body);
    // A further frame without new input, so that the rectangle checked is a settled one.
    ui.frame(body);
    EXPECT_FLOAT_EQ(panel.width(), 300.0f);
    EXPECT_FLOAT_EQ(panel_size(ui.ctx(), "properties", right), 300.0f);
    // A fixed panel ignores stored sizes and clamps its default.
    EXPECT_FLOAT_EQ(panel_size(ui.ctx(), "tree", PanelOptions{.default_size = 500, .min_size = 96, .max_size = 240}),
                    240.0f);
}

// A value is found by id and type together: the int and the string share id 1 without displacing
// each other. A lookup that misses in either part gives a null pointer, and removing the int
// leaves the string as the one entry.
TEST(TypedStorage, OneValuePerIdAndType) {
    TypedStorage s;
    s.get_or_insert<int>(1, 5) += 1;
    s.insert<std::string>(1, "text");
    EXPECT_EQ(*s.get<int>(1), 6);
    EXPECT_EQ(*s.get<std::string>(1), "text");
    EXPECT_EQ(s.get<int>(2), nullptr);
    EXPECT_EQ(s.get<double>(1), nullptr);
    EXPECT_TRUE(s.remove<int>(1));
    EXPECT_EQ(s.get<int>(1), nullptr);
    EXPECT_EQ(s.size(), 1u);
}

TEST(ImageStoreTextures, PendingLoadedFailedAndForgotten) {
    ImageStore store;
    // A loader whose answer the test controls: the URI selects unsupported or broken, and ready
    // switches the rest from pending to loaded. The test keeps its own shared pointer so it can
    // flip the flag after handing the loader to the store.
    struct Slow final : ImageLoader {
        bool ready = false;
        std::string_view id() const override { return "slow"; }
        ImagePoll load(ImageStore&, std::string_view uri, SizeHint) override {
            if (!uri.starts_with("test://")) return NotSupported{};
            if (uri == "test://broken") return LoadError{"broken image"};
            if (!ready) return Pending{};
            auto img = std::make_shared<ColorImage>();
            img->width = 3;
            img->height = 2;
            // 3 x 2 pixels at four bytes each make 24.
            img->rgba.assign(24, 255);
            return ImageReady{img};
        }
        void forget(std::string_view) override {}
        void forget_all() override {}
        void end_pass(std::uint64_t) override {}
        std::size_t byte_size() const override { return 0; }
        bool has_pending() const override { return !ready; }
    };
    auto loader = std::make_shared<Slow>();
    store.add_loader(loader);
    EXPECT_TRUE(std::holds_alternative<Pending>(store.texture("test://icon")));
    loader->ready = true;
    // A pending answer must not be remembered as final: the same URI is asked again and now yields
    // a texture.
    const auto t = store.texture("test://icon");
    ASSERT_TRUE(std::holds_alternative<TextureReady>(t));
    EXPECT_EQ(std::get<TextureReady>(t).width, 3);
    EXPECT_EQ(std::get<TextureReady>(store.texture("test://icon")).id, std::get<TextureReady>(t).id) << "uploaded once";
    EXPECT_EQ(std::get<LoadError>(store.texture("test://broken")).message, "broken image");
    EXPECT_TRUE(std::holds_alternative<LoadError>(store.texture("ftp://nobody"))) << "no loader supports it";
    auto& backend = static_cast<HeadlessTextureBackend&>(store.texture_backend());
    // Just the icon holds a texture; the broken and unsupported URIs created none.
    EXPECT_EQ(backend.live(), 1);
    store.forget_all();
    EXPECT_EQ(backend.live(), 0);
    // The two buffers differ in length, one byte and two, so the size read back tells which of
    // them was kept.
    store.include_bytes("bytes://a", std::make_shared<std::vector<std::uint8_t>>(1, 1));
    store.include_bytes("bytes://a", std::make_shared<std::vector<std::uint8_t>>(2, 2));
    EXPECT_EQ(std::get<BytesReady>(store.bytes("bytes://a")).bytes->size(), 1u) << "a held URI is kept";
}

}  // namespace
}  // namespace cad::ui

namespace cad::ui {
namespace {

// The later deadline is requested first, and join() fixes that order, so keeping the first request
// or the latest deadline would both fail.
TEST(RepaintRequests, EarliestWinsAcrossThreadsAndWakesTheShell) {
    UiContext ctx;
    std::atomic<int> wakes{0};
    ctx.set_repaint_waker([&] { ++wakes; });
    EXPECT_FALSE(ctx.take_repaint_request());
    const auto before = std::chrono::steady_clock::now();
    std::thread worker([&] { ctx.request_repaint_after(std::chrono::milliseconds(500)); });
    worker.join();
    ctx.request_repaint_after(std::chrono::milliseconds(25));
    const auto due = ctx.take_repaint_request();
    ASSERT_TRUE(due);
    // The 25 ms request has 375 ms of slack for a slow machine, while the 500 ms one could not
    // pass.
    EXPECT_LT(*due - before, std::chrono::milliseconds(400)) << "the earlier of the two requests";
    EXPECT_FALSE(ctx.take_repaint_request()) << "taking clears the request";
    // No frame is running, so each of the two requests wakes the shell. The counter is atomic
    // because one wake comes from the worker thread.
    EXPECT_EQ(wakes.load(), 2);
}

// A request the frame makes for itself is read when the frame ends: waking the shell for it
// would end the shell's wait at once and turn a 25 ms timer into a busy loop. Outside a frame,
// and from any other thread during one, the shell is still woken.
TEST(RepaintRequests, AFrameAskingForALaterFrameDoesNotWakeTheShell) {
    TestUi ui;
    std::atomic<int> wakes{0};
    ui.ctx().set_repaint_waker([&] { ++wakes; });
    ui.frame([&](UiContext& ctx) {
        ctx.request_repaint_after(std::chrono::milliseconds(25));
        std::thread worker([&] { ctx.request_repaint(); });
        // Joining inside the body makes sure that the worker's request falls within the frame.
        worker.join();
    });
    EXPECT_EQ(wakes.load(), 1) << "only the worker's request wakes the shell";
    EXPECT_TRUE(ui.ctx().take_repaint_request()) << "the frame's own request is kept";
    ui.ctx().request_repaint_after(std::chrono::milliseconds(25));
    EXPECT_EQ(wakes.load(), 2) << "between frames the shell is woken";
}

}  // namespace
}  // namespace cad::ui
