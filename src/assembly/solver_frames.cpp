// Per-component frames and the natural coordinates the solver steps in: the derivative of the
// assembly-frame rotation vector with respect to the Rodrigues parameters, the map from natural
// steps to parameter increments, the Jacobian's columns rewritten to natural coordinates, and
// the natural difference between two poses.

#include <cmath>
#include <string>

#include "assembly/solver_problem.h"
#include "cad_core/fatal.h"

namespace cad::solver {
namespace {

// Half the width of the central difference taken over each Rodrigues parameter in
// `component_frame`.
constexpr double kRotationDerivativeStep = 1e-6;

double dot4(const Quat& a, const Quat& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3]; }

Vec3 vector_part(const Quat& q) { return {q[0], q[1], q[2]}; }

// The rotation from `from` to `to` applied on the left, its vector part in the shorter sense.
Vec3 relative_vector(const Quat& to, const Quat& from) {
    // For unit quaternions the scalar part of this product equals `dot4(to, from)`. Since q and -q
    // are the same rotation, a negative value means the vector describes the longer way round and
    // has to be flipped.
    const Vec3 v = vector_part(quaternion_multiply(to, quaternion_conjugate(from)));
    return dot4(to, from) < 0 ? -v : v;
}

// The cyclic indices yield the cofactors with their signs, so no separate sign factor is needed:
// (0, 1) gives a12*a20 - a10*a22. The determinant is not tested; a singular matrix gives
// non-finite entries.
Eigen::Matrix3d cofactor_inverse(const Eigen::Matrix3d& a) {
    Eigen::Matrix3d cof;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            cof(i, j) = a(i1, j1) * a(i2, j2) - a(i1, j2) * a(i2, j1);
        }
    const double det = a(0, 0) * cof(0, 0) + a(0, 1) * cof(0, 1) + a(0, 2) * cof(0, 2);
    return cof.transpose() / det;
}

Vec3 segment3(const Eigen::VectorXd& v, Eigen::Index at) { return {v[at], v[at + 1], v[at + 2]}; }

void require_frame_columns(const ComponentFrame& frame, Eigen::Index size) {
    if (static_cast<Eigen::Index>(frame.column) + 6 > size)
        fatal("frame column " + std::to_string(frame.column) + " outside a vector of " + std::to_string(size));
}

}  // namespace

// `q` must be the quaternion of `p`. Twice the vector part of a small rotation is nearly its
// rotation vector, so the difference of both sides over 2 epsilon is the derivative. At p = 0 a
// unit direction gives length 4, as the parameters are tan(angle / 4).
Vec3 rotation_vector_derivative(const Vec3& p, double epsilon, const Quat& q, const Vec3& direction) {
    const Quat plus = rodrigues_to_quaternion(p + epsilon * direction);
    const Quat minus = rodrigues_to_quaternion(p - epsilon * direction);
    const Vec3 a = relative_vector(plus, q);
    const Vec3 b = relative_vector(minus, q);
    return (2.0 * a - 2.0 * b) * (1.0 / (2 * epsilon));
}

ComponentFrame component_frame(const ParameterVector& x, std::uint64_t column, const ComponentAnchor& anchor,
                               double factor) {
    const Pose pose = pose_at_column(x, column);
    const auto c = static_cast<Eigen::Index>(column);
    const Vec3 p = segment3(x, c + 3);
    ComponentFrame frame;
    frame.column = column;
    for (int k = 0; k < 3; ++k) {
        Vec3 e{};
        e[k] = 1;
        const Vec3 d = rotation_vector_derivative(p, kRotationDerivativeStep, pose.rotation, e);
        frame.rotation_jacobian.col(k) = Eigen::Vector3d(d[0], d[1], d[2]);
    }
    // The offset is turned into assembly orientation but not translated, as it serves as a lever
    // arm. `anchor` stays in component coordinates so that `pose_difference` can place it in two
    // poses.
    frame.anchor_offset = rotate_vector(pose.rotation, anchor.centroid);
    frame.anchor = anchor.centroid;
    frame.rotation_scale = factor * anchor.radius;
    frame.rotation_jacobian_inverse = cofactor_inverse(frame.rotation_jacobian);
    return frame;
}

// In natural coordinates a component's first three values move its anchor point and the last three
// are a rotation vector times `rotation_scale`. Columns that belong to no frame pass through
// unchanged.
Eigen::VectorXd natural_to_parameter_step(std::span<const ComponentFrame> frames, const Eigen::VectorXd& v) {
    Eigen::VectorXd out = v;
    for (const ComponentFrame& frame : frames) {
        require_frame_columns(frame, v.size());
        const auto c = static_cast<Eigen::Index>(frame.column);
        const Vec3 w = segment3(v, c + 3) * (1.0 / frame.rotation_scale);
        // The translation must undo the shift the turn gives the anchor. An offset of (10, 0, 0)
        // with w = (0, 0, 0.01) and no anchor motion needs a translation of (0, -0.1, 0).
        const Vec3 dt = segment3(v, c) + cross(frame.anchor_offset, w);
        const Eigen::Vector3d dp = frame.rotation_jacobian_inverse * Eigen::Vector3d(w[0], w[1], w[2]);
        for (int k = 0; k < 3; ++k) {
            out[c + k] = dt[k];
            out[c + 3 + k] = dp[k];
        }
    }
    return out;
}

// Applies the chain rule with the same map as `natural_to_parameter_step`, so both must change
// together. Translation columns stay as they are, since moving the anchor without turning is a
// plain translation.
Matrix jacobian_to_natural(std::span<const ComponentFrame> frames, const Matrix& jacobian) {
    Matrix out = jacobian;
    for (const ComponentFrame& frame : frames) {
        if (static_cast<Eigen::Index>(frame.column) + 6 > jacobian.cols())
            fatal("frame column " + std::to_string(frame.column) + " outside a Jacobian of " +
                  std::to_string(jacobian.cols()) + " columns");
        const auto c = static_cast<Eigen::Index>(frame.column);
        const double s = frame.rotation_scale;
        for (int k = 0; k < 3; ++k) {
            Vec3 e{};
            e[k] = 1;
            const Vec3 moved = cross(frame.anchor_offset, e);
            const Eigen::Vector3d turned = frame.rotation_jacobian_inverse.col(k);
            Eigen::VectorXd column = Eigen::VectorXd::Zero(jacobian.rows());
            // Reads the original `jacobian`, not `out`, whose rotation columns are already being
            // overwritten.
            for (int i = 0; i < 3; ++i) column += jacobian.col(c + i) * (moved[i] / s);
            for (int i = 0; i < 3; ++i) column += jacobian.col(c + 3 + i) * (turned[i] / s);
            out.col(c + 3 + k) = column;
        }
    }
    return out;
}

// The difference is x1 relative to x2, in the units of a natural step. Both vectors must share one
// layout; entries outside the frames stay zero.
Eigen::VectorXd pose_difference(std::span<const ComponentFrame> frames, const ParameterVector& x1,
                                const ParameterVector& x2) {
    Eigen::VectorXd out = Eigen::VectorXd::Zero(x1.size());
    for (const ComponentFrame& frame : frames) {
        require_frame_columns(frame, x1.size());
        const Pose a = pose_at_column(x1, frame.column);
        const Pose b = pose_at_column(x2, frame.column);
        const auto c = static_cast<Eigen::Index>(frame.column);
        const Vec3 moved = (a.translation + rotate_vector(a.rotation, frame.anchor)) -
                           (b.translation + rotate_vector(b.rotation, frame.anchor));
        const double u = dot4(a.rotation, b.rotation);
        const Vec3 v = relative_vector(a.rotation, b.rotation);
        const double y = norm(v);
        // Turns the sine of the half angle into the full angle. For 90 degrees y and u are 0.7071,
        // g is 2.2214 and y * g is 1.5708. Near zero the quotient tends to 2, which is used
        // directly to avoid 0 / 0.
        const double g = y <= 1e-15 ? 2.0 : 2.0 * std::atan2(y, std::abs(u)) / y;
        const Vec3 turned = v * (frame.rotation_scale * g);
        for (int k = 0; k < 3; ++k) {
            out[c + k] = moved[k];
            out[c + 3 + k] = turned[k];
        }
    }
    return out;
}

}  // namespace cad::solver
