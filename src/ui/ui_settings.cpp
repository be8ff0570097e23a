/*
 * Loads and saves the user's interface settings as one JSON file, and converts autosave intervals
 * between seconds and whole minutes. Loading starts from default settings and lets a key that is
 * present and well formed overwrite its own field, so a bad value costs only that field, while an
 * unreadable file or one that is not an object yields the defaults. The simple fields come from
 * the parsed value tree; the shortcut bars are read a second time from the source text with a
 * streaming reader. Problems during loading go to the log, whereas saving returns its error to the
 * caller. Saving makes the folder, serializes in memory and only then writes the file.
 */
#include "ui/ui_settings.h"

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
#include "platform/atomic_file.h"
#include "platform/user_files.h"

namespace cad::ui {

namespace {

constexpr std::string_view kLogTarget = "ui::theme";
// A settings file is a few hundred bytes; anything this large is not one.
constexpr std::uint64_t kSettingsReadLimit = 16 * 1024 * 1024;

// The position of a name is the numeric value of its ThemeMode enumerator, because read_theme and
// serialize cast between the two. Reordering the table or the enumeration alone would change the
// meaning of files already saved.
constexpr std::array<std::string_view, 2> kThemeNames = {"light", "dark"};
// Tied to the values of DisplayMode in the same way. The alias table must keep the same order too:
// "ShadedWithEdges" and "shaded_with_edges" both sit at index 1 and so give the same mode.
constexpr std::array<std::string_view, 3> kDisplayModeNames = {"Shaded", "ShadedWithEdges", "Wireframe"};
// The snake-case spellings are read as well, never written.
constexpr std::array<std::string_view, 3> kDisplayModeAliases = {"shaded", "shaded_with_edges", "wireframe"};
// The bars in file order, which is also the order of the array form.
constexpr std::array<std::string_view, 4> kBarKeys = {"part", "assembly", "drawing", "sketch"};

// The order must match kBarKeys, since the callers use one index for both the key and the slot.
// The pointers refer into `bars`, which has to outlive the array.
std::array<std::optional<ShortcutBarRows>*, 4> bar_slots(ShortcutBarSettings& bars) {
    return {&bars.part, &bars.assembly, &bars.drawing, &bars.sketch};
}
std::array<const std::optional<ShortcutBarRows>*, 4> bar_slots(const ShortcutBarSettings& bars) {
    return {&bars.part, &bars.assembly, &bars.drawing, &bars.sketch};
}

// The name of an enumeration value: a JSON string, or an object with exactly one member whose
// value is null and whose key is the name.
const std::string* enum_name(const json::JsonValue& v) {
    // The returned pointer refers into `v`, so it is good only while the value tree lives.
    if (v.is_string()) return &v.get_ref<const std::string&>();
    // The size is tested before the first member is looked at, so an empty object falls through to
    // null. {"dark": null} gives "dark", while {"dark": 1} gives nothing.
    if (v.is_object() && v.size() == 1 && v.begin().value().is_null()) return &v.begin().key();
    return nullptr;
}

// The match is exact, including case: "Dark" is not found in the theme names.
template <std::size_t N>
std::optional<std::size_t> index_in(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == name) return i;
    return std::nullopt;
}

// Like the other field readers, this writes `out` only on success; load_ui_settings relies on that
// to keep the default when a value is rejected.
bool read_theme(const json::JsonValue& v, ThemeMode& out) {
    const std::string* name = enum_name(v);
    if (!name) return false;
    auto i = index_in(kThemeNames, *name);
    if (!i) return false;
    out = static_cast<ThemeMode>(*i);
    return true;
}

bool read_display_mode(const json::JsonValue& v, DisplayMode& out) {
    const std::string* name = enum_name(v);
    if (!name) return false;
    auto i = index_in(kDisplayModeNames, *name);
    // An index found among the aliases is cast just like one from the main table, so "wireframe"
    // becomes 2 and is written back as "Wireframe" at the next save.
    if (!i) i = index_in(kDisplayModeAliases, *name);
    if (!i) return false;
    out = static_cast<DisplayMode>(*i);
    return true;
}

bool read_units(const json::JsonValue& v, UnitSystem& out) {
    const std::string* name = enum_name(v);
    if (!name) return false;
    auto units = parse_unit_system(*name);
    if (!units) return false;
    out = *units;
    return true;
}

bool read_bool(const json::JsonValue& v, bool& out) {
    if (!v.is_boolean()) return false;
    out = v.get<bool>();
    return true;
}

// Only an integer written without fraction or exponent; the reader keeps those apart as floats.
bool read_minutes(const json::JsonValue& v, std::uint32_t& out) {
    if (!v.is_number_unsigned()) return false;
    auto n = v.get<std::uint64_t>();
    // Tested before narrowing, because 4294967296 would otherwise wrap to 0. The range of 1 to 60
    // minutes is not enforced here, so a stored 500 is kept as it is; autosave_interval_seconds
    // clamps it when converting.
    if (n > std::numeric_limits<std::uint32_t>::max()) return false;
    out = static_cast<std::uint32_t>(n);
    return true;
}

// The source text of the last member named `key` of an object text already known to be valid
// JSON (the last one, as the value tree keeps it).
std::optional<std::string_view> member_source(std::string_view text, std::string_view key) {
    // The result is a view into `text` and not a copy, so the caller must keep the text alive and
    // unchanged while using it.
    json::JsonReader r(text);
    if (r.peek_skip_ws() != '{') return std::nullopt;
    r.bump();
    std::optional<std::string_view> found;
    bool first = true, has = false;
    while (r.map_has_next_key(first, has) && has) {
        std::string_view k;
        if (!r.read_string(k)) break;
        const bool wanted = k == key;
        if (!r.expect_colon()) break;
        r.peek_skip_ws();
        // Taken after the white space is skipped, so the slice begins at the first character of
        // the value itself, such as its opening bracket.
        const std::size_t start = r.position();
        if (!r.skip_value()) break;
        // A later match replaces an earlier one: {"a": 1, "a": 2} gives "2" for "a".
        if (wanted) found = text.substr(start, r.position() - start);
    }
    return found;
}

// One bar: null (unset) or an array of arrays of texts.
bool read_bar(json::JsonReader& r, std::optional<ShortcutBarRows>& bar) {
    int c = r.peek_skip_ws();
    // The first letter selects the null case, and the remaining three must then follow exactly.
    if (c == 'n') {
        r.bump();
        if (!r.expect_ident("ull")) return false;
        bar.reset();
        return true;
    }
    if (c != '[') return false;
    r.bump();
    // Rows are collected in a local and moved into `bar` only once the closing bracket has been
    // read, so a malformed bar leaves the slot alone. An empty array yields a bar that is set but
    // has no rows, which differs from null.
    ShortcutBarRows rows;
    bool first = true, has = false;
    for (;;) {
        if (!r.seq_has_next(first, has)) return false;
        if (!has) break;
        if (r.peek_skip_ws() != '[') return false;
        r.bump();
        // The reference stays valid while the row is filled, because `rows` grows again only on
        // the next pass of the outer loop.
        auto& row = rows.emplace_back();
        bool row_first = true, row_has = false;
        for (;;) {
            if (!r.seq_has_next(row_first, row_has)) return false;
            if (!row_has) break;
            if (r.peek_skip_ws() != '"') return false;
            std::string_view title;
            if (!r.read_string(title)) return false;
            row.emplace_back(title);
        }
        if (!r.end_seq()) return false;
    }
    if (!r.end_seq()) return false;
    bar = std::move(rows);
    return true;
}

// "shortcut_bars" is judged from its source text, because a repeated bar key must be seen and
// the value tree keeps only the last of them. Either every bar is taken or none is.
bool read_shortcut_bars(std::string_view source, ShortcutBarSettings& out) {
    json::JsonReader r(source);
    // The slots point into this local, and `out` is replaced at the very end; that is what makes
    // the bars all or nothing.
    ShortcutBarSettings bars;
    auto slots = bar_slots(bars);
    const int c = r.peek_skip_ws();
    if (c == '{') {
        r.bump();
        std::array<bool, 4> seen{};
        bool first = true, has = false;
        for (;;) {
            if (!r.map_has_next_key(first, has)) return false;
            if (!has) break;
            std::string_view key;
            if (!r.read_string(key)) return false;
            auto i = index_in(kBarKeys, key);
            if (!r.expect_colon()) return false;
            // An unknown key is skipped with its value and may repeat, since only the four known
            // keys are tracked in `seen`.
            if (!i) {
                if (!r.skip_value()) return false;
                continue;
            }
            // A second "part" rejects the whole setting, even if both values are the same.
            if (seen[*i]) return false;
            seen[*i] = true;
            if (!read_bar(r, *slots[*i])) return false;
        }
        if (!r.end_map()) return false;
    } else if (c == '[') {
        // In the array form the position names the bar: [null, [["a"]]] leaves part unset and
        // gives assembly one row. Fewer than four entries are accepted.
        r.bump();
        std::size_t count = 0;
        bool first = true, has = false;
        for (;;) {
            if (!r.seq_has_next(first, has)) return false;
            if (!has) break;
            // Must come before the slot is indexed; a fifth entry would reach past the end of the
            // array.
            if (count == slots.size()) return false;
            if (!read_bar(r, *slots[count++])) return false;
        }
        if (!r.end_seq()) return false;
    } else {
        return false;
    }
    out = std::move(bars);
    return true;
}

// Only a missing file counts; other failures, such as a denied read, are still logged by the
// loader.
bool is_not_found(const CadError& e) {
    return e.kind() == CadError::Kind::Io && e.io_code() == std::errc::no_such_file_or_directory;
}

std::expected<std::string, CadError> serialize(const UiSettings& s) {
    std::string text;
    json::PrettyJsonWriter w(text);
    using Container = json::PrettyJsonWriter::Container;
    Container root;
    if (!w.open_object(root)) return std::unexpected(CadError::serialization(w.take_error().message));
    w.key(root, "theme");
    // The enumerator indexes the name table directly, so the settings must hold a declared value.
    w.string(kThemeNames[static_cast<std::size_t>(s.theme)]);
    w.key(root, "display_mode");
    w.string(kDisplayModeNames[static_cast<std::size_t>(s.display_mode)]);
    w.key(root, "autosave_enabled");
    w.boolean(s.autosave_enabled);
    w.key(root, "autosave_interval_minutes");
    w.u64(s.autosave_interval_minutes);
    w.key(root, "default_units");
    w.string(unit_system_name(s.default_units));
    w.key(root, "confirm_delete");
    w.boolean(s.confirm_delete);
    w.key(root, "shortcut_bars");
    Container bars;
    // Opening a container is the step whose failure is checked. `ok` carries that failure out of
    // the nested loops to the single place below that takes the writer's error, and the partial
    // text is then dropped.
    bool ok = w.open_object(bars);
    const auto slots = bar_slots(s.shortcut_bars);
    for (std::size_t i = 0; ok && i < slots.size(); ++i) {
        // An unset bar is left out, never written as null.
        if (!slots[i]->has_value()) continue;
        w.key(bars, kBarKeys[i]);
        Container rows;
        ok = w.open_array(rows);
        for (const auto& row : **slots[i]) {
            if (!ok) break;
            w.element(rows);
            Container titles;
            ok = w.open_array(titles);
            if (!ok) break;
            for (const auto& title : row) {
                w.element(titles);
                w.string(title);
            }
            // Containers are closed innermost first: the titles of a row, then the rows of a bar,
            // then the bars and the root.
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

std::filesystem::path ui_settings_path(const std::optional<std::string>& appdata) {
    // Per-user data folder; without APPDATA this is the user's own data root rather than a
    // temporary folder that other users can write to.
    return user_data_dir(appdata) / "ui-settings.json";
}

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
    if (!root || !root->is_object()) {
        log_target(kLogTarget)->warn("UI settings are not a JSON object; using defaults path={}", path.string());
        return settings;
    }

    // The views refer to the string literals passed to `take`, so they remain valid until the
    // warning is written.
    std::vector<std::string_view> rejected;
    // An absent key keeps its default without a warning; a key that is present but refused is
    // collected, so one log line can name all of them.
    auto take = [&](std::string_view key, auto&& read) {
        auto it = root->find(key);
        if (it == root->end()) return;
        if (!read(*it)) rejected.push_back(key);
    };
    take("theme", [&](const json::JsonValue& v) { return read_theme(v, settings.theme); });
    take("display_mode", [&](const json::JsonValue& v) { return read_display_mode(v, settings.display_mode); });
    take("autosave_enabled", [&](const json::JsonValue& v) { return read_bool(v, settings.autosave_enabled); });
    take("autosave_interval_minutes",
         [&](const json::JsonValue& v) { return read_minutes(v, settings.autosave_interval_minutes); });
    take("default_units", [&](const json::JsonValue& v) { return read_units(v, settings.default_units); });
    take("confirm_delete", [&](const json::JsonValue& v) { return read_bool(v, settings.confirm_delete); });
    // The tree only tells that the key exists. The value itself is read from `text`, which must
    // therefore not be changed or moved before this point.
    take("shortcut_bars", [&](const json::JsonValue&) {
        auto source = member_source(*text, "shortcut_bars");
        return source && read_shortcut_bars(*source, settings.shortcut_bars);
    });

    if (!rejected.empty())
        log_target(kLogTarget)
            ->warn("invalid UI settings fields; using defaults for those fields path={} fields=[{}]", path.string(),
                   fmt::join(rejected, ", "));
    return settings;
}

std::expected<void, CadError> save_ui_settings(const std::filesystem::path& path, const UiSettings& settings) {
    const std::filesystem::path parent = path.parent_path();
    // A bare file name such as "ui-settings.json" has an empty parent path and is refused here.
    if (parent.empty())
        return std::unexpected(CadError::io(
            IoError{std::make_error_code(std::errc::invalid_argument), "ui-settings store has no parent directory"}));
    if (std::error_code ec = create_private_directories(parent))
        return std::unexpected(CadError::io(IoError::from_code(ec)));
    // Done before the file is touched, so a serialization failure leaves existing settings in
    // place.
    auto text = serialize(settings);
    if (!text) return std::unexpected(std::move(text.error()));
    return write_file_atomically(*text, path);
}

// Rounds down to whole minutes within 1 to 60: 59 gives 1, 150 gives 2 and 7200 gives 60. The
// upper limit is applied in 64 bits, before the narrowing cast.
std::uint32_t autosave_interval_minutes(std::uint64_t interval_seconds) {
    if (interval_seconds < 60) return 1;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(interval_seconds / 60, 60));
}

// Brings any stored number into range first: 0 gives 60 seconds and 90 gives 3600. Because the
// other direction rounds down, 150 seconds comes back as 120.
std::uint64_t autosave_interval_seconds(std::uint32_t minutes) {
    return std::uint64_t{std::clamp<std::uint32_t>(minutes, 1, 60)} * 60;
}

}  // namespace cad::ui
