#pragma once
// What entering and leaving a sketch remembers for one tab: the projection to give back, the
// feature whose own sketch is open, the sketch that entering made. Kept in the sketch wing's slot
// of the tab (`SketchTabState::entry`, sketch_tab_state.h), so it travels with the tab. UI thread
// only.

#include <cstdint>
#include <optional>

#include "cad_core/ids.h"
#include "viewport/camera.h"

namespace cad::ui {

// A feature's own sketch opened for editing from that feature: leaving the sketch selects the
// feature again.
struct SketchFromFeature {
    FeatureId feature;
    SketchId sketch;
    friend bool operator==(const SketchFromFeature&, const SketchFromFeature&) = default;
};

// A sketch made on entering it, with the part's history revisions just before and just after it
// was made.
struct NewSketchMark {
    SketchId sketch;
    std::uint64_t before = 0;
    std::uint64_t made = 0;
    friend bool operator==(const NewSketchMark&, const NewSketchMark&) = default;
};

struct SketchEntrySession {
    // The projection the view had before the first sketch of a stay in sketch mode was entered.
    std::optional<Projection> saved_projection;
    std::optional<SketchFromFeature> sketch_from_feature;
    // The sketch open now, when entering made it.
    std::optional<NewSketchMark> new_sketch;
};

}  // namespace cad::ui
