/*
 * Turns the bytes of a test-mode command file into a typed request, or into a text that names the
 * first thing wrong with it; nothing is carried out here. Reading goes in stages: JSON syntax,
 * then the envelope of schema version, sequence and verb, then the verb's row in a table, which
 * gives the allowed argument keys and the parser to call. Parsers depend on the key check having
 * run first and share no changing state. The table's order is tied to the request variant, because
 * a request's verb is looked up by its variant index.
 */
#include "ui/qa/native_qa_request.h"

#include <array>
#include <cmath>

#include <fmt/format.h>

#include "cad_core/unicode.h"
#include "json/reader.h"
#include "json/text.h"
#include "ui/qa/native_qa_args.h"

namespace cad::ui {

namespace {

using json::JsonValue;
using Parsed = std::expected<QaRequest, std::string>;

// Passes an error on from a helper whose value type differs from the caller's. The text is moved
// out, so the argument's error must not be read afterwards.
template <class T>
std::unexpected<std::string> failed(std::expected<T, std::string>& e) {
    return std::unexpected(std::move(e.error()));
}

// The roles a click may name, in the order its error lists them.
constexpr std::array<std::string_view, 20> kClickRoles = {
    "Button",   "DefaultButton",    "CheckBox",           "RadioButton", "Switch",
    "MenuItem", "MenuItemCheckBox", "MenuItemRadio",      "Tab",         "ComboBox",
    "Link",     "ListItem",         "ListBoxOption",      "TreeItem",    "Label",
    "Image",    "TextInput",        "MultilineTextInput", "SpinButton",  "Slider"};

// Upper limit of the settle verb's timeout, ten minutes; the limit itself is accepted.
constexpr std::uint64_t kMaxSettleMs = 600000;

// The allowed keys of each verb, in the order its unexpected-arg error lists them.
constexpr std::array<std::string_view, 0> kNone{};
constexpr std::array<std::string_view, 1> kSettleKeys{"timeout_ms"};
constexpr std::array<std::string_view, 2> kLabelKeys{"label", "settle"};
constexpr std::array<std::string_view, 1> kNameKeys{"name"};
constexpr std::array<std::string_view, 2> kDeltaKeys{"dx", "dy"};
constexpr std::array<std::string_view, 1> kNotchKeys{"notches"};
// Both "name" and "value" are allowed here although a click takes exactly one of them; the list
// only rejects unknown keys, and parse_click enforces the choice.
constexpr std::array<std::string_view, 6> kClickKeys{"role", "name", "value", "button", "row", "settle"};
constexpr std::array<std::string_view, 6> kPickKeys{"x", "y", "z", "modifiers", "clicks", "button"};
constexpr std::array<std::string_view, 3> kPointKeys{"x", "y", "z"};
constexpr std::array<std::string_view, 5> kDragKeys{"x", "y", "z", "dx", "dy"};
constexpr std::array<std::string_view, 2> kDrawingKeys{"x_mm", "y_mm"};
// The order here shapes only the error text. parse_project_circle reads the radius first, so a
// reader's order cannot be taken from these lists.
constexpr std::array<std::string_view, 3> kCircleKeys{"center", "normal", "radius"};
constexpr std::array<std::string_view, 2> kArmKeys{"path", "purpose"};
// Used with parse_single, like the lists of save_as and quit. Only the first key is read there, so
// a second key added here would be accepted and then ignored.
constexpr std::array<std::string_view, 1> kComponentKeys{"component"};
constexpr std::array<std::string_view, 1> kValueKeys{"value"};
constexpr std::array<std::string_view, 1> kIndexKeys{"index"};
constexpr std::array<std::string_view, 2> kFractionKeys{"x", "y"};
constexpr std::array<std::string_view, 3> kSetValueKeys{"name", "value", "settle"};
constexpr std::array<std::string_view, 2> kCommandKeys{"name", "settle"};
constexpr std::array<std::string_view, 2> kOpenKeys{"path", "discard"};
constexpr std::array<std::string_view, 2> kSwitchKeys{"index", "path"};
constexpr std::array<std::string_view, 2> kCloseKeys{"index", "discard"};
constexpr std::array<std::string_view, 1> kPathKeys{"path"};
constexpr std::array<std::string_view, 2> kExportKeys{"format", "path"};
constexpr std::array<std::string_view, 2> kSizeKeys{"width", "height"};
constexpr std::array<std::string_view, 1> kDiscardKeys{"discard"};

// A verb whose one argument is its allowed list's only key, read by `Read`.
template <class R, const auto& Keys, auto Read>
Parsed parse_single(std::string_view verb, const JsonValue& args) {
    // For mate_entities this reads "component" as required text, and for quit it reads "discard"
    // as an optional flag. The reader decides whether the argument may be left out.
    auto value = Read(verb, args, Keys[0]);
    if (!value) return failed(value);
    return R{std::move(*value)};
}

// ---- the verbs, each reading its arguments in a fixed order; the first failure wins ----

// The optional "settle" argument: true unless given false.
std::expected<bool, std::string> settle_arg(std::string_view verb, const JsonValue& args) {
    // A missing key and an explicit null mean the same. Text such as "false" is an error and is
    // not converted.
    const JsonValue* v = qa_arg(args, "settle");
    if (!v || v->is_null()) return true;
    if (!v->is_boolean()) return std::unexpected(fmt::format("{}: settle must be true or false", verb));
    return v->get<bool>();
}

// The name is checked only as text here and is not compared with any list of commands, so an
// unknown command still parses.
Parsed parse_command(std::string_view verb, const JsonValue& args) {
    auto name = qa_required_text_arg(verb, args, "name");
    if (!name) return failed(name);
    auto settle = settle_arg(verb, args);
    if (!settle) return failed(settle);
    return qa::Command{std::move(*name), *settle};
}

Parsed parse_settle(std::string_view verb, const JsonValue& args) {
    // Without timeout_ms the request keeps the timeout it is constructed with.
    qa::Settle settle;
    if (const JsonValue* v = qa_arg(args, "timeout_ms")) {
        // The type test must come first, since the number is read as unsigned right after it. 1
        // and 600000 pass; 0, -1, 2.5, 600001 and an explicit null are refused.
        if (!v->is_number_unsigned() || v->get<std::uint64_t>() < 1 || v->get<std::uint64_t>() > kMaxSettleMs)
            return std::unexpected(fmt::format("{}: timeout_ms must be an integer in 1..={}", verb, kMaxSettleMs));
        settle.timeout = std::chrono::milliseconds(v->get<std::uint64_t>());
    }
    return settle;
}

// Plain ASCII comparisons keep the result independent of the locale and are well defined for
// negative char values, which the standard character functions are not.
bool is_label_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

Parsed parse_screenshot(std::string_view verb, const JsonValue& args) {
    auto label = qa_required_string_arg(verb, args, "label");
    if (!label) return failed(label);
    // The length is counted in bytes. That equals the number of characters for each accepted
    // label, because a byte outside ASCII fails the test below. Dots, slashes and spaces fail it
    // too.
    bool ok = !label->empty() && label->size() <= 64;
    for (char c : *label) ok = ok && is_label_char(c);
    if (!ok)
        return std::unexpected(fmt::format("{}: label must be 1-64 characters of A-Z, a-z, 0-9, '-' or '_', got {}",
                                           verb, qa_quoted(*label)));
    auto settle = settle_arg(verb, args);
    if (!settle) return failed(settle);
    return qa::Screenshot{std::move(*label), *settle};
}

Parsed parse_standard_view(std::string_view verb, const JsonValue& args) {
    auto name = qa_required_string_arg(verb, args, "name");
    if (!name) return failed(name);
    // "iso" is a second spelling of isometric; it is accepted but not listed in the error text.
    static constexpr std::pair<std::string_view, StandardView> kViews[] = {
        {"front", StandardView::Front},         {"back", StandardView::Back},    {"left", StandardView::Left},
        {"right", StandardView::Right},         {"top", StandardView::Top},      {"bottom", StandardView::Bottom},
        {"isometric", StandardView::Isometric}, {"iso", StandardView::Isometric}};
    // Case is ignored, so "Front" and "FRONT" both match. The error quotes this lowered text, not
    // the caller's spelling.
    const std::string lower = ascii_lower(*name);
    // normal_to has no fixed direction in the table, so it is sent as a request with no view
    // filled in.
    if (lower == "normal_to") return qa::StandardView{};
    for (const auto& [text, view] : kViews)
        if (lower == text) return qa::StandardView{{view}};
    return std::unexpected(
        fmt::format("{}: name must be front, back, top, bottom, left, right, isometric or normal_to, got {}", verb,
                    qa_quoted(lower)));
}

using NumberReader = std::expected<double, std::string> (*)(std::string_view, const JsonValue&, std::string_view);

// Two numbers read in order, the first failure winning: dx and dy, x_mm and y_mm, the fractions.
std::expected<std::array<double, 2>, std::string> two_numbers(std::string_view verb, const JsonValue& args,
                                                              std::string_view first, std::string_view second,
                                                              NumberReader read = qa_required_number_arg) {
    // The second number is not read when the first fails, so with both dx and dy missing the error
    // speaks of dx. The reader is a parameter so that click_viewport can put its fraction check in
    // place of the plain number check.
    auto a = read(verb, args, first);
    if (!a) return failed(a);
    auto b = read(verb, args, second);
    if (!b) return failed(b);
    return std::array<double, 2>{*a, *b};
}

// Shared by orbit, pan and drag_viewport, which keeps the argument names and their order the same
// for all three.
std::expected<std::array<double, 2>, std::string> deltas(std::string_view verb, const JsonValue& args) {
    return two_numbers(verb, args, "dx", "dy");
}

template <class R>
Parsed parse_deltas(std::string_view verb, const JsonValue& args) {
    auto d = deltas(verb, args);
    if (!d) return failed(d);
    // The two numbers fill the request by position, so R must declare its horizontal delta before
    // its vertical one; swapped fields would still compile.
    return R{(*d)[0], (*d)[1]};
}

Parsed parse_zoom(std::string_view verb, const JsonValue& args) {
    auto notches = qa_required_number_arg(verb, args, "notches");
    if (!notches) return failed(notches);
    // Both ends are included: 100 and -100 pass and 100.5 does not. Zero is refused, negative zero
    // too, as the two compare equal.
    if (*notches == 0.0 || std::abs(*notches) > 100.0)
        return std::unexpected(fmt::format("{}: notches must be non-zero and within -100..=100", verb));
    return qa::Zoom{*notches};
}

// Checks run in the order role, choice of target, target text, button, row, settle. A command with
// several mistakes reports the earliest of these.
Parsed parse_click(std::string_view verb, const JsonValue& args) {
    auto role_text = qa_required_string_arg(verb, args, "role");
    if (!role_text) return failed(role_text);
    std::optional<AccessRole> role;
    // The match is exact, so "button" is refused where "Button" passes. Only a listed name reaches
    // access_role_from_title, which keeps other roles out even if that function knows them.
    for (auto name : kClickRoles)
        if (name == *role_text) role = access_role_from_title(name);
    if (!role)
        return std::unexpected(fmt::format("{}: unsupported role {} (supported: {})", verb, qa_quoted(*role_text),
                                           fmt::join(kClickRoles, ", ")));
    const bool by_name = qa_arg(args, "name") != nullptr;
    // The two presence flags are equal when both keys are given and when neither is, so one
    // comparison covers both mistakes. Presence alone counts here: a null "name" is still a given
    // name and is judged by the text check that follows.
    if (by_name == (qa_arg(args, "value") != nullptr))
        return std::unexpected(fmt::format("{}: pass exactly one of 'name' or 'value'", verb));
    auto text = qa_required_text_arg(verb, args, by_name ? "name" : "value");
    if (!text) return failed(text);
    qa::Click click;
    click.role = *role;
    click.target = {by_name ? ClickTarget::Kind::Name : ClickTarget::Kind::Value, std::move(*text)};
    if (const JsonValue* b = qa_arg(args, "button"); b && !b->is_null()) {
        // The string test guards get_ref, which must not be called on another type. "primary"
        // matches neither branch and leaves the request's initial button in place; a number, for
        // example, ends in the error.
        if (b->is_string() && b->get_ref<const std::string&>() == "secondary") click.button = PointerButton::Secondary;
        else if (!b->is_string() || b->get_ref<const std::string&>() != "primary")
            return std::unexpected(fmt::format("{}: button must be \"primary\" or \"secondary\", got {}", verb,
                                               json::to_compact_text(*b)));
    }
    // Null is treated as if the row were left out. Any other value goes through the same text
    // check as the click's target.
    if (const JsonValue* r = qa_arg(args, "row"); r && !r->is_null()) {
        auto row = qa_required_text_arg(verb, args, "row");
        if (!row) return failed(row);
        click.row = std::move(*row);
    }
    auto settle = settle_arg(verb, args);
    if (!settle) return failed(settle);
    click.settle = *settle;
    return click;
}

std::expected<Modifiers, std::string> modifiers_arg(std::string_view verb, const JsonValue& args) {
    Modifiers mods;
    const JsonValue* v = qa_arg(args, "modifiers");
    if (!v || v->is_null()) return mods;
    if (!v->is_array()) return std::unexpected(fmt::format("{}: modifiers must be an array of strings", verb));
    // An empty array gives no modifiers, and repeating a name changes nothing, since each one only
    // sets flags.
    for (const JsonValue& e : *v) {
        // An element that is not a string gets a null pointer, falls past the three comparisons
        // and is quoted in the error.
        const std::string* name = e.is_string() ? &e.get_ref<const std::string&>() : nullptr;
        // "ctrl" below sets both the ctrl and the command flag, so code that tests either one sees
        // the key as held.
        if (name && *name == "shift") mods.shift = true;
        else if (name && *name == "ctrl") mods.ctrl = mods.command = true;
        else if (name && *name == "alt") mods.alt = true;
        else
            return std::unexpected(fmt::format("{}: modifiers may only contain \"shift\", \"ctrl\" or \"alt\", got {}",
                                               verb, json::to_compact_text(e)));
    }
    return mods;
}

Parsed parse_pick_world(std::string_view verb, const JsonValue& args) {
    auto point = qa_vector_args(verb, args);
    if (!point) return failed(point);
    auto mods = modifiers_arg(verb, args);
    if (!mods) return failed(mods);
    qa::PickWorld pick{*point, *mods};
    // A double click must land within the toolkit's multi-click delay, which two commands in a
    // row cannot promise.
    if (const JsonValue* v = qa_arg(args, "clicks"); v && !v->is_null()) {
        // The range is tested on the full 64-bit number before the narrowing cast. Without that
        // order, 257 would wrap to 1 and pass as a single click.
        if (!v->is_number_unsigned() || v->get<std::uint64_t>() < 1 || v->get<std::uint64_t>() > 2)
            return std::unexpected(fmt::format("{}: clicks must be 1 or 2", verb));
        pick.clicks = static_cast<std::uint8_t>(v->get<std::uint64_t>());
    }
    // A right click opens the menu of what lies under the point.
    if (const JsonValue* b = qa_arg(args, "button"); b && !b->is_null()) {
        if (b->is_string() && b->get_ref<const std::string&>() == "secondary") pick.button = PointerButton::Secondary;
        else if (!b->is_string() || b->get_ref<const std::string&>() != "primary")
            return std::unexpected(fmt::format("{}: button must be \"primary\" or \"secondary\", got {}", verb,
                                               json::to_compact_text(*b)));
    }
    return pick;
}

Parsed parse_hover_world(std::string_view verb, const JsonValue& args) {
    auto point = qa_vector_args(verb, args);
    if (!point) return failed(point);
    return qa::HoverWorld{*point};
}

// The start point is read before the deltas, so a command lacking both reports the point.
Parsed parse_drag_viewport(std::string_view verb, const JsonValue& args) {
    auto point = qa_vector_args(verb, args);
    if (!point) return failed(point);
    auto d = deltas(verb, args);
    if (!d) return failed(d);
    return qa::DragViewport{*point, (*d)[0], (*d)[1]};
}

Parsed parse_drawing_click(std::string_view verb, const JsonValue& args) {
    auto at = two_numbers(verb, args, "x_mm", "y_mm");
    if (!at) return failed(at);
    return qa::DrawingClick{(*at)[0], (*at)[1]};
}

Parsed parse_project_circle(std::string_view verb, const JsonValue& args) {
    auto radius = qa_required_number_arg(verb, args, "radius");
    if (!radius) return failed(radius);
    // Written as a negated comparison so that a NaN would fail too, along with zero and negative
    // numbers.
    if (!(*radius > 0.0)) return std::unexpected(fmt::format("{}: radius must be a positive number of mm", verb));
    auto center = qa_required_triple_arg(verb, args, "center");
    if (!center) return failed(center);
    auto normal = qa_required_triple_arg(verb, args, "normal");
    if (!normal) return failed(normal);
    // The fields are filled by position as center, normal, radius, which is not the order they
    // were read in.
    return qa::ProjectCircle{*center, *normal, *radius};
}

Parsed parse_arm_file_dialog(std::string_view verb, const JsonValue& args) {
    auto purpose = qa_required_string_arg(verb, args, "purpose");
    if (!purpose) return failed(purpose);
    // The purpose is compared exactly, so "Open" is refused, unlike view names and export formats,
    // which ignore case.
    if (*purpose != "open" && *purpose != "save")
        return std::unexpected(
            fmt::format("{}: purpose must be \"open\" or \"save\", got {}", verb, qa_quoted(*purpose)));
    auto path = qa_absolute_path_arg(verb, args, "path");
    if (!path) return failed(path);
    // Only "open" and "save" get past the check above, so anything that is not "open" must be
    // "save" here.
    return qa::ArmFileDialog{std::move(*path), *purpose == "open" ? FileDialogPurpose::Open : FileDialogPurpose::Save};
}

Parsed parse_set_pixels_per_point(std::string_view verb, const JsonValue& args) {
    auto value = qa_required_number_arg(verb, args, "value");
    if (!value) return failed(value);
    // Zero is let through as the reset value although it lies outside the range. 0.5 and 4 pass,
    // 0.4 and 4.1 do not, and the negated form also refuses a NaN.
    if (*value != 0.0 && !(*value >= 0.5 && *value <= 4.0))
        return std::unexpected(fmt::format("{}: value must be 0 (reset) or within 0.5..=4", verb));
    return qa::SetPixelsPerPoint{static_cast<float>(*value)};
}

Parsed parse_rollback_bar(std::string_view verb, const JsonValue& args) {
    qa::RollbackBar bar;
    if (const JsonValue* v = qa_arg(args, "index"); v && !v->is_null()) {
        // Zero is a valid index. The number is not compared with the length of the history here;
        // null or a missing key leaves the index unset.
        if (!v->is_number_unsigned())
            return std::unexpected(fmt::format("{}: index must be a non-negative integer or null", verb));
        bar.index = v->get<std::uint64_t>();
    }
    return bar;
}

Parsed parse_click_viewport(std::string_view verb, const JsonValue& args) {
    auto at = two_numbers(verb, args, "x", "y", qa_fraction_arg);
    if (!at) return failed(at);
    return qa::ClickViewport{(*at)[0], (*at)[1]};
}

Parsed parse_set_value(std::string_view verb, const JsonValue& args) {
    auto name = qa_required_text_arg(verb, args, "name");
    if (!name) return failed(name);
    // Only a missing key counts as missing. A null value is found here and ends in the type error
    // at the bottom.
    const JsonValue* v = qa_arg(args, "value");
    if (!v) return std::unexpected(fmt::format("{}: missing required arg 'value'", verb));
    // Settle is checked before the value's type, so a command with a wrong settle and a boolean
    // value reports settle.
    auto settle = settle_arg(verb, args);
    if (!settle) return failed(settle);
    if (v->is_number()) {
        if (!std::isfinite(v->get<double>()))
            return std::unexpected(fmt::format("{}: numeric value must be finite", verb));
        // An integer is stored as a double as well, so 3 and 3.0 give the same request.
        return qa::SetValue{std::move(*name), {v->get<double>()}, *settle};
    }
    // Text is kept as text even when it looks like a number: "12" and 12 give different kinds of
    // value.
    if (v->is_string()) return qa::SetValue{std::move(*name), {v->get<std::string>()}, *settle};
    return std::unexpected(fmt::format("{}: value must be a number or a string", verb));
}

Parsed parse_open(std::string_view verb, const JsonValue& args) {
    auto path = qa_absolute_path_arg(verb, args, "path");
    if (!path) return failed(path);
    auto discard = qa_optional_bool_arg(verb, args, "discard");
    if (!discard) return failed(discard);
    return qa::Open{std::move(*path), *discard};
}

Parsed parse_switch_session(std::string_view verb, const JsonValue& args) {
    const JsonValue* index = qa_arg(args, "index");
    // As in parse_click, equal presence flags mean both or neither were given. A null index counts
    // as given, so it does not make room for a path.
    if ((index != nullptr) == (qa_arg(args, "path") != nullptr))
        return std::unexpected(fmt::format("{}: pass exactly one of 'index' or 'path'", verb));
    if (index) {
        auto i = qa_index_arg(verb, index);
        if (!i) return failed(i);
        // The target holds either an index or a path; the type of the value put in decides which.
        return qa::SwitchSession{{*i}};
    }
    auto path = qa_absolute_path_arg(verb, args, "path");
    if (!path) return failed(path);
    return qa::SwitchSession{{std::move(*path)}};
}

Parsed parse_close_session(std::string_view verb, const JsonValue& args) {
    qa::CloseSession close;
    // Unlike in switch_session, a null index here is the same as none and leaves the request's
    // index unset.
    if (const JsonValue* v = qa_arg(args, "index"); v && !v->is_null()) {
        auto i = qa_index_arg(verb, v);
        if (!i) return failed(i);
        close.index = *i;
    }
    auto discard = qa_optional_bool_arg(verb, args, "discard");
    if (!discard) return failed(discard);
    close.discard = *discard;
    return close;
}

Parsed parse_export(std::string_view verb, const JsonValue& args) {
    auto format = qa_required_string_arg(verb, args, "format");
    if (!format) return failed(format);
    // The test mode's verb list names step, stl, dxf, pdf and flat_pattern_dxf. glb and
    // step_assembly are the program's own additions: the assembly exports have no other way in
    // without a file dialog, and their window tests drive them through here.
    static constexpr std::pair<std::string_view, QaExportFormat> kFormats[] = {
        {"step", QaExportFormat::Step},
        {"stl", QaExportFormat::Stl},
        {"dxf", QaExportFormat::Dxf},
        {"pdf", QaExportFormat::Pdf},
        {"flat_pattern_dxf", QaExportFormat::FlatPatternDxf},
        {"glb", QaExportFormat::Glb},
        {"step_assembly", QaExportFormat::StepAssembly}};
    // Case is ignored, so "STEP" selects step, and the error quotes the lowered text.
    const std::string lower = ascii_lower(*format);
    std::optional<QaExportFormat> chosen;
    // The loop runs on after a match, which is harmless because no two formats share a text. The
    // path's extension is not compared with the chosen format.
    for (const auto& [text, f] : kFormats)
        if (lower == text) chosen = f;
    if (!chosen)
        return std::unexpected(
            fmt::format("{}: format must be step, stl, dxf, pdf, flat_pattern_dxf, glb or step_assembly, got {}", verb,
                        qa_quoted(lower)));
    auto path = qa_absolute_path_arg(verb, args, "path");
    if (!path) return failed(path);
    return qa::Export{*chosen, std::move(*path)};
}

Parsed parse_resize(std::string_view verb, const JsonValue& args) {
    auto width = qa_window_size_arg(verb, args, "width");
    if (!width) return failed(width);
    auto height = qa_window_size_arg(verb, args, "height");
    if (!height) return failed(height);
    return qa::Resize{*width, *height};
}

// Ignores its arguments because its rows allow no keys: anything passed to ping or save has been
// refused before this is called.
template <class R>
Parsed parse_unit(std::string_view, const JsonValue&) {
    return R{};
}

// ---- the verb table, one row per request variant in the variant's order ----

struct VerbRow {
    // Compared exactly, so "Ping" is an unknown verb.
    std::string_view verb;
    // A view of one of the key arrays above, which live as long as the program; a temporary array
    // must not be put here.
    std::span<const std::string_view> allowed;
    // Called only after the argument keys were checked against the allowed list, so a parser tests
    // values and combinations but not unknown keys.
    Parsed (*parse)(std::string_view verb, const JsonValue& args);
};

constexpr VerbRow kVerbs[] = {
    {"ping", kNone, parse_unit<qa::Ping>},
    {"settle", kSettleKeys, parse_settle},
    {"screenshot", kLabelKeys, parse_screenshot},
    {"state", kNone, parse_unit<qa::State>},
    {"standard_view", kNameKeys, parse_standard_view},
    {"orbit", kDeltaKeys, parse_deltas<qa::Orbit>},
    {"pan", kDeltaKeys, parse_deltas<qa::Pan>},
    {"zoom", kNotchKeys, parse_zoom},
    {"command", kCommandKeys, parse_command},
    {"click", kClickKeys, parse_click},
    {"pick_world", kPickKeys, parse_pick_world},
    {"hover_world", kPointKeys, parse_hover_world},
    {"drag_viewport", kDragKeys, parse_drag_viewport},
    {"drawing_click", kDrawingKeys, parse_drawing_click},
    {"project_circle", kCircleKeys, parse_project_circle},
    {"arm_file_dialog", kArmKeys, parse_arm_file_dialog},
    {"mate_entities", kComponentKeys, parse_single<qa::MateEntities, kComponentKeys, qa_required_text_arg>},
    {"set_pixels_per_point", kValueKeys, parse_set_pixels_per_point},
    {"rollback_bar", kIndexKeys, parse_rollback_bar},
    {"click_viewport", kFractionKeys, parse_click_viewport},
    {"set_value", kSetValueKeys, parse_set_value},
    {"open", kOpenKeys, parse_open},
    {"sessions", kNone, parse_unit<qa::Sessions>},
    {"switch_session", kSwitchKeys, parse_switch_session},
    {"close_session", kCloseKeys, parse_close_session},
    {"save", kNone, parse_unit<qa::Save>},
    {"save_as", kPathKeys, parse_single<qa::SaveAs, kPathKeys, qa_absolute_path_arg>},
    {"export", kExportKeys, parse_export},
    {"resize", kSizeKeys, parse_resize},
    {"autosave_now", kNone, parse_unit<qa::AutosaveNow>},
    {"quit", kDiscardKeys, parse_single<qa::Quit, kDiscardKeys, qa_optional_bool_arg>},
};
// This compares only the counts. Two swapped rows would still compile, and commands would parse as
// before, but qa_request_verb would then return the wrong name for both.
static_assert(std::size(kVerbs) == std::variant_size_v<QaRequest>, "one verb row per request variant");

constexpr std::array<std::string_view, 4> kFileKeys{"schema_version", "sequence", "verb", "args"};
constexpr std::uint64_t kSchemaVersion = 1;

// The checks of one parsed command file, after its verb text was taken.
Parsed read_command_object(const JsonValue& file, std::uint64_t expected_sequence) {
    // Unknown keys are refused before any field is read, so a misspelt "sequnce" is reported as
    // such and not as a missing sequence.
    if (auto allowed = qa_check_allowed_args("command", file, kFileKeys); !allowed)
        return std::unexpected(std::move(allowed.error()));
    const JsonValue* schema = qa_arg(file, "schema_version");
    if (!schema) return std::unexpected(std::string("command is missing schema_version"));
    // The version must be an unsigned integer equal to the constant: 1.0 and "1" are refused like
    // 2, and the error shows the value as it was written.
    if (!schema->is_number_unsigned() || schema->get<std::uint64_t>() != kSchemaVersion)
        return std::unexpected(fmt::format("unsupported schema_version {}; this app speaks {}",
                                           json::to_compact_text(*schema), kSchemaVersion));
    const JsonValue* sequence = qa_arg(file, "sequence");
    if (!sequence || !sequence->is_number_unsigned())
        return std::unexpected(std::string("command is missing a non-negative integer sequence"));
    // Catches a command stored under another's name. File 000012.json holding sequence 13 gives
    // "sequence 13 does not match its file name 000012.json".
    if (sequence->get<std::uint64_t>() != expected_sequence)
        return std::unexpected(fmt::format("sequence {} does not match its file name {:06}.json",
                                           sequence->get<std::uint64_t>(), expected_sequence));
    const JsonValue* verb = qa_arg(file, "verb");
    if (!verb || !verb->is_string()) return std::unexpected(std::string("command is missing a string verb"));
    const std::string& verb_text = verb->get_ref<const std::string&>();
    const JsonValue* args = qa_arg(file, "args");
    // Missing or null args become an empty object, so verbs without arguments can leave them out,
    // while a verb that needs one still goes on to report which is missing.
    if (!args || args->is_null()) return qa_parse_command(verb_text, JsonValue::object());
    if (!args->is_object()) return std::unexpected(fmt::format("{}: args must be a JSON object", verb_text));
    return qa_parse_command(verb_text, *args);
}

}  // namespace

std::optional<std::uint64_t> qa_command_file_sequence(std::string_view file_name) {
    // Eleven bytes, six of them digits, cannot hold anything but ASCII, so the UTF-8 rule holds.
    if (file_name.size() != 11 || !file_name.ends_with(".json")) return std::nullopt;
    // Six digits give at most 999999, so the sum cannot overflow. "000042.json" gives 42, while
    // "42.json" fails the length test: the leading zeros are required.
    std::uint64_t sequence = 0;
    for (char c : file_name.substr(0, 6)) {
        if (c < '0' || c > '9') return std::nullopt;
        sequence = sequence * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return sequence;
}

std::optional<std::uint64_t> qa_answer_file_sequence(std::string_view file_name) {
    constexpr std::string_view kSuffix = ".done.json";
    // The name must have exactly 16 bytes, so command names with their 11 never match, nor do
    // answer names match the command rule. "000042.done.json" is rebuilt as "000042.json" and
    // gives 42, which leaves the digit check in one place.
    if (file_name.size() != 6 + kSuffix.size() || !file_name.ends_with(kSuffix)) return std::nullopt;
    return qa_command_file_sequence(fmt::format("{}.json", file_name.substr(0, 6)));
}

QaReadOutcome qa_read_command_file(std::string_view bytes, std::uint64_t expected_sequence) {
    auto file = json::parse_json_value_bytes(bytes);
    if (!file) return {std::unexpected("command file is not valid JSON: " + file.error().to_string()), {}};
    if (!file->is_object()) return {std::unexpected(std::string("command file must be a JSON object")), {}};
    // The empty error only fills the slot until the result is assigned below; it never reaches the
    // caller.
    QaReadOutcome outcome{std::unexpected(std::string()), {}};
    // The verb is copied before the envelope is checked, so a command refused for its version or
    // sequence can still be answered under its verb. It stays empty when the file is not a JSON
    // object or has no string verb.
    if (const JsonValue* verb = qa_arg(*file, "verb"); verb && verb->is_string())
        outcome.verb = verb->get<std::string>();
    outcome.result = read_command_object(*file, expected_sequence);
    return outcome;
}

std::expected<QaRequest, std::string> qa_parse_command(std::string_view verb, const json::JsonValue& args) {
    for (const VerbRow& row : kVerbs) {
        if (row.verb != verb) continue;
        // Keys are checked before values. A zoom given "notch" is told about that key and not that
        // "notches" is missing.
        if (auto allowed = qa_check_allowed_args(verb, args, row.allowed); !allowed)
            return std::unexpected(std::move(allowed.error()));
        return row.parse(verb, args);
    }
    return std::unexpected("unknown verb " + qa_quoted(verb));
}

// Works only because the rows stand in the variant's order; no search is made.
std::string_view qa_request_verb(const QaRequest& request) { return kVerbs[request.index()].verb; }

// Four request types carry their own settle flag and return it. A new type with such a flag needs
// a test here, or its flag has no effect on this answer.
bool qa_request_waits_for_work(const QaRequest& request) {
    if (const auto* r = std::get_if<qa::Command>(&request)) return r->settle;
    if (const auto* r = std::get_if<qa::Click>(&request)) return r->settle;
    if (const auto* r = std::get_if<qa::SetValue>(&request)) return r->settle;
    if (const auto* r = std::get_if<qa::Screenshot>(&request)) return r->settle;
    // Requests without a flag give true, even ping and state.
    return true;
}

}  // namespace cad::ui
