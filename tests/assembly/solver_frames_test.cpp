// Component frames and natural coordinates: the rotation derivative and its inverse, the map from
// natural steps to parameter increments (a pure turn keeps the anchor point in place), the
// Jacobian rewritten to natural columns, and the natural difference of two poses, which undoes a
// small natural step and takes the shorter way round.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "assembly/solver_problem.h"
#include "solver_test_support.h"

namespace cad::solver {
namespace {

using test::quat_about;
using test::rodrigues_of;

// Two free components' parameters: one turned far (near the shadow switch), one barely.
ParameterVector two_poses() {
    ParameterVector x(12);
    const Vec3 p1 = rodrigues_of(quat_about({1, -2, 0.5}, 2.6));
    const Vec3 p2 = rodrigues_of(quat_about({0, 0, 1}, 0.05));
    x << 10, -4, 2, p1[0], p1[1], p1[2], -7, 0.5, 30, p2[0], p2[1], p2[2];
    return x;
}

std::vector<ComponentFrame> frames_at(const ParameterVector& x, double factor) {
    return {component_frame(x, 0, {{3, 1, -2}, 4}, factor), component_frame(x, 6, {{0, 0, 0}, 1}, factor)};
}

TEST(SolverFrames, FrameHoldsTheAnchorAndTheRotationDerivative) {
    const ParameterVector x = two_poses();
    const ComponentFrame f = component_frame(x, 0, {{3, 1, -2}, 4}, 1000);
    EXPECT_EQ(f.column, 0u);
    EXPECT_EQ(f.anchor, (Vec3{3, 1, -2}));
    EXPECT_EQ(f.rotation_scale, 4000);
    const Pose pose = pose_at_column(x, 0);
    const Vec3 turned = rotate_vector(pose.rotation, {3, 1, -2});
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(f.anchor_offset[k], turned[k], 1e-12);
    EXPECT_TRUE((f.rotation_jacobian * f.rotation_jacobian_inverse).isApprox(Eigen::Matrix3d::Identity(), 1e-12));

    // A maps a small change of p to the rotation vector of the change, applied on the left.
    const Vec3 p{x[3], x[4], x[5]};
    const Vec3 dp{1e-5, -2e-5, 0.5e-5};
    const Quat rel = quaternion_multiply(rodrigues_to_quaternion(p + dp), quaternion_conjugate(pose.rotation));
    const Eigen::Vector3d predicted = f.rotation_jacobian * Eigen::Vector3d(dp[0], dp[1], dp[2]);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(2 * rel[k] * (rel[3] < 0 ? -1 : 1), predicted[k], 1e-9);

    // At the identity the derivative is 4 × I (rotation vector ≈ 4p for small p).
    const ComponentFrame id = component_frame(ParameterVector::Zero(6), 0, {}, 1);
    EXPECT_TRUE(id.rotation_jacobian.isApprox(4 * Eigen::Matrix3d::Identity(), 1e-9));
    EXPECT_EQ(id.anchor_offset, (Vec3{0, 0, 0}));
}

TEST(SolverFrames, PureTurnKeepsTheAnchorPoint) {
    const ParameterVector x = two_poses();
    const std::vector<ComponentFrame> frames = frames_at(x, 1000);
    Eigen::VectorXd v = Eigen::VectorXd::Zero(14);
    v.segment(3, 3) = Eigen::Vector3d(40, -12, 8);  // φ only
    v[12] = 5;                                      // past every frame: copied
    v[13] = -1;
    const Eigen::VectorXd step = natural_to_parameter_step(frames, v);
    const Vec3 w{40 / 4000.0, -12 / 4000.0, 8 / 4000.0};
    const Vec3 dt = cross(frames[0].anchor_offset, w);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(step[k], dt[k], 1e-15);
    const Eigen::Vector3d dp = frames[0].rotation_jacobian_inverse * Eigen::Vector3d(w[0], w[1], w[2]);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(step[3 + k], dp[k], 1e-15);
    for (int k = 6; k < 12; ++k) EXPECT_EQ(step[k], 0);
    EXPECT_EQ(step[12], 5);
    EXPECT_EQ(step[13], -1);
}

TEST(SolverFrames, PoseDifferenceUndoesASmallNaturalStep) {
    const ParameterVector x = two_poses();
    for (const double factor : {1.0, 1000.0}) {
        const std::vector<ComponentFrame> frames = frames_at(x, factor);
        Eigen::VectorXd v(12);
        v << 1, -2, 3, 2 * factor, factor, -factor, 0, 5, 0, 0, 0, 3 * factor;
        v *= 1e-6;
        const Eigen::VectorXd moved = x + natural_to_parameter_step(frames, v);
        const Eigen::VectorXd back = pose_difference(frames, moved, x);
        EXPECT_LT((back - v).norm(), 1e-4 * v.norm()) << factor;
    }
}

TEST(SolverFrames, NaturalJacobianIsTheJacobianTimesTheStepMap) {
    const ParameterVector x = two_poses();
    const std::vector<ComponentFrame> frames = frames_at(x, 100);
    Matrix j(4, 12);
    for (Eigen::Index i = 0; i < j.rows(); ++i)
        for (Eigen::Index c = 0; c < j.cols(); ++c) j(i, c) = std::sin(1.0 + 3 * i + 0.7 * c);
    Matrix map(12, 12);
    for (Eigen::Index c = 0; c < 12; ++c) map.col(c) = natural_to_parameter_step(frames, Eigen::VectorXd::Unit(12, c));
    const Matrix natural = jacobian_to_natural(frames, j);
    EXPECT_TRUE(natural.isApprox(j * map, 1e-12));
    EXPECT_EQ(natural.leftCols(3), j.leftCols(3));
    EXPECT_EQ(natural.middleCols(6, 3), j.middleCols(6, 3));
}

TEST(SolverFrames, PoseDifferenceTakesTheShorterWay) {
    const std::vector<ComponentFrame> frames{component_frame(ParameterVector::Zero(6), 0, {{1, 0, 0}, 2}, 10)};
    ParameterVector x(6);
    const Vec3 p = rodrigues_of(quat_about({0, 0, 1}, 0.3));
    x << 1, 2, 3, p[0], p[1], p[2];
    EXPECT_EQ(pose_difference(frames, x, x), Eigen::VectorXd::Zero(6));

    // 350° the long way round is 10° the other way; the anchor (1, 0, 0) moves with the turn.
    ParameterVector a = ParameterVector::Zero(6), b = ParameterVector::Zero(6);
    const Vec3 pa = rodrigues_of(quat_about({0, 0, 1}, 3.0));
    const Vec3 pb = rodrigues_of(quat_about({0, 0, -1}, 3.0));
    a.segment(3, 3) = Eigen::Vector3d(pa[0], pa[1], pa[2]);
    b.segment(3, 3) = Eigen::Vector3d(pb[0], pb[1], pb[2]);
    const Eigen::VectorXd d = pose_difference(frames, a, b);
    const double turn = 2 * kPi - 6.0;  // from b (−3 rad) to a (+3 rad) the short way: −(2π − 6)
    EXPECT_NEAR(d[5], -turn * 20, 1e-9);
    EXPECT_NEAR(d[3], 0, 1e-12);
    const Vec3 ca = rotate_vector(quat_about({0, 0, 1}, 3.0), {1, 0, 0});
    const Vec3 cb = rotate_vector(quat_about({0, 0, -1}, 3.0), {1, 0, 0});
    EXPECT_NEAR(d[1], ca[1] - cb[1], 1e-12);

    // A turn too small to measure counts with the factor 2 of small angles.
    ParameterVector tiny = ParameterVector::Zero(6);
    tiny[5] = 1e-17;
    const Eigen::VectorXd t = pose_difference(frames, tiny, ParameterVector::Zero(6));
    EXPECT_DOUBLE_EQ(t[5], 20 * 2 * 2e-17);
}

}  // namespace
}  // namespace cad::solver
