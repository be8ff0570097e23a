#pragma once
// The debug text of any described value: one line that names the record or variant and shows
// every member with its value, in declaration order, members a file leaves out included. It is
// never parsed; it serves as a key (two values that differ anywhere give different texts, and a
// value gives the same text every time) and as a name shown to the user (a plane's "XY").
//
//   record or struct variant   Name { key: value, key: value }
//   unit variant, enumeration  Name
//   newtype variant            Name(payload)
//   number                     100.0, 0.25, 1e-5, 1e16, -0.0, NaN, inf, -inf
//   flag, text                 true, "quoted \"text\""
//   optional                   None, Some(value)
//   list, array; set; map      [a, b]; {a, b}; {key: value}
//   identifier                 FeatureId(3f2a9c1e-...-...) with all 36 characters
//
// Generic code over the descriptions of json/describe.h, like the codecs: a selector given to a
// member reaches its contents, so an integer code stored by an enumeration's names shows that
// name. Pure functions on the calling thread.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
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

#include "cad_core/ids.h"
#include "json/codec.h"
#include "json/text.h"

namespace cad::json {

template <class T, class G = Auto>
struct DebugText {
    static_assert(sizeof(T) == 0, "no debug text for this type: describe it beside its declaration");
};

template <class G = Auto, class T>
void append_debug(std::string& out, const T& value, G = {}) {
    DebugText<T, G>::append(out, value);
}

template <class G = Auto, class T>
std::string debug_text(const T& value, G = {}) {
    std::string out;
    DebugText<T, G>::append(out, value);
    return out;
}

// ---- leaves ----

template <class G>
struct DebugText<bool, G> {
    static void append(std::string& out, bool v) { out.append(v ? "true" : "false"); }
};

template <class I, class G>
requires(std::is_integral_v<I> && !std::is_same_v<I, bool> && !std::is_same_v<I, char32_t>) struct DebugText<I, G> {
    static void append(std::string& out, I v) {
        if constexpr (std::is_signed_v<I>) append_i64(out, v);
        else append_u64(out, v);
    }
};

template <class G>
struct DebugText<double, G> {
    static void append(std::string& out, double v) { append_debug_f64(out, v); }
};

template <class G>
struct DebugText<float, G> {
    static void append(std::string& out, float v) { append_debug_f32(out, v); }
};

template <class G>
struct DebugText<char32_t, G> {
    static void append(std::string& out, char32_t v) {
        out.push_back('\'');
        out.append(char_text(v));
        out.push_back('\'');
    }
};

// Texts, and the types that show themselves as one (the shared embedded STEP text).
template <class T, class G>
requires(std::is_same_v<T, std::string> ||
         (!std::is_same_v<T, JsonValue> && std::is_convertible_v<const T&, std::string_view> &&
          std::is_constructible_v<T, std::string>)) struct DebugText<T, G> {
    static void append(std::string& out, const T& v) { append_debug_quoted(out, std::string_view(v)); }
};

template <class G>
struct DebugText<std::filesystem::path, G> {
    static void append(std::string& out, const std::filesystem::path& p) { append_debug_quoted(out, p.native()); }
};

template <class IdTag, class G>
struct DebugText<Id<IdTag>, G> {
    static void append(std::string& out, const Id<IdTag>& v) {
        out.append(Id<IdTag>::type_name());
        out.push_back('(');
        append_uuid(out, v.bytes());
        out.push_back(')');
    }
};

template <class G>
struct DebugText<JsonValue, G> {
    static void append(std::string& out, const JsonValue& v) { append_compact(out, v); }
};

// ---- containers ----

namespace detail {

template <class G, class Range>
void append_debug_elements(std::string& out, const Range& range, char open, char close) {
    out.push_back(open);
    bool first = true;
    for (const auto& e : range) {
        if (!first) out.append(", ");
        first = false;
        DebugText<std::remove_cvref_t<decltype(e)>, G>::append(out, e);
    }
    out.push_back(close);
}

}  // namespace detail

template <class T, class G>
struct DebugText<std::optional<T>, G> {
    static void append(std::string& out, const std::optional<T>& v) {
        if (!v) {
            out.append("None");
            return;
        }
        out.append("Some(");
        DebugText<T, G>::append(out, *v);
        out.push_back(')');
    }
};

template <class B, class G>
requires BoxLike<B>
struct DebugText<B, G> {
    static void append(std::string& out, const B& v) { append_debug<G>(out, *v); }
};

template <class T, std::size_t N, class G>
struct DebugText<std::array<T, N>, G> {
    static void append(std::string& out, const std::array<T, N>& v) {
        detail::append_debug_elements<G>(out, v, '[', ']');
    }
};

template <class T, class G>
struct DebugText<std::vector<T>, G> {
    static void append(std::string& out, const std::vector<T>& v) {
        detail::append_debug_elements<typename ElementSelector<G>::type>(out, v, '[', ']');
    }
};

template <class T, class Cmp, class G>
struct DebugText<std::set<T, Cmp>, G> {
    static void append(std::string& out, const std::set<T, Cmp>& v) {
        detail::append_debug_elements<typename ElementSelector<G>::type>(out, v, '{', '}');
    }
};

template <class A, class B, class G>
struct DebugText<std::pair<A, B>, G> {
    static void append(std::string& out, const std::pair<A, B>& v) {
        out.push_back('(');
        DebugText<A, G>::append(out, v.first);
        out.append(", ");
        DebugText<B, G>::append(out, v.second);
        out.push_back(')');
    }
};

template <class K, class V, class Cmp, class G>
struct DebugText<std::map<K, V, Cmp>, G> {
    static void append(std::string& out, const std::map<K, V, Cmp>& m) {
        out.push_back('{');
        bool first = true;
        for (const auto& [k, v] : m) {
            if (!first) out.append(", ");
            first = false;
            DebugText<K>::append(out, k);
            out.append(": ");
            DebugText<V, typename ValueSelector<G>::type>::append(out, v);
        }
        out.push_back('}');
    }
};

// ---- described types ----

namespace detail {

// A record's members for the debug text: each with its key, its address and the text of its
// member type, so that the loop and the punctuation are compiled once (debug_text.cpp) and each
// record lays out only this table.
struct DebugMember {
    std::string_view key;
    const void* member;
    void (*append)(std::string&, const void*);
};

// "Name { a: 1.0, b: true }", or the bare name when there are no members.
void append_debug_members(std::string& out, std::string_view name, std::span<const DebugMember> members);

template <class M, class G>
void append_debug_member_of(std::string& out, const void* m) {
    DebugText<M, G>::append(out, *static_cast<const M*>(m));
}

template <class R, class Fields>
void append_debug_fields(std::string& out, std::string_view name, const R& r, const Fields& fields) {
    std::apply(
        [&](const auto&... f) {
            const std::array<DebugMember, sizeof...(f)> members{
                DebugMember{f.key, std::addressof(r.*(f.member)),
                            &append_debug_member_of<typename std::remove_cvref_t<decltype(f)>::member_type,
                                                    typename std::remove_cvref_t<decltype(f)>::selector>}...};
            append_debug_members(out, name, members);
        },
        fields);
}

}  // namespace detail

template <class R, class G>
requires DescribedRecord<R>
struct DebugText<R, G> {
    static void append(std::string& out, const R& v) {
        detail::append_debug_fields(out, description_of<R>.name, v, description_of<R>.fields);
    }
};

template <class V, class G>
requires DescribedVariant<V>
struct DebugText<V, G> {
    using Seq = std::make_index_sequence<std::variant_size_v<variant_base_t<V>>>;

    template <std::size_t K>
    static void alternative(std::string& out, const V& v) {
        const auto& alt = std::get<K>(description_of<V>.alts);
        using A = std::remove_cvref_t<decltype(alt)>;
        using Ops = detail::AltOps<V, K, A>;
        const auto& t = std::get<K>(v);
        if constexpr (A::kind == AltKind::Unit) {
            out.append(alt.declared);
        } else if constexpr (A::kind == AltKind::Newtype) {
            using NA = detail::NewtypeAccess<typename Ops::T, std::remove_cvref_t<decltype(alt.access)>>;
            out.append(alt.declared);
            out.push_back('(');
            DebugText<typename NA::type, typename A::selector>::append(out, NA::get(t, alt.access));
            out.push_back(')');
        } else {
            detail::append_debug_fields(out, alt.declared, t, Ops::struct_fields(alt));
        }
    }

    template <std::size_t... K>
    static void dispatch(std::string& out, const V& v, std::index_sequence<K...>) {
        ((v.index() == K ? (alternative<K>(out, v), true) : false) || ...);
    }

    static void append(std::string& out, const V& v) { dispatch(out, v, Seq{}); }
};

template <class E, class G>
requires DescribedEnum<E>
struct DebugText<E, G> {
    static void append(std::string& out, E e) { out.append(Codec<E>::spelling(e)); }
};

// An integer code shown by the names of a described enumeration.
template <class U, class E>
requires(std::is_integral_v<U>&& DescribedEnum<E>) struct DebugText<U, AsEnum<E>> {
    static void append(std::string& out, U v) { out.append(Codec<E>::spelling(static_cast<E>(v))); }
};

}  // namespace cad::json
