#pragma once
// The user's interface preferences and their file "ui-settings.json". Loading turns any file
// content into a complete record, falling back to the default field by field and never
// failing; saving writes the whole record through the atomic writer. The store keeps no state:
// the application state loads once at start-up and saves after every preference change.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cad_core/error.h"
#include "cad_core/units.h"
#include "json/error.h"
#include "json/value_fwd.h"
#include "viewport/camera.h"

namespace cad::json {
class PrettyJsonWriter;
}

namespace cad::ui {

// Colour theme of the whole window; written as "light" and "dark".
enum class ThemeMode : std::uint8_t { light = 0, dark = 1 };

// One customised shortcut bar: rows of command titles, kept as the user saved them (resolving
// titles to commands is the shortcut-bar code's business).
using ShortcutBarRows = std::vector<std::vector<std::string>>;

// One optional bar per editing context; unset means the context's built-in bar.
struct ShortcutBarSettings {
    std::optional<ShortcutBarRows> part;
    std::optional<ShortcutBarRows> assembly;
    std::optional<ShortcutBarRows> drawing;
    std::optional<ShortcutBarRows> sketch;
    friend bool operator==(const ShortcutBarSettings&, const ShortcutBarSettings&) = default;
};

struct UiSettings {
    ThemeMode theme = ThemeMode::light;
    DisplayMode display_mode = DisplayMode::ShadedWithEdges;
    bool autosave_enabled = true;
    std::uint32_t autosave_interval_minutes = 2;
    UnitSystem default_units = UnitSystem::Millimeters;
    bool confirm_delete = true;
    ShortcutBarSettings shortcut_bars;
    friend bool operator==(const UiSettings&, const UiSettings&) = default;
};

// "<per-user data folder>/cad/ui-settings.json" for the value of APPDATA (none when unset);
// an unset or relative APPDATA gives the per-user data root. Creates nothing.
std::filesystem::path ui_settings_path(const std::optional<std::string>& appdata);

// Never fails. A missing file gives the defaults silently; an unreadable file, a file that is
// not a JSON object, and each unacceptable field fall back to the defaults with one warning
// on the "ui::theme" log target.
UiSettings load_ui_settings(const std::filesystem::path& path);

// Creates the parent folder (and missing ancestors) and writes the pretty JSON object with the
// seven keys in their fixed order. A path without a parent folder is an Io error, "ui-settings
// store has no parent directory"; nothing is written then.
std::expected<void, CadError> save_ui_settings(const std::filesystem::path& path, const UiSettings& settings);

// ---- the values of the file, one reader per setting
// Each reader takes its own copy of one JSON value and answers the typed value or an error in
// the JSON reader's wording (no position: a value has none). None logs, none knows defaults; the
// loader keeps a key's default when its reader fails. Enumerations are a name (exact, case-
// sensitive) or an object whose one member is that name holding null.
std::expected<ThemeMode, json::JsonReadError> theme_mode_from_json(json::JsonValue value);
std::expected<DisplayMode, json::JsonReadError> display_mode_from_json(json::JsonValue value);
std::expected<UnitSystem, json::JsonReadError> unit_system_from_json(json::JsonValue value);
// A JSON integer from 0 to 4294967295; a float is refused even without a fraction.
std::expected<std::uint32_t, json::JsonReadError> autosave_interval_from_json(json::JsonValue value);
// An object (keys "part", "assembly", "drawing", "sketch"; others ignored) or an array of at
// most four bars in that order. Each bar is read leniently: not an array leaves it unset, items
// that are not arrays are skipped, a row keeps its strings and is dropped when none is left.
std::expected<ShortcutBarSettings, json::JsonReadError> shortcut_bar_settings_from_json(json::JsonValue value);

// The text forms of the two enumerations: "light" / "dark"; "Shaded", "ShadedWithEdges",
// "Wireframe" (their snake-case spellings are read, never written). The same texts serve every
// writer of these settings, the settings file's and the test mode's state report alike.
std::string_view theme_mode_name(ThemeMode theme);
std::expected<ThemeMode, json::JsonReadError> parse_theme_mode_text(std::string_view text);
std::expected<DisplayMode, json::JsonReadError> parse_display_mode_text(std::string_view text);
void write_theme_mode(json::PrettyJsonWriter& w, ThemeMode theme);
void write_display_mode(json::PrettyJsonWriter& w, DisplayMode mode);
// The unit's variant name, the form unit_system_from_json reads back.
void unit_system_label(UnitSystem units, json::PrettyJsonWriter& w);

// One boolean member of the settings object: absent when there is no member of that name,
// invalid for anything but JSON true or false (null included).
enum class BoolSetting : std::uint8_t { False = 0, True = 1, Absent = 2, Invalid = 3 };
BoolSetting read_bool_setting(const json::JsonValue& settings, std::string_view name);

// The application state keeps the autosave interval in seconds. The stored minutes for an
// interval: 1 below 60 seconds, otherwise the whole minutes capped at 60.
std::uint32_t autosave_interval_minutes(std::uint64_t interval_seconds);
// The interval for stored or requested minutes, clamped to 1..60 minutes first.
std::uint64_t autosave_interval_seconds(std::uint32_t minutes);

}  // namespace cad::ui
