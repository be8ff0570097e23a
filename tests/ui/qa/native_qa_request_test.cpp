// Command files of the test mode: which file names are command files, the file-level checks and
// their error texts, the verb text an outcome carries, every verb's arguments (ranges, defaults,
// null, reading order) as one table of file text -> error or request debug text, the point reader,
// and the debug texts of steps.

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "json/reader.h"
#include "ui/qa/native_qa_args.h"
#include "ui/qa/native_qa_request.h"

namespace cad::ui {
namespace {

// A valid file for sequence 1 around a verb and its arguments' JSON text.
std::string command(std::string_view verb, std::string_view args = "") {
    // The verb is pasted between the quotes without escaping, so a caller can hand in JSON escape
    // sequences and have the reader decode them. A verb with a bare quote would break the file
    // text.
    std::string text = R"({"schema_version": 1, "sequence": 1, "verb": ")" + std::string(verb) + "\"";
    // Empty args leave the member out altogether, which is a different file from one with "args":
    // null or "args": {}. Callers pass those texts explicitly to test them. The args text is also
    // pasted as it stands, so it may be a JSON value of the wrong type.
    if (!args.empty()) text += ", \"args\": " + std::string(args);
    return text + "}";
}

// "error: ..." or "ok: <debug text>".
std::string outcome_text(const QaReadOutcome& outcome) {
    // The error branch must come first, because the result may be dereferenced only when it holds
    // a request. The two prefixes let one string comparison check both whether the file was
    // accepted and what came of it.
    if (!outcome.result) return "error: " + outcome.result.error();
    return "ok: " + qa_request_debug_text(*outcome.result);
}

// The default sequence 1 matches the number that command() writes, so files built by it pass the
// sequence check unless a test passes another number here.
std::string read(std::string_view bytes, std::uint64_t sequence = 1) {
    return outcome_text(qa_read_command_file(bytes, sequence));
}

TEST(QaCommandFileName, SixDigitsAndLowerCaseJsonMakeACommandFile) {
    // An empty pair of braces means that the name is no command file. The number needs exactly six
    // digits: five, seven, a letter or a plus sign are refused, even where a number parser would
    // accept the text. 000000 is a valid name for sequence 0, which is why the result is an
    // optional and not 0 for "no".
    const std::pair<std::string_view, std::optional<std::uint64_t>> cases[] = {
        {"000001.json", 1},   {"000000.json", 0},   {"999999.json", 999999}, {"000007.done.json", {}},
        {"0000001.json", {}}, {"00001.json", {}},   {"000001.JSON", {}},     {"00000a.json", {}},
        {"+00001.json", {}},  {"000001.jsonx", {}}, {"ready.json", {}},      {"", {}},
    };
    // The comparison is between optionals, so a refused name must give no value at all; a returned
    // 0 would fail for those rows.
    for (const auto& [name, sequence] : cases) EXPECT_EQ(qa_command_file_sequence(name), sequence) << name;
}

TEST(QaCommandFile, FileLevelErrors) {
    // The version and the sequence must be written as integers: 1.0 is refused for both, and so is
    // the string "1" as a version. The message shows the version as it was written, with quotes
    // for a string. The rows near the end cover args: null and {} count as no arguments, while an
    // array is an error. With the members "b" and "a" the message names "a", though "b" stands
    // first in the file.
    const std::pair<std::string, std::string> cases[] = {
        {R"([1])", "error: command file must be a JSON object"},
        {R"(42)", "error: command file must be a JSON object"},
        {R"({"schema_version": 1, "sequence": 1, "verb": "ping", "foo": 1})",
         "error: command: unexpected arg \"foo\" (allowed: schema_version, sequence, verb, args)"},
        {R"({"sequence": 1, "verb": "ping"})", "error: command is missing schema_version"},
        {R"({"schema_version": 2, "sequence": 1, "verb": "ping"})",
         "error: unsupported schema_version 2; this app speaks 1"},
        {R"({"schema_version": "1", "sequence": 1, "verb": "ping"})",
         "error: unsupported schema_version \"1\"; this app speaks 1"},
        {R"({"schema_version": 1.0, "sequence": 1, "verb": "ping"})",
         "error: unsupported schema_version 1.0; this app speaks 1"},
        {R"({"schema_version": 1, "verb": "ping"})", "error: command is missing a non-negative integer sequence"},
        {R"({"schema_version": 1, "sequence": -1, "verb": "ping"})",
         "error: command is missing a non-negative integer sequence"},
        {R"({"schema_version": 1, "sequence": 1.0, "verb": "ping"})",
         "error: command is missing a non-negative integer sequence"},
        {R"({"schema_version": 1, "sequence": 8, "verb": "ping"})",
         "error: sequence 8 does not match its file name 000001.json"},
        {R"({"schema_version": 1, "sequence": 1})", "error: command is missing a string verb"},
        {R"({"schema_version": 1, "sequence": 1, "verb": 3})", "error: command is missing a string verb"},
        {command("ping", "null"), "ok: Ping"},
        {command("ping", "{}"), "ok: Ping"},
        {command("ping", "[]"), "error: ping: args must be a JSON object"},
        {command("Ping"), "error: unknown verb \"Ping\""},
        // The unknown verb wins over arguments it could not have taken.
        {command("jump", R"({"a": 1})"), "error: unknown verb \"jump\""},
        {command("ping", R"({"b": 1, "a": 2})"), "error: ping: takes no args, got \"a\""},
    };
    // The file text is printed with a failure, since the rows share one line and would otherwise
    // be hard to tell apart.
    for (const auto& [text, expected] : cases) EXPECT_EQ(read(text), expected) << text;
}

TEST(QaCommandFile, InvalidJsonHasNoVerbText) {
    // Three ways to be unreadable: no bytes at all, an object that ends before its closing brace,
    // and bytes that are not valid UTF-8. A file such as [1] is a different case: it parses and is
    // then refused for not being an object.
    for (std::string_view bytes :
         {std::string_view(""), std::string_view("{\"verb\": \"ping\""), std::string_view("\xff\xfe")}) {
        QaReadOutcome outcome = qa_read_command_file(bytes, 1);
        // This has to be an ASSERT, because the lines below call error(), which is meaningful only
        // when the result holds no request.
        ASSERT_FALSE(outcome.result);
        // Only the prefix is compared here, so these three rows do not depend on how the JSON
        // reader words its descriptions.
        EXPECT_TRUE(outcome.result.error().starts_with("command file is not valid JSON: ")) << outcome.result.error();
        // A verb that can be seen in the text does not count: in the truncated row "ping" is
        // readable, yet the outcome carries no verb because the file did not parse.
        EXPECT_EQ(outcome.verb, "");
    }
    // The reader's own description follows the prefix, position included.
    EXPECT_EQ(read(""),
              "error: command file is not valid JSON: " + json::parse_json_value_bytes("").error().to_string());
}

TEST(QaCommandFile, VerbTextSurvivesLaterFailures) {
    // The verb is carried even when a check outside it fails, as with the extra member "foo" or
    // schema version 9, and when the verb is unknown or its arguments are refused. It keeps the
    // spelling of the file, so "Ping" stays capitalised. It is empty only in the rows where the
    // member is missing or not a string. The "quit" row is a file that succeeds, so the verb is
    // filled in on both paths.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"schema_version": 1, "sequence": 1, "verb": "ping", "foo": 1})", "ping"},
        {R"({"schema_version": 9, "sequence": 1, "verb": "save"})", "save"},
        {command("Ping"), "Ping"},
        {command("settle", R"({"timeout_ms": 0})"), "settle"},
        {command("quit"), "quit"},
        {R"({"schema_version": 1, "sequence": 1, "verb": 7})", ""},
        {R"({"schema_version": 1, "sequence": 1})", ""},
    };
    // Only the verb is compared here; whether each file is accepted, and with which message, is
    // left to the other tests.
    for (const auto& [text, verb] : cases) EXPECT_EQ(qa_read_command_file(text, 1).verb, verb) << text;
}

TEST(QaCommandFile, SequenceMismatchPadsTheExpectedNumber) {
    // The message names the file as it would be called on disk, so 7 is padded with zeros to
    // 000007.json. The sequence found inside the file is printed plainly, as 8.
    EXPECT_EQ(read(R"({"schema_version": 1, "sequence": 8, "verb": "ping"})", 7),
              "error: sequence 8 does not match its file name 000007.json");
    // Six digits are a minimum width and not a limit: a seven-digit number is printed in full and
    // must not be cut. No command file name can give this number, since names have exactly six
    // digits, so it is passed in directly.
    EXPECT_EQ(read(R"({"schema_version": 1, "sequence": 8, "verb": "ping"})", 1234567),
              "error: sequence 8 does not match its file name 1234567.json");
    // 999999 is the largest sequence a file name can hold, and it is accepted when both sides
    // agree.
    EXPECT_EQ(read(R"({"schema_version": 1, "sequence": 999999, "verb": "ping"})", 999999), "ok: Ping");
}

// Every verb: its arguments as a file would give them, and the request or the one error text.
TEST(QaCommandFile, VerbArguments) {
    // The text around each verb is valid, so only the arguments decide the result. A row with two
    // faults fixes the order of checks: radius before center in project_circle, format before path
    // in export, purpose before path in arm_file_dialog, x before y in click_viewport. Null means
    // "not given" for a click's button and row, for modifiers, clicks and discard, and for the
    // index of rollback_bar and close_session. It is an error for timeout_ms, a click's name,
    // set_value's value and switch_session's index.
    const std::pair<std::string, std::string> cases[] = {
        // settle
        {command("settle"), "ok: Settle { timeout: 30s }"},
        {command("settle", R"({"timeout_ms": 600000})"), "ok: Settle { timeout: 600s }"},
        {command("settle", R"({"timeout_ms": 1})"), "ok: Settle { timeout: 1ms }"},
        {command("settle", R"({"timeout_ms": 1500})"), "ok: Settle { timeout: 1.5s }"},
        {command("settle", R"({"timeout_ms": 250})"), "ok: Settle { timeout: 250ms }"},
        {command("settle", R"({"timeout_ms": 0})"), "error: settle: timeout_ms must be an integer in 1..=600000"},
        {command("settle", R"({"timeout_ms": 600001})"), "error: settle: timeout_ms must be an integer in 1..=600000"},
        {command("settle", R"({"timeout_ms": 1000.0})"), "error: settle: timeout_ms must be an integer in 1..=600000"},
        {command("settle", R"({"timeout_ms": null})"), "error: settle: timeout_ms must be an integer in 1..=600000"},
        {command("settle", R"({"timeout": 5})"), "error: settle: unexpected arg \"timeout\" (allowed: timeout_ms)"},
        // screenshot
        {command("screenshot", R"({"label": "home-1_A"})"), "ok: Screenshot { label: \"home-1_A\" }"},
        {command("screenshot", R"({"label": "running", "settle": false})"),
         "ok: Screenshot { label: \"running\", settle: false }"},
        {command("screenshot", R"({"label": ")" + std::string(64, 'a') + "\"}"),
         "ok: Screenshot { label: \"" + std::string(64, 'a') + "\" }"},
        {command("screenshot", R"({"label": ")" + std::string(65, 'a') + "\"}"),
         "error: screenshot: label must be 1-64 characters of A-Z, a-z, 0-9, '-' or '_', got \"" +
             std::string(65, 'a') + "\""},
        {command("screenshot", R"({"label": ""})"),
         "error: screenshot: label must be 1-64 characters of A-Z, a-z, 0-9, '-' or '_', got \"\""},
        {command("screenshot", R"({"label": "a.png"})"),
         "error: screenshot: label must be 1-64 characters of A-Z, a-z, 0-9, '-' or '_', got \"a.png\""},
        {command("screenshot"), "error: screenshot: missing required arg 'label'"},
        {command("screenshot", R"({"label": 5})"), "error: screenshot: arg 'label' must be a string"},
        // standard_view
        {command("standard_view", R"({"name": "ISO"})"), "ok: StandardView(Standard(Isometric))"},
        {command("standard_view", R"({"name": "Isometric"})"), "ok: StandardView(Standard(Isometric))"},
        {command("standard_view", R"({"name": "front"})"), "ok: StandardView(Standard(Front))"},
        {command("standard_view", R"({"name": "Normal_To"})"), "ok: StandardView(NormalTo)"},
        {command("standard_view", R"({"name": "Side"})"),
         "error: standard_view: name must be front, back, top, bottom, left, right, isometric or normal_to, got "
         "\"side\""},
        // orbit, pan, zoom
        {command("orbit", R"({"dx": 10, "dy": -2.5})"), "ok: Orbit { dx: 10.0, dy: -2.5 }"},
        {command("pan", R"({"dx": 1})"), "error: pan: missing required arg 'dy'"},
        {command("pan", R"({"dx": "1", "dy": 1})"), "error: pan: arg 'dx' must be a finite number"},
        {command("zoom", R"({"notches": 0.5})"), "ok: Zoom { notches: 0.5 }"},
        {command("zoom", R"({"notches": -100})"), "ok: Zoom { notches: -100.0 }"},
        {command("zoom", R"({"notches": 0})"), "error: zoom: notches must be non-zero and within -100..=100"},
        {command("zoom", R"({"notches": 100.5})"), "error: zoom: notches must be non-zero and within -100..=100"},
        // command
        {command("command", R"({"name": "Extrude"})"), "ok: Command { name: \"Extrude\" }"},
        {command("command", R"({"name": " \t\u3000"})"), "error: command: arg 'name' must not be empty"},
        {command("command", R"({"name": " Extrude "})"), "ok: Command { name: \" Extrude \" }"},
        {command("command", R"({"name": "Undo", "settle": false})"), "ok: Command { name: \"Undo\", settle: false }"},
        {command("command", R"({"name": "Undo", "settle": true})"), "ok: Command { name: \"Undo\" }"},
        {command("command", R"({"name": "Undo", "settle": 0})"), "error: command: settle must be true or false"},
        // click
        {command("click", R"({"role": "Button", "name": "OK"})"),
         "ok: Click { role: Button, target: Name(\"OK\"), button: Primary, row: None }"},
        {command("click", R"({"role": "ListBoxOption", "value": "7", "button": "secondary", "row": "r"})"),
         "ok: Click { role: ListBoxOption, target: Value(\"7\"), button: Secondary, row: Some(\"r\") }"},
        {command("click", R"({"role": "Slider", "name": "a", "button": null, "row": null})"),
         "ok: Click { role: Slider, target: Name(\"a\"), button: Primary, row: None }"},
        {command("click", R"({"role": "button", "name": "OK"})"),
         "error: click: unsupported role \"button\" (supported: Button, DefaultButton, CheckBox, RadioButton, "
         "Switch, MenuItem, MenuItemCheckBox, MenuItemRadio, Tab, ComboBox, Link, ListItem, ListBoxOption, "
         "TreeItem, Label, Image, TextInput, MultilineTextInput, SpinButton, Slider)"},
        {command("click", R"({"role": "Window", "name": "x"})"),
         "error: click: unsupported role \"Window\" (supported: Button, DefaultButton, CheckBox, RadioButton, "
         "Switch, MenuItem, MenuItemCheckBox, MenuItemRadio, Tab, ComboBox, Link, ListItem, ListBoxOption, "
         "TreeItem, Label, Image, TextInput, MultilineTextInput, SpinButton, Slider)"},
        {command("click", R"({"role": "Button", "name": "OK", "value": "1"})"),
         "error: click: pass exactly one of 'name' or 'value'"},
        {command("click", R"({"role": "Button"})"), "error: click: pass exactly one of 'name' or 'value'"},
        {command("click", R"({"role": "Button", "name": null})"), "error: click: arg 'name' must be a string"},
        {command("click", R"({"role": "Button", "name": "OK", "button": 2})"),
         "error: click: button must be \"primary\" or \"secondary\", got 2"},
        {command("click", R"({"role": "Button", "name": "OK", "button": "Primary"})"),
         "error: click: button must be \"primary\" or \"secondary\", got \"Primary\""},
        {command("click", R"({"role": "Button", "name": "OK", "row": "  "})"),
         "error: click: arg 'row' must not be empty"},
        {command("click", R"({"name": "OK"})"), "error: click: missing required arg 'role'"},
        {command("click", R"({"role": "Button", "name": "Cancel", "settle": false})"),
         "ok: Click { role: Button, target: Name(\"Cancel\"), button: Primary, row: None, settle: false }"},
        // set_value
        {command("set_value", R"({"name": "Depth", "value": 12})"),
         "ok: SetValue { name: \"Depth\", value: Number(12.0) }"},
        {command("set_value", R"({"name": "Depth", "value": ""})"),
         "ok: SetValue { name: \"Depth\", value: Text(\"\") }"},
        {command("set_value", R"({"name": "Count", "value": "100000", "settle": false})"),
         "ok: SetValue { name: \"Count\", value: Text(\"100000\"), settle: false }"},
        {command("set_value", R"({"name": "Depth"})"), "error: set_value: missing required arg 'value'"},
        {command("set_value", R"({"name": "Depth", "value": true})"),
         "error: set_value: value must be a number or a string"},
        {command("set_value", R"({"name": "Depth", "value": null})"),
         "error: set_value: value must be a number or a string"},
        {command("set_value", R"({"value": 1})"), "error: set_value: missing required arg 'name'"},
        // click_viewport
        {command("click_viewport", R"({"x": 0, "y": 1})"), "ok: ClickViewport { x: 0.0, y: 1.0 }"},
        {command("click_viewport", R"({"x": 0.5, "y": 1.01})"), "error: click_viewport: y must be within 0..=1"},
        {command("click_viewport", R"({"x": -0.0001, "y": 2})"), "error: click_viewport: x must be within 0..=1"},
        // pick_world, hover_world, drag_viewport, drawing_click
        {command("pick_world", R"({"x": 1, "y": 2.5, "z": -3})"),
         "ok: PickWorld { point: [1.0, 2.5, -3.0], modifiers: Modifiers { alt: false, ctrl: false, shift: false, "
         "mac_cmd: false, command: false } }"},
        {command("pick_world", R"({"x": 0, "y": 0, "z": 0, "modifiers": ["ctrl", "shift", "ctrl"]})"),
         "ok: PickWorld { point: [0.0, 0.0, 0.0], modifiers: Modifiers { alt: false, ctrl: true, shift: true, "
         "mac_cmd: false, command: true } }"},
        {command("pick_world", R"({"x": 0, "y": 0, "z": 0, "modifiers": ["ctrl", "Alt"]})"),
         "error: pick_world: modifiers may only contain \"shift\", \"ctrl\" or \"alt\", got \"Alt\""},
        {command("pick_world", R"({"x": 0, "y": 0, "z": 0, "modifiers": [1]})"),
         "error: pick_world: modifiers may only contain \"shift\", \"ctrl\" or \"alt\", got 1"},
        {command("pick_world", R"({"x": 0, "y": 0, "z": 0, "modifiers": "ctrl"})"),
         "error: pick_world: modifiers must be an array of strings"},
        {command("pick_world", R"({"x": 0, "y": 0, "z": 0, "modifiers": null})"),
         "ok: PickWorld { point: [0.0, 0.0, 0.0], modifiers: Modifiers { alt: false, ctrl: false, shift: false, "
         "mac_cmd: false, command: false } }"},
        // A double click; anything but 1 or 2 clicks is refused, and null is one click.
        {command("pick_world", R"({"x": 0, "y": 0, "z": 0, "clicks": 2})"),
         "ok: PickWorld { point: [0.0, 0.0, 0.0], modifiers: Modifiers { alt: false, ctrl: false, shift: false, "
         "mac_cmd: false, command: false }, clicks: 2 }"},
        {command("pick_world", R"({"x": 0, "y": 0, "z": 0, "clicks": null})"),
         "ok: PickWorld { point: [0.0, 0.0, 0.0], modifiers: Modifiers { alt: false, ctrl: false, shift: false, "
         "mac_cmd: false, command: false } }"},
        {command("pick_world", R"({"x": 0, "y": 0, "z": 0, "clicks": 3})"), "error: pick_world: clicks must be 1 or 2"},
        {command("pick_world", R"({"x": 0, "y": 0, "z": 0, "clicks": 0})"), "error: pick_world: clicks must be 1 or 2"},
        {command("pick_world", R"({"x": 0, "y": 0, "z": 0, "clicks": 2.0})"),
         "error: pick_world: clicks must be 1 or 2"},
        // A right click; another button is refused.
        {command("pick_world", R"({"x": 0, "y": 0, "z": 0, "button": "secondary"})"),
         "ok: PickWorld { point: [0.0, 0.0, 0.0], modifiers: Modifiers { alt: false, ctrl: false, shift: false, "
         "mac_cmd: false, command: false }, button: Secondary }"},
        {command("pick_world", R"({"x": 0, "y": 0, "z": 0, "button": "middle"})"),
         "error: pick_world: button must be \"primary\" or \"secondary\", got \"middle\""},
        {command("pick_world", R"({"x": 0, "y": 0, "z": 0, "click": 2})"),
         "error: pick_world: unexpected arg \"click\" (allowed: x, y, z, modifiers, clicks, button)"},
        // The point is read before the modifiers are looked at.
        {command("pick_world", R"({"modifiers": "x"})"), "error: pick_world: missing required arg 'x'"},
        {command("hover_world", R"({"x": 1, "y": 1, "z": 1e300})"), "ok: HoverWorld { point: [1.0, 1.0, 1e300] }"},
        {command("drag_viewport", R"({"x": 1, "y": 2, "z": 3, "dx": 4})"),
         "error: drag_viewport: missing required arg 'dy'"},
        {command("drag_viewport", R"({"x": 1, "y": 2, "z": 3, "dx": 4, "dy": 5})"),
         "ok: DragViewport { point: [1.0, 2.0, 3.0], dx: 4.0, dy: 5.0 }"},
        {command("drawing_click", R"({"x_mm": 10.25, "y_mm": 0})"), "ok: DrawingClick { x_mm: 10.25, y_mm: 0.0 }"},
        // mate_entities, project_circle
        {command("mate_entities", R"({"component": "Bracket<1>"})"), "ok: MateEntities { component: \"Bracket<1>\" }"},
        {command("project_circle", R"({"center": [0, 0, 0], "normal": [0, 0, 1], "radius": 5})"),
         "ok: ProjectCircle { center: [0.0, 0.0, 0.0], normal: [0.0, 0.0, 1.0], radius: 5.0 }"},
        {command("project_circle", R"({"center": "x", "normal": 7, "radius": 0})"),
         "error: project_circle: radius must be a positive number of mm"},
        {command("project_circle", R"({"center": [1, 2], "normal": [0, 0, 1], "radius": 1})"),
         "error: project_circle: arg 'center' must have exactly three numbers, got 2"},
        {command("project_circle", R"({"center": [1, 2, 3], "normal": [0, "0", 1], "radius": 1})"),
         "error: project_circle: arg 'normal' must hold finite numbers"},
        {command("project_circle", R"({"normal": [0, 0, 1], "radius": 1})"),
         "error: project_circle: arg 'center' must be an array of three finite numbers"},
        {command("project_circle", R"({"center": [1, 2, 3], "normal": [0, 0, 1]})"),
         "error: project_circle: missing required arg 'radius'"},
        // rollback_bar
        {command("rollback_bar"), "ok: RollbackBar { index: None }"},
        {command("rollback_bar", R"({"index": null})"), "ok: RollbackBar { index: None }"},
        {command("rollback_bar", R"({"index": 3})"), "ok: RollbackBar { index: Some(3) }"},
        {command("rollback_bar", R"({"index": -1})"),
         "error: rollback_bar: index must be a non-negative integer or null"},
        // file verbs
        {command("open", R"({"path": "/tmp/a.cadpart"})"), "ok: Open { path: \"/tmp/a.cadpart\", discard: false }"},
        {command("open", R"({"path": "/tmp/a.cadpart", "discard": true})"),
         "ok: Open { path: \"/tmp/a.cadpart\", discard: true }"},
        {command("open", R"({"path": "/tmp/a.cadpart", "discard": "yes"})"),
         "error: open: arg 'discard' must be a boolean"},
        {command("open", R"({"path": "parts/a.cadpart"})"),
         "error: open: arg 'path' must be an absolute path, got parts/a.cadpart"},
        {command("save_as", R"({"path": "C:\\a.cadpart"})"),
         "error: save_as: arg 'path' must be an absolute path, got C:\\a.cadpart"},
        {command("save_as", R"({"path": ""})"), "error: save_as: arg 'path' must not be empty"},
        {command("save_as", R"({"path": "/tmp/b.cadpart"})"), "ok: SaveAs { path: \"/tmp/b.cadpart\" }"},
        {command("save"), "ok: Save"},
        {command("export", R"({"format": "STEP", "path": "/tmp/a.step"})"),
         "ok: Export { format: Step, path: \"/tmp/a.step\" }"},
        {command("export", R"({"format": "Flat_Pattern_DXF", "path": "/tmp/a.dxf"})"),
         "ok: Export { format: FlatPatternDxf, path: \"/tmp/a.dxf\" }"},
        {command("export", R"({"format": "STP", "path": "relative"})"),
         "error: export: format must be step, stl, dxf, pdf, flat_pattern_dxf, glb or step_assembly, got \"stp\""},
        {command("arm_file_dialog", R"({"purpose": "save", "path": "/tmp/x.cadpart"})"),
         "ok: ArmFileDialog { path: \"/tmp/x.cadpart\", purpose: Save }"},
        {command("arm_file_dialog", R"({"purpose": "Open", "path": "x"})"),
         "error: arm_file_dialog: purpose must be \"open\" or \"save\", got \"Open\""},
        {command("arm_file_dialog", R"({"purpose": "open", "path": "x"})"),
         "error: arm_file_dialog: arg 'path' must be an absolute path, got x"},
        // sessions
        {command("sessions"), "ok: Sessions"},
        {command("switch_session", R"({"index": 2})"), "ok: SwitchSession { target: Index(2) }"},
        {command("switch_session", R"({"path": "/tmp/a.cadpart"})"),
         "ok: SwitchSession { target: Path(\"/tmp/a.cadpart\") }"},
        {command("switch_session", R"({"index": null})"),
         "error: switch_session: 'index' must be a non-negative integer"},
        {command("switch_session", R"({"index": 1, "path": "/a"})"),
         "error: switch_session: pass exactly one of 'index' or 'path'"},
        {command("switch_session"), "error: switch_session: pass exactly one of 'index' or 'path'"},
        {command("close_session", R"({"index": null})"), "ok: CloseSession { index: None, discard: false }"},
        {command("close_session", R"({"index": 0, "discard": true})"),
         "ok: CloseSession { index: Some(0), discard: true }"},
        {command("close_session", R"({"index": 1.5})"), "error: close_session: 'index' must be a non-negative integer"},
        {command("autosave_now"), "ok: AutosaveNow"},
        // window
        {command("resize", R"({"width": 1440, "height": 900})"), "ok: Resize { width: 1440.0, height: 900.0 }"},
        {command("resize", R"({"width": 16384, "height": 100})"), "ok: Resize { width: 16384.0, height: 100.0 }"},
        {command("resize", R"({"width": 99.5, "height": 900})"),
         "error: resize: width must be within 100..=16384 points"},
        {command("resize", R"({"width": 200, "height": 16385})"),
         "error: resize: height must be within 100..=16384 points"},
        {command("set_pixels_per_point", R"({"value": 0})"), "ok: SetPixelsPerPoint { value: 0.0 }"},
        {command("set_pixels_per_point", R"({"value": 1.25})"), "ok: SetPixelsPerPoint { value: 1.25 }"},
        {command("set_pixels_per_point", R"({"value": 4})"), "ok: SetPixelsPerPoint { value: 4.0 }"},
        {command("set_pixels_per_point", R"({"value": 0.25})"),
         "error: set_pixels_per_point: value must be 0 (reset) or within 0.5..=4"},
        {command("state"), "ok: State"},
        {command("state", R"({"full": true})"), "error: state: takes no args, got \"full\""},
        // quit
        {command("quit"), "ok: Quit { discard: false }"},
        {command("quit", R"({"discard": null})"), "ok: Quit { discard: false }"},
        {command("quit", R"({"discard": 1})"), "error: quit: arg 'discard' must be a boolean"},
        {command("quit", R"({"force": true})"), "error: quit: unexpected arg \"force\" (allowed: discard)"},
    };
    // Some values are left out of the debug text when they are the default: settle when true, and
    // for pick_world one click and the primary button. View names and export formats ignore case,
    // and their errors quote the lower-cased text, so "Side" is reported as "side". Roles,
    // buttons, dialog purposes and modifiers must match exactly. A limit is tested on both sides:
    // timeout_ms 600000 gives 600s and 600001 is refused; a label of 64 characters passes and one
    // of 65 does not.
    for (const auto& [text, expected] : cases) EXPECT_EQ(read(text), expected) << text;
}

TEST(QaCommandFile, QuotedFormEscapesControlCharacters) {
    EXPECT_EQ(read(command("a\\\"b\\\\c\\td\\r\\n\\u0000e\\u001ff\\u007f")),
              "error: unknown verb \"a\\\"b\\\\c\\td\\r\\n\\0e\\u{1f}f\\u{7f}\"");
    // Argument names go through the same quoting as verbs. The key holds a real tab once it is
    // parsed, and the message must show it as \t.
    EXPECT_EQ(read(command("ping", R"({"a\tb": 1})")), "error: ping: takes no args, got \"a\\tb\"");
}

TEST(QaCommandFile, EveryVerbNamesItsRequest) {
    // The order of this table is that of the alternatives in QaRequest, because the loop below
    // pairs entry i with alternative i. Moving an alternative without moving its name here makes
    // the test fail.
    const std::string_view verbs[] = {"ping",
                                      "settle",
                                      "screenshot",
                                      "state",
                                      "standard_view",
                                      "orbit",
                                      "pan",
                                      "zoom",
                                      "command",
                                      "click",
                                      "pick_world",
                                      "hover_world",
                                      "drag_viewport",
                                      "drawing_click",
                                      "project_circle",
                                      "arm_file_dialog",
                                      "mate_entities",
                                      "set_pixels_per_point",
                                      "rollback_bar",
                                      "click_viewport",
                                      "set_value",
                                      "open",
                                      "sessions",
                                      "switch_session",
                                      "close_session",
                                      "save",
                                      "save_as",
                                      "export",
                                      "resize",
                                      "autosave_now",
                                      "quit"};
    // Adding or removing a request type without changing the table stops the build, so the loop
    // can neither skip an alternative nor run past the last one.
    static_assert(std::size(verbs) == std::variant_size_v<QaRequest>);
    // The index i is known only at run time, but emplace needs it at compile time. The lambda
    // therefore gets every index as the pack K and picks the one that equals i.
    for (std::size_t i = 0; i < std::size(verbs); ++i) {
        // A default request of each variant names the verb in the table's position.
        QaRequest request = [&]<std::size_t... K>(std::index_sequence<K...>) {
            // A fresh variant holds its first alternative, and the fold below then tries each K in
            // turn. With i = 2 only K = 2 matches and replaces it with the third alternative,
            // whose verb must be "screenshot". The comma expression ending in 0 gives both
            // branches of the conditional the type int, since emplace returns a reference to a
            // different type for each K.
            QaRequest r;
            ((K == i ? (r.emplace<K>(), 0) : 0), ...);
            return r;
        }
        (std::make_index_sequence<std::variant_size_v<QaRequest>>{});
        // Only the type of the request matters here: its members keep their default values, and
        // the verb must still come out right.
        EXPECT_EQ(qa_request_verb(request), verbs[i]);
    }
}

TEST(QaVectorArgs, ReadsXYZInOrder) {
    // The parse result is dereferenced without a check, so every text given to this helper has to
    // be valid JSON.
    auto args = [](std::string_view text) { return *json::parse_json_value(text); };
    // The integer 1 is accepted and read as 1.0. The parentheses around QaPoint are needed because
    // the preprocessor would otherwise take the commas inside the braces as separate macro
    // arguments.
    EXPECT_EQ(qa_vector_args("pick_world", args(R"({"x": 1, "y": 2.5, "z": -3})")), (QaPoint{1.0, 2.5, -3.0}));
    // All three members are missing, and the message names x, the first one read. The verb passed
    // in only serves as the prefix of the message.
    EXPECT_EQ(qa_vector_args("pick_world", args("{}")).error(), "pick_world: missing required arg 'x'");
    // A string that looks like a number is not converted. The error is about the type and so
    // differs from the one for a missing member; x and z are valid, which leaves y as the only
    // fault.
    EXPECT_EQ(qa_vector_args("hover_world", args(R"({"x": 1, "y": "2", "z": 3})")).error(),
              "hover_world: arg 'y' must be a finite number");
    // The JSON reader refuses an infinity in text; a tree built in code can still hold one.
    json::JsonValue infinite = args(R"({"x": 1, "z": 3})");
    // The tree was parsed without y, and this assignment adds it. With x and z finite, the
    // infinity is the only thing left to refuse.
    infinite["y"] = std::numeric_limits<double>::infinity();
    // An infinity gives the same message as a value of the wrong type, so one text covers both
    // ways of not being a finite number.
    EXPECT_EQ(qa_vector_args("hover_world", infinite).error(), "hover_world: arg 'y' must be a finite number");
}

TEST(QaStepText, StepsAndFollowUps) {
    // Builds a follow-up from the few members a row cares about. The defaults are target 0, no
    // expected text and an empty component, so kinds such as Screenshot or Sessions need only the
    // kind.
    auto then = [](SettleThen::Kind kind, WidgetId target = 0, std::optional<std::string> expected = {},
                   std::string component = {}) {
        // The members are set one by one on a default object, so this helper does not depend on
        // the order in which SettleThen declares them.
        SettleThen t;
        t.kind = kind;
        t.target = target;
        // The strings were taken by value, so they can be moved into the result without touching
        // the caller's own.
        t.expected = std::move(expected);
        t.component = std::move(component);
        return t;
    };
    using K = SettleThen::Kind;
    // A settle without a follow-up ends in Finish. await_input wraps another step, so its text
    // nests: awaiting a settle that reports value 42 prints three levels. Members appear only for
    // the kinds that use them: target and expected for ReportValue, component for MateEntities. A
    // missing expected text prints as None, a given one as Some with quotes. Whole sizes keep a
    // decimal, so 1440 prints as 1440.0, and 900.5 has an exact float value and prints unchanged.
    // Quotes inside a path are escaped.
    const std::pair<QaStep, std::string> cases[] = {
        {QaStep::begin(), "Begin"},
        {QaStep::finish(), "Finish"},
        {QaStep::settle(then(K::Screenshot)), "Settle { then: Screenshot }"},
        {QaStep::settle(), "Settle { then: Finish }"},
        {QaStep::screenshot_requested(3), "ScreenshotRequested { token: 3 }"},
        {QaStep::await_input(QaStep::settle()), "AwaitInput { then: Settle { then: Finish } }"},
        {QaStep::await_input(QaStep::settle(then(K::ReportValue, 42, "12 mm"))),
         "AwaitInput { then: Settle { then: ReportValue { target: 42, expected: Some(\"12 mm\") } } }"},
        {QaStep::settle(then(K::ReportValue, 7)), "Settle { then: ReportValue { target: 7, expected: None } }"},
        {QaStep::settle(then(K::MateEntities, 0, {}, "Shaft<2>")),
         "Settle { then: MateEntities { component: \"Shaft<2>\" } }"},
        {QaStep::settle(then(K::Sessions)), "Settle { then: Sessions }"},
        {QaStep::settle(then(K::Rollback)), "Settle { then: Rollback }"},
        {QaStep::resize(1440, 900.5f), "Resize { size: [1440.0, 900.5] }"},
        {QaStep::await_files({"/tmp/a.cadpart", "/tmp/b \"q\".cadpart"}),
         "AwaitFiles { paths: [\"/tmp/a.cadpart\", \"/tmp/b \\\"q\\\".cadpart\"] }"},
    };
    // The expected text is complete in each row, so a failure prints both texts in full and shows
    // which step is meant without an extra message.
    for (const auto& [step, expected] : cases) EXPECT_EQ(qa_step_debug_text(step), expected);
}

}  // namespace
}  // namespace cad::ui
