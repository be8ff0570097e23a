/*
 * Loads and saves the settings record through real files in a temporary folder, checking both the
 * record that results and the warnings logged on the way. The fixture attaches a capturing sink to
 * the store's log target before a test and detaches it afterwards, so the collected warnings
 * belong to that test alone and add up over its loads. The table tests build one file text per
 * case and compare the loaded record with a default one changed only by that case. The saving
 * tests check the written bytes, read the file back, or look at the folders and errors a save
 * leaves. The last two tests need no fixture, as they cover only the choice of path and the
 * interval conversions.
 */
#include "ui/state/ui_settings.h"

#include <spdlog/sinks/base_sink.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cad_core/log.h"
#include "platform/user_dirs.h"
#include "support/temp_dir.h"

namespace cad::ui {
namespace {

// Collects the warnings of the settings store's log target.
class CapturingSink : public spdlog::sinks::base_sink<std::mutex> {
public:
    // Returns a copy taken under the base class's mutex, which spdlog also holds while it delivers
    // a message, so reading cannot race with a thread that is logging. The mutex is not recursive,
    // so this must not be called from within `sink_it_`.
    std::vector<std::string> warnings() {
        std::lock_guard lock(mutex_);
        return warnings_;
    }

protected:
    // The base class calls this with `mutex_` already held, so taking the lock again here would
    // deadlock. The payload is only a view into the message, hence the copy into a string.
    // Messages of other levels, errors included, are skipped.
    void sink_it_(const spdlog::details::log_msg& msg) override {
        if (msg.level == spdlog::level::warn) warnings_.emplace_back(msg.payload.data(), msg.payload.size());
    }
    // Pure virtual in the base class, so it must be defined. Nothing is buffered and there is
    // nothing to flush.
    void flush_() override {}

private:
    std::vector<std::string> warnings_;
};

class UiSettingsTest : public cad::test::TempDirTest {
protected:
    // A new sink for each test makes its warning count start at zero.
    void SetUp() override {
        sink_ = std::make_shared<CapturingSink>();
        log_target("ui::theme")->sinks().push_back(sink_);
    }
    // The logger shares ownership of the sink and outlives the test. Without this removal it would
    // keep the sink alive and go on feeding it during later tests. The erase compares pointers, so
    // other sinks of the target stay in place.
    void TearDown() override {
        auto& sinks = log_target("ui::theme")->sinks();
        std::erase(sinks, sink_);
    }

    // Only builds the path. The file exists once a test has written or saved it.
    std::filesystem::path settings_file() const { return dir / "ui-settings.json"; }
    // Each call overwrites the same file, so one test can load many texts in turn and the path in
    // the warnings remains `settings_file()`.
    UiSettings load_text(const std::string& text) { return load_ui_settings(dir.write("ui-settings.json", text)); }
    std::vector<std::string> warnings() { return sink_->warnings(); }

    // Held by the logger as well. This pointer lets the test read what was collected and lets
    // `TearDown` find the right sink.
    std::shared_ptr<CapturingSink> sink_;
};

// The exact bytes of a saved default record: two-space indent, no line end after the closing
// brace, and an empty object for bars when none is set. A new setting or a changed default has to
// be entered here too.
const std::string kDefaultsText =
    "{\n"
    "  \"theme\": \"light\",\n"
    "  \"display_mode\": \"ShadedWithEdges\",\n"
    "  \"autosave_enabled\": true,\n"
    "  \"autosave_interval_minutes\": 2,\n"
    "  \"default_units\": \"Millimeters\",\n"
    "  \"confirm_delete\": true,\n"
    "  \"shortcut_bars\": {}\n"
    "}";

// Having no file, or not even its folder, is a normal state and not an error, so nothing is
// logged.
TEST_F(UiSettingsTest, MissingFileGivesDefaultsWithoutAWarning) {
    EXPECT_EQ(load_ui_settings(settings_file()), UiSettings{});
    EXPECT_EQ(load_ui_settings(dir / "no-such-folder" / "ui-settings.json"), UiSettings{});
    EXPECT_TRUE(warnings().empty());
}

TEST_F(UiSettingsTest, UnreadableFileGivesDefaultsAndNamesTheError) {
    // Not UTF-8, and a folder where the file should be.
    dir.write("ui-settings.json", std::string("{\"theme\": \"dark\xff\"}"));
    // The byte 0xFF never occurs in UTF-8, so this text is refused as unreadable before its JSON
    // matters. It gets the "could not read" warning rather than the one for text that is not an
    // object.
    EXPECT_EQ(load_ui_settings(settings_file()), UiSettings{});
    std::filesystem::create_directory(dir / "folder");
    EXPECT_EQ(load_ui_settings(dir / "folder"), UiSettings{});

    auto w = warnings();
    // One warning per load, in order: `w[0]` belongs to the bad byte and `w[1]` to the folder. The
    // assertion has to stop the test on another count, because `w[0]` is indexed below.
    ASSERT_EQ(w.size(), 2u);
    // Only the fixed opening and the presence of an error part are checked for both lines, as the
    // wording for opening a folder can depend on the system.
    for (const auto& line : w) {
        EXPECT_TRUE(line.starts_with("could not read UI settings; using defaults path=")) << line;
        EXPECT_NE(line.find(" error="), std::string::npos) << line;
    }
    EXPECT_NE(w[0].find(settings_file().string()), std::string::npos);
    EXPECT_NE(w[0].find("not UTF-8"), std::string::npos) << w[0];
}

TEST_F(UiSettingsTest, TextThatIsNotAJsonObjectGivesDefaults) {
    // Two sorts of text end in the same warning: valid JSON of another type, such as `[]` or `42`,
    // and text that does not parse, such as the unclosed object, the second value after `{}` or
    // the trailing comma. The two broken texts with a dark theme also show that nothing is
    // salvaged from them.
    for (const std::string text :
         {"[]", "\"dark\"", "", "   ", "null", "42", "{\"theme\": \"dark\"", "{} {}", "{\"theme\": \"dark\",}"}) {
        EXPECT_EQ(load_text(text), UiSettings{}) << text;
        auto w = warnings();
        // `back()` on an empty vector is undefined, so the test stops here if nothing was logged.
        ASSERT_FALSE(w.empty()) << text;
        EXPECT_EQ(w.back(), "UI settings are not a JSON object; using defaults path=" + settings_file().string())
            << text;
    }
    // Nine texts, one warning each: no load stayed silent or warned twice.
    EXPECT_EQ(warnings().size(), 9u);
}

TEST_F(UiSettingsTest, BadFieldsKeepTheirDefaultsAndAreListedInFieldOrder) {
    // Written in another order than the fields are taken: the list follows the record's order.
    UiSettings s = load_text(R"({"confirm_delete": "false", "theme": "dark", "autosave_interval_minutes": -5})");
    // The valid theme is taken although the fields on both sides of it are refused.
    UiSettings expected;
    expected.theme = ThemeMode::dark;
    EXPECT_EQ(s, expected);
    auto w = warnings();
    // One load reports its bad fields together in a single line, not in one line per field.
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0], "invalid UI settings fields; using defaults for those fields path=" + settings_file().string() +
                        " fields=[autosave_interval_minutes, confirm_delete]");
}

TEST_F(UiSettingsTest, EveryFieldIsTakenAndUnknownKeysAreIgnored) {
    UiSettings s = load_text(R"({
    "theme": "dark", "display_mode": "Wireframe", "autosave_enabled": false,
    "autosave_interval_minutes": 4294967295, "default_units": "Feet", "confirm_delete": false,
    "shortcut_bars": {"drawing": [["Note"], []]}, "window_size": [800, 600], "theme_extra": 1})");
    // Every value in the text differs from its default, so a field that was skipped would show up
    // here.
    EXPECT_EQ(s.theme, ThemeMode::dark);
    EXPECT_EQ(s.display_mode, DisplayMode::Wireframe);
    EXPECT_FALSE(s.autosave_enabled);
    // The largest u32 is kept as stored. Loading does not limit the interval to the range the
    // application works with.
    EXPECT_EQ(s.autosave_interval_minutes, 4294967295u);
    EXPECT_EQ(s.default_units, UnitSystem::Feet);
    EXPECT_FALSE(s.confirm_delete);
    EXPECT_EQ(s.shortcut_bars.drawing, (ShortcutBarRows{{"Note"}})) << "a row without names is dropped";
    EXPECT_FALSE(s.shortcut_bars.part || s.shortcut_bars.assembly || s.shortcut_bars.sketch);
    // `window_size` and `theme_extra` are unknown and pass without a warning, so a file with
    // additional keys loads quietly.
    EXPECT_TRUE(warnings().empty());
}

// One member of the settings object and what loading it should do. `key` is also the name expected
// in the warning's field list when the value is refused.
struct FieldCase {
    std::string key;
    std::string value;                          // JSON source text of the member's value
    std::function<void(UiSettings&)> accepted;  // the change it makes; empty when rejected
};

TEST_F(UiSettingsTest, EachFieldAcceptsExactlyItsOwnForms) {
    auto set = [](auto f) { return std::function<void(UiSettings&)>(f); };
    // Each change is applied to a fresh default record. Where the accepted value equals the
    // default, as with the light theme or `shaded_with_edges`, the record cannot tell acceptance
    // from refusal, and only the missing warning does. For the interval, the form of the number
    // counts as well as its value: `2.0`, `2e1` and `-0` are refused, and so is
    // 18446744073709551616, which is 2^64 and too large even for a u64.
    const FieldCase cases[] = {
        {"theme", R"("dark")", set([](UiSettings& s) { s.theme = ThemeMode::dark; })},
        {"theme", R"("light")", set([](UiSettings& s) { s.theme = ThemeMode::light; })},
        {"theme", R"({"dark": null})", set([](UiSettings& s) { s.theme = ThemeMode::dark; })},
        {"theme", R"("Dark")", {}},
        {"theme", R"("")", {}},
        {"theme", "null", {}},
        {"theme", "1", {}},
        {"theme", R"({"dark": 1})", {}},
        {"theme", R"({"dark": null, "light": null})", {}},
        {"theme", R"({})", {}},
        {"theme", R"(["dark"])", {}},
        {"display_mode", R"("Shaded")", set([](UiSettings& s) { s.display_mode = DisplayMode::Shaded; })},
        {"display_mode", R"("shaded_with_edges")",
         set([](UiSettings& s) { s.display_mode = DisplayMode::ShadedWithEdges; })},
        {"display_mode", R"("wireframe")", set([](UiSettings& s) { s.display_mode = DisplayMode::Wireframe; })},
        {"display_mode", R"({"shaded": null})", set([](UiSettings& s) { s.display_mode = DisplayMode::Shaded; })},
        {"display_mode", R"("WIREFRAME")", {}},
        {"display_mode", R"("Edges")", {}},
        {"display_mode", R"("ShadedWithEdges ")", {}},
        {"display_mode", "0", {}},
        {"autosave_enabled", "false", set([](UiSettings& s) { s.autosave_enabled = false; })},
        {"autosave_enabled", R"("false")", {}},
        {"autosave_enabled", "0", {}},
        {"autosave_enabled", "null", {}},
        {"confirm_delete", "false", set([](UiSettings& s) { s.confirm_delete = false; })},
        {"confirm_delete", R"("true")", {}},
        {"autosave_interval_minutes", "0", set([](UiSettings& s) { s.autosave_interval_minutes = 0; })},
        {"autosave_interval_minutes", "1000", set([](UiSettings& s) { s.autosave_interval_minutes = 1000; })},
        {"autosave_interval_minutes", "4294967296", {}},
        {"autosave_interval_minutes", "18446744073709551616", {}},
        {"autosave_interval_minutes", "-1", {}},
        {"autosave_interval_minutes", "-0", {}},
        {"autosave_interval_minutes", "2.0", {}},
        {"autosave_interval_minutes", "2.5", {}},
        {"autosave_interval_minutes", "2e1", {}},
        {"autosave_interval_minutes", R"("2")", {}},
        {"default_units", R"("Inches")", set([](UiSettings& s) { s.default_units = UnitSystem::Inches; })},
        {"default_units", R"({"Centimeters": null})",
         set([](UiSettings& s) { s.default_units = UnitSystem::Centimeters; })},
        {"default_units", R"("mm")", {}},
        {"default_units", R"("inches")", {}},
        {"default_units", "3", {}},
    };
    // The sink keeps the warnings of earlier cases, so the count is a running total: a refused
    // case raises it by one and an accepted case must leave it unchanged.
    std::size_t expected_warnings = 0;
    for (const auto& c : cases) {
        const std::string text = "{\"" + c.key + "\": " + c.value + "}";
        UiSettings expected;
        // An empty function converts to false and marks a refused value. The expected record then
        // stays at its defaults.
        if (c.accepted) c.accepted(expected);
        EXPECT_EQ(load_text(text), expected) << text;
        auto w = warnings();
        if (!c.accepted) {
            ++expected_warnings;
            // Stops before `back()` is called on a list that may be empty.
            ASSERT_EQ(w.size(), expected_warnings) << text;
            EXPECT_TRUE(w.back().ends_with(" fields=[" + c.key + "]")) << text << " -> " << w.back();
        }
        // Reached by accepted cases too, where it proves that the load logged nothing.
        EXPECT_EQ(w.size(), expected_warnings) << text;
    }
}

TEST_F(UiSettingsTest, ShortcutBarsKeepWhatTheyCanAndFailOnlyInShape) {
    // An empty `accepted` means that the whole field is refused and a warning is due. An engaged
    // but default `ShortcutBarSettings` means that the value was accepted and set no bar. The
    // loaded records are equal in both cases, so the warning count tells them apart.
    struct BarCase {
        std::string value;
        std::optional<ShortcutBarSettings> accepted;
    };
    // Builds a record from the first two bars. A bar that is not passed stays unset, while an
    // empty `ShortcutBarRows` sets it to no rows.
    auto bars = [](std::optional<ShortcutBarRows> part, std::optional<ShortcutBarRows> assembly = std::nullopt) {
        ShortcutBarSettings b;
        b.part = std::move(part);
        b.assembly = std::move(assembly);
        return b;
    };
    const ShortcutBarSettings part_only = bars(ShortcutBarRows{{"Extrude"}});
    // Set but empty. `{"part": ["Extrude"]}` gives this, because the bar is an array and only its
    // item is dropped for not being a row. `{"part": "Extrude"}` is no array at all and leaves the
    // bar unset.
    const ShortcutBarSettings part_empty = bars(ShortcutBarRows{});
    // The array form by position: two rows for part, null leaving assembly unset, `[]` setting
    // drawing to no rows, and sketch unset because the array ends there.
    ShortcutBarSettings from_array;
    from_array.part = ShortcutBarRows{{"Extrude", "Cut"}, {"Fillet"}};
    from_array.drawing = ShortcutBarRows{};
    ShortcutBarSettings all_four;
    all_four.part = all_four.assembly = all_four.drawing = all_four.sketch = ShortcutBarRows{{"Line"}};
    // Dropping works from the inside out. In `[[null]]` the row loses its only item, the row is
    // then empty and is dropped too, and the bar remains set with no rows. A repeated bar keeps
    // its last value, so `Cut` replaces `Extrude` and is not added to it.
    const BarCase cases[] = {
        {R"({"part": [["Extrude"]], "sketch": null, "toolbar": 5})", part_only},
        {R"({"toolbar": {"a": [1, {"b": 2}]}, "toolbar": 3, "part": [["Extrude"]]})", part_only},
        {R"({})", ShortcutBarSettings{}},
        {R"({"part": null, "assembly": null, "drawing": null, "sketch": null})", ShortcutBarSettings{}},
        {R"([[["Extrude", "Cut"], ["Fillet"]], null, []])", from_array},
        {R"([[["Line"]], [["Line"]], [["Line"]], [["Line"]]])", all_four},
        {R"([])", ShortcutBarSettings{}},
        // Inside a bar nothing fails: items that are not texts or rows are passed over.
        {R"({"part": [["Extrude", 3]]})", part_only},
        {R"({"part": [["Extrude"]], "assembly": [[null]]})", bars(ShortcutBarRows{{"Extrude"}}, ShortcutBarRows{})},
        {R"({"part": [["Extrude"]], "part": [["Cut"]]})", bars(ShortcutBarRows{{"Cut"}})},
        {R"({"part": ["Extrude"]})", part_empty},
        {R"({"part": [[["Extrude"]]]})", part_empty},
        {R"({"part": {"row": ["Extrude"]}})", ShortcutBarSettings{}},
        {R"({"part": "Extrude"})", ShortcutBarSettings{}},
        // Only the shape of the whole value fails.
        {R"([null, null, null, null, null])", std::nullopt},
        {R"("part")", std::nullopt},
        {"7", std::nullopt},
        {"null", std::nullopt},
    };
    std::size_t expected_warnings = 0;
    for (const auto& c : cases) {
        // The other fields around it must not be disturbed by a rejected bar.
        const std::string text = "{\"theme\": \"dark\", \"shortcut_bars\": " + c.value + ", \"confirm_delete\": false}";
        // Both neighbours are given values that differ from their defaults, one before the bars in
        // the text and one after. If a refused bar value made the reader stop early or start over,
        // one of them would be lost.
        UiSettings expected;
        expected.theme = ThemeMode::dark;
        expected.confirm_delete = false;
        if (c.accepted) expected.shortcut_bars = *c.accepted;
        EXPECT_EQ(load_text(text), expected) << text;
        auto w = warnings();
        if (!c.accepted) {
            ++expected_warnings;
            ASSERT_EQ(w.size(), expected_warnings) << text;
            EXPECT_TRUE(w.back().ends_with(" fields=[shortcut_bars]")) << text << " -> " << w.back();
        }
        // Also holds for values whose items were dropped: passing over an item inside a bar is
        // silent.
        EXPECT_EQ(w.size(), expected_warnings) << text;
    }
}

TEST_F(UiSettingsTest, ARepeatedTopLevelKeyKeepsTheLastValue) {
    // The bars are judged from the same (last) member that the other fields use.
    UiSettings s = load_text(R"({"theme": "light", "theme": "dark", "shortcut_bars": {"part": [["A"]], "part": 1},)"
                             R"( "shortcut_bars": {"sketch": [["Line", "Arc"]]}})");
    // The first `shortcut_bars` is replaced as a whole and not merged with the second. Its `part`
    // therefore leaves nothing behind, and its bad second `part` causes no warning.
    EXPECT_EQ(s.theme, ThemeMode::dark);
    EXPECT_EQ(s.shortcut_bars.sketch, (ShortcutBarRows{{"Line", "Arc"}}));
    EXPECT_FALSE(s.shortcut_bars.part);
    EXPECT_TRUE(warnings().empty());
}

TEST_F(UiSettingsTest, SavingTheDefaultsWritesTheSevenKeysInOrder) {
    // Saving has to succeed before the file is read, otherwise the comparison below would be about
    // a file that is not there.
    ASSERT_TRUE(save_ui_settings(settings_file(), UiSettings{}));
    EXPECT_EQ(cad::test::read_all(settings_file()), kDefaultsText);
}

TEST_F(UiSettingsTest, SavedBarsAreOnlyTheSetOnesInFixedOrder) {
    auto path = dir.write("ui-settings.json", R"({"display_mode": "shaded_with_edges", "shortcut_bars":
      {"sketch": [["Line"], []], "toolbar": 1, "part": [["Extrude", "Say \"hi\"\\ ✓"]], "drawing": null}})");
    // Loading brings the text to one form, and saving shows it: the alias becomes
    // `ShadedWithEdges`, the empty sketch row and the unknown `toolbar` are gone, the null drawing
    // is left out, and part comes before sketch whatever order the file had. The quotes and the
    // backslash in the name are escaped again on writing, while the check mark is written as plain
    // UTF-8.
    UiSettings s = load_ui_settings(path);
    ASSERT_TRUE(save_ui_settings(path, s));
    EXPECT_EQ(cad::test::read_all(path),
              "{\n"
              "  \"theme\": \"light\",\n"
              "  \"display_mode\": \"ShadedWithEdges\",\n"
              "  \"autosave_enabled\": true,\n"
              "  \"autosave_interval_minutes\": 2,\n"
              "  \"default_units\": \"Millimeters\",\n"
              "  \"confirm_delete\": true,\n"
              "  \"shortcut_bars\": {\n"
              "    \"part\": [\n"
              "      [\n"
              "        \"Extrude\",\n"
              "        \"Say \\\"hi\\\"\\\\ ✓\"\n"
              "      ]\n"
              "    ],\n"
              "    \"sketch\": [\n"
              "      [\n"
              "        \"Line\"\n"
              "      ]\n"
              "    ]\n"
              "  }\n"
              "}");
    // The normalised text is stable: reading it back gives the record it was written from.
    EXPECT_EQ(load_ui_settings(path), s);
    EXPECT_TRUE(warnings().empty());
}

TEST_F(UiSettingsTest, EverySavedRecordReadsBackTheSame) {
    UiSettings s;
    s.theme = ThemeMode::dark;
    s.display_mode = DisplayMode::Shaded;
    s.autosave_enabled = false;
    s.autosave_interval_minutes = 4294967295u;
    s.default_units = UnitSystem::Centimeters;
    s.confirm_delete = false;
    s.shortcut_bars.part = ShortcutBarRows{{"Extrude", "Revolve"}, {"Fillet"}};
    // Set but empty on purpose. It has to come back as a set bar with no rows, not as an unset
    // one.
    s.shortcut_bars.assembly = ShortcutBarRows{};
    s.shortcut_bars.drawing = ShortcutBarRows{{"Note"}};
    // The tab, the line end and the byte 0x01 may not stand raw inside a JSON string, so they
    // survive only if the writer escapes them and the reader undoes it. The blank after `\x01` is
    // needed, since a hex escape takes in all the hex digits that follow and `b` is one.
    s.shortcut_bars.sketch = ShortcutBarRows{{"Line\twith\ncontrol\x01 bytes", "Ω"}};
    // Goes through each pairing of units and display mode, replacing the values set above while
    // the other fields stay the same.
    for (auto units : kUnitSystems) {
        for (auto mode : {DisplayMode::Shaded, DisplayMode::ShadedWithEdges, DisplayMode::Wireframe}) {
            s.default_units = units;
            s.display_mode = mode;
            // Without the assertion a failed save would leave the previous pass's file in place,
            // and the next check would compare against that.
            ASSERT_TRUE(save_ui_settings(settings_file(), s));
            EXPECT_EQ(load_ui_settings(settings_file()), s);
        }
    }
    // An empty row is written as it is held, and reading drops it.
    s.shortcut_bars.drawing = ShortcutBarRows{{}, {"Note"}};
    ASSERT_TRUE(save_ui_settings(settings_file(), s));
    EXPECT_EQ(load_ui_settings(settings_file()).shortcut_bars.drawing, (ShortcutBarRows{{"Note"}}));
    EXPECT_TRUE(warnings().empty());
}

TEST_F(UiSettingsTest, SaveCreatesMissingFoldersAndReplacesTheOldFile) {
    // Neither `appdata` nor `cad` exists yet, so the first save has to create two levels.
    const auto path = dir / "appdata" / "cad" / "ui-settings.json";
    UiSettings s;
    s.theme = ThemeMode::dark;
    ASSERT_TRUE(save_ui_settings(path, s));
    // The light theme is the default, so the second save must produce exactly the default text,
    // with nothing left of the dark record.
    s.theme = ThemeMode::light;
    ASSERT_TRUE(save_ui_settings(path, s));
    EXPECT_EQ(cad::test::read_all(path), kDefaultsText);
    // Nothing but the file itself is left beside it.
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path.parent_path()))
        names.push_back(e.path().filename().string());
    // A helper file left behind by either save would appear as a second name.
    EXPECT_EQ(names, std::vector<std::string>{"ui-settings.json"});
    // Per-user data: the created folders are private.
    const auto perms = std::filesystem::status(path.parent_path()).permissions();
    // None of the read, write and execute bits for the group or for others may be set on the
    // folder the save created.
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
}

TEST_F(UiSettingsTest, SaveFailuresAreIoErrorsAndLeaveTheFileAlone) {
    // A bare file name has an empty parent path. It is refused instead of being written to the
    // current working directory, which the last check of this group confirms.
    auto bare = save_ui_settings("ui-settings.json", UiSettings{});
    ASSERT_FALSE(bare);
    EXPECT_EQ(bare.error().kind(), CadError::Kind::Io);
    EXPECT_EQ(bare.error().to_string(), "io: ui-settings store has no parent directory");
    EXPECT_FALSE(std::filesystem::exists("ui-settings.json"));

    // A parent that is a file cannot hold the settings.
    dir.write("blocker", "x");
    // `blocker` is a regular file, so the folder `cad` cannot be created beneath it. The error is
    // reported with the same kind as the other save failures.
    auto blocked = save_ui_settings(dir / "blocker" / "cad" / "ui-settings.json", UiSettings{});
    ASSERT_FALSE(blocked);
    EXPECT_EQ(blocked.error().kind(), CadError::Kind::Io);

    // A folder standing where the file goes: the write fails, the folder stays as it was.
    std::filesystem::create_directories(dir / "taken" / "ui-settings.json" / "inner");
    auto taken = save_ui_settings(dir / "taken" / "ui-settings.json", UiSettings{});
    ASSERT_FALSE(taken);
    EXPECT_EQ(taken.error().kind(), CadError::Kind::Io);
    // The inner folder makes the target non-empty, so this check would notice a save that cleared
    // the way by deleting what stood there.
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken" / "ui-settings.json" / "inner"));
}

TEST(UiSettingsPath, LivesInTheUsersOwnDataFolder) {
    // An absolute base folder is used as given, with `cad/ui-settings.json` appended.
    EXPECT_EQ(ui_settings_path(std::string("/home/ann/AppData/Roaming")),
              std::filesystem::path("/home/ann/AppData/Roaming/cad/ui-settings.json"));
    // Without a usable APPDATA: the per-user data root, never the shared temporary folder.
    const auto fallback = platform::data_root() / "cad" / "ui-settings.json";
    EXPECT_EQ(ui_settings_path(std::nullopt), fallback);
    // A relative folder would make the location depend on the working directory, so it is treated
    // as if no folder had been given.
    EXPECT_EQ(ui_settings_path(std::string("relative/dir")), fallback);
    const auto tmp = std::filesystem::temp_directory_path().string();
    EXPECT_FALSE(ui_settings_path(std::nullopt).string().starts_with(tmp + "/cad"));
}

TEST(UiSettingsInterval, MinutesAndSecondsConvertWithinOneToSixtyMinutes) {
    // Seconds are divided with truncation and then held within 1 to 60: 119 gives 1, 0 is raised
    // to 1, and 3660 gives 61 and is lowered to 60. The largest u64 divided by 60 is still far
    // beyond a u32, so the limit has to be applied before narrowing or the result would wrap.
    struct {
        std::uint64_t seconds;
        std::uint32_t minutes;
    } to_minutes[] = {
        {0, 1}, {59, 1}, {60, 1}, {119, 1}, {120, 2}, {3599, 59}, {3600, 60}, {3660, 60}, {~std::uint64_t{0}, 60}};
    for (auto c : to_minutes) EXPECT_EQ(autosave_interval_minutes(c.seconds), c.minutes) << c.seconds;

    // Here the limit comes first and the multiplication after it: 61 becomes 60 and then 3600. For
    // 4294967295 a 32-bit product with 60 would overflow, but after limiting it is 3600 as well.
    // Minutes outside 1 to 60 therefore do not survive a trip through seconds.
    struct {
        std::uint32_t minutes;
        std::uint64_t seconds;
    } to_seconds[] = {{0, 60}, {1, 60}, {2, 120}, {60, 3600}, {61, 3600}, {1000, 3600}, {4294967295u, 3600}};
    for (auto c : to_seconds) EXPECT_EQ(autosave_interval_seconds(c.minutes), c.seconds) << c.minutes;

    // A stored 0 is loaded as 0; the application's interval then saves back as 1.
    EXPECT_EQ(autosave_interval_minutes(autosave_interval_seconds(0)), 1u);
}

}  // namespace
}  // namespace cad::ui
