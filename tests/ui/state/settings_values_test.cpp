// The readers of the settings file's values, one per setting, with the reader's own messages:
// enumerations by name or as a one-member object holding null, the autosave interval as a whole
// u32, the shortcut bars by object or array; the text forms and the boolean members; a repeated
// key keeping its last value; and a hand-edited file whose broken field costs no other setting,
// not even after the application saves a change over it.
#include "ui/state/ui_settings.h"

#include <gtest/gtest.h>

#include "app_fixture.h"
#include "json/pretty_writer.h"
#include "json/reader.h"
#include "support/temp_dir.h"

namespace cad::ui {
namespace {

// A text that does not parse is recorded as a failure naming that text, and the test goes on with
// a default value instead of dereferencing an empty result. A mistyped literal in a table
// therefore shows up here first, ahead of the mismatch it causes in the reader under test.
json::JsonValue parse(std::string_view text) {
    auto v = json::parse_json_value(text);
    EXPECT_TRUE(v) << text;
    return v ? *v : json::JsonValue();
}

// Turns any reader's result into text that can be compared with an expected message. Calling
// `error()` on a result that holds a value is undefined, so a success becomes "(accepted)", which
// matches none of the expected messages and shows plainly in the failure output.
template <class T>
std::string error_of(const std::expected<T, json::JsonReadError>& r) {
    return r ? std::string("(accepted)") : r.error().to_string();
}

TEST(SettingsValues, EnumerationsTakeANameOrAOneMemberObject) {
    // A row with a theme must be accepted with that value, and its `error` is not looked at. A row
    // without one must be refused with exactly the text in `error`.
    struct Case {
        std::string json;
        std::optional<ThemeMode> theme;
        std::string error;
    };
    // Names are matched whole and by case, so `Dark` and ` dark` are refused and quoted back
    // unchanged. For an object the number of members matters: `{"dark": null, "light": null}` is
    // refused for having 2 entries although both names are known. With a single member the name is
    // not enough either, as its value must be null and `{"dark": 1}` is refused for the 1.
    const Case cases[] = {
        {R"("dark")", ThemeMode::dark, ""},
        {R"({"dark": null})", ThemeMode::dark, ""},
        {R"("light")", ThemeMode::light, ""},
        {R"("Dark")", std::nullopt, "unknown variant `Dark`, expected `light` or `dark`"},
        {R"(" dark")", std::nullopt, "unknown variant ` dark`, expected `light` or `dark`"},
        {"null", std::nullopt, "invalid type: null, expected string or map"},
        {"true", std::nullopt, "invalid type: boolean `true`, expected string or map"},
        {"1", std::nullopt, "invalid type: integer `1`, expected string or map"},
        {R"(["dark"])", std::nullopt, "invalid type: sequence, expected string or map"},
        {"{}", std::nullopt, "invalid value: map with 0 entries, expected map with a single key"},
        {R"({"dark": null, "light": null})", std::nullopt,
         "invalid value: map with 2 entries, expected map with a single key"},
        {R"({"dark": 1})", std::nullopt, "invalid type: integer `1`, expected unit"},
    };
    for (const auto& c : cases) {
        auto r = theme_mode_from_json(parse(c.json));
        // The assertion leaves the whole test on a refusal, because reading `*r` without a value
        // would be undefined.
        if (c.theme) {
            ASSERT_TRUE(r) << c.json << ": " << r.error().to_string();
            EXPECT_EQ(*r, *c.theme) << c.json;
        } else {
            EXPECT_EQ(error_of(r), c.error) << c.json;
        }
    }

    // Both spellings of each display mode; units only in their variant names.
    for (auto [text, mode] :
         {std::pair{"\"shaded_with_edges\"", DisplayMode::ShadedWithEdges},
          std::pair{"\"ShadedWithEdges\"", DisplayMode::ShadedWithEdges},
          std::pair{"{\"wireframe\": null}", DisplayMode::Wireframe}, std::pair{"\"Shaded\"", DisplayMode::Shaded}})
        EXPECT_EQ(display_mode_from_json(parse(text)), mode) << text;
    // The message lists both spellings of each mode, the capitalised one first, so adding or
    // reordering names in the reader changes this text.
    EXPECT_EQ(error_of(display_mode_from_json(parse(R"("Edges")"))),
              "unknown variant `Edges`, expected one of `Shaded`, `shaded`, `ShadedWithEdges`, `shaded_with_edges`, "
              "`Wireframe`, `wireframe`");
    EXPECT_EQ(unit_system_from_json(parse(R"({"Feet": null})")), UnitSystem::Feet);
    EXPECT_EQ(error_of(unit_system_from_json(parse(R"("millimeters")"))),
              "unknown variant `millimeters`, expected one of `Millimeters`, `Centimeters`, `Meters`, `Inches`, "
              "`Feet`");
}

// Comparing the result directly with a number is true only when it holds a value, so an unexpected
// refusal fails the check without an absent value being read.
TEST(SettingsValues, TheIntervalIsAWholeU32) {
    EXPECT_EQ(autosave_interval_from_json(parse("5")), 5u);
    EXPECT_EQ(autosave_interval_from_json(parse("0")), 0u) << "no range beyond the type";
    // 4294967295 is 2^32 - 1, the largest u32, and the table below refuses the next integer. The
    // two kinds of message differ: `-1` and `4294967296` are integers with an unfit value, while
    // `5.0` has the wrong type even though it is whole.
    EXPECT_EQ(autosave_interval_from_json(parse("4294967295")), 4294967295u);
    const std::pair<const char*, const char*> refused[] = {
        {"5.0", "invalid type: floating point `5.0`, expected u32"},
        {"-1", "invalid value: integer `-1`, expected u32"},
        {"4294967296", "invalid value: integer `4294967296`, expected u32"},
        {R"("5")", "invalid type: string \"5\", expected u32"},
        {"null", "invalid type: null, expected u32"},
    };
    for (auto [text, message] : refused) EXPECT_EQ(error_of(autosave_interval_from_json(parse(text))), message) << text;
}

TEST(SettingsValues, BarsFailOnlyForTheirOuterShape) {
    // `ribbon` is not one of the bars and its value is not even an array, yet it neither fails the
    // read nor leaves a trace in the result.
    auto sketch_only = shortcut_bar_settings_from_json(parse(R"({"sketch": [["Line", "Arc"]], "ribbon": 1})"));
    ASSERT_TRUE(sketch_only);
    EXPECT_EQ(sketch_only->sketch, (ShortcutBarRows{{"Line", "Arc"}}));
    // Each bar is optional. A bar the text does not mention stays unset, which is different from a
    // bar set to no rows.
    EXPECT_FALSE(sketch_only->part || sketch_only->assembly || sketch_only->drawing);

    // Array elements fill the bars by position: part, assembly, drawing, sketch. In the second
    // element the row `[7, "B"]` loses its number and becomes `["B"]`, and `"C"` is dropped
    // because it is not a row. The third element sets drawing to an empty list, and with no fourth
    // element sketch stays unset.
    auto three = shortcut_bar_settings_from_json(parse(R"([[["A"]], [[7, "B"], "C"], []])"));
    ASSERT_TRUE(three);
    EXPECT_EQ(three->part, (ShortcutBarRows{{"A"}}));
    EXPECT_EQ(three->assembly, (ShortcutBarRows{{"B"}})) << "the number and the bare string are passed over";
    EXPECT_EQ(three->drawing, ShortcutBarRows{});
    EXPECT_FALSE(three->sketch);

    // There are four bars, so a fifth element has no place to go and the whole value is refused,
    // even though all the elements are empty.
    EXPECT_EQ(error_of(shortcut_bar_settings_from_json(parse("[[], [], [], [], []]"))),
              "invalid length 5, expected fewer elements in array");
    EXPECT_EQ(error_of(shortcut_bar_settings_from_json(parse("null"))),
              "invalid type: null, expected struct ShortcutBarSettings");
    EXPECT_EQ(error_of(shortcut_bar_settings_from_json(parse(R"("part")"))),
              "invalid type: string \"part\", expected struct ShortcutBarSettings");
}

TEST(SettingsValues, TextFormsAndBooleanMembers) {
    // Writing and reading must agree for each value. The output string and its writer are created
    // anew in each pass, so `out` holds exactly one JSON value when it is parsed.
    for (ThemeMode t : {ThemeMode::light, ThemeMode::dark}) {
        std::string out;
        json::PrettyJsonWriter w(out);
        write_theme_mode(w, t);
        EXPECT_EQ(theme_mode_from_json(parse(out)), t) << out;
    }
    // This loop goes through the plain text parser instead of the JSON reader, so the quotes are
    // taken off first by parsing `out` and extracting its string.
    for (DisplayMode m : {DisplayMode::Shaded, DisplayMode::ShadedWithEdges, DisplayMode::Wireframe}) {
        std::string out;
        json::PrettyJsonWriter w(out);
        write_display_mode(w, m);
        EXPECT_EQ(parse_display_mode_text(parse(out).get<std::string>()), m) << out;
    }
    // The label is sent through the JSON writer too, and the result has to be a name that the
    // units reader accepts.
    for (UnitSystem u : kUnitSystems) {
        std::string out;
        json::PrettyJsonWriter w(out);
        unit_system_label(u, w);
        EXPECT_EQ(unit_system_from_json(parse(out)), u) << out;
    }
    EXPECT_FALSE(parse_theme_mode_text("DARK"));

    // A null member is present and therefore Invalid, not Absent, and the text "true" does not
    // count as a boolean. `Confirm_delete` differs only in its first letter and must not override
    // the false stored under the exact key.
    const json::JsonValue settings =
        parse(R"({"autosave_enabled": null, "confirm_delete": false, "x": "true", "Confirm_delete": true})");
    EXPECT_EQ(read_bool_setting(settings, "autosave_enabled"), BoolSetting::Invalid);
    EXPECT_EQ(read_bool_setting(settings, "confirm_delete"), BoolSetting::False);
    EXPECT_EQ(read_bool_setting(settings, "x"), BoolSetting::Invalid);
    EXPECT_EQ(read_bool_setting(settings, "missing"), BoolSetting::Absent);
    EXPECT_EQ(read_bool_setting(parse("{}"), "confirm_delete"), BoolSetting::Absent);
}

TEST(SettingsValues, SettingsTextParsesAsOneValue) {
    EXPECT_TRUE(json::parse_json_value("{\"theme\": \"dark\"} \n\t\r\n"));
    // The object takes columns 1 to 17 and the blank column 18, so the stray `x` is reported at
    // column 19. Blanks and line ends after the value, as in the check above, are accepted.
    auto stray = json::parse_json_value("{\"theme\": \"dark\"} x");
    ASSERT_FALSE(stray);
    EXPECT_EQ(stray.error().to_string(), "trailing characters at line 1 column 19");
    // A repeated key: the later value wins.
    EXPECT_EQ(theme_mode_from_json(parse(R"({"theme": "light", "theme": "dark"})")["theme"]), ThemeMode::dark);
}

// Runs the whole path: a file on disk is loaded into the application state, one setting is changed
// through the application, and the file is read again. The file has to be written before the state
// is built, since the state is expected to start from its values.
TEST(SettingsValues, AHandEditedFileLosesNoOtherSettingWhenAChangeIsSaved) {
    cad::test::TempDir dir;
    const auto path = dir / "appdata" / "cad" / "ui-settings.json";
    std::filesystem::create_directories(path.parent_path());
    dir.write("appdata/cad/ui-settings.json", R"({
      "theme": "Dark", "display_mode": "wireframe", "autosave_enabled": false,
      "autosave_interval_minutes": 15, "default_units": "Inches", "confirm_delete": true, "confirm_delete": false,
      "shortcut_bars": {"part": [["Extrude", 1]]}, "my_note": "keep the dark theme"})");

    AppState state = test::test_app_state(dir);
    EXPECT_EQ(state.theme, ThemeMode::light) << "the misspelt theme keeps its default";
    EXPECT_EQ(state.active_session().display_mode, DisplayMode::Wireframe);
    EXPECT_FALSE(state.autosave_enabled);
    // The state holds a duration, not a bare count, and the comparison converts between units if
    // they differ.
    EXPECT_EQ(state.autosave_interval, std::chrono::minutes(15));
    EXPECT_EQ(state.default_units, UnitSystem::Inches);
    EXPECT_FALSE(state.confirm_delete) << "the later of the two wins";
    EXPECT_EQ(state.shortcut_bars.part, (ShortcutBarRows{{"Extrude"}}));

    // The loaded value is false, so storing true is a real change. If nothing were saved, the read
    // below would still find false in the file.
    set_confirm_delete_setting(SettingsContext{state}, true);
    // Starts from the defaults and sets what the file held in readable form. The theme is left out
    // on purpose of the comparison: `Dark` was refused on loading, so the saved file has to read
    // back as the default light.
    UiSettings expected;
    expected.display_mode = DisplayMode::Wireframe;
    expected.autosave_enabled = false;
    expected.autosave_interval_minutes = 15;
    expected.default_units = UnitSystem::Inches;
    expected.confirm_delete = true;
    expected.shortcut_bars.part = ShortcutBarRows{{"Extrude"}};
    EXPECT_EQ(load_ui_settings(path), expected);
}

}  // namespace
}  // namespace cad::ui
