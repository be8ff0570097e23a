/*
 * Turns JSON values into text in two forms. The pretty form walks a value tree recursively and
 * feeds a PrettyJsonWriter, which tracks depth for the indentation and remembers the first
 * failure; a false return travels up through the recursion until the entry point takes the error
 * out. The compact form appends straight to a string with no writer and has no way to fail, so it
 * replaces what it cannot express.
 */
#include "json/pretty_writer.h"

#include <cmath>

#include "json/value.h"

namespace cad::json {

// The depth is tested before anything changes, so a refused open leaves buffer and depth as they
// were: with 127 containers open, the next call fails. The bracket kind is stored because close
// picks its bracket from it.
bool PrettyJsonWriter::open(Container& c, char bracket, bool array) {
    if (depth_ >= kMaxOpen) return fail("value nested deeper than " + std::to_string(kMaxOpen) + " levels");
    ++depth_;
    c.empty = true;
    c.array = array;
    out_.push_back(bracket);
    return true;
}

// Returns true for a non-finite number too, since null was written in its place.
bool PrettyJsonWriter::f64(double v) {
    if (std::isfinite(v)) append_f64(out_, v);
    else null();
    return true;
}

bool PrettyJsonWriter::f32(float v) {
    if (std::isfinite(v)) append_f32(out_, v);
    else null();
    return true;
}

// Call only after a write returned false: the optional is dereferenced unchecked. Afterwards the
// writer counts as not failed.
JsonWriteError PrettyJsonWriter::take_error() {
    JsonWriteError e = std::move(*error_);
    error_.reset();
    return e;
}

// Returns false so that a caller can report and leave in one statement.
bool PrettyJsonWriter::fail(std::string message) {
    if (!error_) error_ = JsonWriteError{std::move(message)};
    return false;
}

// ---- the file form of a value tree ----

bool write_pretty_value(PrettyJsonWriter& w, const JsonValue& v) {
    switch (v.type()) {
        case JsonValue::value_t::null:
        case JsonValue::value_t::discarded: w.null(); return true;
        case JsonValue::value_t::boolean: w.boolean(v.get<bool>()); return true;
        case JsonValue::value_t::number_unsigned: w.u64(v.get<std::uint64_t>()); return true;
        case JsonValue::value_t::number_integer: w.i64(v.get<std::int64_t>()); return true;
        case JsonValue::value_t::number_float: return w.f64(v.get<double>());
        case JsonValue::value_t::string: w.string(v.get_ref<const std::string&>()); return true;
        // The only kind refused outright; append_compact writes null for it instead.
        case JsonValue::value_t::binary: return w.fail("binary values have no JSON text");
        case JsonValue::value_t::array: {
            PrettyJsonWriter::Container c;
            if (!w.open_array(c)) return false;
            for (const auto& e : v) {
                w.element(c);
                // Leaves without close, so the depth stays raised and the text is cut off; the
                // writer is not usable for further output after this.
                if (!write_pretty_value(w, e)) return false;
            }
            w.close(c);
            return true;
        }
        case JsonValue::value_t::object: {
            PrettyJsonWriter::Container c;
            if (!w.open_object(c)) return false;
            for (auto it = v.begin(); it != v.end(); ++it) {
                w.key(c, it.key());
                if (!write_pretty_value(w, it.value())) return false;
            }
            w.close(c);
            return true;
        }
    }
    return true;
}

std::expected<std::string, JsonWriteError> to_pretty_text(const JsonValue& value) {
    std::string out;
    PrettyJsonWriter w(out);
    if (!write_pretty_value(w, value)) return std::unexpected(w.take_error());
    return out;
}

// ---- compact text ----

void append_compact(std::string& out, const JsonValue& v) {
    // The recursion returns nothing, so every value must yield some text: binary and discarded
    // values become null here.
    switch (v.type()) {
        case JsonValue::value_t::null:
        case JsonValue::value_t::discarded:
        case JsonValue::value_t::binary: out.append("null"); return;
        case JsonValue::value_t::boolean: out.append(v.get<bool>() ? "true" : "false"); return;
        case JsonValue::value_t::number_unsigned: append_u64(out, v.get<std::uint64_t>()); return;
        case JsonValue::value_t::number_integer: append_i64(out, v.get<std::int64_t>()); return;
        case JsonValue::value_t::number_float: {
            double d = v.get<double>();
            if (std::isfinite(d)) append_f64(out, d);
            else out.append("null");
            return;
        }
        case JsonValue::value_t::string: append_escaped(out, v.get_ref<const std::string&>()); return;
        case JsonValue::value_t::array: {
            out.push_back('[');
            bool first = true;
            for (const auto& e : v) {
                // The comma goes before every element except the first, which gives "[1,2]" and
                // leaves "[]" for an empty array.
                if (!first) out.push_back(',');
                first = false;
                append_compact(out, e);
            }
            out.push_back(']');
            return;
        }
        case JsonValue::value_t::object: {
            out.push_back('{');
            bool first = true;
            for (auto it = v.begin(); it != v.end(); ++it) {
                if (!first) out.push_back(',');
                first = false;
                append_escaped(out, it.key());
                out.push_back(':');
                append_compact(out, it.value());
            }
            out.push_back('}');
            return;
        }
    }
}

std::string to_compact_text(const JsonValue& value) {
    std::string out;
    // A starting size that spares small values repeated growth; longer text still grows as needed.
    out.reserve(128);
    append_compact(out, value);
    return out;
}

}  // namespace cad::json
