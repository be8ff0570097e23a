#pragma once
// The numbers of the feature pages' selection boxes, apart from their logic (pm_boxes.h), so that
// the application state can hold the active box without the boxes' interface. Fixed numbers.
#include <cstdint>

namespace cad::ui {

// The boxes by their fixed numbers; 8 is never produced.
enum class SelectionBox : std::uint8_t {
    EndFace = 0,
    EndFace2 = 1,
    ItemsToFillet = 2,
    ItemsToChamfer = 3,
    FacesToRemove = 4,
    NeutralPlane = 5,
    FacesToDraft = 6,
    FacesToSplit = 7,
    AlongEdges = 9,
    FixedFace = 10,
    BendEdges = 11,
    EdgesToRip = 12,
    None = 255,
};

}  // namespace cad::ui
