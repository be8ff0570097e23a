// The test mode's command channel, headless, from its step machine on: resize, files,
// screenshots and input settling, the window closing under a command, the viewport layout, the
// reports after settling, screenshots as PNG files, F12's numbered screenshots (a lost one holds
// up no later one), the driver's handling of command files (order, gaps, duplicates, the second
// read of a file that is not JSON yet; those cases skip until the command-file reader and the
// answer writer are in the tree), and all of it run by the application's own frame.

#include "ui/qa/native_qa_channel.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <fmt/format.h>
#include <unistd.h>

#include <fstream>

#include "json/reader.h"
#include "qa_channel_fixture.h"
#include "support/temp_dir.h"
#include "ui/qa/native_qa_mode.h"
#include "ui/qa/native_qa_screenshots.h"

namespace cad::ui {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using cad::test::read_all;
using test::Channel;
using test::contains;
using test::log_messages;

// The command-file reader and the answer writer are built beside this channel; until they are
// in the tree the driver cases cannot read a command or write an answer.
bool command_files_readable() {
    return qa_command_file_sequence("000001.json") == 1u && qa_answer_text(QaAnswer{}).has_value();
}
#define SKIP_WITHOUT_COMMAND_FILES() \
    if (!command_files_readable()) GTEST_SKIP() << "needs the command-file reader and the answer writer"

ColorImage image_of(int w, int h) {
    ColorImage image{w, h, {}};
    image.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < image.rgba.size(); ++i) image.rgba[i] = static_cast<std::uint8_t>(i * 7);
    return image;
}

std::optional<ColorImage> decode_png(const fs::path& path) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) return std::nullopt;
    img.format = PNG_FORMAT_RGBA;
    ColorImage out{static_cast<int>(img.width), static_cast<int>(img.height), {}};
    out.rgba.resize(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, out.rgba.data(), 0, nullptr)) return std::nullopt;
    return out;
}

TEST_F(Channel, ResizeAndFilesSettleTwoFramesLater) {
    activate(qa::Resize{1440.5f, 899.5f}, QaStep::resize(1440.5f, 899.5f));
    frame();  // within one point of 1440 x 900
    ASSERT_TRUE(channel.active);
    EXPECT_EQ(channel.active->step.kind, QaStep::Kind::Settle);
    const std::uint64_t reached = channel.frame;
    EXPECT_EQ(channel.active->settle_frame, reached + 2);
    frame();
    EXPECT_TRUE(channel.active) << "not before two frames";
    frame();
    EXPECT_FALSE(channel.active);
    EXPECT_TRUE(channel.executed.contains(7));

    activate(qa::Resize{1280, 720}, QaStep::resize(1280, 720));
    for (int i = 0; i < 4; ++i) frame();
    EXPECT_EQ(channel.active->step.kind, QaStep::Kind::Resize) << "the size was never reached";

    const fs::path file = dir.path() / "out.step";
    activate(qa::Ping{}, QaStep::await_files({file}));
    frame();
    EXPECT_EQ(channel.active->step.kind, QaStep::Kind::AwaitFiles);
    fs::create_directory(file);
    frame();
    EXPECT_EQ(channel.active->step.kind, QaStep::Kind::AwaitFiles) << "a folder is not a file";
    fs::remove(file);
    std::ofstream(file) << "x";
    frame();
    EXPECT_EQ(channel.active->step.kind, QaStep::Kind::Settle);
}

TEST_F(Channel, AwaitInputWaitsForTheQueueThenSettlesAfterTheMargin) {
    activate(qa::Ping{}, QaStep::await_input(QaStep::settle()));
    channel.input.queue.push_back({});
    channel.input.queue.push_back({});
    QaActiveCommand& c = *channel.active;
    ui.frame();
    EXPECT_FALSE(qa_advance_command(channel, c, ui.ctx(), *state, false, access));
    EXPECT_EQ(c.step.kind, QaStep::Kind::AwaitInput);
    channel.input.queue.clear();
    channel.frame = 10;
    EXPECT_FALSE(qa_advance_command(channel, c, ui.ctx(), *state, false, access));
    EXPECT_EQ(c.step.kind, QaStep::Kind::Settle);
    EXPECT_EQ(c.settle_frame, 12u);
    EXPECT_DOUBLE_EQ(c.settle_time, ui.ctx().input().time() + 0.02);
    channel.frame = 12;
    EXPECT_FALSE(qa_advance_command(channel, c, ui.ctx(), *state, false, access)) << "input time not reached";
    ui.advance(0.05);
    ui.frame();
    EXPECT_TRUE(qa_advance_command(channel, c, ui.ctx(), *state, false, access));
}

TEST_F(Channel, ASettledScreenshotIsRequestedByTokenAndSaved) {
    SettleThen shot;
    shot.kind = SettleThen::Kind::Screenshot;
    activate(qa::Screenshot{"home"}, QaStep::settle(shot), "screenshot");
    frame();
    ASSERT_TRUE(channel.active);
    EXPECT_EQ(channel.active->step.kind, QaStep::Kind::ScreenshotRequested);
    EXPECT_EQ(channel.active->step.token, 1u);
    EXPECT_EQ(channel.next_screenshot_token, 2u);
    auto requests = ui.ctx().take_screenshot_requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(std::any_cast<QaScreenshotToken>(requests[0]).token, 1u);

    // Another token's image stays in the list; the command's own is taken and saved.
    auto img = std::make_shared<const ColorImage>(image_of(4, 3));
    ui.event(ScreenshotEvent{QaScreenshotToken{9}, img});
    ui.event(ScreenshotEvent{QaScreenshotToken{1}, img});
    frame();
    EXPECT_FALSE(channel.active);
    ASSERT_EQ(channel.received_screenshots.size(), 1u);
    EXPECT_EQ(channel.received_screenshots[0].token, 9u);
    auto decoded = decode_png(dir.path() / "screenshot-home-000007.png");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->rgba, img->rgba);
}

TEST_F(Channel, ScreenshotStepOutcomes) {
    auto img = std::make_shared<const ColorImage>(image_of(2, 2));
    // Without the screenshot verb: the internal error and nothing else.
    activate(qa::Ping{}, QaStep::screenshot_requested(5));
    channel.active->outcome.note = "dropped";
    channel.received_screenshots.push_back({5, img});
    ui.frame();
    QaActiveCommand* c = &*channel.active;
    EXPECT_TRUE(qa_advance_command(channel, *c, ui.ctx(), *state, false, access));
    EXPECT_EQ(c->outcome.error, "internal: screenshot step without verb");
    EXPECT_FALSE(c->outcome.note);

    // Saved: png names the file, data holds the size in pixels.
    activate(qa::Screenshot{"a"}, QaStep::screenshot_requested(6));
    channel.received_screenshots.push_back({6, img});
    c = &*channel.active;
    EXPECT_TRUE(qa_advance_command(channel, *c, ui.ctx(), *state, false, access));
    EXPECT_FALSE(c->outcome.error);
    EXPECT_EQ(c->outcome.png, "screenshot-a-000007.png");
    EXPECT_EQ(c->outcome.data, json::JsonValue({{"height_px", 2}, {"width_px", 2}}));

    // A failed write is an error, never a png answer.
    activate(qa::Screenshot{"b"}, QaStep::screenshot_requested(7));
    channel.received_screenshots.push_back({7, std::make_shared<const ColorImage>(ColorImage{})});
    c = &*channel.active;
    EXPECT_TRUE(qa_advance_command(channel, *c, ui.ctx(), *state, false, access));
    EXPECT_EQ(c->outcome.error, "write screenshot-b-000007.png: invalid GLFW screenshot dimensions 0x0 with 0 pixels");
    EXPECT_FALSE(c->outcome.png);
}

// ---- the window closing under a command -------------------------------------------------------

TEST_F(Channel, ClosingWhileInputIsDeliveredCountsTheCommandAsDone) {
    activate(qa::Click{}, QaStep::await_input(QaStep::settle()), "click");
    channel.input_delivered = true;
    channel.input.queue.push_back({});
    channel.active->outcome.note = "earlier";
    ui.frame([&](UiContext& ctx) { app_close_confirmed(channel, ctx, *state); });
    EXPECT_TRUE(channel.quitting);
    EXPECT_TRUE(channel.input.queue.empty());
    EXPECT_FALSE(channel.active);
    EXPECT_TRUE(contains(log(), "app closing: the window close was confirmed"));
    const auto lines = log();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const auto& l) { return l.starts_with("command 000007 end: ok=true "); }));
    if (command_files_readable()) {
        const json::JsonValue a = answer(7);
        EXPECT_EQ(a["note"], "earlier; the app closed after this input");
        EXPECT_EQ(a["data"], json::JsonValue({{"closing", true}}));
    }

    // A second confirmation does nothing.
    const auto before = log().size();
    ui.frame([&](UiContext& ctx) { app_close_confirmed(channel, ctx, *state); });
    EXPECT_EQ(log().size(), before);
}

TEST_F(Channel, ClosingWhileASettleWaitsFailsTheCommand) {
    state->active_session().rebuild_pending = true;
    activate(qa::Settle{}, QaStep::settle(), "settle");
    frame();
    ASSERT_TRUE(channel.active);
    ui.frame([&](UiContext& ctx) { app_close_confirmed(channel, ctx, *state); });
    const auto lines = log();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.starts_with("command 000007 end: ok=false") &&
               l.ends_with(" error=the app closed before settle finished");
    }));
}

// ---- reports ----------------------------------------------------------------------------------

TEST(QaViewportLayout, StripAndPaneWidths) {
    struct Row {
        UiQaBounds viewport;
        bool expanded;
        float ppp;
        float strip, pane;
    };
    const Row rows[] = {
        {{0, 0, 800, 600}, false, 1.5f, 32, 32},
        {{0, 0, 800, 600}, true, 1.5f, 32, 362},
        {{0, 0, 800, 600}, true, 1.0f, 44, 374},
        {{10, 20, 800, 600}, false, 0.5f, 88, 88},
        {{0, 0, 800, 600}, false, 0.1f, 176, 176},  // floor of 0.25 pixels per point
        {{0, 0, 800, 600}, false, NAN, 44, 44},
        {{0, 0, 20, 600}, true, 1.0f, 20, 20},  // never wider than the viewport
        {{0, 0, 100, 600}, true, 1.0f, 44, 100},
    };
    for (const auto& r : rows) {
        const json::JsonValue layout = qa_viewport_layout(r.viewport, r.expanded, r.ppp);
        const auto& overlay = layout["overlay_area"];
        const auto& pane = layout["task_pane"];
        const double right = r.viewport.x + r.viewport.width;
        EXPECT_EQ(overlay["x"], r.viewport.x);
        EXPECT_EQ(overlay["y"], r.viewport.y);
        EXPECT_FLOAT_EQ(overlay["width"].get<double>(), r.viewport.width - r.strip) << r.ppp;
        EXPECT_EQ(overlay["height"], r.viewport.height);
        EXPECT_FLOAT_EQ(pane["width"].get<double>(), r.pane) << r.ppp << " " << r.expanded;
        EXPECT_FLOAT_EQ(pane["x"].get<double>(), right - r.pane);
    }
    // Where 44 / d in floats times d falls short of 44, the strip is the next float up: the
    // smallest width that spans 44 physical pixels.
    // (A viewport 64 wide keeps 64 - strip exact for strips from 32 to 64.)
    for (const float d : {1.1f, 1.2f, 1.3f, 0.7f, 0.9f, 1.37f}) {
        const json::JsonValue layout = qa_viewport_layout({0, 0, 64, 600}, false, d);
        const auto strip = static_cast<float>(layout["task_pane"]["width"].get<double>());
        EXPECT_GE(strip * d, 44.0f) << d;
        EXPECT_LT(std::nextafter(strip, 0.0f) * d, 44.0f) << d;
    }
}

TEST_F(Channel, ReportsAfterSettling) {
    // ReportValue: the field's value, and the mismatch text with both in debug form.
    QaActiveCommand c;
    SettleThen typed;
    typed.kind = SettleThen::Kind::ReportValue;
    typed.expected = "abc";
    qa_run_report(typed.kind, typed, c, ui.ctx(), *state, access);
    EXPECT_EQ(c.outcome.data, json::JsonValue({{"value", nullptr}}));
    EXPECT_EQ(c.outcome.error, "the field reads None after typing \"abc\"");
    EXPECT_EQ(qa_optional_debug_text(std::string("ab")), "Some(\"ab\")");

    QaActiveCommand r;
    state->active_session().part.rollback_index = 2;
    qa_run_report(SettleThen::Kind::Rollback, {}, r, ui.ctx(), *state, access);
    EXPECT_EQ(r.outcome.data, json::JsonValue({{"rollback_index", 2}}));
    state->active_session().part.rollback_index.reset();
    qa_run_report(SettleThen::Kind::Rollback, {}, r, ui.ctx(), *state, access);
    EXPECT_EQ(r.outcome.data, json::JsonValue({{"rollback_index", nullptr}}));

    QaActiveCommand m;
    SettleThen mate;
    mate.kind = SettleThen::Kind::MateEntities;
    mate.component = "Bracket-1";
    qa_run_report(mate.kind, mate, m, ui.ctx(), *state, access);
    EXPECT_EQ(m.outcome.error, "no assembly component is named Bracket-1");

    // Sessions after data that is not an object: an object with only the session members.
    QaActiveCommand s;
    s.outcome.data = json::JsonValue(5);
    qa_run_report(SettleThen::Kind::Sessions, {}, s, ui.ctx(), *state, access);
    ASSERT_TRUE(s.outcome.data && s.outcome.data->is_object());
    EXPECT_EQ(s.outcome.data->size(), 3u);
    EXPECT_EQ((*s.outcome.data)["session_index"], 0);
    EXPECT_EQ((*s.outcome.data)["session_count"], 1);
    EXPECT_TRUE(s.outcome.data->contains("sessions"));
}

// ---- PNG and F12 ------------------------------------------------------------------------------

TEST_F(Channel, PngFilesDecodeToTheirPixelsAndBadImagesAreRefused) {
    const ColorImage img = image_of(5, 3);
    const QaFolder& folder = *channel.dir;
    const fs::path png = dir.path() / "shot.png";
    ASSERT_TRUE(qa_save_screenshot(folder, "shot.png", img));
    auto back = decode_png(png);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 5);
    EXPECT_EQ(back->height, 3);
    EXPECT_EQ(back->rgba, img.rgba);

    ColorImage short_of_pixels = img;
    short_of_pixels.rgba.resize(4 * 14);
    const std::pair<ColorImage, std::string> refused[] = {
        {ColorImage{}, "invalid GLFW screenshot dimensions 0x0 with 0 pixels"},
        {short_of_pixels, "invalid GLFW screenshot dimensions 5x3 with 14 pixels"},
        {ColorImage{-1, 3, {}}, "invalid GLFW screenshot dimensions -1x3 with 0 pixels"},
    };
    for (const auto& [image, text] : refused) {
        auto r = qa_save_screenshot(folder, "bad.png", image);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error(), text);
        EXPECT_FALSE(fs::exists(dir.path() / "bad.png"));
    }

    auto missing = qa_save_screenshot(folder, "none/x.png", img);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "create PNG: No such file or directory");

    // A link at the screenshot's name is replaced, not written through.
    const fs::path outside = dir.path() / "outside";
    std::ofstream(outside) << "keep";
    fs::create_symlink(outside, dir.path() / "linked.png");
    ASSERT_TRUE(qa_save_screenshot(folder, "linked.png", img));
    EXPECT_EQ(read_all(outside), "keep");
}

TEST_F(Channel, F12ScreenshotsAreNumberedAndCheckedAsTheyArrive) {
    NativeScreenshotSequence seq{channel.dir, 0, 0, {}};
    ui.frame([&](UiContext& ctx) {
        for (int i = 0; i < 3; ++i) qa_record_camera_for_screenshot(seq, ctx, 0.5 * i, NAN);
    });
    EXPECT_EQ(read_all(dir.path() / "camera-1.json"), "{\"yaw\":0.0,\"pitch\":null}");
    EXPECT_EQ(read_all(dir.path() / "camera-3.json"), "{\"yaw\":1.0,\"pitch\":null}");
    auto requests = ui.ctx().take_screenshot_requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(std::any_cast<NativeScreenshotTag>(requests[2]).number, 3u);

    const auto img = std::make_shared<const ColorImage>(image_of(2, 2));
    const auto deliver = [&](std::uint32_t n) {
        qa_frame_hook(seq, {ScreenshotEvent{NativeScreenshotTag{n}, img}, ScreenshotEvent{QaScreenshotToken{n}, img}});
    };
    deliver(2);  // ahead of 1: taken, and 1 is then stale
    EXPECT_TRUE(fs::exists(dir.path() / "screenshot-2.png"));
    EXPECT_EQ(seq.captured, 2u);
    deliver(1);
    EXPECT_FALSE(fs::exists(dir.path() / "screenshot-1.png"));
    EXPECT_EQ(read_all(dir.path() / "failure.txt"),
              "native screenshot sequence 1 is stale, reordered, or unrequested (captured 2, requested 3)");
    deliver(2);  // twice
    EXPECT_EQ(read_all(dir.path() / "failure.txt"),
              "native screenshot sequence 2 is stale, reordered, or unrequested (captured 2, requested 3)");
    deliver(9);
    EXPECT_EQ(read_all(dir.path() / "failure.txt"),
              "native screenshot sequence 9 is stale, reordered, or unrequested (captured 2, requested 3)");
    deliver(3);
    EXPECT_TRUE(fs::exists(dir.path() / "screenshot-3.png"));
    EXPECT_EQ(seq.captured, 3u);
}

TEST_F(Channel, ALostF12ScreenshotHoldsUpNoLaterOne) {
    NativeScreenshotSequence seq{channel.dir, 0, 0, {}};
    // Number 1's camera record exists already: it fails and asks for no screenshot.
    std::ofstream(dir.path() / "camera-1.json") << "old";
    ui.frame([&](UiContext& ctx) {
        qa_record_camera_for_screenshot(seq, ctx, 0, 0);
        qa_record_camera_for_screenshot(seq, ctx, 0, 0);
        qa_record_camera_for_screenshot(seq, ctx, 0, 0);
    });
    EXPECT_EQ(read_all(dir.path() / "camera-1.json"), "old");
    EXPECT_EQ(ui.ctx().take_screenshot_requests().size(), 2u);
    EXPECT_EQ(seq.requested, 3u);
    const auto img = std::make_shared<const ColorImage>(image_of(2, 2));
    // Number 2's image cannot be saved; 3 still is.
    qa_frame_hook(seq, {ScreenshotEvent{NativeScreenshotTag{2}, std::make_shared<const ColorImage>()}});
    EXPECT_TRUE(read_all(dir.path() / "failure.txt")
                    .starts_with("native screenshot " + (dir.path() / "screenshot-2.png").string() +
                                 " failed: invalid GLFW screenshot dimensions"));
    qa_frame_hook(seq, {ScreenshotEvent{NativeScreenshotTag{3}, img}});
    EXPECT_TRUE(fs::exists(dir.path() / "screenshot-3.png"));
    EXPECT_EQ(seq.captured, 3u);
}

// ---- the driver over command files ------------------------------------------------------------

TEST_F(Channel, CommandsRunInOrderAndAnswerWithTheirSequence) {
    SKIP_WITHOUT_COMMAND_FILES();
    for (std::uint64_t n = 1; n <= 3; ++n)
        write_command(n, R"({"schema_version":1,"sequence":)" + std::to_string(n) + R"(,"verb":"ping","args":{}})");
    std::uint64_t last_frame = 0;
    for (int i = 0; i < 12; ++i) frame();
    for (std::uint64_t n = 1; n <= 3; ++n) {
        const json::JsonValue a = answer(n);
        EXPECT_EQ(a["sequence"], n);
        EXPECT_GT(a["frame"].get<std::uint64_t>(), last_frame);
        last_frame = a["frame"].get<std::uint64_t>();
    }
    EXPECT_EQ(channel.next_expected, 4u);
    EXPECT_TRUE(contains(log(), "command 000001 received: verb=ping"));
}

TEST_F(Channel, ASequenceGapIsRefusedAfterHalfASecond) {
    SKIP_WITHOUT_COMMAND_FILES();
    write_command(2, R"({"schema_version":1,"sequence":2,"verb":"ping","args":{}})");
    frame();
    ASSERT_TRUE(channel.gap);
    EXPECT_EQ(channel.gap->sequence, 2u);
    channel.gap->since -= 600ms;
    channel.last_listing.reset();
    frame();
    const json::JsonValue a = answer(2);
    EXPECT_EQ(a["ok"], false);
    EXPECT_EQ(a["verb"], "ping");
    EXPECT_EQ(a["error"], "sequence gap: expected 000001.json before 000002.json");
    EXPECT_EQ(a["elapsed_ms"], 0);
    EXPECT_EQ(a["window"]["width"], 0.0);
    EXPECT_EQ(channel.next_expected, 1u);
}

TEST_F(Channel, AnEarlierCommandInsideTheGapRunsFirst) {
    SKIP_WITHOUT_COMMAND_FILES();
    write_command(2, R"({"schema_version":1,"sequence":2,"verb":"ping","args":{}})");
    frame();
    ASSERT_TRUE(channel.gap);
    write_command(1, R"({"schema_version":1,"sequence":1,"verb":"ping","args":{}})");
    for (int i = 0; i < 4; ++i) frame();
    // Both ran (what ping answers is the verb's own business): neither was refused as a gap.
    for (std::uint64_t n : {1u, 2u}) {
        EXPECT_EQ(answer(n)["verb"], "ping");
        EXPECT_NE(answer(n)["error"], fmt::format("sequence gap: expected 000001.json before {:06}.json", n));
    }
    EXPECT_LT(answer(1)["frame"].get<std::uint64_t>(), answer(2)["frame"].get<std::uint64_t>());
    EXPECT_FALSE(channel.gap);
}

TEST_F(Channel, ARewrittenCommandIsADuplicate) {
    SKIP_WITHOUT_COMMAND_FILES();
    for (std::uint64_t n = 1; n <= 2; ++n)
        write_command(n, R"({"schema_version":1,"sequence":)" + std::to_string(n) + R"(,"verb":"ping","args":{}})");
    for (int i = 0; i < 6; ++i) frame();
    ASSERT_EQ(channel.next_expected, 3u);
    fs::remove(dir.path() / "commands" / "000001.done.json");
    channel.last_listing.reset();
    frame();
    EXPECT_EQ(answer(1)["error"], "duplicate sequence 1: it was already executed; next expected is 3");
}

// An answer whose file cannot be written at once (here a folder stands at its temporary name) is
// kept and written on a later frame; meanwhile the listing never takes the command for one that
// lost its answer and answers it as a duplicate.
TEST_F(Channel, AnAnswerThatCouldNotBeWrittenIsWrittenLaterNeverAsADuplicate) {
    SKIP_WITHOUT_COMMAND_FILES();
    const fs::path blocker = dir.path() / "commands" / "000001.done.json.tmp";
    fs::create_directories(blocker / "inside");
    write_command(1, R"({"schema_version":1,"sequence":1,"verb":"ping","args":{}})");
    for (int i = 0; i < 4; ++i) frame();
    ASSERT_FALSE(fs::exists(dir.path() / "commands" / "000001.done.json"));
    EXPECT_TRUE(channel.unwritten_answers.contains(1));
    EXPECT_EQ(channel.next_expected, 2u);
    for (int i = 0; i < 3; ++i) {
        channel.last_listing.reset();
        frame();
    }
    ASSERT_FALSE(fs::exists(dir.path() / "commands" / "000001.done.json"));

    fs::remove_all(blocker);
    frame();
    const json::JsonValue a = answer(1);
    EXPECT_EQ(a["verb"], "ping");
    EXPECT_EQ(a["ok"], true) << a.dump();
    EXPECT_TRUE(channel.unwritten_answers.empty());
    EXPECT_TRUE(contains(log(), "command 000001 answer written on a later frame"));
    channel.last_listing.reset();
    frame();
    EXPECT_EQ(answer(1)["ok"], true) << "still the command's own answer";
}

TEST_F(Channel, AFileNotYetJsonIsReadOnceMoreBeforeItIsRefused) {
    SKIP_WITHOUT_COMMAND_FILES();
    write_command(1, R"({"schema_version":1,"sequ)");
    frame();
    EXPECT_FALSE(fs::exists(dir.path() / "commands" / "000001.done.json")) << "a driver may still be writing it";
    EXPECT_EQ(channel.next_expected, 1u);
    write_command(1, R"({"schema_version":1,"sequence":1,"verb":"ping","args":{}})");
    frame();
    frame();
    EXPECT_EQ(answer(1)["verb"], "ping") << "read again, whole this time";

    write_command(2, "not json");
    frame();
    frame();
    const json::JsonValue a = answer(2);
    EXPECT_EQ(a["ok"], false);
    EXPECT_EQ(a["verb"], "");
    EXPECT_EQ(channel.next_expected, 3u);
}

// ---- the test mode inside the application's own frame -----------------------------------------

TEST(QaInTheFrame, TheFrameRunsTheChannelTakesF12AndKeepsTheTitle) {
    cad::test::TempDir dir;
    CadApp app = test::test_app(dir);
    NativeQaMode& qa = install_native_qa_mode(app);
    auto channel = qa_open_channel(dir.path(), QaReadyInfo{"0123abcd", "opencascade", "t"}, false);
    ASSERT_TRUE(channel);
    qa.screenshots = NativeScreenshotSequence{channel->dir, 0, 0, {}};
    qa.channel = std::move(*channel);
    test::RecordingWindow window;
    TestUi ui{true, {1440, 900}};
    const auto frame = [&] { ui.frame([&](UiContext& ctx) { cad_app_update(app, ctx, window); }); };

    frame();
    frame();
    EXPECT_EQ(qa.channel->frame, 2u);
    EXPECT_TRUE(fs::exists(dir.path() / "ready.json"));
    EXPECT_TRUE(window.titles.empty()) << "the window keeps the title it opened with";

    for (const Modifiers m : {Modifiers::with_ctrl(), Modifiers{.alt = true}, Modifiers{.shift = true}}) {
        ui.key(Key::F12, m);
        frame();
    }
    EXPECT_EQ(qa.screenshots->requested, 0u) << "F12 with Ctrl, Alt or Shift does nothing";
    ui.key(Key::F12);
    frame();
    EXPECT_EQ(qa.screenshots->requested, 1u);
    EXPECT_TRUE(fs::exists(dir.path() / "camera-1.json"));

    // The close confirmed in a frame reaches the channel after its driver.
    ui.request_close();
    frame();
    EXPECT_TRUE(qa.channel->quitting);
    EXPECT_TRUE(contains(log_messages(dir.path() / "app.log"), "app closing: the window close was confirmed"));
}

}  // namespace
}  // namespace cad::ui
