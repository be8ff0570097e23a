/*
 * Turns the arguments of a test command, held as one JSON object, into typed values or a single
 * error text that names the verb. Lookup goes through qa_arg, which tells an absent key from a
 * present one. The stricter readers build on the simpler ones: a path is first a non-blank text,
 * which is first a string, while fractions, window sizes and vectors start as finite numbers. A
 * failure in a lower reader is handed up unchanged, so the first rule broken decides the text.
 * Nothing is kept between calls.
 */
#include "ui/qa/native_qa_args.h"

#include <cmath>

#include <fmt/format.h>

#include "cad_core/unicode.h"
#include "json/text.h"
#include "ui/qa/core/native_qa_paths.h"

namespace cad::ui {

namespace {

std::string missing(std::string_view verb, std::string_view name) {
    return fmt::format("{}: missing required arg '{}'", verb, name);
}

}  // namespace

std::string qa_quoted(std::string_view text) {
    std::string out;
    json::append_debug_quoted(out, text);
    return out;
}

std::expected<void, std::string> qa_check_allowed_args(std::string_view name, const json::JsonValue& args,
                                                       std::span<const std::string_view> allowed) {
    // A value that is no object passes here too. It has no keys to object to, and the required
    // readers then report their argument as missing.
    if (!args.is_object() || args.empty()) return {};
    // The value tree keeps its keys in byte order, so the first offender is the smallest key.
    if (allowed.empty())
        return std::unexpected(fmt::format("{}: takes no args, got {}", name, qa_quoted(args.begin().key())));
    for (auto it = args.begin(); it != args.end(); ++it) {
        bool known = false;
        // Keys are compared whole and by case, so with "path" allowed, "Path" is refused.
        for (auto key : allowed) known = known || key == it.key();
        if (!known)
            return std::unexpected(fmt::format("{}: unexpected arg {} (allowed: {})", name, qa_quoted(it.key()),
                                               fmt::join(allowed, ", ")));
    }
    return {};
}

const json::JsonValue* qa_arg(const json::JsonValue& args, std::string_view name) {
    if (!args.is_object()) return nullptr;
    auto it = args.find(name);
    // The pointer leads into args, so it holds only while args lives and is not changed.
    return it == args.end() ? nullptr : &*it;
}

std::expected<std::string, std::string> qa_required_string_arg(std::string_view verb, const json::JsonValue& args,
                                                               std::string_view name) {
    const json::JsonValue* v = qa_arg(args, name);
    if (!v) return std::unexpected(missing(verb, name));
    if (!v->is_string()) return std::unexpected(fmt::format("{}: arg '{}' must be a string", verb, name));
    return v->get<std::string>();
}

std::expected<std::string, std::string> qa_required_text_arg(std::string_view verb, const json::JsonValue& args,
                                                             std::string_view name) {
    auto text = qa_required_string_arg(verb, args, name);
    // The trimmed text serves the test alone: " a " comes back with its spaces, and "   " is
    // refused. A failed read skips the test and keeps its own error.
    if (text && trim_unicode_whitespace(*text).empty())
        return std::unexpected(fmt::format("{}: arg '{}' must not be empty", verb, name));
    return text;
}

std::expected<double, std::string> qa_required_number_arg(std::string_view verb, const json::JsonValue& args,
                                                          std::string_view name) {
    const json::JsonValue* v = qa_arg(args, name);
    if (!v) return std::unexpected(missing(verb, name));
    // The kind is tested before the value is read, so get<double> never runs on a string or null.
    if (!v->is_number() || !std::isfinite(v->get<double>()))
        return std::unexpected(fmt::format("{}: arg '{}' must be a finite number", verb, name));
    return v->get<double>();
}

std::expected<QaPoint, std::string> qa_required_triple_arg(std::string_view verb, const json::JsonValue& args,
                                                           std::string_view name) {
    const json::JsonValue* v = qa_arg(args, name);
    // An absent argument and one of the wrong kind share this text, unlike in the string and
    // number readers.
    if (!v || !v->is_array())
        return std::unexpected(fmt::format("{}: arg '{}' must be an array of three finite numbers", verb, name));
    if (v->size() != 3)
        return std::unexpected(
            fmt::format("{}: arg '{}' must have exactly three numbers, got {}", verb, name, v->size()));
    QaPoint point{};
    // One bad element fails the whole triple: [1, 2, null] passes the size check and is refused at
    // index 2, and no partly filled point leaves the function.
    for (std::size_t i = 0; i < 3; ++i) {
        const json::JsonValue& e = (*v)[i];
        if (!e.is_number() || !std::isfinite(e.get<double>()))
            return std::unexpected(fmt::format("{}: arg '{}' must hold finite numbers", verb, name));
        point[i] = e.get<double>();
    }
    return point;
}

std::expected<bool, std::string> qa_optional_bool_arg(std::string_view verb, const json::JsonValue& args,
                                                      std::string_view name) {
    const json::JsonValue* v = qa_arg(args, name);
    // Only a present value of another kind is an error, so 0 or "false" is refused rather than
    // read as false.
    if (!v || v->is_null()) return false;
    if (!v->is_boolean()) return std::unexpected(fmt::format("{}: arg '{}' must be a boolean", verb, name));
    return v->get<bool>();
}

std::expected<std::uint64_t, std::string> qa_index_arg(std::string_view verb, const json::JsonValue* value) {
    // Takes the looked-up value itself, so the caller does the search and may pass null. The test
    // is on the number's kind: -1 is refused here and cannot wrap to a huge index in the
    // conversion.
    if (!value || !value->is_number_unsigned())
        return std::unexpected(fmt::format("{}: 'index' must be a non-negative integer", verb));
    return value->get<std::uint64_t>();
}

std::expected<std::filesystem::path, std::string> qa_absolute_path_arg(std::string_view verb,
                                                                       const json::JsonValue& args,
                                                                       std::string_view name) {
    auto text = qa_required_text_arg(verb, args, name);
    if (!text) return std::unexpected(std::move(text.error()));
    // The system ends a name at its first NUL: the rest would be dropped, and another file named.
    if (text->find('\0') != std::string::npos)
        return std::unexpected(fmt::format("{}: arg '{}' must not hold a NUL character", verb, name));
    // The path is built before the root test because the error text shows it. It is not
    // normalized: "/a/../b" is returned as written.
    std::filesystem::path path(*text);
    // Drive letters and UNC names mean nothing here: an absolute path starts at the root.
    if (!text->starts_with('/'))
        return std::unexpected(
            fmt::format("{}: arg '{}' must be an absolute path, got {}", verb, name, to_string_display(path)));
    return path;
}

std::expected<double, std::string> qa_fraction_arg(std::string_view verb, const json::JsonValue& args,
                                                   std::string_view name) {
    auto v = qa_required_number_arg(verb, args, name);
    // Both ends belong to the range: 0 and 1 pass, 1.01 fails.
    if (v && !(*v >= 0.0 && *v <= 1.0)) return std::unexpected(fmt::format("{}: {} must be within 0..=1", verb, name));
    return v;
}

std::expected<float, std::string> qa_window_size_arg(std::string_view verb, const json::JsonValue& args,
                                                     std::string_view name) {
    auto v = qa_required_number_arg(verb, args, name);
    if (!v) return std::unexpected(std::move(v.error()));
    // The range is tested on the 64-bit value, before narrowing: 99.99999999 is refused although
    // it would round to 100 as a float. Within these bounds the narrowing cannot overflow, and
    // both limits are exact in 32 bits.
    if (!(*v >= 100.0 && *v <= 16384.0))
        return std::unexpected(fmt::format("{}: {} must be within 100..=16384 points", verb, name));
    return static_cast<float>(*v);
}

std::expected<QaPoint, std::string> qa_vector_args(std::string_view verb, const json::JsonValue& args) {
    QaPoint point{};
    static constexpr std::string_view kAxes[] = {"x", "y", "z"};
    for (std::size_t i = 0; i < 3; ++i) {
        // Each axis is an argument of its own, so the error names the axis: with y absent the text
        // is about 'y', even if z is bad as well.
        auto v = qa_required_number_arg(verb, args, kAxes[i]);
        if (!v) return std::unexpected(std::move(v.error()));
        point[i] = *v;
    }
    return point;
}

}  // namespace cad::ui
