/*
 * Defines the defaulted copy constructor here, apart from the class definition.
 */
#include "document/feature_def.h"

namespace cad {

FeatureDef::FeatureDef(const FeatureDef&) = default;

}  // namespace cad
