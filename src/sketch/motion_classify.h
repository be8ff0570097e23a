#pragma once
// Naming a free motion of a sketch: the least-squares fit behind `analyse_motion`, apart from
// motion.h so that the sketch state headers do not carry the linear algebra library.

#include <vector>

#include <Eigen/Core>

#include "sketch/motion.h"

namespace cad::sketch {

// Names the motion `m` (over the cluster's columns) by a least-squares fit of a translation,
// a turn and a uniform growth about the centroid. `size` is the cluster's extent (at least 1);
// `fixed_points` are the points of the sketch's fixed entities; `origin` the sketch's origin
// entity. The caller sets `index`.
SketchMotion classify_motion(const std::vector<MotionMember>& members, const std::vector<MotionPoint>& points,
                             Vec2 centroid, double size, const std::vector<MotionPoint>& fixed_points,
                             const SketchEntityId& origin, const Eigen::VectorXd& m);

}  // namespace cad::sketch
