/*
 * Compares two definitions through their Variant base, because a plain == here would call itself.
 */
#include "document/feature_def.h"

namespace cad {

bool operator==(const FeatureDef& a, const FeatureDef& b) {
    return static_cast<const FeatureDef::Variant&>(a) == static_cast<const FeatureDef::Variant&>(b);
}

}  // namespace cad
