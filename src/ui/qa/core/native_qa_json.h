#pragma once
// The JSON text the test mode hands its driver: answers and "ready.json", pretty-printed with
// two-space indentation through the JSON layer's writer. Typed records keep their declared
// member order; generic values (the state report, a verb's data) are written in byte order of
// their keys.

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "json/value.h"

namespace cad::ui {

struct QaCameraState {
    double yaw = 0, pitch = 0, distance = 0;
    std::array<double, 3> target{};
    std::string projection;  // "Perspective" or "Orthographic"
};

struct QaWindowState {
    float width = 0, height = 0, pixels_per_point = 0;
};

struct QaFrameTiming {
    std::uint64_t count = 0;
    double p50_ms = 0, p95_ms = 0, max_ms = 0;
    std::vector<double> samples_ms;
};

// One answer file, members in the order written.
struct QaAnswer {
    std::uint64_t schema_version = 1;
    std::uint64_t sequence = 0;
    std::string verb;
    bool ok = false;
    std::optional<std::string> error;
    std::optional<std::string> note;
    std::uint64_t elapsed_ms = 0;
    std::uint64_t frame = 0;
    QaFrameTiming frame_timing;
    std::string status;
    std::string mode;
    std::string document;
    std::optional<std::string> file_path;
    bool dirty = false;
    std::uint64_t edit_counter = 0;
    std::uint64_t feature_count = 0;
    std::uint64_t rebuild_errors = 0;
    std::uint64_t session_index = 0;
    std::uint64_t session_count = 0;
    QaCameraState camera;
    QaWindowState window;
    std::optional<std::string> png;
    std::optional<json::JsonValue> data;
};

// The whole text of an answer file: every member in declaration order, absent optionals and
// non-finite numbers as null, 32-bit floats in their own shortest digits, no line feed after the
// closing brace. Fails only when `data` nests deeper than a JSON reader accepts.
std::expected<std::string, std::string> qa_answer_text(const QaAnswer& answer);
// A generic value's pretty text (objects in byte order of their keys), for "ready.json" and
// report values; the same nesting limit.
std::expected<std::string, std::string> qa_value_text(const json::JsonValue& value);

}  // namespace cad::ui
