// The test mode end to end: the real program started with --native-ui-qa on a private folder and a
// saved block, driven only through numbered command files in that folder and read back from its
// answers, its log and its screenshots, under the X server of the test run; and the legacy rename
// run, started without a part file.
#include <gtest/gtest.h>
#include <png.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <optional>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include "block_part.h"
#include "document/document.h"
#include "document/history.h"
#include "file_io/part_file.h"
#include "program_test.h"
#include "sketch/builders.h"
#include "support/process.h"
#include "support/temp_dir.h"

// The X11 headers come last: they define macros such as None.
#include "x11_client.h"

#include <X11/keysym.h>

namespace cad {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using NativeQaProgram = test::ProgramTest;
using test::read_file;
using namespace std::chrono_literals;

// A 120 x 80 x 40 block: one sketch and its extrusion, saved as a part file.
fs::path save_block(const fs::path& path) {
    Document part = new_part_document("Block");
    test::add_block(part);
    auto saved = save_part_file(part, path);
    EXPECT_TRUE(saved) << saved.error().to_string();
    return path;
}

struct Png {
    unsigned width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

std::optional<Png> read_png(const fs::path& p) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, p.c_str())) return std::nullopt;
    image.format = PNG_FORMAT_RGBA;
    Png out{image.width, image.height, std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image))};
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) return std::nullopt;
    return out;
}

TEST_F(NativeQaProgram, DrivenThroughItsFolderFromReadyToQuit) {
    const fs::path fixture = save_block(dir / "block.cadpart");
    QaRun qa(dir, fixture);

    auto ready = qa.ready();
    ASSERT_TRUE(ready) << "no ready.json; log:\n" << qa.log();
    EXPECT_EQ((*ready)["window_title"], "CAD Native UI QA qa");
    EXPECT_EQ((*ready)["platform_input"], "isolated");
    EXPECT_EQ((*ready)["kernel"], "opencascade");
    EXPECT_EQ((*ready)["schema_version"], 1);
    EXPECT_EQ((*ready)["pid"].get<long>() > 0, true);
    // The file chooser's toolkit and the kernel's STEP toolkits are loaded with the first dialog
    // and the first STEP file, not at start-up.
    const auto maps = read_file("/proc/" + std::to_string((*ready)["pid"].get<long>()) + "/maps");
    ASSERT_TRUE(maps);
    for (const char* library : {"libgtk-3", "libTKSTEP", "libTKXSBase"})
        EXPECT_EQ(maps->find(library), std::string::npos) << library;

    // ping answers with the envelope; the fixture opened through the production path and is saved
    // under the folder's own name.
    Json ping = qa.call("ping");
    EXPECT_EQ(ping["ok"], true) << ping.dump(2);
    EXPECT_EQ(ping["sequence"], 1);
    EXPECT_EQ(ping["verb"], "ping");
    EXPECT_EQ(ping["file_path"], (qa.dir() / "native-ui-qa.cadpart").string());
    EXPECT_EQ(ping["feature_count"], 1);
    EXPECT_EQ(ping["mode"], "Part");
    for (const char* key : {"schema_version", "sequence",      "verb",          "ok",
                            "error",          "note",          "elapsed_ms",    "frame",
                            "frame_timing",   "status",        "mode",          "document",
                            "file_path",      "dirty",         "edit_counter",  "feature_count",
                            "rebuild_errors", "session_index", "session_count", "camera",
                            "window",         "png",           "data"})
        EXPECT_TRUE(ping.contains(key)) << key;

    // state, once the rebuild settled: the block and its one feature.
    Json state = qa.call("state");
    ASSERT_EQ(state["ok"], true) << state.dump(2);
    EXPECT_EQ(state["rebuild_errors"], 0);
    EXPECT_TRUE(state["data"].is_object()) << state.dump(2);

    // A screenshot of the whole window, decoded: 1440 x 900 with the menu bar on top.
    Json shot = qa.call("screenshot", {{"label", "home"}});
    ASSERT_EQ(shot["ok"], true) << shot.dump(2);
    const std::string png_name = shot["png"];
    auto png = read_png(qa.dir() / png_name);
    ASSERT_TRUE(png) << png_name;
    EXPECT_EQ(png->width, 1440u);
    EXPECT_EQ(png->height, 900u);

    // A click on a command button by its accessible name goes through the window's input.
    Json click = qa.call("click", {{"role", "Button"}, {"name", "Rebuild the document"}});
    EXPECT_EQ(click["ok"], true) << click.dump(2);
    EXPECT_EQ(click["data"]["input"]["clicked"], true) << click.dump(2);

    // A value set in a text field by its accessible name is a user's edit, typed into the field
    // and said so; the answer reads it back.
    Json typed = qa.call("set_value", {{"name", "Command search"}, {"value", "zoom"}});
    EXPECT_EQ(typed["ok"], true) << typed.dump(2);
    EXPECT_EQ(typed["data"]["value"], "zoom") << typed.dump(2);
    EXPECT_EQ(typed["note"],
              "typed through the text field: an accessibility focus request, Select All (Ctrl+A), then the text");

    // A person's key in an isolated run never reaches the window: it is dropped and logged.
    {
        test::X11Client x;
        ASSERT_TRUE(x);
        const auto window = x.wait_for_window("CAD Native UI QA qa", (*ready)["pid"].get<pid_t>(), 30s);
        ASSERT_TRUE(window);
        x.tap(*window, XK_n, ControlMask);
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (qa.log().find("dropped platform keyboard input: Key") == std::string::npos &&
               std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(20ms);
        EXPECT_NE(qa.log().find("dropped platform keyboard input: Key"), std::string::npos) << qa.log();
        Json after = qa.call("ping");
        EXPECT_EQ(after["session_count"], 1) << "Ctrl+N must not have opened a document";
    }

    // A sequence gap: 99 waits for the missing numbers and is refused.
    Json gap = qa.answer(qa.send("ping", Json::object(), 99));
    EXPECT_EQ(gap["ok"], false);
    EXPECT_EQ(gap["error"], "sequence gap: expected 000007.json before 000099.json") << gap.dump(2);

    // save_as into a fresh file below the temporary folder.
    const fs::path copy = dir / "copy.cadpart";
    Json saved = qa.call("save_as", {{"path", copy.string()}});
    EXPECT_EQ(saved["ok"], true) << saved.dump(2);
    EXPECT_TRUE(fs::is_regular_file(copy));

    // quit ends the program with exit code 0.
    Json quit = qa.call("quit", {{"discard", true}});
    EXPECT_EQ(quit["ok"], true) << quit.dump(2);
    auto r = qa.finish();
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const std::string log = qa.log();
    EXPECT_NE(log.find("ready.json written"), std::string::npos) << log;
    EXPECT_NE(log.find("command 000001 start: Ping"), std::string::npos) << log;
}

// CAD_QA_LEGACY_RENAME without a part file: the run starts on two saved views with the rename
// window open on the first, and writes nothing.
TEST_F(NativeQaProgram, TheLegacyRenameRunStartsInTheRenameWindow) {
    START_PROGRAM(qa, dir, fs::path(), {{"CAD_QA_LEGACY_RENAME", "1"}});
    Json state = qa.call("state");
    ASSERT_EQ(state["ok"], true) << state.dump(2);
    const Json& data = state["data"];
    EXPECT_EQ(data["named_views"], Json::array({"Draft view", "Reference view"})) << data.dump(2);
    const Json& flags = data["modal_flags"];
    EXPECT_NE(std::find(flags.begin(), flags.end(), "named_view"), flags.end()) << flags.dump();
    const Json& dialogs = data["open_dialogs"];
    EXPECT_NE(std::find(dialogs.begin(), dialogs.end(), "Rename Named View"), dialogs.end()) << dialogs.dump();
    EXPECT_EQ(state["file_path"], (qa.dir() / "native-ui-qa.cadpart").string());
    EXPECT_FALSE(fs::exists(qa.dir() / "native-ui-qa.cadpart"));
    qa.call("quit", {{"discard", true}});
    EXPECT_EQ(qa.finish().exit_code, 0);
}

}  // namespace
}  // namespace cad
