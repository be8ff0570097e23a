#pragma once
// The working state the two halves of the flat-pattern development share: the first half
// (flat_pattern_develop.cpp) admits the part, lays out the base panel and runs the cut pass; the
// second (flat_pattern_bends.cpp) develops the bends, cuts the reliefs and finishes the pattern.
// Lives for one development; private to those two files and their tests.

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <unordered_map>
#include <vector>

#include "cad_core/vec.h"
#include "document/document.h"
#include "sheet_metal/bend_records.h"
#include "sheet_metal/flat_pattern.h"
#include "sheet_metal/flat_pattern_cuts.h"
#include "sheet_metal/flat_pattern_frames.h"

namespace cad::flat_develop {

struct DevelopState {
    const Document& document;
    const PlaneResolver& resolver;
    const SheetParams& sheet;
    const FeatureNode& base_node;
    const BaseFlange& base;
    // Position of every feature in the history, by id.
    std::unordered_map<FeatureId, std::size_t> feature_index{};

    PlaneFrame frame;   // the base frame: origin O, axes X and Y
    Vec3 normal{};      // N = X x Y, unit
    double bottom = 0;  // the base panel's heights along N
    double top = 0;

    std::vector<BendRecord> projected_bends{};  // hints in flat coordinates
    FlatLoop outer_loop{};
    double outer_area = 0;
    std::set<std::size_t> chained_bends{};
    HemJogSides hem_jog_sides{};

    FlatPattern result{};  // loops, cut-outs, groups, holes and slots so far

    const FeatureNode* find_feature(const FeatureId& id) const {
        const auto it = feature_index.find(id);
        return it == feature_index.end() ? nullptr : &document.features[it->second];
    }
    Vec2 flat_point(const Vec3& p) const {
        const Vec3 d = p - frame.origin;
        return {dot(d, frame.x_axis), dot(d, frame.y_axis)};
    }
    Vec2 flat_vector(const Vec3& v) const { return {dot(v, frame.x_axis), dot(v, frame.y_axis)}; }
    double height(const Vec3& p) const { return dot(p - frame.origin, normal); }
    Vec3 model_vector(const Vec2& v) const { return frame.x_axis * v[0] + frame.y_axis * v[1]; }
    // The outward normal of an outer-loop edge running along the unit direction u.
    Vec2 outward_normal(const Vec2& u) const { return outer_area >= 0 ? Vec2{u[1], -u[0]} : Vec2{-u[1], u[0]}; }
};

// Whether a bend of radius 0 is allowed for the feature: only the folded-flat bend of a hem that
// closes on itself (closed, open without a gap, or a tear drop or roll of radius 0).
bool zero_radius_allowed(const FeatureDef& def);

// A bend record with its hint point (height dropped) and hint direction in flat coordinates.
BendRecord project_bend(const DevelopState& state, const BendRecord& record);
// The base frame as the frame bend records are written into.
HintFrame base_hint_frame(const DevelopState& state);

}  // namespace cad::flat_develop
