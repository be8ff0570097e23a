// Compiled by CTest (syntax only, never linked), once as it stands and once with
// ADD_UNDECIDED_KIND, which appends a kind to the feature variant. Every walk over feature
// kinds ends in
//     else { static_assert(is_one_of<K, <the kinds it leaves out>>, "..."); }
// whose list names the kinds that existed when the walk was written; here that list is every
// alternative FeatureDef has today (FeatureDef::Variant, the std::variant it derives from). The first run must compile,
// the second must stop at the walk's static_assert with its message: a kind added without a decision is a build error.

#include <type_traits>
#include <variant>

#include "cad_core/variant.h"
#include "document/feature_def.h"

namespace {

template <class K, class V>
constexpr bool listed_in = false;
template <class K, class... A>
constexpr bool listed_in<K, std::variant<A...>> = cad::is_one_of<K, A...>;

#ifdef ADD_UNDECIDED_KIND
struct NewKind {};
template <class V, class K>
struct WithKind;
template <class... A, class K>
struct WithKind<std::variant<A...>, K> {
    using type = std::variant<A..., K>;
};
using Kinds = WithKind<cad::FeatureDef::Variant, NewKind>::type;
#else
using Kinds = cad::FeatureDef;
#endif

int walk(const Kinds& def) {
    return std::visit(
        [](const auto& k) {
            using K = std::decay_t<decltype(k)>;
            if constexpr (std::is_same_v<K, cad::ExtrudeBoss>) {
                return 1;
            } else {
                static_assert(listed_in<K, cad::FeatureDef::Variant>,
                              "decide what this walk does for the new feature kind");
                return 0;
            }
        },
        def);
}

}  // namespace

int main() { return walk(Kinds{}); }
