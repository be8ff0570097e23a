/*
 * Writes an answer record as pretty JSON into one string. qa_answer_text goes through the record
 * by hand, one field helper per member, and nested writers handle frame timing, camera and window,
 * each opening and closing an object of its own. The order of the calls is the order of the keys
 * in the text. Only the free-form data goes through the generic value writer, which qa_value_text
 * reaches through the JSON layer for a value on its own.
 */
#include "ui/qa/core/native_qa_json.h"

#include <cmath>

#include "json/pretty_writer.h"

namespace cad::ui {

namespace {

using json::PrettyJsonWriter;
using Container = PrettyJsonWriter::Container;

// The field writers of typed records: each writes one member, key and value, with the writer's
// separators. A non-finite number is written null rather than failing the answer: the driver
// must still get every key.
void f64_field(PrettyJsonWriter& w, Container& c, std::string_view key, double v) {
    w.key(c, key);
    // The cast makes both branches void, as the conditional operator needs when one of them yields
    // nothing.
    std::isfinite(v) ? void(w.f64(v)) : w.null();
}

// Floats have their own helper because widening to double would show extra digits: 0.1f would read
// 0.10000000149011612 instead of 0.1.
void f32_field(PrettyJsonWriter& w, Container& c, std::string_view key, float v) {
    w.key(c, key);
    std::isfinite(v) ? void(w.f32(v)) : w.null();
}

void u64_field(PrettyJsonWriter& w, Container& c, std::string_view key, std::uint64_t v) {
    w.key(c, key);
    w.u64(v);
}

void bool_field(PrettyJsonWriter& w, Container& c, std::string_view key, bool v) {
    w.key(c, key);
    w.boolean(v);
}

void text_field(PrettyJsonWriter& w, Container& c, std::string_view key, std::string_view v) {
    w.key(c, key);
    w.string(v);
}

void optional_text_field(PrettyJsonWriter& w, Container& c, std::string_view key, const std::optional<std::string>& v) {
    w.key(c, key);
    // Only an absent text becomes null; a present but empty one is written as an empty string.
    v ? w.string(*v) : w.null();
}

void f64_list(PrettyJsonWriter& w, std::span<const double> values) {
    Container list;
    w.open_array(list);
    for (double v : values) {
        // Each entry is announced before its value. A non-finite number keeps its place as null,
        // so 1.5 and NaN give a list of two entries.
        w.element(list);
        std::isfinite(v) ? void(w.f64(v)) : w.null();
    }
    w.close(list);
}

void frame_timing_field(PrettyJsonWriter& w, Container& c, const QaFrameTiming& t) {
    w.key(c, "frame_timing");
    Container o;
    w.open_object(o);
    // The count comes from its own field, not from the length of the sample list.
    u64_field(w, o, "count", t.count);
    f64_field(w, o, "p50_ms", t.p50_ms);
    f64_field(w, o, "p95_ms", t.p95_ms);
    f64_field(w, o, "max_ms", t.max_ms);
    w.key(o, "samples_ms");
    f64_list(w, t.samples_ms);
    w.close(o);
}

void camera_field(PrettyJsonWriter& w, Container& c, const QaCameraState& camera) {
    w.key(c, "camera");
    // Inner members must be written with this container, not with the caller's `c`, which belongs
    // to the object around it.
    Container o;
    w.open_object(o);
    f64_field(w, o, "yaw", camera.yaw);
    f64_field(w, o, "pitch", camera.pitch);
    f64_field(w, o, "distance", camera.distance);
    w.key(o, "target");
    f64_list(w, camera.target);
    text_field(w, o, "projection", camera.projection);
    w.close(o);
}

void window_field(PrettyJsonWriter& w, Container& c, const QaWindowState& window) {
    w.key(c, "window");
    Container o;
    w.open_object(o);
    f32_field(w, o, "width", window.width);
    f32_field(w, o, "height", window.height);
    f32_field(w, o, "pixels_per_point", window.pixels_per_point);
    w.close(o);
}

}  // namespace

std::expected<std::string, std::string> qa_answer_text(const QaAnswer& a) {
    std::string text;
    // The writer fills `text` directly, so the string must outlive it and is complete only once
    // the root is closed.
    PrettyJsonWriter w(text);
    Container root;
    w.open_object(root);
    // Nothing ties this list to the struct: a new member of QaAnswer needs its own call here, at
    // the place its key should have.
    u64_field(w, root, "schema_version", a.schema_version);
    u64_field(w, root, "sequence", a.sequence);
    text_field(w, root, "verb", a.verb);
    bool_field(w, root, "ok", a.ok);
    optional_text_field(w, root, "error", a.error);
    optional_text_field(w, root, "note", a.note);
    u64_field(w, root, "elapsed_ms", a.elapsed_ms);
    u64_field(w, root, "frame", a.frame);
    frame_timing_field(w, root, a.frame_timing);
    text_field(w, root, "status", a.status);
    text_field(w, root, "mode", a.mode);
    text_field(w, root, "document", a.document);
    optional_text_field(w, root, "file_path", a.file_path);
    bool_field(w, root, "dirty", a.dirty);
    u64_field(w, root, "edit_counter", a.edit_counter);
    u64_field(w, root, "feature_count", a.feature_count);
    u64_field(w, root, "rebuild_errors", a.rebuild_errors);
    u64_field(w, root, "session_index", a.session_index);
    u64_field(w, root, "session_count", a.session_count);
    camera_field(w, root, a.camera);
    window_field(w, root, a.window);
    optional_text_field(w, root, "png", a.png);
    // The key is written before the data is looked at, so an answer without data still has the
    // member.
    w.key(root, "data");
    // Only the verb's data can nest deeply enough to fail the writer.
    if (!a.data) w.null();
    else if (!json::write_pretty_value(w, *a.data)) return std::unexpected(w.take_error().message);
    // Reached only when the data was written; on failure the function has already returned and the
    // partial text is dropped.
    w.close(root);
    return text;
}

std::expected<std::string, std::string> qa_value_text(const json::JsonValue& value) {
    auto text = json::to_pretty_text(value);
    if (!text) return std::unexpected(std::move(text.error().message));
    return *text;
}

}  // namespace cad::ui
