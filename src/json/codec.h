#pragma once
// The generic code over descriptions and value types: for every member type one codec with the
// three operations of the JSON layer,
//   write (pretty file text at the writer's position),
//   value (the value twin in a JsonValue tree, for fingerprints and comparisons),
//   read  (from the pull reader, with the exact error texts),
// and the entry points over whole texts (json/io.h). A codec is chosen by the member's type and
// an optional selector (json/describe.h); containers pass their selector on to their contents
// unless ListOf / MapOf give the contents their own.

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "cad_core/fatal.h"
#include "cad_core/ids.h"
#include "json/describe.h"
#include "json/pretty_writer.h"
#include "json/reader.h"
#include "json/text.h"
#include "json/value.h"

namespace cad::json {

// The error side of the value twin: paths that cannot be written, and nesting deeper than a
// reader accepts (which also keeps the recursion of a pathological value bounded).
struct ValueContext {
    std::optional<JsonWriteError> error;
    int depth = 0;
    bool fail(std::string message) {
        if (!error) error = JsonWriteError{std::move(message)};
        return false;
    }
    bool enter() {
        if (depth >= PrettyJsonWriter::kMaxOpen)
            return fail("value nested deeper than " + std::to_string(PrettyJsonWriter::kMaxOpen) + " levels");
        ++depth;
        return true;
    }
    void leave() { --depth; }
};

// Runs the body of a container's value twin inside one nesting level.
template <class F>
bool nested_value(ValueContext& cx, F&& body) {
    if (!cx.enter()) return false;
    bool ok = body();
    cx.leave();
    return ok;
}

template <class T, class G = Auto>
struct Codec {
    static_assert(sizeof(T) == 0,
                  "no JSON codec for this type: describe it with a json_description(json::Tag<T>) function "
                  "beside its declaration");
};

// ---- reader helpers shared by the codecs (codec.cpp) ----

// Reads an unsigned integer no larger than `max`; `expected` is the type's short name.
bool read_unsigned(JsonReader& r, std::uint64_t max, std::string_view expected, std::uint64_t& out);
bool read_signed(JsonReader& r, std::int64_t min, std::int64_t max, std::string_view expected, std::int64_t& out);
bool read_f64(JsonReader& r, double& out);
bool read_f32(JsonReader& r, float& out);
bool read_bool(JsonReader& r, bool& out);
// A string value; `expected` names the reader in a wrong-kind error.
bool read_text(JsonReader& r, std::string_view expected, std::string_view& out);
bool read_uuid(JsonReader& r, UuidBytes& out);
// An identifier key of a map (reader on its opening quote); its failure has no position yet.
bool read_uuid_key(JsonReader& r, UuidBytes& out);
// A count written in quotes as a map key (reader on its opening quote).
bool read_count_key(JsonReader& r, std::uint64_t max, std::string_view expected, std::uint64_t& out);
// The null of a unit variant in the object form; anything else: "invalid type: ..., expected unit".
bool read_unit_null(JsonReader& r);
// After '{' of an enumeration object: the variant name as key, looked up, and the colon.
bool read_variant_tag(JsonReader& r, std::span<const std::string_view> spellings, std::size_t& index);
// Looks a spelling up (exact bytes); returns spellings.size() when it is not there.
std::size_t find_spelling(std::span<const std::string_view> spellings, std::string_view name);
// The unknown-variant error, positioned at the name's closing quote.
bool fail_unknown_variant(JsonReader& r, std::string_view name, std::span<const std::string_view> spellings);
// "struct X" / "struct variant E::V", with " with N element(s)" for the array-form length error.
std::string record_expecting(std::string_view owner, std::string_view variant);
std::string record_length_expecting(std::string_view owner, std::string_view variant, std::size_t count);
// Paths: the text of a path, refused when it is not UTF-8 or holds a NUL (that would name
// another file).
bool path_text(const std::filesystem::path& p, std::string& text, std::string& problem);

// ============================ scalars ============================

template <class G>
struct Codec<bool, G> {
    static bool write(PrettyJsonWriter& w, bool v) {
        w.boolean(v);
        return true;
    }
    static bool value(bool v, JsonValue& out, ValueContext&) {
        out = v;
        return true;
    }
    static bool read(JsonReader& r, bool& v) { return read_bool(r, v); }
};

template <class U>
constexpr std::string_view unsigned_name() {
    if constexpr (sizeof(U) == 1) return "u8";
    else if constexpr (sizeof(U) == 2) return "u16";
    else if constexpr (sizeof(U) == 4) return "u32";
    else return "usize";
}

template <class U, class G>
    requires(std::is_integral_v<U> && std::is_unsigned_v<U> && !std::is_same_v<U, bool> && !std::is_same_v<U, char32_t>)
struct Codec<U, G> {
    static constexpr std::string_view name() {
        if constexpr (std::is_same_v<G, AsU64> && sizeof(U) == 8) return "u64";
        else return unsigned_name<U>();
    }
    static bool write(PrettyJsonWriter& w, U v) {
        w.u64(v);
        return true;
    }
    static bool value(U v, JsonValue& out, ValueContext&) {
        out = static_cast<std::uint64_t>(v);
        return true;
    }
    static bool read(JsonReader& r, U& v) {
        std::uint64_t x;
        if (!read_unsigned(r, std::numeric_limits<U>::max(), name(), x)) return false;
        v = static_cast<U>(x);
        return true;
    }
};

template <class S, class G>
    requires(std::is_integral_v<S> && std::is_signed_v<S> && !std::is_same_v<S, char>)
struct Codec<S, G> {
    static constexpr std::string_view name() {
        if constexpr (sizeof(S) == 1) return "i8";
        else if constexpr (sizeof(S) == 2) return "i16";
        else if constexpr (sizeof(S) == 4) return "i32";
        else return "i64";
    }
    static bool write(PrettyJsonWriter& w, S v) {
        w.i64(v);
        return true;
    }
    // Negative values are negative integers in the tree, the others unsigned.
    static bool value(S v, JsonValue& out, ValueContext&) {
        if (v < 0) out = static_cast<std::int64_t>(v);
        else out = static_cast<std::uint64_t>(v);
        return true;
    }
    static bool read(JsonReader& r, S& v) {
        std::int64_t x;
        if (!read_signed(r, std::numeric_limits<S>::min(), std::numeric_limits<S>::max(), name(), x)) return false;
        v = static_cast<S>(x);
        return true;
    }
};

template <class G>
struct Codec<double, G> {
    static bool write(PrettyJsonWriter& w, double v) { return w.f64(v); }
    static bool value(double v, JsonValue& out, ValueContext&) {
        out = float_value(v);
        return true;
    }
    static bool read(JsonReader& r, double& v) { return read_f64(r, v); }
};

// 32-bit floats: their own shortest form in files, widened exactly in the tree, and read
// straight from the decimal text to 32 bits.
template <class G>
struct Codec<float, G> {
    static bool write(PrettyJsonWriter& w, float v) { return w.f32(v); }
    static bool value(float v, JsonValue& out, ValueContext&) {
        out = float_value(static_cast<double>(v));
        return true;
    }
    static bool read(JsonReader& r, float& v) { return read_f32(r, v); }
};

template <class G>
struct Codec<std::string, G> {
    static bool write(PrettyJsonWriter& w, const std::string& v) {
        w.string(v);
        return true;
    }
    static bool value(const std::string& v, JsonValue& out, ValueContext&) {
        out = v;
        return true;
    }
    static bool read(JsonReader& r, std::string& v) {
        std::string_view s;
        if (!read_text(r, "a string", s)) return false;
        v.assign(s);
        return true;
    }
};

// A single character: a string of exactly one character.
std::string char_text(char32_t c);
bool read_char(JsonReader& r, char32_t& out);

template <class G>
struct Codec<char32_t, G> {
    static bool write(PrettyJsonWriter& w, char32_t v) {
        w.string(char_text(v));
        return true;
    }
    static bool value(char32_t v, JsonValue& out, ValueContext&) {
        out = char_text(v);
        return true;
    }
    static bool read(JsonReader& r, char32_t& v) { return read_char(r, v); }
};

bool read_path(JsonReader& r, std::filesystem::path& p);

template <class G>
struct Codec<std::filesystem::path, G> {
    static bool write(PrettyJsonWriter& w, const std::filesystem::path& p) {
        std::string text, problem;
        if (!path_text(p, text, problem)) return w.fail(problem);
        w.string(text);
        return true;
    }
    static bool value(const std::filesystem::path& p, JsonValue& out, ValueContext& cx) {
        std::string text, problem;
        if (!path_text(p, text, problem)) return cx.fail(problem);
        out = std::move(text);
        return true;
    }
    static bool read(JsonReader& r, std::filesystem::path& p) { return read_path(r, p); }
};

template <class IdTag, class G>
struct Codec<Id<IdTag>, G> {
    static bool write(PrettyJsonWriter& w, const Id<IdTag>& v) {
        w.uuid(v.bytes());
        return true;
    }
    static bool value(const Id<IdTag>& v, JsonValue& out, ValueContext&) {
        char buf[36];
        format_uuid(v.bytes(), buf);
        out = std::string(buf, 36);
        return true;
    }
    static bool read(JsonReader& r, Id<IdTag>& v) {
        UuidBytes b;
        if (!read_uuid(r, b)) return false;
        v = Id<IdTag>(b);
        return true;
    }
};

// Any JSON value, kept as a tree.
template <class G>
struct Codec<JsonValue, G> {
    static bool write(PrettyJsonWriter& w, const JsonValue& v) { return write_pretty_value(w, v); }
    static bool value(const JsonValue& v, JsonValue& out, ValueContext&) {
        out = v;
        return true;
    }
    static bool read(JsonReader& r, JsonValue& v) { return r.read_value(v); }
};

// ============================ wrappers ============================

template <class T, class G>
struct Codec<std::optional<T>, G> {
    using Inner = Codec<T, G>;
    static bool write(PrettyJsonWriter& w, const std::optional<T>& v) {
        // An optional number that is not finite is written as absent: it reads back as none,
        // where a required one could not be read back at all (and fails the write instead).
        bool absent = !v;
        if constexpr (std::is_floating_point_v<T>) absent = absent || !std::isfinite(*v);
        if (absent) {
            w.null();
            return true;
        }
        return Inner::write(w, *v);
    }
    static bool value(const std::optional<T>& v, JsonValue& out, ValueContext& cx) {
        if (!v) {
            out = nullptr;
            return true;
        }
        return Inner::value(*v, out, cx);
    }
    // `null` (exactly, lower case) is none; anything else goes to the inner reader unread.
    static bool read(JsonReader& r, std::optional<T>& v) {
        int c = r.peek_skip_ws();
        if (c == 'n') {
            r.bump();
            if (!r.expect_ident("ull")) return false;
            v.reset();
            return true;
        }
        v.emplace();
        return Inner::read(r, *v);
    }
};

// A value-semantic box (a heap value with copying semantics) is written as its value.
template <class B>
concept BoxLike = !is_std_optional<B>::value && requires(const B& b) {
    typename std::remove_cvref_t<decltype(*b)>;
    requires std::is_class_v<B>;
    requires std::is_constructible_v<B, std::remove_cvref_t<decltype(*b)>&&>;
    requires !std::is_same_v<std::remove_cvref_t<decltype(*b)>, B>;
};

template <class B, class G>
    requires BoxLike<B>
struct Codec<B, G> {
    using T = std::remove_cvref_t<decltype(*std::declval<const B&>())>;
    using Inner = Codec<T, G>;
    static bool write(PrettyJsonWriter& w, const B& v) { return Inner::write(w, *v); }
    static bool value(const B& v, JsonValue& out, ValueContext& cx) { return Inner::value(*v, out, cx); }
    static bool read(JsonReader& r, B& v) { return Inner::read(r, *v); }
};

// ============================ arrays of fixed length ============================

// Reads an array of exactly `count` elements, each by read_at(i).
template <class F>
bool read_fixed_elements(JsonReader& r, std::size_t count, std::string_view expecting, F&& read_at) {
    int c = r.peek_skip_ws();
    if (c < 0) return r.fail_eof("EOF while parsing a value");
    if (c != '[') return r.invalid_type(expecting);
    if (!r.enter()) return false;
    r.bump();
    bool first = true, has = false, ok = true;
    for (std::size_t i = 0; ok && i < count; ++i) {
        if (!(ok = r.seq_has_next(first, has))) break;
        if (!has) {
            ok = r.fail_data("invalid length " + std::to_string(i) + ", expected " + std::string(expecting));
            break;
        }
        ok = read_at(i);
    }
    r.leave();
    if (!ok) {
        r.end_after_failure(']');
        r.fix_position();
        return false;
    }
    return r.end_seq();
}

template <class T, std::size_t N>
inline const std::string kArrayOfLength = "an array of length " + std::to_string(N);

template <class T, std::size_t N, class G>
struct Codec<std::array<T, N>, G> {
    using Inner = Codec<T, G>;
    static std::string_view expecting() {
        if constexpr (std::is_same_v<G, AsDVec2> && N == 2 && std::is_same_v<T, double>) return "struct DVec2";
        else if constexpr (std::is_same_v<G, AsDVec3> && N == 3 && std::is_same_v<T, double>) return "struct DVec3";
        else return kArrayOfLength<T, N>;
    }
    static bool write(PrettyJsonWriter& w, const std::array<T, N>& v) {
        PrettyJsonWriter::Container c;
        if (!w.open_array(c)) return false;
        for (const auto& e : v) {
            w.element(c);
            if (!Inner::write(w, e)) return false;
        }
        w.close(c);
        return true;
    }
    static bool value(const std::array<T, N>& v, JsonValue& out, ValueContext& cx) {
        return nested_value(cx, [&] {
            out = JsonValue::array();
            auto& arr = out.get_ref<JsonValue::array_t&>();
            arr.reserve(N);
            for (const auto& e : v) {
                JsonValue x;
                if (!Inner::value(e, x, cx)) return false;
                arr.push_back(std::move(x));
            }
            return true;
        });
    }
    static bool read(JsonReader& r, std::array<T, N>& v) {
        return read_fixed_elements(r, N, expecting(), [&](std::size_t i) { return Inner::read(r, v[i]); });
    }
};

template <class A, class B, class G>
struct Codec<std::pair<A, B>, G> {
    static bool write(PrettyJsonWriter& w, const std::pair<A, B>& v) {
        PrettyJsonWriter::Container c;
        if (!w.open_array(c)) return false;
        w.element(c);
        if (!Codec<A, G>::write(w, v.first)) return false;
        w.element(c);
        if (!Codec<B, G>::write(w, v.second)) return false;
        w.close(c);
        return true;
    }
    static bool value(const std::pair<A, B>& v, JsonValue& out, ValueContext& cx) {
        return nested_value(cx, [&] {
            JsonValue a, b;
            if (!Codec<A, G>::value(v.first, a, cx) || !Codec<B, G>::value(v.second, b, cx)) return false;
            out = JsonValue::array({std::move(a), std::move(b)});
            return true;
        });
    }
    static bool read(JsonReader& r, std::pair<A, B>& v) {
        return read_fixed_elements(r, 2, "a tuple of size 2", [&](std::size_t i) {
            return i == 0 ? Codec<A, G>::read(r, v.first) : Codec<B, G>::read(r, v.second);
        });
    }
};

// ============================ lists and sets ============================

template <class G>
struct ElementSelector {
    using type = G;
};
template <class E>
struct ElementSelector<ListOf<E>> {
    using type = E;
};

template <class T, class G>
struct Codec<std::vector<T>, G> {
    using Inner = Codec<T, typename ElementSelector<G>::type>;
    static bool write(PrettyJsonWriter& w, const std::vector<T>& v) {
        PrettyJsonWriter::Container c;
        if (!w.open_array(c)) return false;
        for (const auto& e : v) {
            w.element(c);
            if (!Inner::write(w, e)) return false;
        }
        w.close(c);
        return true;
    }
    static bool value(const std::vector<T>& v, JsonValue& out, ValueContext& cx) {
        return nested_value(cx, [&] {
            out = JsonValue::array();
            auto& arr = out.get_ref<JsonValue::array_t&>();
            arr.reserve(v.size());
            for (const auto& e : v) {
                JsonValue x;
                if (!Inner::value(e, x, cx)) return false;
                arr.push_back(std::move(x));
            }
            return true;
        });
    }
    // Grows as elements arrive: nothing is reserved from what the text claims.
    static bool read(JsonReader& r, std::vector<T>& v) {
        v.clear();
        int c = r.peek_skip_ws();
        if (c < 0) return r.fail_eof("EOF while parsing a value");
        if (c != '[') return r.invalid_type("a sequence");
        if (!r.enter()) return false;
        r.bump();
        bool first = true, has = false, ok = true;
        while ((ok = r.seq_has_next(first, has)) && has) {
            v.emplace_back();
            if (!(ok = Inner::read(r, v.back()))) break;
        }
        r.leave();
        if (!ok) {
            v.clear();
            r.end_after_failure(']');
            r.fix_position();
            return false;
        }
        return r.end_seq();
    }
};

// Sets come out in their order; read in any order, a repeated element is kept once.
template <class T, class Cmp, class G>
struct Codec<std::set<T, Cmp>, G> {
    using Inner = Codec<T, typename ElementSelector<G>::type>;
    static bool write(PrettyJsonWriter& w, const std::set<T, Cmp>& v) {
        PrettyJsonWriter::Container c;
        if (!w.open_array(c)) return false;
        for (const auto& e : v) {
            w.element(c);
            if (!Inner::write(w, e)) return false;
        }
        w.close(c);
        return true;
    }
    static bool value(const std::set<T, Cmp>& v, JsonValue& out, ValueContext& cx) {
        return nested_value(cx, [&] {
            out = JsonValue::array();
            for (const auto& e : v) {
                JsonValue x;
                if (!Inner::value(e, x, cx)) return false;
                out.push_back(std::move(x));
            }
            return true;
        });
    }
    static bool read(JsonReader& r, std::set<T, Cmp>& v) {
        v.clear();
        int c = r.peek_skip_ws();
        if (c < 0) return r.fail_eof("EOF while parsing a value");
        if (c != '[') return r.invalid_type("a sequence");
        if (!r.enter()) return false;
        r.bump();
        bool first = true, has = false, ok = true;
        while ((ok = r.seq_has_next(first, has)) && has) {
            T e{};
            if (!(ok = Inner::read(r, e))) break;
            v.insert(std::move(e));
        }
        r.leave();
        if (!ok) {
            v.clear();
            r.end_after_failure(']');
            r.fix_position();
            return false;
        }
        return r.end_seq();
    }
};

// ============================ map keys ============================

template <class K>
struct KeyCodec {
    static_assert(sizeof(K) == 0, "no map key form for this type");
};

template <class IdTag>
struct KeyCodec<Id<IdTag>> {
    static void text(const Id<IdTag>& k, std::string& out) { append_uuid(out, k.bytes()); }
    static bool read(JsonReader& r, Id<IdTag>& k) {
        UuidBytes b;
        if (!read_uuid_key(r, b)) return false;
        k = Id<IdTag>(b);
        return true;
    }
};

template <>
struct KeyCodec<std::string> {
    static void text(const std::string& k, std::string& out) { out.append(k); }
    static bool read(JsonReader& r, std::string& k) {
        std::string_view s;
        if (!r.read_string(s)) return false;
        k.assign(s);
        return true;
    }
};

// Counts as keys: decimal digits in quotes, ordered numerically by the map.
template <class U>
    requires(std::is_integral_v<U> && std::is_unsigned_v<U> && !std::is_same_v<U, bool>)
struct KeyCodec<U> {
    static void text(U k, std::string& out) { append_u64(out, k); }
    static bool read(JsonReader& r, U& k) {
        std::uint64_t x;
        if (!read_count_key(r, std::numeric_limits<U>::max(), unsigned_name<U>(), x)) return false;
        k = static_cast<U>(x);
        return true;
    }
};

// Plain enumerations as keys, by spelling (the map orders them by declaration order).
template <class E>
    requires(std::is_enum_v<E> && Described<E>)
struct KeyCodec<E> {
    static void text(E k, std::string& out) {
        constexpr auto& d = description_of<E>;
        auto i = static_cast<std::size_t>(k);
        if (i >= d.names.size()) fatal("enumeration value out of range in a map key");
        out.append(d.names[i]);
    }
    static bool read(JsonReader& r, E& k) {
        constexpr auto& d = description_of<E>;
        std::string_view s;
        if (!r.read_string(s)) return false;
        std::size_t i = find_spelling(d.names, s);
        if (i == d.names.size()) return fail_unknown_variant(r, s, d.names);
        k = static_cast<E>(i);
        return true;
    }
};

template <class G>
struct ValueSelector {
    using type = G;
};
template <class E>
struct ValueSelector<MapOf<E>> {
    using type = E;
};

// Maps come out in their container's order; read in any order, a repeated key keeps the value
// given last (unlike a record member, no error).
template <class K, class V, class Cmp, class G>
struct Codec<std::map<K, V, Cmp>, G> {
    using Inner = Codec<V, typename ValueSelector<G>::type>;
    static bool write(PrettyJsonWriter& w, const std::map<K, V, Cmp>& m) {
        PrettyJsonWriter::Container c;
        if (!w.open_object(c)) return false;
        std::string key;
        for (const auto& [k, v] : m) {
            key.clear();
            KeyCodec<K>::text(k, key);
            w.key(c, key);
            if (!Inner::write(w, v)) return false;
        }
        w.close(c);
        return true;
    }
    static bool value(const std::map<K, V, Cmp>& m, JsonValue& out, ValueContext& cx) {
        return nested_value(cx, [&] {
            out = JsonValue::object();
            auto& obj = out.get_ref<JsonValue::object_t&>();
            for (const auto& [k, v] : m) {
                std::string key;
                KeyCodec<K>::text(k, key);
                JsonValue x;
                if (!Inner::value(v, x, cx)) return false;
                obj.insert_or_assign(std::move(key), std::move(x));
            }
            return true;
        });
    }
    static bool read(JsonReader& r, std::map<K, V, Cmp>& m) {
        m.clear();
        int c = r.peek_skip_ws();
        if (c < 0) return r.fail_eof("EOF while parsing a value");
        if (c != '{') return r.invalid_type("a map");
        if (!r.enter()) return false;
        r.bump();
        bool first = true, has = false, ok = true;
        while ((ok = r.map_has_next_key(first, has)) && has) {
            K k{};
            if (!(ok = KeyCodec<K>::read(r, k))) break;
            if (!(ok = r.expect_colon())) break;
            V v{};
            if (!(ok = Inner::read(r, v))) break;
            m.insert_or_assign(std::move(k), std::move(v));
        }
        r.leave();
        if (!ok) {
            m.clear();
            r.end_after_failure('}');
            r.fix_position();
            return false;
        }
        return r.end_map();
    }
};

// ============================ records ============================

namespace detail {

template <class F>
using FieldCodec = Codec<typename F::member_type, typename F::selector>;

// The owner's names for texts: a record "X", or a struct variant "E" and "V".
struct Owner {
    std::string_view name;
    std::string_view variant;  // empty for a record
    std::string label() const {
        return variant.empty() ? std::string(name) : std::string(name) + "::" + std::string(variant);
    }
};

template <class R, class F>
bool write_field(PrettyJsonWriter& w, PrettyJsonWriter::Container& c, const R& r, const F& f, const Owner& owner) {
    const auto& m = r.*(f.member);
    if (f.omitted(r)) return true;
    w.key(c, f.key);
    if (!FieldCodec<F>::write(w, m)) {
        w.name_member(owner.label(), f.key);
        return false;
    }
    return true;
}

template <class R, class Fields>
bool write_fields(PrettyJsonWriter& w, const R& r, const Fields& fields, const Owner& owner) {
    PrettyJsonWriter::Container c;
    if (!w.open_object(c)) return false;
    bool ok = std::apply([&](const auto&... f) { return (write_field(w, c, r, f, owner) && ...); }, fields);
    if (!ok) return false;
    w.close(c);
    return true;
}

template <class R, class Fields>
bool value_fields(const R& r, const Fields& fields, JsonValue& out, ValueContext& cx) {
    out = JsonValue::object();
    auto& obj = out.get_ref<JsonValue::object_t&>();
    return std::apply(
        [&](const auto&... f) {
            auto one = [&](const auto& field) {
                if (field.omitted(r)) return true;
                JsonValue x;
                if (!FieldCodec<std::remove_cvref_t<decltype(field)>>::value(r.*(field.member), x, cx)) return false;
                obj.insert_or_assign(std::string(field.key), std::move(x));
                return true;
            };
            return (one(f) && ...);
        },
        fields);
}

template <class Fields, std::size_t... I>
std::size_t find_key(const Fields& fields, std::string_view key, std::index_sequence<I...>) {
    std::size_t found = sizeof...(I);
    ((std::get<I>(fields).key.size() == key.size() && std::get<I>(fields).key == key ? (found = I, true) : false) || ...);
    return found;
}

template <class R, class Fields, std::size_t... I>
bool read_field_at(JsonReader& r, R& out, const Fields& fields, std::size_t index, std::index_sequence<I...>) {
    bool ok = true;
    ((index == I ? (ok = FieldCodec<std::tuple_element_t<I, Fields>>::read(r, out.*(std::get<I>(fields).member)), true)
                 : false) ||
     ...);
    return ok;
}

template <class R, class Fields>
bool read_fields(JsonReader& r, R& out, const Fields& fields, const Owner& owner) {
    constexpr std::size_t N = std::tuple_size_v<Fields>;
    constexpr auto seq = std::make_index_sequence<N>{};
    int c = r.peek_skip_ws();
    if (c < 0) return r.fail_eof("EOF while parsing a value");
    if (c == '{') {
        if (!r.enter()) return false;
        r.bump();
        std::array<bool, N> seen{};
        bool first = true, has = false, ok = true;
        while ((ok = r.map_has_next_key(first, has)) && has) {
            std::string_view key;
            if (!(ok = r.read_string(key))) break;
            std::size_t i = find_key(fields, key, seq);
            if (i == N) {
                if (!(ok = r.expect_colon() && r.skip_value())) break;
                continue;
            }
            if (seen[i]) {
                ok = r.fail_data("duplicate field `" + std::string(key) + "`");
                break;
            }
            seen[i] = true;
            if (!(ok = r.expect_colon() && read_field_at(r, out, fields, i, seq))) break;
        }
        r.leave();
        if (!ok) {
            r.end_after_failure('}');
            r.fix_position();
            return false;
        }
        if (!r.end_map()) return false;
        // Absent members in declaration order: the first required one fails.
        bool complete = std::apply(
            [&](const auto&... f) {
                std::size_t i = 0;
                auto one = [&](const auto& field) {
                    bool given = seen[i++];
                    if (given) return true;
                    using FT = std::remove_cvref_t<decltype(field)>;
                    if constexpr (FT::presence == Presence::Required) {
                        return r.fail_data("missing field `" + std::string(field.key) + "`");
                    } else if constexpr (has_default(FT::presence)) {
                        field.apply_default(out);
                    }
                    return true;
                };
                return (one(f) && ...);
            },
            fields);
        if (!complete) {
            r.fix_position();
            return false;
        }
        return true;
    }
    if (c == '[') {
        if (!r.enter()) return false;
        r.bump();
        bool first = true, has = true, ok = true;
        ok = std::apply(
            [&](const auto&... f) {
                std::size_t i = 0;
                auto one = [&](const auto& field) {
                    std::size_t index = i++;
                    if (has && !r.seq_has_next(first, has)) return false;
                    using FT = std::remove_cvref_t<decltype(field)>;
                    if (has) return FieldCodec<FT>::read(r, out.*(field.member));
                    if constexpr (has_default(FT::presence)) {
                        field.apply_default(out);
                        return true;
                    } else {
                        return r.fail_data("invalid length " + std::to_string(index) + ", expected " +
                                           record_length_expecting(owner.name, owner.variant, N));
                    }
                };
                return (one(f) && ...);
            },
            fields);
        r.leave();
        if (!ok) {
            r.end_after_failure(']');
            r.fix_position();
            return false;
        }
        return r.end_seq();
    }
    return r.invalid_type(record_expecting(owner.name, owner.variant));
}

}  // namespace detail

template <class R>
concept DescribedRecord = Described<R> && (std::remove_cvref_t<decltype(description_of<R>)>::kind == DescKind::Record);
template <class V>
concept DescribedVariant = Described<V> && (std::remove_cvref_t<decltype(description_of<V>)>::kind == DescKind::Variant);
template <class E>
concept DescribedEnum = Described<E> && (std::remove_cvref_t<decltype(description_of<E>)>::kind == DescKind::Enum);

template <class R, class G>
    requires DescribedRecord<R>
struct Codec<R, G> {
    static constexpr const auto& desc() { return description_of<R>; }
    static bool write(PrettyJsonWriter& w, const R& v) {
        return detail::write_fields(w, v, desc().fields, detail::Owner{desc().name, {}});
    }
    static bool value(const R& v, JsonValue& out, ValueContext& cx) {
        return nested_value(cx, [&] { return detail::value_fields(v, desc().fields, out, cx); });
    }
    static bool read(JsonReader& r, R& v) { return detail::read_fields(r, v, desc().fields, detail::Owner{desc().name, {}}); }
};

// ============================ variants ============================

namespace detail {

template <class Alt>
const auto& payload_fields_of(const Alt& alt) {
    return alt.fields;
}

// The newtype payload: the alternative itself or one of its members.
template <class T, class Access>
struct NewtypeAccess;
template <class T>
struct NewtypeAccess<T, Self> {
    using type = T;
    static T& get(T& t, Self) { return t; }
    static const T& get(const T& t, Self) { return t; }
};
template <class T, class M>
struct NewtypeAccess<T, M T::*> {
    using type = M;
    static M& get(T& t, M T::*m) { return t.*m; }
    static const M& get(const T& t, M T::*m) { return t.*m; }
};

template <class V, std::size_t K, class A>
struct AltOps {
    using T = std::variant_alternative_t<K, variant_base_t<V>>;

    static const auto& struct_fields(const A& a) {
        if constexpr (std::tuple_size_v<std::remove_cvref_t<decltype(a.fields)>> == 0 && DescribedRecord<T>) {
            return description_of<T>.fields;
        } else {
            static_assert(std::tuple_size_v<std::remove_cvref_t<decltype(a.fields)>> > 0,
                          "a struct variant lists its fields or its type is described as a record");
            return a.fields;
        }
    }

    static bool write(PrettyJsonWriter& w, const T& t, const A& a, std::string_view enum_name) {
        if constexpr (A::kind == AltKind::Unit) {
            w.string(a.spelling);
            return true;
        } else {
            PrettyJsonWriter::Container c;
            if (!w.open_object(c)) return false;
            w.key(c, a.spelling);
            bool ok;
            if constexpr (A::kind == AltKind::Newtype) {
                using NA = NewtypeAccess<T, std::remove_cvref_t<decltype(a.access)>>;
                ok = Codec<typename NA::type, typename A::selector>::write(w, NA::get(t, a.access));
                if (!ok) w.name_member(enum_name, a.declared);
            } else {
                ok = write_fields(w, t, struct_fields(a), Owner{enum_name, a.declared});
            }
            if (!ok) return false;
            w.close(c);
            return true;
        }
    }

    static bool value(const T& t, const A& a, JsonValue& out, ValueContext& cx) {
        if constexpr (A::kind == AltKind::Unit) {
            out = std::string(a.spelling);
            return true;
        } else {
            JsonValue inner;
            if (!cx.enter()) return false;
            bool ok;
            if constexpr (A::kind == AltKind::Newtype) {
                using NA = NewtypeAccess<T, std::remove_cvref_t<decltype(a.access)>>;
                ok = Codec<typename NA::type, typename A::selector>::value(NA::get(t, a.access), inner, cx);
            } else {
                ok = nested_value(cx, [&] { return value_fields(t, struct_fields(a), inner, cx); });
            }
            cx.leave();
            if (!ok) return false;
            out = JsonValue::object();
            out.get_ref<JsonValue::object_t&>().insert_or_assign(std::string(a.spelling), std::move(inner));
            return true;
        }
    }

    // The bare name form.
    static bool read_name(JsonReader& r, V& v, const A&) {
        if constexpr (A::kind == AltKind::Unit) {
            v.template emplace<K>();
            return true;
        } else {
            return r.invalid_type_found("unit variant", A::kind == AltKind::Newtype ? "newtype variant" : "struct variant");
        }
    }

    // The payload after "name": in the object form.
    static bool read_payload(JsonReader& r, V& v, const A& a, std::string_view enum_name) {
        T& t = v.template emplace<K>();
        if constexpr (A::kind == AltKind::Unit) {
            return read_unit_null(r);
        } else if constexpr (A::kind == AltKind::Newtype) {
            using NA = NewtypeAccess<T, std::remove_cvref_t<decltype(a.access)>>;
            return Codec<typename NA::type, typename A::selector>::read(r, NA::get(t, a.access));
        } else {
            return read_fields(r, t, struct_fields(a), Owner{enum_name, a.declared});
        }
    }
};

template <class V, class D, std::size_t... K>
constexpr auto spellings_of(const D& d, std::index_sequence<K...>) {
    return std::array<std::string_view, sizeof...(K)>{std::get<K>(d.alts).spelling...};
}

}  // namespace detail

template <class V, class G>
    requires DescribedVariant<V>
struct Codec<V, G> {
    static constexpr const auto& desc() { return description_of<V>; }
    static constexpr std::size_t N = std::variant_size_v<variant_base_t<V>>;
    using Seq = std::make_index_sequence<N>;
    static constexpr auto spellings = detail::spellings_of<V>(description_of<V>, Seq{});

    template <std::size_t K>
    using Ops = detail::AltOps<V, K, std::remove_cvref_t<decltype(std::get<K>(description_of<V>.alts))>>;

    template <class F, std::size_t... K>
    static bool dispatch(std::size_t index, F&& f, std::index_sequence<K...>) {
        bool ok = false;
        ((index == K ? (ok = f(std::integral_constant<std::size_t, K>{}), true) : false) || ...);
        return ok;
    }

    static bool write(PrettyJsonWriter& w, const V& v) {
        return dispatch(
            v.index(),
            [&](auto k) {
                constexpr std::size_t K = decltype(k)::value;
                return Ops<K>::write(w, std::get<K>(v), std::get<K>(desc().alts), desc().name);
            },
            Seq{});
    }
    static bool value(const V& v, JsonValue& out, ValueContext& cx) {
        return dispatch(
            v.index(),
            [&](auto k) {
                constexpr std::size_t K = decltype(k)::value;
                return Ops<K>::value(std::get<K>(v), std::get<K>(desc().alts), out, cx);
            },
            Seq{});
    }
    static bool read(JsonReader& r, V& v) {
        int c = r.peek_skip_ws();
        if (c < 0) return r.fail_eof("EOF while parsing a value");
        if (c == '"') {
            std::string_view name;
            if (!r.read_string(name)) return false;
            std::size_t i = find_spelling(spellings, name);
            if (i == N) return fail_unknown_variant(r, name, spellings);
            return dispatch(
                i,
                [&](auto k) {
                    constexpr std::size_t K = decltype(k)::value;
                    return Ops<K>::read_name(r, v, std::get<K>(desc().alts));
                },
                Seq{});
        }
        if (c == '{') {
            if (!r.enter()) return false;
            r.bump();
            std::size_t i;
            bool ok = read_variant_tag(r, spellings, i);
            if (ok) {
                ok = dispatch(
                    i,
                    [&](auto k) {
                        constexpr std::size_t K = decltype(k)::value;
                        return Ops<K>::read_payload(r, v, std::get<K>(desc().alts), desc().name);
                    },
                    Seq{});
            }
            r.leave();
            if (!ok) {
                r.fix_position();
                return false;
            }
            int e = r.peek_skip_ws();
            if (e == '}') {
                r.bump();
                return true;
            }
            if (e < 0) return r.fail_eof("EOF while parsing an object");
            return r.fail_at_next("expected value");
        }
        return r.fail_at_next("expected value");
    }
};

// ============================ plain enumerations ============================

template <class E, class G>
    requires DescribedEnum<E>
struct Codec<E, G> {
    static constexpr const auto& desc() { return description_of<E>; }
    static std::string_view spelling(E e) {
        auto i = static_cast<std::size_t>(e);
        if (i >= desc().names.size()) fatal("enumeration value out of range: " + std::string(desc().name));
        return desc().names[i];
    }
    static bool write(PrettyJsonWriter& w, E e) {
        w.string(spelling(e));
        return true;
    }
    static bool value(E e, JsonValue& out, ValueContext&) {
        out = std::string(spelling(e));
        return true;
    }
    static bool read(JsonReader& r, E& e) {
        const auto& names = desc().names;
        int c = r.peek_skip_ws();
        if (c < 0) return r.fail_eof("EOF while parsing a value");
        if (c == '"') {
            std::string_view name;
            if (!r.read_string(name)) return false;
            std::size_t i = find_spelling(names, name);
            if (i == names.size()) return fail_unknown_variant(r, name, names);
            e = static_cast<E>(i);
            return true;
        }
        if (c == '{') {
            if (!r.enter()) return false;
            r.bump();
            std::size_t i;
            bool ok = read_variant_tag(r, names, i) && read_unit_null(r);
            r.leave();
            if (!ok) {
                r.fix_position();
                return false;
            }
            e = static_cast<E>(i);
            int n = r.peek_skip_ws();
            if (n == '}') {
                r.bump();
                return true;
            }
            if (n < 0) return r.fail_eof("EOF while parsing an object");
            return r.fail_at_next("expected value");
        }
        return r.fail_at_next("expected value");
    }
};

// An integer code by the names of a described enumeration.
template <class U, class E>
    requires(std::is_integral_v<U> && DescribedEnum<E>)
struct Codec<U, AsEnum<E>> {
    using Names = Codec<E, Auto>;
    static bool write(PrettyJsonWriter& w, U v) { return Names::write(w, static_cast<E>(v)); }
    static bool value(U v, JsonValue& out, ValueContext& cx) { return Names::value(static_cast<E>(v), out, cx); }
    static bool read(JsonReader& r, U& v) {
        E e{};
        if (!Names::read(r, e)) return false;
        v = static_cast<U>(e);
        return true;
    }
};

// ============================ skipped members ============================

// A member whose content only counts by its presence (a version probe that must not build the
// document): any value is skipped with its syntax checked; whether it was given, and given as
// null, is kept. Written as null.
struct SkippedValue {
    bool present = false;
    bool null = false;
    friend bool operator==(const SkippedValue&, const SkippedValue&) = default;
};

template <class G>
struct Codec<SkippedValue, G> {
    static bool write(PrettyJsonWriter& w, const SkippedValue&) {
        w.null();
        return true;
    }
    static bool value(const SkippedValue&, JsonValue& out, ValueContext&) {
        out = nullptr;
        return true;
    }
    static bool read(JsonReader& r, SkippedValue& v) {
        v.present = true;
        v.null = r.peek_skip_ws() == 'n';
        return r.skip_value();
    }
};

// ============================ field visitor ============================

// Calls f(key, member) for every described field of a record, in declaration order.
template <class R, class F>
    requires DescribedRecord<std::remove_const_t<R>>
void for_each_field(R& record, F&& f) {
    std::apply([&](const auto&... field) { (f(field.key, record.*(field.member)), ...); },
               description_of<std::remove_const_t<R>>.fields);
}

// ============================ description checks ============================

namespace detail {

template <class Fields>
void check_fields(const Fields& fields, const std::string& owner, std::vector<std::string>& problems) {
    std::vector<std::string_view> keys;
    std::apply(
        [&](const auto&... f) {
            auto one = [&](const auto& field) {
                using FT = std::remove_cvref_t<decltype(field)>;
                if (field.key.empty()) problems.push_back(owner + ": a member has an empty key");
                for (auto k : keys)
                    if (k == field.key) problems.push_back(owner + ": key `" + std::string(field.key) + "` given twice");
                keys.push_back(field.key);
                if constexpr (!std::is_same_v<std::remove_cvref_t<decltype(field.omit)>, Never>) {
                    // A member left out must read back as it was: its reading default must
                    // satisfy the rule that leaves it out.
                    using R = typename FT::record_type;
                    if constexpr (std::is_default_constructible_v<R>) {
                        if (!field.omit(field.default_value()))
                            problems.push_back(owner + ": member `" + std::string(field.key) +
                                               "` is left out when its rule holds, but its reading default breaks the rule");
                    }
                }
            };
            (one(f), ...);
        },
        fields);
}

}  // namespace detail

// Faults a description can hold that no compiler sees: repeated keys or spellings, and members
// left out by a rule that their reading default does not satisfy (they would not read back).
// Empty when the description is sound; tests call it for every described type.
template <class T>
    requires Described<T>
std::vector<std::string> description_problems() {
    std::vector<std::string> problems;
    constexpr auto& d = description_of<T>;
    using D = std::remove_cvref_t<decltype(d)>;
    auto unique_names = [&](std::span<const std::string_view> names) {
        for (std::size_t i = 0; i < names.size(); ++i)
            for (std::size_t j = 0; j < i; ++j)
                if (names[i] == names[j])
                    problems.push_back(std::string(d.name) + ": spelling `" + std::string(names[i]) + "` given twice");
    };
    if constexpr (D::kind == DescKind::Record) {
        detail::check_fields(d.fields, std::string(d.name), problems);
    } else if constexpr (D::kind == DescKind::Enum) {
        unique_names(d.names);
    } else {
        unique_names(Codec<T>::spellings);
        [&]<std::size_t... K>(std::index_sequence<K...>) {
            auto one = [&](auto k) {
                constexpr std::size_t I = decltype(k)::value;
                const auto& alt = std::get<I>(d.alts);
                using A = std::remove_cvref_t<decltype(alt)>;
                if constexpr (A::kind == AltKind::Struct) {
                    using Ops = typename Codec<T>::template Ops<I>;
                    detail::check_fields(Ops::struct_fields(alt), std::string(d.name) + "::" + std::string(alt.declared),
                                         problems);
                }
            };
            (one(std::integral_constant<std::size_t, K>{}), ...);
        }(std::make_index_sequence<std::tuple_size_v<decltype(d.alts)>>{});
    }
    return problems;
}

}  // namespace cad::json
