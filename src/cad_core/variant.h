#pragma once
// The two small helpers every walk over a std::variant uses: `Overloaded` turns a set of lambdas
// into one visitor, and `is_one_of` names a group of alternatives in an `if constexpr` branch.
// A walk over a variant whose kinds grow (the feature definitions above all) ends in
//     else { static_assert(is_one_of<K, <the kinds this walk does nothing for>>, "..."); }
// so that a kind added to the variant without a decision is a compile error, never a silent
// default. Header only; no state.

#include <type_traits>

namespace cad {

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};

// Whether T is one of U...: the test of a branch that serves several kinds alike.
template <class T, class... U>
inline constexpr bool is_one_of = (std::is_same_v<T, U> || ...);

}  // namespace cad
