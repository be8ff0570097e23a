/*
 * Loads and saves the UI settings as one JSON object. Loading starts from the defaults and
 * overlays one key at a time, so an absent or unreadable file leaves them all and a bad field
 * loses only itself. The per-field readers return worded errors, but the loader logs just the
 * names of the rejected keys. Saving builds the whole text in memory before the file is replaced
 * atomically. Nothing is kept between calls.
 */
#include "ui/state/ui_settings.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>
#include <system_error>

#include <fmt/format.h>

#include "cad_core/bounded_read.h"
#include "cad_core/log.h"
#include "cad_core/private_dirs.h"
#include "json/pretty_writer.h"
#include "json/reader.h"
#include "json/text.h"
#include "platform/atomic_file.h"
#include "platform/user_files.h"

namespace cad::ui {

namespace {

constexpr std::string_view kLogTarget = "ui::theme";
// A settings file is a few hundred bytes; anything this large is not one.
constexpr std::uint64_t kSettingsReadLimit = 16 * 1024 * 1024;

// Indexed by the value of ThemeMode for writing and searched for the index when reading, so the
// order must follow the enumerators.
constexpr std::array<std::string_view, 2> kThemeNames = {"light", "dark"};
// The bars in file order, which is also the order of the array form.
constexpr std::array<std::string_view, 4> kBarKeys = {"part", "assembly", "drawing", "sketch"};

// Slot i belongs to kBarKeys[i] for both reading and writing, so the two orders must change
// together. The pointers lead into the argument, which must outlive the array.
std::array<std::optional<ShortcutBarRows>*, 4> bar_slots(ShortcutBarSettings& bars) {
    return {&bars.part, &bars.assembly, &bars.drawing, &bars.sketch};
}
std::array<const std::optional<ShortcutBarRows>*, 4> bar_slots(const ShortcutBarSettings& bars) {
    return {&bars.part, &bars.assembly, &bars.drawing, &bars.sketch};
}

// A data error raised by the reader itself, so that a value is described in the words the file
// readers use ("invalid type: null, expected ..."). Containers are described without their items.
json::JsonReadError invalid_type(const json::JsonValue& v, std::string_view expected) {
    // The reader works on this text, so it is kept in a named string rather than a temporary.
    const std::string text = v.is_array() ? "[]" : v.is_object() ? "{}" : json::to_compact_text(v);
    json::JsonReader r(text);
    r.invalid_type(expected);
    json::JsonReadError e = r.take_error();
    // The position refers to the short text above and not to the settings file, so it is cleared.
    e.line = e.column = 0;
    return e;
}

json::JsonReadError invalid_value(std::string_view found, std::string_view expected) {
    return {fmt::format("invalid value: {}, expected {}", found, expected)};
}

// Gives the position of the first exact, case-sensitive match: "dark" is 1 among the theme names,
// while "Dark" gives none.
template <std::size_t N>
std::optional<std::size_t> index_in(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == name) return i;
    return std::nullopt;
}

// The name of an enumeration value: a JSON string, or an object with exactly one member whose
// value is null and whose key is the name.
std::expected<std::string, json::JsonReadError> enum_name(const json::JsonValue& v) {
    if (v.is_string()) return v.get<std::string>();
    if (!v.is_object()) return std::unexpected(invalid_type(v, "string or map"));
    // The size is tested before begin() is used, since an empty object has no first member to
    // read. {"dark": null} passes and yields "dark"; {"dark": 1} fails the null test below.
    if (v.size() != 1)
        return std::unexpected(invalid_value(fmt::format("map with {} entries", v.size()), "map with a single key"));
    if (!v.begin().value().is_null()) return std::unexpected(invalid_type(v.begin().value(), "unit"));
    return v.begin().key();
}

// One bar, read leniently: anything but an array is no bar.
std::optional<ShortcutBarRows> bar_from_json(const json::JsonValue& v) {
    if (!v.is_array()) return std::nullopt;
    ShortcutBarRows rows;
    // Rows that are not arrays and titles that are not strings are skipped, and a row left empty
    // is dropped: [["Line", 3], [], "x"] becomes the single row ["Line"].
    for (const auto& item : v) {
        if (!item.is_array()) continue;
        std::vector<std::string> row;
        for (const auto& title : item)
            if (title.is_string()) row.push_back(title.get<std::string>());
        if (!row.empty()) rows.push_back(std::move(row));
    }
    // An empty array still gives a bar that is set but has no rows, which is distinct from the
    // unset bar returned above.
    return rows;
}

// Tells the missing file of a first start from other read failures, which the loader logs.
bool is_not_found(const CadError& e) {
    return e.kind() == CadError::Kind::Io && e.io_code() == std::errc::no_such_file_or_directory;
}

// Writes the keys in a fixed order. Opening a container is the step that can fail here, and the
// writer then holds the error for take_error. The key names must match those load_ui_settings
// looks up, or a saved value would not be read back.
std::expected<std::string, CadError> serialize(const UiSettings& s) {
    std::string text;
    json::PrettyJsonWriter w(text);
    using Container = json::PrettyJsonWriter::Container;
    Container root;
    if (!w.open_object(root)) return std::unexpected(CadError::serialization(w.take_error().message));
    w.key(root, "theme");
    write_theme_mode(w, s.theme);
    w.key(root, "display_mode");
    write_display_mode(w, s.display_mode);
    w.key(root, "autosave_enabled");
    w.boolean(s.autosave_enabled);
    w.key(root, "autosave_interval_minutes");
    w.u64(s.autosave_interval_minutes);
    w.key(root, "default_units");
    unit_system_label(s.default_units, w);
    w.key(root, "confirm_delete");
    w.boolean(s.confirm_delete);
    w.key(root, "shortcut_bars");
    Container bars;
    // Carries the failure of a nested open out of the loops, so the error is taken in one place
    // after them and the outer containers are not closed on that path.
    bool ok = w.open_object(bars);
    const auto slots = bar_slots(s.shortcut_bars);
    for (std::size_t i = 0; ok && i < slots.size(); ++i) {
        // An unset bar is left out, never written as null.
        if (!slots[i]->has_value()) continue;
        w.key(bars, kBarKeys[i]);
        Container rows;
        ok = w.open_array(rows);
        for (const auto& row : **slots[i]) {
            // Stops after a row that failed to open, before another element is started on the
            // writer.
            if (!ok) break;
            w.element(rows);
            Container titles;
            ok = w.open_array(titles);
            if (!ok) break;
            for (const auto& title : row) {
                w.element(titles);
                w.string(title);
            }
            w.close(titles);
        }
        if (ok) w.close(rows);
    }
    if (!ok) return std::unexpected(CadError::serialization(w.take_error().message));
    w.close(bars);
    w.close(root);
    return text;
}

}  // namespace

// The value is used as an index without a range check, so it must be one of the enumerators.
std::string_view theme_mode_name(ThemeMode theme) { return kThemeNames[static_cast<std::size_t>(theme)]; }

std::expected<ThemeMode, json::JsonReadError> parse_theme_mode_text(std::string_view text) {
    if (auto i = index_in(kThemeNames, text)) return static_cast<ThemeMode>(*i);
    // The message lists the accepted names beside the text that was found.
    return std::unexpected(json::JsonReadError{json::unknown_variant_message(text, kThemeNames)});
}

std::expected<DisplayMode, json::JsonReadError> parse_display_mode_text(std::string_view text) {
    // The viewport owns the names of its display modes, snake-case spellings included.
    if (auto mode = parse_display_mode(text)) return *mode;
    return std::unexpected(json::JsonReadError{json::unknown_variant_message(text, display_mode_accepted_names())});
}

// Accepts both forms that enum_name reads, so "dark" and {"dark": null} give the same theme. A
// wrong shape and an unknown name both come back as errors, the first from enum_name and the
// second from the name lookup.
std::expected<ThemeMode, json::JsonReadError> theme_mode_from_json(json::JsonValue value) {
    auto name = enum_name(value);
    if (!name) return std::unexpected(std::move(name.error()));
    return parse_theme_mode_text(*name);
}

std::expected<DisplayMode, json::JsonReadError> display_mode_from_json(json::JsonValue value) {
    auto name = enum_name(value);
    if (!name) return std::unexpected(std::move(name.error()));
    return parse_display_mode_text(*name);
}

std::expected<UnitSystem, json::JsonReadError> unit_system_from_json(json::JsonValue value) {
    auto name = enum_name(value);
    if (!name) return std::unexpected(std::move(name.error()));
    if (auto units = parse_unit_system(*name)) return *units;
    // The list of names is built only once parsing has failed, because it serves the error message
    // alone.
    std::array<std::string_view, kUnitSystems.size()> names{};
    for (std::size_t i = 0; i < names.size(); ++i) names[i] = unit_system_name(kUnitSystems[i]);
    return std::unexpected(json::JsonReadError{json::unknown_variant_message(*name, names)});
}

// Checks only that the number fits 32 bits. 0 and 500 are accepted as they stand; the limits of 1
// and 60 minutes are applied by autosave_interval_seconds.
std::expected<std::uint32_t, json::JsonReadError> autosave_interval_from_json(json::JsonValue value) {
    // The reader keeps integers written without fraction or exponent apart from floats.
    if (value.is_number_unsigned()) {
        const auto n = value.get<std::uint64_t>();
        // 4294967295 is the largest value taken. 4294967296 is refused, where a bare cast would
        // turn it into 0.
        if (n <= std::numeric_limits<std::uint32_t>::max()) return static_cast<std::uint32_t>(n);
        return std::unexpected(invalid_value(fmt::format("integer `{}`", n), "u32"));
    }
    // Unsigned values have already returned, so an integer parsed from text is negative here and
    // is reported as a bad value. A float such as 5.0 goes on to the type error below.
    if (value.is_number_integer())
        return std::unexpected(invalid_value(fmt::format("integer `{}`", value.get<std::int64_t>()), "u32"));
    return std::unexpected(invalid_type(value, "u32"));
}

// Takes an object, matched by bar name, or an array, matched by position. In an object, unknown
// names are ignored and missing bars stay unset. A bar that is not an array becomes unset without
// failing the whole setting.
std::expected<ShortcutBarSettings, json::JsonReadError> shortcut_bar_settings_from_json(json::JsonValue value) {
    ShortcutBarSettings bars;
    auto slots = bar_slots(bars);
    if (value.is_object()) {
        // The value tree holds the last of a repeated key, so a repeated bar keeps its last value.
        for (std::size_t i = 0; i < kBarKeys.size(); ++i)
            if (auto it = value.find(kBarKeys[i]); it != value.end()) *slots[i] = bar_from_json(*it);
        return bars;
    }
    if (!value.is_array()) return std::unexpected(invalid_type(value, "struct ShortcutBarSettings"));
    // More elements than bars is an error, and this bound also keeps the loop below inside the
    // slots. A shorter array is accepted: [null, [["Mate"]]] leaves the part bar unset, gives the
    // assembly bar one row and leaves the other two unset.
    if (value.size() > slots.size())
        return std::unexpected(
            json::JsonReadError{fmt::format("invalid length {}, expected fewer elements in array", value.size())});
    for (std::size_t i = 0; i < value.size(); ++i) *slots[i] = bar_from_json(value[i]);
    return bars;
}

void write_theme_mode(json::PrettyJsonWriter& w, ThemeMode theme) { w.string(theme_mode_name(theme)); }

void write_display_mode(json::PrettyJsonWriter& w, DisplayMode mode) { w.string(display_mode_name(mode)); }

void unit_system_label(UnitSystem units, json::PrettyJsonWriter& w) { w.string(unit_system_name(units)); }

// Keeps a missing key apart from a wrong value, so the caller can pass over the first silently and
// report the second. Nothing is converted: 1 and "true" are Invalid.
BoolSetting read_bool_setting(const json::JsonValue& settings, std::string_view name) {
    if (!settings.is_object()) return BoolSetting::Absent;
    auto it = settings.find(name);
    if (it == settings.end()) return BoolSetting::Absent;
    if (!it->is_boolean()) return BoolSetting::Invalid;
    return it->get<bool>() ? BoolSetting::True : BoolSetting::False;
}

std::filesystem::path ui_settings_path(const std::optional<std::string>& appdata) {
    // Per-user data folder; without APPDATA this is the user's own data root rather than a
    // temporary folder that other users can write to.
    return user_data_dir(appdata) / "ui-settings.json";
}

// Does not report failure to the caller; the result is usable settings in every handled case, with
// a warning logged where something was rejected.
UiSettings load_ui_settings(const std::filesystem::path& path) {
    UiSettings settings;
    auto text = read_text_file_bounded(path, kSettingsReadLimit);
    if (!text) {
        // No file yet is the first start, not a fault.
        if (!is_not_found(text.error()))
            log_target(kLogTarget)
                ->warn("could not read UI settings; using defaults path={} error={}", path.string(),
                       text.error().to_string());
        return settings;
    }

    auto root = json::parse_json_value(*text);
    // An array or a bare value parses as JSON but has no keys to look up, so it is treated like a
    // syntax error.
    if (!root || !root->is_object()) {
        log_target(kLogTarget)->warn("UI settings are not a JSON object; using defaults path={}", path.string());
        return settings;
    }

    // Each key alone, in file order; a reader's failure costs that key only.
    std::vector<std::string_view> rejected;
    // The field is assigned only when its reader succeeds, so a rejected key keeps the default it
    // was constructed with. An absent key is not counted as rejected.
    auto take = [&](std::string_view key, auto& field, auto read) {
        auto it = root->find(key);
        if (it == root->end()) return;
        if (auto value = read(*it)) {
            field = std::move(*value);
        } else {
            // Stores a view, which stays valid because the keys passed below are string literals.
            rejected.push_back(key);
        }
    };
    auto take_bool = [&](std::string_view key, bool& field) {
        switch (read_bool_setting(*root, key)) {
            case BoolSetting::False: field = false; return;
            case BoolSetting::True: field = true; return;
            case BoolSetting::Absent: return;
            case BoolSetting::Invalid: rejected.push_back(key); return;
        }
    };
    take("theme", settings.theme, theme_mode_from_json);
    take("display_mode", settings.display_mode, display_mode_from_json);
    take_bool("autosave_enabled", settings.autosave_enabled);
    take("autosave_interval_minutes", settings.autosave_interval_minutes, autosave_interval_from_json);
    take("default_units", settings.default_units, unit_system_from_json);
    take_bool("confirm_delete", settings.confirm_delete);
    take("shortcut_bars", settings.shortcut_bars, shortcut_bar_settings_from_json);

    // One warning names all the rejected keys together, rather than one for each.
    if (!rejected.empty())
        log_target(kLogTarget)
            ->warn("invalid UI settings fields; using defaults for those fields path={} fields=[{}]", path.string(),
                   fmt::join(rejected, ", "));
    return settings;
}

// Returns the first error met. The folder is created before the write because the file goes into
// it.
std::expected<void, CadError> save_ui_settings(const std::filesystem::path& path, const UiSettings& settings) {
    const std::filesystem::path parent = path.parent_path();
    // A bare file name has an empty parent and is refused, so the settings are not written into
    // whatever the working directory happens to be.
    if (parent.empty())
        return std::unexpected(CadError::io(
            IoError{std::make_error_code(std::errc::invalid_argument), "ui-settings store has no parent directory"}));
    if (std::error_code ec = create_private_directories(parent))
        return std::unexpected(CadError::io(IoError::from_code(ec)));
    // Done before the file is touched, so a failure here leaves the previous settings file as it
    // was.
    auto text = serialize(settings);
    if (!text) return std::unexpected(std::move(text.error()));
    return write_file_atomically(*text, path);
}

// Whole minutes, rounded down and kept within 1 to 60: 59 s gives 1, 150 s gives 2, 7200 s gives
// 60. The upper limit is applied in 64 bits, before the cast could cut off a huge value.
std::uint32_t autosave_interval_minutes(std::uint64_t interval_seconds) {
    if (interval_seconds < 60) return 1;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(interval_seconds / 60, 60));
}

// Clamps before multiplying: 0 gives 60 s, 5 gives 300 s, 90 gives 3600 s. Minutes from 1 to 60
// survive the trip to seconds and back unchanged.
std::uint64_t autosave_interval_seconds(std::uint32_t minutes) {
    return std::uint64_t{std::clamp<std::uint32_t>(minutes, 1, 60)} * 60;
}

}  // namespace cad::ui
