#pragma once
// The streaming pretty writer of document files: it appends bytes to one buffer as records are
// walked, nothing is built first. An object or array with content puts each member or element
// on its own line, indented by one unit per open container; the closing bracket stands on its
// own line at the level of the line that opened it; an empty container is "{}" or "[]" on its
// key's line. Every write returns false after a failure and the writer keeps the first error;
// the caller then discards the partial text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cad_core/ids.h"
#include "json/error.h"
#include "json/text.h"

namespace cad::json {

class PrettyJsonWriter {
public:
    // A reader accepts at most this many open containers, so the writer refuses to open more.
    static constexpr int kMaxOpen = 127;

    // An open object or array.
    struct Container {
        bool empty = true;  // no member or element written yet
        bool array = false;
    };

    explicit PrettyJsonWriter(std::string& out, std::string_view indent = "  ") : out_(out), indent_(indent) {
        out_.reserve(std::max<std::size_t>(out_.capacity(), 128));
    }

    int depth() const { return depth_; }
    std::string& buffer() { return out_; }

    bool open_object(Container& c) { return open(c, '{', false); }
    bool open_array(Container& c) { return open(c, '[', true); }
    // Separator, indentation, the escaped key and ": "; the value follows.
    void key(Container& c, std::string_view key) {
        begin_line(c);
        append_escaped(out_, key);
        out_.append(": ", 2);
    }
    // Separator and indentation of the next array element.
    void element(Container& c) { begin_line(c); }
    void close(Container& c) {
        --depth_;
        if (!c.empty) newline_indent();
        out_.push_back(c.array ? ']' : '}');
    }

    // Values at the current position.
    void null() { out_.append("null", 4); }
    void boolean(bool v) { v ? out_.append("true", 4) : out_.append("false", 5); }
    void u64(std::uint64_t v) { append_u64(out_, v); }
    void i64(std::int64_t v) { append_i64(out_, v); }
    // A number that is not finite has no JSON form: it is written as null, which the document
    // readers take as the member's default (JsonReader::read_null_numbers_as_defaults), so one
    // bad value never costs the user the save of everything else.
    bool f64(double v);
    bool f32(float v);
    void string(std::string_view v) { append_escaped(out_, v); }
    void uuid(const UuidBytes& v) {
        out_.push_back('"');
        append_uuid(out_, v);
        out_.push_back('"');
    }
    // A variant name written where a unit variant stands.
    void raw(std::string_view bytes) { out_.append(bytes); }

    // ---- errors ----
    bool failed() const { return error_.has_value(); }
    const JsonWriteError& error() const { return *error_; }
    JsonWriteError take_error();
    bool fail(std::string message);

private:
    bool open(Container& c, char bracket, bool array);
    void begin_line(Container& c) {
        if (c.empty) {
            out_.push_back('\n');
            c.empty = false;
        } else {
            out_.append(",\n", 2);
        }
        for (int i = 0; i < depth_; ++i) out_.append(indent_);
    }
    void newline_indent() {
        out_.push_back('\n');
        for (int i = 0; i < depth_; ++i) out_.append(indent_);
    }

    std::string& out_;
    std::string_view indent_;
    int depth_ = 0;
    std::optional<JsonWriteError> error_;
};

}  // namespace cad::json
