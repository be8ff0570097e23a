/*
 * Turns standard containers into JSON and back by handing their contents to the codec of the
 * element type. Lists, sets, arrays and pairs share the array helpers, and maps become objects
 * whose keys are made by KeyCodec. The readers open a bracket with enter(), loop while `ok` holds,
 * and come out through leave_container even after an error, so the two calls stay paired.
 * Fixed-length forms are read in place; growing ones are emptied first, and again if an element
 * fails. ElementSelector and ValueSelector decide which selector the contents get.
 */
#pragma once
// The codecs of the containers: optionals, value-semantic boxes, fixed-length arrays, pairs,
// lists, sets, and maps with their key forms. A container passes its selector on to its contents
// unless ListOf / MapOf give the contents their own.

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "cad_core/fatal.h"
#include "cad_core/ids.h"
#include "json/codec_core.h"
#include "json/codec_scalars.h"
#include "json/text.h"

namespace cad::json {

// ============================ wrappers ============================

template <class T, class G>
struct Codec<std::optional<T>, G> {
    using Inner = Codec<T, G>;
    static bool write(PrettyJsonWriter& w, const std::optional<T>& v) {
        // An optional number that is not finite is written as absent: it reads back as none,
        // where a required one could not be read back at all (and fails the write instead).
        bool absent = !v;
        // The short circuit matters: `*v` is looked at only when there is a value. The test covers
        // an optional that directly holds a floating-point type, not one inside a list or a
        // record.
        if constexpr (std::is_floating_point_v<T>) absent = absent || !std::isfinite(*v);
        if (absent) {
            w.null();
            return true;
        }
        return Inner::write(w, *v);
    }
    // Only an empty optional becomes null here; a number that is not finite goes to Inner, unlike
    // in write.
    static bool value(const std::optional<T>& v, JsonValue& out, ValueContext& cx) {
        if (!v) {
            out = nullptr;
            return true;
        }
        return Inner::value(*v, out, cx);
    }
    // `null` (exactly, lower case) is none; anything else goes to the inner reader unread.
    static bool read(JsonReader& r, std::optional<T>& v) {
        // The end of input is not handled here: it falls through to Inner, which reports it. An
        // `n` always means null, so an optional holding an empty optional is written as null and
        // reads back as the outer one being empty.
        int c = r.peek_skip_ws();
        if (c == 'n') {
            r.bump();
            if (!r.expect_ident("ull")) return false;
            v.reset();
            return true;
        }
        // Inner needs an object to fill, so the value is created first. If Inner fails, the
        // optional stays engaged with whatever was read.
        v.emplace();
        return Inner::read(r, *v);
    }
};

// A value-semantic box (a heap value with copying semantics) is written as its value.
template <class B>
concept BoxLike = !is_std_optional<B>::value && requires(const B& b) {
    typename std::remove_cvref_t<decltype(*b)>;
    // Together these conditions rule out raw pointers, which are not classes, and owners such as
    // std::unique_ptr, which cannot be built from a value. Optionals are excluded above because
    // they have their own codec, and a second match would be ambiguous.
    requires std::is_class_v<B>;
    requires std::is_constructible_v<B, std::remove_cvref_t<decltype(*b)> &&>;
    // A type whose `*` gives the type itself would make its codec refer to itself without end.
    requires !std::is_same_v<std::remove_cvref_t<decltype(*b)>, B>;
};

template <class B, class G>
requires BoxLike<B>
struct Codec<B, G> {
    using T = std::remove_cvref_t<decltype(*std::declval<const B&>())>;
    using Inner = Codec<T, G>;
    static bool write(PrettyJsonWriter& w, const B& v) { return Inner::write(w, *v); }
    static bool value(const B& v, JsonValue& out, ValueContext& cx) { return Inner::value(*v, out, cx); }
    // Reads into the value the box already holds, so the box must not be empty when it gets here.
    static bool read(JsonReader& r, B& v) { return Inner::read(r, *v); }
};

// ============================ arrays of fixed length ============================

// Reads an array of exactly `count` elements, each by read_at(i).
template <class F>
bool read_fixed_elements(JsonReader& r, std::size_t count, std::string_view expecting, F&& read_at) {
    // A short array fails with the index of the first missing element: `[1, 2]` for three elements
    // stops at i = 2 with "invalid length 2". Elements beyond `count` are not looked at in the
    // loop; they are left to leave_container and end_seq. Elements read before a failure stay in
    // the target.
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
    if (!leave_container(r, ok, ']')) return false;
    return r.end_seq();
}

namespace detail {

// The array form of every sequence: its elements in iteration order.
template <class Inner, class Range>
bool write_elements(PrettyJsonWriter& w, const Range& v) {
    // An empty range still opens and closes the array. If an element fails, the array stays
    // unclosed and the text is not complete.
    PrettyJsonWriter::Container c;
    if (!w.open_array(c)) return false;
    for (const auto& e : v) {
        w.element(c);
        if (!Inner::write(w, e)) return false;
    }
    w.close(c);
    return true;
}

template <class Inner, class Range>
bool value_elements(const Range& v, JsonValue& out, ValueContext& cx) {
    // The whole conversion runs inside nested_value, so a container within a container passes
    // through it once per level. `arr` refers into `out`, which must not be assigned again inside
    // the loop.
    return nested_value(cx, [&] {
        out = JsonValue::array();
        auto& arr = out.get_ref<JsonValue::array_t&>();
        arr.reserve(std::size(v));
        for (const auto& e : v) {
            JsonValue x;
            if (!Inner::value(e, x, cx)) return false;
            arr.push_back(std::move(x));
        }
        return true;
    });
}

// A sequence of any length into a container that grows as elements arrive (nothing is reserved
// from what the text claims): `read_one` reads the next element into it. The container is left
// empty when reading fails.
template <class C, class ReadOne>
bool read_growing_elements(JsonReader& r, C& v, ReadOne read_one) {
    // Cleared before the first check, so old contents do not survive even when the value turns out
    // not to be an array.
    v.clear();
    int c = r.peek_skip_ws();
    if (c < 0) return r.fail_eof("EOF while parsing a value");
    if (c != '[') return r.invalid_type("a sequence");
    if (!r.enter()) return false;
    r.bump();
    bool first = true, has = false, ok = true;
    while ((ok = r.seq_has_next(first, has)) && has) {
        // read_one adds the element itself and answers only whether that worked; a false ends the
        // loop but still passes through leave_container.
        if (!(ok = read_one())) break;
    }
    if (!leave_container(r, ok, ']')) {
        // Drops the elements read so far, including a half-read last one that read_one may have
        // added before it failed.
        v.clear();
        return false;
    }
    return r.end_seq();
}

}  // namespace detail

// Has static storage because expecting() returns a view of it; a string built inside that function
// would be gone before the view was used.
template <class T, std::size_t N>
inline const std::string kArrayOfLength = "an array of length " + std::to_string(N);

template <class T, std::size_t N, class G>
struct Codec<std::array<T, N>, G> {
    using Inner = Codec<T, G>;
    // The selector changes the error text only for two or three doubles; the elements are read in
    // the same way in all cases.
    static std::string_view expecting() {
        if constexpr (std::is_same_v<G, AsDVec2> && N == 2 && std::is_same_v<T, double>) return "struct DVec2";
        else if constexpr (std::is_same_v<G, AsDVec3> && N == 3 && std::is_same_v<T, double>) return "struct DVec3";
        else return kArrayOfLength<T, N>;
    }
    static bool write(PrettyJsonWriter& w, const std::array<T, N>& v) { return detail::write_elements<Inner>(w, v); }
    static bool value(const std::array<T, N>& v, JsonValue& out, ValueContext& cx) {
        return detail::value_elements<Inner>(v, out, cx);
    }
    static bool read(JsonReader& r, std::array<T, N>& v) {
        // Elements are read straight into `v`, so after a failure the array may hold a mix of new
        // and old values.
        return read_fixed_elements(r, N, expecting(), [&](std::size_t i) { return Inner::read(r, v[i]); });
    }
};

template <class A, class B, class G>
struct Codec<std::pair<A, B>, G> {
    // Written as an array of two. Both halves get the same selector, so it has to suit A as well
    // as B.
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
            // The second half is not converted if the first fails, and `out` is assigned only when
            // both have succeeded.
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
// ListOf is unwrapped by one level: a list of lists under ListOf<E> gives its inner lists the
// selector E. Any other selector goes down unchanged to both levels.
template <class E>
struct ElementSelector<ListOf<E>> {
    using type = E;
};

template <class T, class G>
struct Codec<std::vector<T>, G> {
    using Inner = Codec<T, typename ElementSelector<G>::type>;
    static bool write(PrettyJsonWriter& w, const std::vector<T>& v) { return detail::write_elements<Inner>(w, v); }
    static bool value(const std::vector<T>& v, JsonValue& out, ValueContext& cx) {
        return detail::value_elements<Inner>(v, out, cx);
    }
    static bool read(JsonReader& r, std::vector<T>& v) {
        // The element is added first and then filled in place, so T must be default-constructible.
        // If its read fails, read_growing_elements clears the vector.
        return detail::read_growing_elements(r, v, [&] { return Inner::read(r, v.emplace_back()); });
    }
};

// Sets come out in their order; read in any order, a repeated element is kept once.
template <class T, class Cmp, class G>
struct Codec<std::set<T, Cmp>, G> {
    using Inner = Codec<T, typename ElementSelector<G>::type>;
    static bool write(PrettyJsonWriter& w, const std::set<T, Cmp>& v) { return detail::write_elements<Inner>(w, v); }
    static bool value(const std::set<T, Cmp>& v, JsonValue& out, ValueContext& cx) {
        return detail::value_elements<Inner>(v, out, cx);
    }
    static bool read(JsonReader& r, std::set<T, Cmp>& v) {
        return detail::read_growing_elements(r, v, [&] {
            // Elements in a set are const and are placed by their value, so the element is read
            // completely before it is inserted.
            T e{};
            if (!Inner::read(r, e)) return false;
            v.insert(std::move(e));
            return true;
        });
    }
};

// ============================ map keys ============================

template <class K>
struct KeyCodec {
    // The condition depends on K, so it fails only when a map with an unsupported key type is
    // really used, not when this header is included. In the specialisations below, text() appends
    // to `out` without clearing it.
    static_assert(sizeof(K) == 0, "no map key form for this type");
};

template <class IdTag>
struct KeyCodec<Id<IdTag>> {
    static void text(const Id<IdTag>& k, std::string& out) { append_uuid(out, k.bytes()); }
    // The bytes go through a local, so `k` is unchanged when the key is not a UUID.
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
    // Any text is a valid key, the empty one included. assign copies it out of the reader's view,
    // because the map has to own its keys.
    static bool read(JsonReader& r, std::string& k) {
        std::string_view s;
        if (!r.read_string(s)) return false;
        k.assign(s);
        return true;
    }
};

// Counts as keys: decimal digits in quotes, ordered numerically by the map.
template <class U>
requires(std::is_integral_v<U>&& std::is_unsigned_v<U> && !std::is_same_v<U, bool>) struct KeyCodec<U> {
    static void text(U k, std::string& out) { append_u64(out, k); }
    static bool read(JsonReader& r, U& k) {
        std::uint64_t x;
        // The limit is the largest U, so the cast below cannot lose anything: with an 8-bit key,
        // "256" is refused inside read_count_key. `x` has no value until that call succeeds.
        if (!read_count_key(r, std::numeric_limits<U>::max(), unsigned_name<U>(), x)) return false;
        k = static_cast<U>(x);
        return true;
    }
};

// Plain enumerations as keys, by spelling (the map orders them by declaration order).
template <class E>
requires(std::is_enum_v<E>&& Described<E>) struct KeyCodec<E> {
    static void text(E k, std::string& out) {
        constexpr auto& d = description_of<E>;
        // The enumerator's number is its index in `names`, so the enumerators must count up from 0
        // without gaps, in the order of the names. A negative value becomes a huge index and is
        // caught by the next line.
        auto i = static_cast<std::size_t>(k);
        // text() returns nothing, so it cannot report an error to the writer; a number without a
        // name ends in fatal instead of an access past the list.
        if (i >= d.names.size()) fatal("enumeration value out of range in a map key");
        out.append(d.names[i]);
    }
    static bool read(JsonReader& r, E& k) {
        constexpr auto& d = description_of<E>;
        std::string_view s;
        if (!r.read_string(s)) return false;
        // The index found becomes the enumerator, the reverse of text(). A name that is not listed
        // gives the size and must be refused before the cast.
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
// MapOf affects the values alone; the form of a key follows from K and takes no selector.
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
            // The buffer is reused between entries and text() appends, so without this the second
            // key would begin with the first.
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
                // A new string for each entry, not a shared buffer as in write, because it is
                // moved into the object below.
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
            // Key and value start fresh in each round, so when a key comes twice the later value
            // replaces the earlier one whole: `{"a": [1], "a": [2]}` gives [2], with nothing
            // merged. Both types must be default-constructible.
            K k{};
            if (!(ok = KeyCodec<K>::read(r, k))) break;
            if (!(ok = r.expect_colon())) break;
            V v{};
            if (!(ok = Inner::read(r, v))) break;
            // Reached only after the value has been read, so a failing entry never enters the map.
            m.insert_or_assign(std::move(k), std::move(v));
        }
        // After an error the entries read so far are dropped, so the caller does not get part of a
        // map.
        if (!leave_container(r, ok, '}')) {
            m.clear();
            return false;
        }
        return r.end_map();
    }
};

}  // namespace cad::json
