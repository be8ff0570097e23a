/*
 * Turns described variants and plain enumerations into JSON text or a JSON tree and reads them
 * back, driven by tables taken from their descriptions. Writing starts from the index the value
 * holds, and dispatch turns that runtime index into a compile-time K whose AltOps handles the
 * payload. Reading runs the other way: a spelling is looked up, and its position in the table is
 * the alternative or the enumerator. A description must therefore list its entries in the order of
 * the variant's alternatives or the enumerator values. A failed read can leave the target already
 * changed.
 */
#pragma once
// The codecs of described variants (unit, newtype and struct alternatives, in the bare-name and
// the object form) and of plain enumerations, including integer codes written by an
// enumeration's names.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "cad_core/fatal.h"
#include "json/codec_core.h"
#include "json/codec_records.h"

namespace cad::json {

// ============================ variants ============================

namespace detail {

// The newtype payload: the alternative itself or one of its members.
template <class T, class Access>
struct NewtypeAccess;
template <class T>
struct NewtypeAccess<T, Self> {
    using type = T;
    static T& get(T& t, Self) { return t; }
    static const T& get(const T& t, Self) { return t; }
};
// The payload takes the member's type, so the codec is chosen by that member and the struct around
// it leaves no trace in the JSON. On reading, the other members of T keep what the fresh
// alternative gave them.
template <class T, class M>
struct NewtypeAccess<T, M T::*> {
    using type = M;
    static M& get(T& t, M T::*m) { return t.*m; }
    static const M& get(const T& t, M T::*m) { return t.*m; }
};

// Makes alternative K the variant's value and gives it. A class deriving from its variant with
// special members of its own (compiled once elsewhere) takes a fresh value by its move assignment:
// the variant's own emplace would destroy the old value through a table over every alternative,
// instantiated again in every unit that reads one.
template <std::size_t K, class V>
auto& emplace_alternative(V& v) {
    if constexpr (!std::is_same_v<V, variant_base_t<V>> && std::is_constructible_v<V, std::in_place_index_t<K>>) {
        v = V(std::in_place_index<K>);
        return *std::get_if<K>(&v);
    } else {
        // Plain variants come here, as do derived classes without an in-place constructor. The
        // alternative is value-initialised, so its type needs a default constructor.
        return v.template emplace<K>();
    }
}

template <class V, std::size_t K, class A>
struct AltOps {
    using T = std::variant_alternative_t<K, variant_base_t<V>>;

    // A field list given with the alternative wins over the description of its type: if two fields
    // are listed here and the type describes five, just those two are written and read.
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
            // A payload that fails returns before the object is closed, so the text is complete
            // only when the result is true.
            if (!w.open_object(c)) return false;
            w.key(c, a.spelling);
            bool ok;
            if constexpr (A::kind == AltKind::Newtype) {
                using NA = NewtypeAccess<T, std::remove_cvref_t<decltype(a.access)>>;
                ok = Codec<typename NA::type, typename A::selector>::write(w, NA::get(t, a.access));
            } else {
                // The key in the file is the spelling, while error texts name the alternative by
                // its declared name, as in E::V.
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
            // This level is the object that holds the tag; a struct payload adds a second one for
            // its own braces. Starting at depth 4, the fields of a struct alternative are built at
            // depth 6.
            if (!cx.enter()) return false;
            bool ok;
            if constexpr (A::kind == AltKind::Newtype) {
                using NA = NewtypeAccess<T, std::remove_cvref_t<decltype(a.access)>>;
                ok = Codec<typename NA::type, typename A::selector>::value(NA::get(t, a.access), inner, cx);
            } else {
                ok = nested_value(cx, [&] { return value_fields(t, struct_fields(a), inner, cx); });
            }
            // Leaving comes before the test of ok so that the depth stays balanced after a
            // failure. Until the payload has succeeded, out is not touched.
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
            emplace_alternative<K>(v);
            return true;
        } else {
            // The name is known but needs a payload, so this is a wrong-kind error and not an
            // unknown variant; v keeps its old value.
            return r.invalid_type_found("unit variant",
                                        A::kind == AltKind::Newtype ? "newtype variant" : "struct variant");
        }
    }

    // The payload after "name": in the object form.
    static bool read_payload(JsonReader& r, V& v, const A& a, std::string_view enum_name) {
        // The payload is read in place, so the alternative must exist first. The old value is gone
        // from here on, and a failure below leaves v holding K with whatever was read so far.
        T& t = emplace_alternative<K>(v);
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
    // Entry K belongs to alternative K, which lets a lookup result serve directly as an
    // alternative index. The views refer to the description's text and copy nothing.
    return std::array<std::string_view, sizeof...(K)>{std::get<K>(d.alts).spelling...};
}

}  // namespace detail

template <class V, class G>
requires DescribedVariant<V>
struct Codec<V, G> {
    static constexpr const auto& desc() { return description_of<V>; }
    // Counted on the underlying variant, so a class deriving from one works too. As a lookup
    // result, N means the name was not found.
    static constexpr std::size_t N = std::variant_size_v<variant_base_t<V>>;
    using Seq = std::make_index_sequence<N>;
    static constexpr auto spellings = detail::spellings_of<V>(description_of<V>, Seq{});

    template <std::size_t K>
    using Ops = detail::AltOps<V, K, std::remove_cvref_t<decltype(std::get<K>(description_of<V>.alts))>>;

    // Calls f(integral_constant<K>) for the alternative K == index among K0 + J...
    template <std::size_t K0 = 0, class F, std::size_t... J>
    static bool dispatch(std::size_t index, F&& f, std::index_sequence<J...>) {
        // The comma expression yields true on a match even when f fails, so the fold stops there
        // and f's result travels through ok. With K0 = 4 and J = 0, 1, 2, index 5 calls f with 5;
        // index 9 matches nothing, calls nothing and returns false.
        bool ok = false;
        ((index == K0 + J ? (ok = f(std::integral_constant<std::size_t, K0 + J>{}), true) : false) || ...);
        return ok;
    }

    // Each direction over a stretch [K0, K1) of the alternatives: a variant too large to compile in
    // one unit has its stretches compiled in units of their own, and its reader runs read_framed
    // with a payload reader that picks the stretch.
    template <std::size_t K0, std::size_t K1>
    static bool write_alternatives(PrettyJsonWriter& w, const V& v) {
        return dispatch<K0>(
            v.index(),
            [&](auto k) {
                // Taken from the type of k, so that it can be a template argument; dispatch has
                // already matched it with v.index(), so the std::get below cannot throw.
                constexpr std::size_t K = decltype(k)::value;
                return Ops<K>::write(w, std::get<K>(v), std::get<K>(desc().alts), desc().name);
            },
            std::make_index_sequence<K1 - K0>{});
    }
    template <std::size_t K0, std::size_t K1>
    static bool value_alternatives(const V& v, JsonValue& out, ValueContext& cx) {
        return dispatch<K0>(
            v.index(),
            [&](auto k) {
                constexpr std::size_t K = decltype(k)::value;
                return Ops<K>::value(std::get<K>(v), std::get<K>(desc().alts), out, cx);
            },
            std::make_index_sequence<K1 - K0>{});
    }
    // The payload after the tag of alternative `index` in the object form.
    template <std::size_t K0, std::size_t K1>
    static bool read_payload(JsonReader& r, V& v, std::size_t index) {
        // The index comes from the tag just read and not from v, which still holds its previous
        // alternative at this point.
        return dispatch<K0>(
            index,
            [&](auto k) {
                constexpr std::size_t K = decltype(k)::value;
                return Ops<K>::read_payload(r, v, std::get<K>(desc().alts), desc().name);
            },
            std::make_index_sequence<K1 - K0>{});
    }

    static bool write(PrettyJsonWriter& w, const V& v) { return write_alternatives<0, N>(w, v); }
    static bool value(const V& v, JsonValue& out, ValueContext& cx) { return value_alternatives<0, N>(v, out, cx); }
    static bool read(JsonReader& r, V& v) {
        return read_framed(r, v,
                           [](JsonReader& r, V& v, std::size_t index) { return read_payload<0, N>(r, v, index); });
    }

    // The bare name form and the object form around its payload, which payload(r, v, index)
    // reads.
    template <class Payload>
    static bool read_framed(JsonReader& r, V& v, Payload&& payload) {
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
            // The level is entered before the brace is consumed, and the single leave below serves
            // success and failure alike.
            if (!r.enter()) return false;
            r.bump();
            std::size_t i;
            bool ok = read_variant_tag(r, spellings, i);
            // i has a meaning only after the tag was read, so the payload must not run without it.
            if (ok) ok = payload(r, v, i);
            r.leave();
            if (!ok) {
                // Errors raised inside may still lack a position and get it here. Unlike
                // leave_container, this path does not go on to take the closing bracket.
                r.fix_position();
                return false;
            }
            // The object holds exactly one key: in {"A": 1, "B": 2} the comma after 1 is already
            // an error.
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
        // The enumerator's value is its position among the names, so values count up from 0
        // without gaps. A negative value converts to a huge index and is caught by the same
        // comparison.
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
            // An enumerator has no payload, so its object form is {"Name": null}. The null is read
            // only after a known name, and i is used only when both succeeded.
            bool ok = read_variant_tag(r, names, i) && read_unit_null(r);
            r.leave();
            if (!ok) {
                r.fix_position();
                return false;
            }
            // Assigned before the closing brace is checked, so a failure after this point leaves e
            // changed, whereas an unknown name does not.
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
requires(std::is_integral_v<U>&& DescribedEnum<E>) struct Codec<U, AsEnum<E>> {
    using Names = Codec<E, Auto>;
    // The code is converted to E before its name is looked up, and the range check in spelling
    // ends in fatal: with three names, codes 0 to 2 can be written and 3 cannot.
    static bool write(PrettyJsonWriter& w, U v) { return Names::write(w, static_cast<E>(v)); }
    static bool value(U v, JsonValue& out, ValueContext& cx) { return Names::value(static_cast<E>(v), out, cx); }
    static bool read(JsonReader& r, U& v) {
        E e{};
        // The name goes into a local enumerator first, so v keeps its old code when the read
        // fails.
        if (!Names::read(r, e)) return false;
        v = static_cast<U>(e);
        return true;
    }
};

}  // namespace cad::json
