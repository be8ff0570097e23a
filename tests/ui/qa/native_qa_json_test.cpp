// The JSON text of answers and ready files: the whole layout of an answer with every member in
// its order (a golden text), null for absent optionals and non-finite numbers, 32-bit floats in
// their own shortest digits, the string escapes, generic objects in byte order of their keys, and
// a verb's data that nests too deeply.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "json/reader.h"
#include "ui/qa/core/native_qa_json.h"

namespace cad::ui {
namespace {

// Sets nearly every member by hand, so a dropped or swapped member shows up in the golden text.
// Left at their defaults are schema_version, error and rebuild_errors, which the text expects as
// 1, null and 0.
QaAnswer sample_answer() {
    QaAnswer a;
    a.sequence = 7;
    a.verb = "screenshot";
    a.ok = true;
    a.note = "Settle then screenshot";
    a.elapsed_ms = 41;
    a.frame = 133;
    // Plain numbers, nothing is computed from the samples here: the test pins how the timing is
    // written, not how percentiles are found.
    a.frame_timing = {.count = 2, .p50_ms = 16.5, .p95_ms = 17.0, .max_ms = 17.0, .samples_ms = {16.5, 17.0}};
    a.status = "Ready";
    a.mode = "Part";
    a.document = "Block";
    a.file_path = "/tmp/qa-run/native-ui-qa.cadpart";
    a.dirty = false;
    a.edit_counter = 3;
    a.feature_count = 2;
    a.session_index = 0;
    a.session_count = 1;
    a.camera = {.yaw = -0.7853981633974483,
                .pitch = 0.6154729074232804,
                .distance = 400,
                .target = {0, 0, 12.5},
                .projection = "Perspective"};
    a.window = {.width = 1440, .height = 900, .pixels_per_point = 1.25f};
    a.png = "screenshot-home-000007.png";
    // The keys stand as width, height, label but are expected as height, label, width: the
    // answer's own members keep a fixed order, while a verb's data is sorted. Its integers also
    // stay 1440 and 900, unlike the window's floating-point 1440.0 and 900.0.
    a.data = *json::parse_json_value(R"({"width": 1440, "height": 900, "label": "home"})");
    return a;
}

TEST(QaAnswerText, WholeAnswerInMemberOrder) {
    // The raw text ends right after the closing brace, so a trailing newline in the answer would
    // fail the comparison.
    const std::string expected = R"({
  "schema_version": 1,
  "sequence": 7,
  "verb": "screenshot",
  "ok": true,
  "error": null,
  "note": "Settle then screenshot",
  "elapsed_ms": 41,
  "frame": 133,
  "frame_timing": {
    "count": 2,
    "p50_ms": 16.5,
    "p95_ms": 17.0,
    "max_ms": 17.0,
    "samples_ms": [
      16.5,
      17.0
    ]
  },
  "status": "Ready",
  "mode": "Part",
  "document": "Block",
  "file_path": "/tmp/qa-run/native-ui-qa.cadpart",
  "dirty": false,
  "edit_counter": 3,
  "feature_count": 2,
  "rebuild_errors": 0,
  "session_index": 0,
  "session_count": 1,
  "camera": {
    "yaw": -0.7853981633974483,
    "pitch": 0.6154729074232804,
    "distance": 400.0,
    "target": [
      0.0,
      0.0,
      12.5
    ],
    "projection": "Perspective"
  },
  "window": {
    "width": 1440.0,
    "height": 900.0,
    "pixels_per_point": 1.25
  },
  "png": "screenshot-home-000007.png",
  "data": {
    "height": 900,
    "label": "home",
    "width": 1440
  }
})";
    EXPECT_EQ(qa_answer_text(sample_answer()), expected);
}

// Starts from a default answer, so ok is false and the strings are empty without being set. Note,
// file_path and png become null, while verb, status, mode and document are written as "".
TEST(QaAnswerText, RefusedAnswerWritesNullsAndEmptyContainers) {
    QaAnswer a;
    a.sequence = 2;
    // The string holds plain quotes; the backslashes in the expected raw text are added by the
    // writer.
    a.error = "unknown verb \"jump\"";
    // JSON has no spelling for NaN or infinity, so both have to become null. The four values cover
    // a double NaN, a double infinity, a float NaN and a negative infinity inside a list, where
    // null holds the sample's place and the list keeps its length of two.
    a.camera.distance = std::numeric_limits<double>::quiet_NaN();
    a.camera.yaw = std::numeric_limits<double>::infinity();
    a.window.width = std::numeric_limits<float>::quiet_NaN();
    a.frame_timing.samples_ms = {1.0, -std::numeric_limits<double>::infinity()};
    const std::string expected = R"({
  "schema_version": 1,
  "sequence": 2,
  "verb": "",
  "ok": false,
  "error": "unknown verb \"jump\"",
  "note": null,
  "elapsed_ms": 0,
  "frame": 0,
  "frame_timing": {
    "count": 0,
    "p50_ms": 0.0,
    "p95_ms": 0.0,
    "max_ms": 0.0,
    "samples_ms": [
      1.0,
      null
    ]
  },
  "status": "",
  "mode": "",
  "document": "",
  "file_path": null,
  "dirty": false,
  "edit_counter": 0,
  "feature_count": 0,
  "rebuild_errors": 0,
  "session_index": 0,
  "session_count": 0,
  "camera": {
    "yaw": null,
    "pitch": 0.0,
    "distance": null,
    "target": [
      0.0,
      0.0,
      0.0
    ],
    "projection": ""
  },
  "window": {
    "width": null,
    "height": 0.0,
    "pixels_per_point": 0.0
  },
  "png": null,
  "data": null
})";
    EXPECT_EQ(qa_answer_text(a), expected);
}

TEST(QaAnswerText, NumbersAndEmptyContainersOnTheirKeysLine) {
    QaAnswer a;
    // Widened to a double, 0.1f would print as 0.10000000149011612. The height is a whole number
    // and must still show its fraction, as 16384.0.
    a.window = {.width = 0.1f, .height = 16384, .pixels_per_point = 1.5f};
    a.data = json::JsonValue::object();
    const std::string text = *qa_answer_text(a);
    // A 32-bit 0.1 keeps its own digits, not those of its widening to 64 bits.
    EXPECT_NE(text.find("\"width\": 0.1,\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"height\": 16384.0,\n"), std::string::npos);
    // No comma follows because samples_ms is the last member of frame_timing.
    EXPECT_NE(text.find("\"samples_ms\": []\n"), std::string::npos);
    EXPECT_TRUE(text.ends_with("\"data\": {}\n}")) << text;
}

TEST(QaAnswerText, StringsEscapeOnlyQuotesBackslashesAndControlBytes) {
    // Each pair is the raw string and its written form. The first literal is split because a hex
    // escape takes all hex digits that follow, so the b would become part of it. The NUL case
    // passes its length of 5, since a plain C string would end at the NUL. DEL (0x7f), the slash
    // and UTF-8 text go through unchanged.
    const std::pair<std::string, std::string> cases[] = {
        {"a\x1f"
         "b",
         R"("a\u001fb")"},
        {"tab\there", R"("tab\there")"},
        {"\b\f\n\r", R"("\b\f\n\r")"},
        {std::string("nul\0!", 5), R"("nul\u0000!")"},
        {"quote \" and \\", R"("quote \" and \\")"},
        {"/slash/ \x7f", "\"/slash/ \x7f\""},
        {"Grüße ✓", "\"Grüße ✓\""},
    };
    for (const auto& [text, written] : cases) {
        QaAnswer a;
        a.status = text;
        const std::string answer = *qa_answer_text(a);
        // The key before and the comma after pin the whole value; the written form alone could
        // match inside a longer string.
        EXPECT_NE(answer.find("\"status\": " + written + ",\n"), std::string::npos) << written;
    }
}

TEST(QaValueText, ObjectsInByteOrderOfKeys) {
    json::JsonValue v = json::JsonValue::object();
    v["name"] = "Boss";
    v["kind"] = "Extrude";
    v["error"] = nullptr;
    v["state"] = json::JsonValue::array();
    // An uppercase Z (0x5A) sorts before a lowercase e (0x65), so Zeta comes first although it was
    // added late; a case-blind order would put it last.
    v["Zeta"] = 1.0;
    v["kind"] = "Revolve";  // a repeated key replaces its value
    // The largest unsigned 64-bit value must be written as an integer, because a double cannot
    // hold all of its digits. The nested object is sorted too: b is given first and written
    // second.
    v["nested"] = {{"b", -3}, {"a", std::numeric_limits<std::uint64_t>::max()}};
    EXPECT_EQ(qa_value_text(v), R"({
  "Zeta": 1.0,
  "error": null,
  "kind": "Revolve",
  "name": "Boss",
  "nested": {
    "a": 18446744073709551615,
    "b": -3
  },
  "state": []
})");
    EXPECT_EQ(qa_value_text(json::JsonValue::object()), "{}");
}

TEST(QaValueText, TooDeepDataIsAnErrorNotAPartialText) {
    json::JsonValue deep = json::JsonValue::array();
    // With the innermost empty array this makes 201 levels. The test pins only that this depth is
    // refused, not where the limit lies.
    for (int i = 0; i < 200; ++i) deep = json::JsonValue::array({deep});
    EXPECT_FALSE(qa_value_text(deep));
    QaAnswer a;
    // The same value inside an answer makes the whole answer fail, so a caller has to check the
    // result before using the text.
    a.data = deep;
    EXPECT_FALSE(qa_answer_text(a));
}

}  // namespace
}  // namespace cad::ui
