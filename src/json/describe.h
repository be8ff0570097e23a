#pragma once
// Descriptions of records, variants and plain enumerations. A type is described once, beside
// its declaration in the module that owns it, by a constexpr function found by
// argument-dependent lookup (or, for an alias that lookup cannot reach, by specialising
// json::Description<T>):
//
//     constexpr auto json_description(json::Tag<TopoHint>) {
//         using namespace json;
//         return record<TopoHint>("TopoHint",                      // name in error texts
//             required("point", &TopoHint::point, dvec3),          // "struct DVec3" in errors
//             optional("direction", &TopoHint::direction, dvec3),  // std::optional; null or absent
//             required("measure", &TopoHint::measure),
//             defaulted("index_at_creation", &TopoHint::index_at_creation));
//     }
//     constexpr auto json_description(json::Tag<RefPlane>) {      // enum class, 0..N-1
//         return json::enumeration<RefPlane>("RefPlane", "XY", "YZ", "XZ");
//     }
//     constexpr auto json_description(json::Tag<PlaneRef>) {      // std::variant, or derived
//         using namespace json;
//         return variant_of<PlaneRef>("PlaneRef",                  // alternatives in variant order
//             newtype("Reference", &plane_ref::Reference::value),  // {"Reference": "XY"}
//             newtype("Face"),                                     // the alternative is the payload
//             struct_variant("Offset", required("base", &plane_ref::Offset::base),
//                                      required("distance", &plane_ref::Offset::distance)),
//             unit("SketchPlane"));                                // "SketchPlane"
//     }
//
// Fields are listed in declaration order: the order of the file and of the array form. A
// defaulted member takes `defaulted_to(key, member, value_or_maker)` or, without one, the
// member's value in a default-constructed record. `.omit_when(is_empty / is_none /
// equals<V> / predicate)` leaves a member out of files and value trees; `.only_in_objects()` keeps
// a member added later out of the array form; `.spelled("rack_pinion")`
// gives an alternative a file spelling beside its declared name. The writers, the value twin,
// the reader with its exact error texts and the field visitor (json/codec.h) are generic code
// over these descriptions; description_problems<T>() finds the faults no compiler sees.
//
// A description in a header is best a template (`template <int = 0>` before it): an ordinary
// inline function has its body's templates instantiated in every unit that includes the header,
// codec or not, about a second of compile time per unit for the sketch's descriptions alone; as a
// template its body is compiled only where a codec asks for it. Its non-dependent calls are still
// resolved where it is parsed, which builds the type of every field descriptor, so the
// descriptions of records that many units include sit in a header of their own beside the codec
// (sketch/sketch_json.h, document/feature_json.h).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <variant>

namespace cad::json {

template <class T>
struct Tag {
    using type = T;
};

// Ordinary lookup finds this, so that `json_description(Tag<T>{})` is always a call and the
// descriptions themselves are found by argument-dependent lookup.
void json_description();

// ---- codec selectors: how a member's value is written, when its type alone does not say ----

struct Auto {};
// A 64-bit count described as "u64" (a plain std::uint64_t member is a count, "usize").
struct AsU64 {};
// The 2D and 3D vector records, written as arrays but described as "struct DVec2"/"struct DVec3".
struct AsDVec2 {};
struct AsDVec3 {};
// Elements of a list or set, values of a map, or the value inside an optional with their own
// selector; without these the selector given to the container applies to its contents.
template <class E>
struct ListOf {};
template <class E>
struct MapOf {};

// An integer code written by the name table of a described enumeration E (a member that keeps
// a kernel's one-byte kind code but is stored in files by name).
template <class E>
struct AsEnum {};

inline constexpr Auto automatic{};
template <class E>
inline constexpr AsEnum<E> as_enum{};
inline constexpr AsU64 u64_count{};
inline constexpr AsDVec2 dvec2{};
inline constexpr AsDVec3 dvec3{};
template <class E>
inline constexpr ListOf<E> list_of{};
template <class E>
inline constexpr MapOf<E> map_of{};

// ---- fields ----

// Required: must be given (object and array form). Defaulted: takes its default when absent
// (also when an array form stops before it). Optional: std::optional, absent or null in an
// object gives none, but an array form must hold it. OptionalDefaulted: like Optional, and an
// array form may stop before it.
enum class Presence : std::uint8_t { Required, Defaulted, Optional, OptionalDefaulted };

constexpr bool has_default(Presence p) { return p == Presence::Defaulted || p == Presence::OptionalDefaulted; }

// Write rules: always written, or left out when a predicate on the member holds. The predicate
// must hold for the value the reader gives the absent member, so a left-out member reads back
// as it was.
struct Never {
    template <class M>
    constexpr bool operator()(const M&) const {
        return false;
    }
};
struct IsEmpty {
    template <class M>
    constexpr bool operator()(const M& m) const {
        return m.empty();
    }
};
struct IsNone {
    template <class M>
    constexpr bool operator()(const M& m) const {
        return !m.has_value();
    }
};
template <auto V>
struct Equals {
    template <class M>
    constexpr bool operator()(const M& m) const {
        return m == V;
    }
};
inline constexpr IsEmpty is_empty{};
inline constexpr IsNone is_none{};
template <auto V>
inline constexpr Equals<V> equals{};

struct NoDefault {};

template <class R, class M, class G, Presence P, class Omit = Never, class Def = NoDefault>
struct Field {
    using record_type = R;
    using member_type = M;
    using selector = G;
    static constexpr Presence presence = P;

    std::string_view key;
    M R::*member;
    Omit omit{};
    Def def{};
    // A member of the object form alone: the array form neither holds nor counts it, so a
    // record's array form stays what it was before the member was added.
    bool object_only = false;

    // Leave the member out of files and value trees when `pred(member)` holds.
    template <class Pred>
    constexpr Field<R, M, G, P, Pred, Def> omit_when(Pred pred) const {
        static_assert(P != Presence::Required, "a required member cannot be left out: it would not read back");
        return {key, member, pred, def, object_only};
    }
    // The member only in the object form (its default when an array form is read).
    constexpr Field only_in_objects() const {
        static_assert(P != Presence::Required, "an array form must be able to read without it");
        Field f = *this;
        f.object_only = true;
        return f;
    }

    constexpr bool omitted(const R& r) const { return omit(r.*member); }

    // Gives an absent member its default: the stated one, or else the member's value in a
    // default-constructed record (the reader fills a fresh record, so nothing is done then).
    void apply_default(R& r) const {
        if constexpr (std::is_invocable_v<const Def&>) {
            r.*member = def();
        } else if constexpr (!std::is_same_v<Def, NoDefault>) {
            r.*member = M(def);
        }
    }
    M default_value() const {
        if constexpr (std::is_invocable_v<const Def&>) {
            return def();
        } else if constexpr (!std::is_same_v<Def, NoDefault>) {
            return M(def);
        } else {
            return R{}.*member;
        }
    }
};

template <class T>
struct is_std_optional : std::false_type {};
template <class T>
struct is_std_optional<std::optional<T>> : std::true_type {};

template <class G = Auto, class R, class M>
constexpr Field<R, M, G, Presence::Required> required(std::string_view key, M R::*member, G = {}) {
    return {key, member};
}
template <class G = Auto, class R, class M>
constexpr Field<R, M, G, Presence::Defaulted> defaulted(std::string_view key, M R::*member, G = {}) {
    return {key, member};
}
// With a stated default: a value convertible to the member, or a callable that makes it.
template <class G = Auto, class R, class M, class D>
constexpr Field<R, M, G, Presence::Defaulted, Never, D> defaulted_to(std::string_view key, M R::*member, D def,
                                                                     G = {}) {
    return {key, member, {}, def};
}
template <class G = Auto, class R, class M>
constexpr Field<R, M, G, Presence::Optional> optional(std::string_view key, M R::*member, G = {}) {
    static_assert(is_std_optional<M>::value, "an optional member is a std::optional");
    return {key, member};
}
template <class G = Auto, class R, class M>
constexpr Field<R, M, G, Presence::OptionalDefaulted> optional_defaulted(std::string_view key, M R::*member, G = {}) {
    static_assert(is_std_optional<M>::value, "an optional member is a std::optional");
    return {key, member};
}

// ---- descriptions ----

enum class DescKind : std::uint8_t { Record, Variant, Enum };

template <class R, class... F>
struct RecordDesc {
    static constexpr DescKind kind = DescKind::Record;
    using type = R;
    std::string_view name;
    std::tuple<F...> fields;
};

template <class R, class... F>
constexpr RecordDesc<R, F...> record(std::string_view name, F... fields) {
    static_assert((std::is_same_v<typename F::record_type, R> && ...), "every field belongs to the record");
    return {name, {fields...}};
}

// Variant alternatives, listed in the order of the std::variant's alternatives. `declared` is
// the name error texts use ("struct variant MateKind::RackPinion"); `spelling` the name in
// files ("rack_pinion"), the declared name unless `spelled` says otherwise.
enum class AltKind : std::uint8_t { Unit, Newtype, Struct };

struct UnitAlt {
    static constexpr AltKind kind = AltKind::Unit;
    std::string_view declared;
    std::string_view spelling;
    constexpr UnitAlt spelled(std::string_view s) const { return {declared, s}; }
};

// The payload of a newtype alternative: the alternative itself, or one of its members.
struct Self {};

template <class Access, class G>
struct NewtypeAlt {
    static constexpr AltKind kind = AltKind::Newtype;
    using selector = G;
    std::string_view declared;
    std::string_view spelling;
    Access access;
    constexpr NewtypeAlt spelled(std::string_view s) const { return {declared, s, access}; }
};

// A struct alternative with its fields; with no fields listed, the fields of the alternative
// type's own record description.
template <class... F>
struct StructAlt {
    static constexpr AltKind kind = AltKind::Struct;
    std::string_view declared;
    std::string_view spelling;
    std::tuple<F...> fields;
    constexpr StructAlt spelled(std::string_view s) const { return {declared, s, fields}; }
};

constexpr UnitAlt unit(std::string_view name) { return {name, name}; }
template <class G = Auto>
constexpr NewtypeAlt<Self, G> newtype(std::string_view name, G = {}) {
    return {name, name, Self{}};
}
template <class G = Auto, class A, class M>
constexpr NewtypeAlt<M A::*, G> newtype(std::string_view name, M A::*member, G = {}) {
    return {name, name, member};
}
template <class... F>
constexpr StructAlt<F...> struct_variant(std::string_view name, F... fields) {
    return {name, name, {fields...}};
}

// The std::variant a variant type is or derives from (a recursive variant is a class deriving
// from std::variant, so that a Box of it can be declared).
template <class... T>
std::variant<T...> variant_base_of(const std::variant<T...>&);
template <class V>
using variant_base_t = decltype(variant_base_of(std::declval<const V&>()));

template <class V, class... A>
struct VariantDesc {
    static constexpr DescKind kind = DescKind::Variant;
    using type = V;
    std::string_view name;
    std::tuple<A...> alts;
};

template <class V, class... A>
constexpr VariantDesc<V, A...> variant_of(std::string_view name, A... alts) {
    static_assert(sizeof...(A) == std::variant_size_v<variant_base_t<V>>,
                  "one alternative description per variant alternative");
    return {name, {alts...}};
}

// A plain enumeration whose enumerators are 0..N-1 in declaration order, by spelling.
template <class E, std::size_t N>
struct EnumDesc {
    static constexpr DescKind kind = DescKind::Enum;
    using type = E;
    std::string_view name;
    std::array<std::string_view, N> names;
};

template <class E, class... S>
requires(std::is_convertible_v<S, std::string_view>&&...) constexpr EnumDesc<E, sizeof...(S)> enumeration(
    std::string_view name, S... names) {
    static_assert(std::is_enum_v<E>);
    return {name, {std::string_view(names)...}};
}
// From a name table kept beside the enumeration.
template <class E, std::size_t N>
constexpr EnumDesc<E, N> enumeration(std::string_view name, const std::array<std::string_view, N>& names) {
    static_assert(std::is_enum_v<E>);
    return {name, names};
}

// The second way to describe a type, for aliases whose argument-dependent lookup does not reach
// the namespace that holds the description (a std::variant alias declared in `cad` over
// alternatives in a nested namespace): specialise
//     template <> struct cad::json::Description<FeatureDef> { static constexpr auto value = ...; };
template <class T>
struct Description;

template <class T>
concept DescribedByFunction = requires {
    json_description(Tag<T>{});
};
template <class T>
concept DescribedBySpecialisation = requires {
    Description<T>::value;
};
template <class T>
concept Described = DescribedByFunction<T> || DescribedBySpecialisation<T>;

template <class T>
constexpr auto describe() {
    if constexpr (DescribedBySpecialisation<T>) return Description<T>::value;
    else return json_description(Tag<T>{});
}

template <class T>
inline constexpr auto description_of = describe<T>();

}  // namespace cad::json
