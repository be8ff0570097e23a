#pragma once
// The Base Flange drawn as one open chain of lines and arcs: the sketch lines are one face of the
// sheet, the thickness lies to one side of them and every sharp corner between two lines becomes
// a bend at the sheet's bend radius. Pure 2D in sketch coordinates (mm, radians); safe on any
// thread. Errors are plain texts; callers put their own prefix in front.

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "cad_core/vec.h"
#include "document/profile_transforms.h"
#include "geometry/profile.h"
#include "sketch/sketch.h"

namespace cad {

// One bend of the thickened section.
struct SectionBend {
    Vec2 center{};                // centre of the bend arc on the sketch face
    double inner_radius = 0;      // mm
    double angle = 0;             // radians, the magnitude of the turn
    double turn = 1;              // +1 left (counter-clockwise) turn, -1 right turn
    bool profile_inside = false;  // the sketch face is the bend's inner face
    friend bool operator==(const SectionBend&, const SectionBend&) = default;
};

struct OpenFlangeSection {
    // One closed loop: the sketch face, a cap, the offset face walked backwards, a closing cap.
    std::vector<CurveSeg> outline;
    // Flat length of each straight run between bends, in profile order: one more than bends.
    std::vector<double> straights;
    std::vector<SectionBend> bends;
    double side = 1;  // +1: the thickness lies left of the chain's direction; -1: right
    double thickness = 0;
};

inline constexpr const char* kOpenFlangeNoProfile =
    "A Base Flange needs a closed profile, or one open chain of lines and arcs";

// None when the sketch holds a closed profile (the ordinary plate applies); else its one open
// chain, ordered, running left to right (upwards when vertical); else why it is neither.
std::expected<std::optional<std::vector<FlangeSegment>>, std::string> open_flange_profile(const sketch::Sketch& sketch);

// The chain thickened by the thickness to one side (the side it turns to overall, the other one
// with reverse_thickness) with every corner bent at the bend radius.
std::expected<OpenFlangeSection, std::string> build_open_profile_flange(const std::vector<FlangeSegment>& chain,
                                                                        double bend_radius, double thickness,
                                                                        bool reverse_thickness);

// Whether the chain makes a bend: an arc, or a corner turning by more than 1e-6 rad.
bool open_chain_has_bends(const std::vector<FlangeSegment>& chain);

}  // namespace cad
