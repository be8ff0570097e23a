#pragma once
// How the feature pages, the status line and the failure texts name a face, edge or vertex that a
// feature refers to: "Face 13 of Hole1", its place in the latest result of the feature that holds
// it, counted from 1. Pure functions of the document and the rebuild's outcomes, any thread.

#include <cstdint>
#include <string>

#include "document/document.h"
#include "document/rebuild_outcome.h"
#include "geometry/reference.h"

namespace cad {

// The reference's index in the result of its owning feature, resolved there by its hint; the
// index it had when it was made when that result is not at hand or no longer tells it.
std::uint32_t reference_index_in_owner(const FeatureOutcomes& results, const GeometryRef& ref);

// "Face 13 of Hole1"; "(deleted feature)" stands for an owner the history no longer holds.
std::string reference_label(const Document& document, const FeatureOutcomes& results, const GeometryRef& ref);

}  // namespace cad
