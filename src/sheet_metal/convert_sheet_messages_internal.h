/*
 * Supplies the fmt patterns that the classification stages fill in, mostly through refusal(),
 * which takes a compile-time checked format string. The patterns therefore have to stay constexpr,
 * and changing a slot's number or type means changing its callers too. Some entries are whole
 * sentences, while others are pieces: the bend and rip labels are formatted first and the result
 * goes into the leading slot of a later text. Slots are positional, so their order is part of the
 * contract.
 */
#pragma once
// Every refusal text of the sheet classification, in one table so the wording is kept in one
// place and the tests can walk it. Faces are numbered from 1 (face id + 1); listed edges by their
// 1-based position in the feature's list. Private to convert_sheet*.cpp and their tests.

#include <string_view>

namespace cad::convert_sheet_text {

// Input checks.
inline constexpr std::string_view kBendRadius = "the bend radius must be greater than zero";
inline constexpr std::string_view kThickness = "the sheet thickness must be greater than zero";
inline constexpr std::string_view kRipGap = "the rip gap must be at least {} mm";
// The slot completes the sentence, so its argument has to read as a predicate; kFace works the
// same way after its face number.
inline constexpr std::string_view kFixedFace = "the fixed face {}";
inline constexpr std::string_view kNotThinWalled =
    "the part is not thin-walled: there is no wall face behind the fixed face";
inline constexpr std::string_view kFace = "face {} {}";

// Listed bend edges (Convert to Sheet Metal).
inline constexpr std::string_view kBendEdgeMissing = "bend edge {} no longer exists";
inline constexpr std::string_view kBendEdgeCurved = "bend edge {} is curved; bends need straight edges";
inline constexpr std::string_view kBendEdgeNotBetween = "bend edge {} is not between two faces";
inline constexpr std::string_view kBendEdgeClosesLoop =
    "bend edge {} closes a loop: its faces are already joined through other bends; leave it out of Bend "
    "Edges and it becomes a rip";
// The second slot continues the sentence after "leads to", so it needs a phrase that names the
// thing reached.
inline constexpr std::string_view kBendEdgeLeadsTo = "bend edge {} leads to {}";
inline constexpr std::string_view kBendEdgeUnreached =
    "bend edge {} does not reach the fixed face through the other bend edges";

// Found bends (Insert Bends).
inline constexpr std::string_view kSplitWall =
    "faces {} and {} are one wall split in two; version 1 needs each wall to be one face";
// Thicknesses print to three decimals, so 2.0001 and 2.0004 would both read 2.000.
inline constexpr std::string_view kUnevenWalls =
    "the walls are not of one thickness: face {} is {:.3f} mm thick, the fixed face's wall {:.3f} mm";
// The slots fit a count, its noun and a matching pronoun, so the sentence can read correctly for
// one edge or several.
inline constexpr std::string_view kClosedLoop =
    "{} {} between walls would have to bend in a closed loop, which cannot unfold; select {} under Edges to "
    "Rip (or add a Rip first)";

// Bend labels.
inline constexpr std::string_view kListedBend = "bend edge {}";
// Face ids 4 and 6 give "the bend between faces 5 and 7", which kBendNoLength then extends with
// "has no length".
inline constexpr std::string_view kFoundBend = "the bend between faces {} and {}";

// Bend geometry.
inline constexpr std::string_view kBendNotOnBoundary = "{} is not on the boundary of both of its faces";
inline constexpr std::string_view kBendNoEnds = "{} has no two end points";
inline constexpr std::string_view kBendNoLength = "{} has no length";
inline constexpr std::string_view kBendFlat =
    "the faces at {} are flat (they meet at 180 degrees); there is nothing to bend";
// The opposite extreme to kBendFlat: there the faces continue each other, here the angle between
// them closes up.
inline constexpr std::string_view kBendFoldsBack = "the faces at {} fold back onto each other";
inline constexpr std::string_view kBendChangesSides = "the sheet would change sides at {}";
inline constexpr std::string_view kBendNoDirection = "{} has no direction to bend in";
// The face number comes first and the bend label second, unlike the other texts of this group. A
// corner of 100 degrees at a bend's end makes the face wider as it leaves the bend.
inline constexpr std::string_view kBendWidens =
    "face {} widens past the end of {}; version 1 converts bends whose faces meet the neighbouring edges at 90 "
    "degrees or less";

// Rip edges (Insert Bends).
inline constexpr std::string_view kRipEdgeMissing = "rip edge {} no longer exists";
inline constexpr std::string_view kRipEdgeNotBetween = "rip edge {} is not between two faces";
inline constexpr std::string_view kRipEdgeNotWalls = "rip edge {} is not between two walls of the converted sheet";

// Rips.
inline constexpr std::string_view kRipLabel = "the rip between faces {} and {}";
// The colon follows the label because the rest speaks of the faces, not of the rip.
inline constexpr std::string_view kRipNoSharedEdge = "{}: the faces do not share an edge";
inline constexpr std::string_view kRipAlongFixed =
    "{} runs along the fixed face; version 1 rips only corners where two flanges of one face meet";
inline constexpr std::string_view kRipDifferentFaces =
    "{} separates flanges of different faces; version 1 rips only corners where two flanges of one face meet";
inline constexpr std::string_view kRipNotAtCorner =
    "{} is not at a corner where its two bends meet; version 1 rips only such corners";
inline constexpr std::string_view kRipNotFromCorner =
    "{} does not start at the corner where its bends meet; version 1 rips only such corners";
// Takes a face number, not the rip label its neighbours start with.
inline constexpr std::string_view kRipNotConvex = "face {} is not convex; version 1 rips only convex faces";
inline constexpr std::string_view kRipFoldsOnto = "{}: the two faces fold onto each other";
// Both slots take bend labels, as in "bend edge 1 and bend edge 2 meet at a corner".
inline constexpr std::string_view kBendsMeetUnripped =
    "{} and {} meet at a corner without a rip between their flanges; version 1 needs the faces of two bends "
    "that meet to share a ripped edge";

// Panel outlines.
inline constexpr std::string_view kTooSmallForBends = "face {} is too small for its bends: {}";
// Takes width, depth, then face number. corner_reliefs compares each extent with the edge after
// setbacks and clearances have moved it, and wants it strictly shorter: a 2 mm extent does not fit
// a 2 mm edge.
inline constexpr std::string_view kReliefDoesNotFit =
    "the corner relief ({:.3f} x {:.3f} mm) does not fit in face {}; make the relief smaller";
// Used when the finished outline is not simple. Each relief can fit alone and still collide with
// another: two 6 mm extents from both ends of a 10 mm edge each pass the single check but overlap.
inline constexpr std::string_view kTooSmallForReliefs = "face {} is too small for its bends and reliefs";

}  // namespace cad::convert_sheet_text
