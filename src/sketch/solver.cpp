#include "sketch/solver.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "cad_core/fatal.h"
#include "sketch/constraint_fields.h"
#include "sketch/entities.h"

namespace cad::sketch {

namespace {

constexpr double kEps = 2.220446049250313e-16;
constexpr int kMaxPasses = 120;

// ---- geometry reading ---------------------------------------------------------------------

Vec2 point_or_zero(const EntityGeo* g, const PointRole& role) {
    if (!g) return {0.0, 0.0};
    return entity_point_by_role(*g, role).value_or(Vec2{0.0, 0.0});
}

struct LineSd {
    Vec2 s{0.0, 0.0};
    Vec2 d{0.0, 0.0};
};
LineSd line_sd(const EntityGeo* g) {
    if (g)
        if (const Line* l = std::get_if<Line>(g)) return {l->start, l->end - l->start};
    return {};
}

bool has_center(const EntityGeo* g) {
    return g && (std::holds_alternative<Circle>(*g) || std::holds_alternative<Arc>(*g) ||
                 std::holds_alternative<Ellipse>(*g));
}
Vec2 center_of(const EntityGeo* g) {
    if (!g) return {0.0, 0.0};
    if (const Circle* c = std::get_if<Circle>(g)) return c->center;
    if (const Arc* a = std::get_if<Arc>(g)) return a->center;
    if (const Ellipse* e = std::get_if<Ellipse>(g)) return e->center;
    return {0.0, 0.0};
}
double radius_of(const EntityGeo* g) {
    if (!g) return 0.0;
    if (const Circle* c = std::get_if<Circle>(g)) return c->radius;
    if (const Arc* a = std::get_if<Arc>(g)) return norm(a->start - a->center);
    return 0.0;
}
double size_of(const EntityGeo* g) {
    if (!g) return 0.0;
    if (const Line* l = std::get_if<Line>(g)) return norm(l->end - l->start);
    if (const Circle* c = std::get_if<Circle>(g)) return c->radius;
    if (const Arc* a = std::get_if<Arc>(g)) return norm(a->start - a->center);
    if (const Spline* s = std::get_if<Spline>(g)) {
        double total = 0.0;
        for (std::size_t i = 1; i < s->control.size(); ++i) total += norm(s->control[i] - s->control[i - 1]);
        return total;
    }
    return 0.0;
}

// Distance from the centre to the line less the radius.
double line_circle_row(const LineSd& l, Vec2 c, double r) {
    return std::abs(cross(c - l.s, l.d)) / std::max(norm(l.d), 1e-12) - r;
}

double line_ellipse_row(const LineSd& l, const Ellipse& e) {
    const double A = norm(e.major_axis);
    const Vec2 u = A > 1e-12 ? e.major_axis * (1.0 / A) : Vec2{1.0, 0.0};
    const Vec2 v{-u[1], u[0]};
    const double B = e.minor_radius;
    const Vec2 n = Vec2{-l.d[1], l.d[0]} * (1.0 / std::max(norm(l.d), 1e-12));
    const double ea = A * dot(n, u);
    const double eb = B * dot(n, v);
    return std::abs(dot(e.center - l.s, n)) - std::sqrt(ea * ea + eb * eb);
}

// The arc end tied to a line by the first Coincident in map order, for the line-arc tangency.
std::optional<PointRole> tangent_contact(const ConstraintMap& constraints, const SketchEntityId& arc,
                                         const SketchEntityId& line) {
    for (const auto& [id, c] : constraints) {
        const Coincident* co = std::get_if<Coincident>(&c);
        if (!co) continue;
        auto arc_end = [&](const PointRef& p) {
            return p.entity == arc && (p.role.kind() == PointRoleKind::Start || p.role.kind() == PointRoleKind::End);
        };
        if (arc_end(co->a) && co->b.entity == line) return co->a.role;
        if (arc_end(co->b) && co->a.entity == line) return co->b.role;
    }
    return std::nullopt;
}

double tangent_row(const EntityGeo* ga, const EntityGeo* gb, const std::optional<PointRole>& contact) {
    if (!ga || !gb) return 0.0;
    auto is_line = [](const EntityGeo* g) { return std::holds_alternative<Line>(*g); };
    auto is_round = [](const EntityGeo* g) {
        return std::holds_alternative<Circle>(*g) || std::holds_alternative<Arc>(*g);
    };
    if (is_line(ga) || is_line(gb)) {
        const EntityGeo* line = is_line(ga) ? ga : gb;
        const EntityGeo* other = is_line(ga) ? gb : ga;
        const LineSd l = line_sd(line);
        if (const Circle* c = std::get_if<Circle>(other)) return line_circle_row(l, c->center, c->radius);
        if (const Arc* a = std::get_if<Arc>(other)) {
            if (contact) {
                const Vec2 p = contact->kind() == PointRoleKind::Start ? a->start : a->end;
                return dot(l.d, p - a->center) / std::max(norm(l.d), 1e-12);
            }
            return line_circle_row(l, a->center, norm(a->start - a->center));
        }
        if (const Ellipse* e = std::get_if<Ellipse>(other)) return line_ellipse_row(l, *e);
        return 0.0;
    }
    if (is_round(ga) && is_round(gb)) {
        const double D = norm(center_of(ga) - center_of(gb));
        const double ra = radius_of(ga);
        const double rb = radius_of(gb);
        const double e = D - (ra + rb);
        const double i = D - std::abs(ra - rb);
        return std::abs(i) < std::abs(e) ? i : e;
    }
    return 0.0;
}

double point_on_curve_row(Vec2 p, const EntityGeo* g) {
    if (!g) return 0.0;
    if (const Ellipse* el = std::get_if<Ellipse>(g)) {
        const Vec2 q = p - el->center;
        const double A = norm(el->major_axis);
        const double B = std::abs(el->minor_radius);
        if (A < 1e-12 || B < 1e-12) return norm(q) - std::max(A, B);
        const Vec2 u = el->major_axis * (1.0 / A);
        const Vec2 v{-u[1], u[0]};
        const double qa = dot(q, u) / A;
        const double qb = dot(q, v) / B;
        const double rho = std::sqrt(qa * qa + qb * qb);
        if (rho < 1e-12) return -B;
        return (rho - 1.0) * norm(q) / rho;
    }
    if (const Conic* cn = std::get_if<Conic>(g)) {
        const Vec2 s = cn->start, k = cn->control, e = cn->end;
        const double w = cn->weight;
        const double M = std::max({dot(k - s, k - s), dot(e - s, e - s), dot(e - k, e - k)});
        if (std::abs(cross(k - s, e - s)) <= 1e-12 * M) {
            const double chord = norm(e - s);
            if (chord > 1e-12) return cross(e - s, p - s) / chord;
            return norm(p - s);
        }
        const Vec2 S = s - p, K = k - p, E = e - p;
        const double t0 = cross(K, E), t1 = cross(E, S), t2 = cross(S, K);
        const double w2 = w * w;
        const double F = t1 * t1 - 4.0 * w2 * t0 * t2;
        const Vec2 G = Vec2{e[1] - s[1], s[0] - e[0]} * (2.0 * t1) -
                       (Vec2{k[1] - e[1], e[0] - k[0]} * t2 + Vec2{s[1] - k[1], k[0] - s[0]} * t0) * (4.0 * w2);
        return F / std::max(norm(G), 1e-12 * std::pow(M, 1.5));
    }
    return 0.0;
}

bool is_guarded(const Constraint& c) {
    return std::holds_alternative<HorizontalDistance>(c) || std::holds_alternative<VerticalDistance>(c) ||
           std::holds_alternative<Angle>(c);
}

// The rows of one relation. g[k] is the geometry of the k-th subject's entity (null: missing).
void relation_rows(const Constraint& c, const EntityGeo* const* g, bool signed_form,
                   const std::optional<PointRole>& contact, double* out) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, Coincident>) {
                const Vec2 a = point_or_zero(g[0], v.a.role), b = point_or_zero(g[1], v.b.role);
                out[0] = a[0] - b[0];
                out[1] = a[1] - b[1];
            } else if constexpr (std::is_same_v<T, Horizontal>) {
                out[0] = point_or_zero(g[0], v.a.role)[1] - point_or_zero(g[1], v.b.role)[1];
            } else if constexpr (std::is_same_v<T, Vertical>) {
                out[0] = point_or_zero(g[0], v.a.role)[0] - point_or_zero(g[1], v.b.role)[0];
            } else if constexpr (std::is_same_v<T, Parallel>) {
                out[0] = cross(line_sd(g[0]).d, line_sd(g[1]).d);
            } else if constexpr (std::is_same_v<T, Perpendicular>) {
                out[0] = dot(line_sd(g[0]).d, line_sd(g[1]).d);
            } else if constexpr (std::is_same_v<T, Tangent>) {
                out[0] = tangent_row(g[0], g[1], contact);
            } else if constexpr (std::is_same_v<T, Equal>) {
                out[0] = size_of(g[0]) - size_of(g[1]);
            } else if constexpr (std::is_same_v<T, Concentric>) {
                if (has_center(g[0]) && has_center(g[1])) {
                    const Vec2 d = center_of(g[0]) - center_of(g[1]);
                    out[0] = d[0];
                    out[1] = d[1];
                } else {
                    out[0] = out[1] = 0.0;
                }
            } else if constexpr (std::is_same_v<T, PointOnCircle>) {
                const Vec2 p = point_or_zero(g[0], v.point.role);
                out[0] = norm(p - center_of(g[1])) - radius_of(g[1]);
            } else if constexpr (std::is_same_v<T, PointOnCurve>) {
                out[0] = point_on_curve_row(point_or_zero(g[0], v.point.role), g[1]);
            } else if constexpr (std::is_same_v<T, PointOnLine>) {
                const Vec2 p = point_or_zero(g[0], v.point.role);
                const LineSd l = line_sd(g[1]);
                const double len = norm(l.d);
                out[0] = len > 1e-12 ? cross(l.d, p - l.s) / len : norm(p - l.s);
            } else if constexpr (std::is_same_v<T, Midpoint>) {
                const Vec2 p = point_or_zero(g[0], v.point.role);
                Vec2 m{0.0, 0.0};
                if (g[1])
                    if (const Line* l = std::get_if<Line>(g[1])) m = (l->start + l->end) * 0.5;
                out[0] = p[0] - m[0];
                out[1] = p[1] - m[1];
            } else if constexpr (std::is_same_v<T, Collinear>) {
                const LineSd a = line_sd(g[0]), b = line_sd(g[1]);
                out[0] = cross(a.d, b.d);
                out[1] = cross(a.d, b.s - a.s);
            } else if constexpr (std::is_same_v<T, Symmetric>) {
                Vec2 a = point_or_zero(g[0], v.a.role);
                const Vec2 b = point_or_zero(g[1], v.b.role);
                if (g[2] && std::holds_alternative<Line>(*g[2])) {
                    const LineSd l = line_sd(g[2]);
                    const double len = norm(l.d);
                    if (!(len < 1e-12)) {
                        const Vec2 n = Vec2{-l.d[1], l.d[0]} * (1.0 / len);
                        a = a - n * (2.0 * dot(a - l.s, n));
                    }
                }
                out[0] = a[0] - b[0];
                out[1] = a[1] - b[1];
            } else if constexpr (std::is_same_v<T, LineDistance>) {
                const LineSd a = line_sd(g[0]);
                Vec2 m{0.0, 0.0};
                if (g[1])
                    if (const Line* l = std::get_if<Line>(g[1])) m = (l->start + l->end) * 0.5;
                const double inv = 1.0 / norm(a.d);
                if (std::isfinite(inv) && inv > 0.0) out[0] = std::abs(cross(a.d * inv, m - a.s)) - v.value;
                else out[0] = -v.value;
            } else if constexpr (std::is_same_v<T, Distance>) {
                out[0] = norm(point_or_zero(g[1], v.b.role) - point_or_zero(g[0], v.a.role)) - v.value;
            } else if constexpr (std::is_same_v<T, HorizontalDistance>) {
                const double h = point_or_zero(g[1], v.b.role)[0] - point_or_zero(g[0], v.a.role)[0];
                out[0] = (signed_form ? h : std::abs(h)) - v.value;
            } else if constexpr (std::is_same_v<T, VerticalDistance>) {
                const double h = point_or_zero(g[1], v.b.role)[1] - point_or_zero(g[0], v.a.role)[1];
                out[0] = (signed_form ? h : std::abs(h)) - v.value;
            } else if constexpr (std::is_same_v<T, Radius>) {
                out[0] = radius_of(g[0]) - v.value;
            } else if constexpr (std::is_same_v<T, Diameter>) {
                out[0] = 2.0 * radius_of(g[0]) - v.value;
            } else {
                static_assert(std::is_same_v<T, Angle>);
                const Vec2 da = line_sd(g[0]).d, db = line_sd(g[1]).d;
                const double theta = std::atan2(cross(da, db), dot(da, db));
                out[0] = (signed_form ? theta : std::abs(theta)) - v.value;
            }
        },
        c);
}

SignedMeasure signed_measure(const Constraint& c, const EntityGeo* const* g) {
    if (std::holds_alternative<Angle>(c)) {
        const Vec2 da = line_sd(g[0]).d, db = line_sd(g[1]).d;
        return {true, std::atan2(cross(da, db), dot(da, db))};
    }
    if (const auto* v = std::get_if<HorizontalDistance>(&c))
        return {true, point_or_zero(g[1], v->b.role)[0] - point_or_zero(g[0], v->a.role)[0]};
    if (const auto* v = std::get_if<VerticalDistance>(&c))
        return {true, point_or_zero(g[1], v->b.role)[1] - point_or_zero(g[0], v->a.role)[1]};
    return {false, 0.0};
}

double orientation_sign(const SignedMeasure& m) { return m.applies && m.value < 0.0 ? -1.0 : 1.0; }

// ---- evaluator ---------------------------------------------------------------------------

// Evaluates the residual rows of one system over a working copy of its geometry. The rows of a
// relation, an arc, a hold row or the drag depend only on the entities they name, so a Jacobian
// column re-evaluates only the rows that touch the perturbed entity; the other rows would give
// the very same numbers.
class Evaluator {
public:
    Evaluator(const SolverSystem& sys, const std::optional<DragTarget>& drag) : sys_(sys), drag_(drag) {
        const EntityMap& entities = *sys.entities;
        ids_.reserve(entities.size());
        geo_.reserve(entities.size());
        for (const auto& [id, e] : entities) {
            ids_.push_back(id);
            geo_.push_back(e.geo);
        }
        layout_of_entity_.assign(ids_.size(), -1);
        for (const LayoutEntry& le : sys.layout) {
            const int e = index_of(le.entity);
            if (e < 0) fatal("no entry found for key");
            layout_of_entity_[static_cast<std::size_t>(e)] = static_cast<int>(layout_.size());
            layout_.push_back({e, le.first_column, parameter_count(geo_[static_cast<std::size_t>(e)])});
        }
        entity_blocks_.resize(ids_.size());
        std::size_t row = 0;
        for (const auto& [id, c] : *sys.constraints) {
            Block b{Block::Relation, row, constraint_row_count(c), &c, {-1, -1, -1}, std::nullopt, nullptr};
            std::visit(
                [&](const auto& v) {
                    int k = 0;
                    std::apply([&](const auto&... f) { ((b.subject[k++] = index_of(detail::subject_entity(f))), ...); },
                               detail::subject_fields(v));
                },
                c);
            if (const Tangent* t = std::get_if<Tangent>(&c)) b.contact = line_arc_contact(*t);
            add_block(b);
            row += b.rows;
        }
        for (std::size_t e = 0; e < ids_.size(); ++e) {
            if (!std::holds_alternative<Arc>(geo_[e])) continue;
            Block b{Block::ArcRow, row, 1, nullptr, {static_cast<int>(e), -1, -1}, std::nullopt, nullptr};
            add_block(b);
            row += 1;
        }
        for (const HoldRow& h : sys.hold_rows) {
            Block b{Block::Hold, row, 1, nullptr, {-1, -1, -1}, std::nullopt, &h};
            std::visit(
                [&](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<T, HoldPoint>) b.rows = 2, b.subject[0] = index_of(v.point.entity);
                    else if constexpr (std::is_same_v<T, HoldDistance>)
                        b.subject[0] = index_of(v.a.entity), b.subject[1] = index_of(v.b.entity);
                    else if constexpr (std::is_same_v<T, HoldParam>) b.subject[0] = index_of(v.entity);
                    else b.subject[0] = index_of(v.point.entity);
                },
                h);
            add_block(b);
            row += b.rows;
        }
        if (drag_) {
            Block b{Block::Drag, row, 2, nullptr, {index_of(drag_->point.entity), -1, -1}, std::nullopt, nullptr};
            add_block(b);
            row += 2;
        }
        rows_ = row;
    }

    std::size_t rows() const { return rows_; }

    // Writes x into the working geometry.
    void load(const Eigen::VectorXd& x) {
        for (const Col& c : layout_) write_block(c, x, c.first, std::numeric_limits<std::size_t>::max(), 0.0);
    }

    Eigen::VectorXd residual(const Eigen::VectorXd& x, bool signed_form) {
        load(x);
        Eigen::VectorXd r(static_cast<Eigen::Index>(rows_));
        for (const Block& b : blocks_) eval(b, signed_form, r.data());
        return r;
    }

    std::vector<SignedMeasure> measures(const Eigen::VectorXd& x) {
        load(x);
        return measures_loaded();
    }

    std::vector<SignedMeasure> measures_loaded() const {
        std::vector<SignedMeasure> out;
        out.reserve(sys_.constraints->size());
        for (const Block& b : blocks_) {
            if (b.kind != Block::Relation) break;
            const EntityGeo* g[3];
            geos(b, g);
            out.push_back(signed_measure(*b.constraint, g));
        }
        return out;
    }

    // Jacobian columns by differences: for each column, `steps` perturbations x_j + step_k and
    // `combine(r0, r_1.., column)` writes the column.
    template <class StepFn, class CombineFn>
    Eigen::MatrixXd jacobian(const Eigen::VectorXd& x, const Eigen::VectorXd& r0, int steps, StepFn step_of,
                             CombineFn combine) {
        load(x);
        const auto m = static_cast<Eigen::Index>(rows_);
        Eigen::MatrixXd J = Eigen::MatrixXd::Zero(m, x.size());
        std::vector<Eigen::VectorXd> rk(static_cast<std::size_t>(steps), r0);
        for (const Col& c : layout_) {
            const EntityGeo saved = geo_[static_cast<std::size_t>(c.entity)];
            const auto& touching = entity_blocks_[static_cast<std::size_t>(c.entity)];
            for (std::size_t q = 0; q < c.count; ++q) {
                const std::size_t j = c.first + q;
                double xs[2] = {0.0, 0.0};
                if (!step_of(x[static_cast<Eigen::Index>(j)], xs)) continue;
                for (int k = 0; k < steps; ++k) {
                    write_block(c, x, c.first, q, xs[k]);
                    for (int bi : touching) eval(blocks_[static_cast<std::size_t>(bi)], true, rk[static_cast<std::size_t>(k)].data());
                }
                combine(r0, rk, J.col(static_cast<Eigen::Index>(j)), x[static_cast<Eigen::Index>(j)], xs);
                for (int k = 0; k < steps; ++k)
                    for (int bi : touching) {
                        const Block& b = blocks_[static_cast<std::size_t>(bi)];
                        for (std::size_t i = 0; i < b.rows; ++i)
                            rk[static_cast<std::size_t>(k)][static_cast<Eigen::Index>(b.row + i)] =
                                r0[static_cast<Eigen::Index>(b.row + i)];
                    }
            }
            geo_[static_cast<std::size_t>(c.entity)] = saved;
        }
        return J;
    }

    // J^T J over the columns each row can touch: every other entry of a row is an exact zero
    // (its relation does not see those variables), so the sum skips only zero products. A
    // Jacobian with non-finite entries takes the plain product, which carries them everywhere.
    Eigen::MatrixXd normal_matrix(const Eigen::MatrixXd& J) const {
        if (!J.allFinite()) return J.transpose() * J;
        const Eigen::Index n = J.cols();
        Eigen::MatrixXd A = Eigen::MatrixXd::Zero(n, n);
        std::vector<Eigen::Index> cols;
        for (const Block& b : blocks_) {
            cols.clear();
            for (int e : block_entities(b)) {
                const int li = layout_of_entity_[static_cast<std::size_t>(e)];
                if (li < 0) continue;
                const Col& c = layout_[static_cast<std::size_t>(li)];
                for (std::size_t q = 0; q < c.count; ++q) cols.push_back(static_cast<Eigen::Index>(c.first + q));
            }
            for (std::size_t i = 0; i < b.rows; ++i) {
                const auto row = static_cast<Eigen::Index>(b.row + i);
                for (Eigen::Index k : cols) {
                    const double v = J(row, k);
                    if (v == 0.0) continue;
                    for (Eigen::Index j : cols) A(j, k) += J(row, j) * v;
                }
            }
        }
        return A;
    }

    EntityMap entity_map(const Eigen::VectorXd& x) {
        load(x);
        EntityMap out = *sys_.entities;
        for (const Col& c : layout_) out.at(ids_[static_cast<std::size_t>(c.entity)]).geo = geo_[static_cast<std::size_t>(c.entity)];
        return out;
    }

private:
    struct Col {
        int entity;
        std::size_t first;
        std::size_t count;
    };
    struct Block {
        enum Kind { Relation, ArcRow, Hold, Drag } kind;
        std::size_t row;
        std::size_t rows;
        const Constraint* constraint;
        int subject[3];
        std::optional<PointRole> contact;
        const HoldRow* hold;
    };

    int index_of(const SketchEntityId& id) const {
        auto it = std::lower_bound(ids_.begin(), ids_.end(), id);
        if (it == ids_.end() || !(*it == id)) return -1;
        return static_cast<int>(it - ids_.begin());
    }

    std::optional<PointRole> line_arc_contact(const Tangent& t) const {
        const int a = index_of(t.a), b = index_of(t.b);
        if (a < 0 || b < 0) return std::nullopt;
        const EntityGeo& ga = geo_[static_cast<std::size_t>(a)];
        const EntityGeo& gb = geo_[static_cast<std::size_t>(b)];
        if (std::holds_alternative<Line>(ga) && std::holds_alternative<Arc>(gb))
            return tangent_contact(*sys_.constraints, t.b, t.a);
        if (std::holds_alternative<Arc>(ga) && std::holds_alternative<Line>(gb))
            return tangent_contact(*sys_.constraints, t.a, t.b);
        return std::nullopt;
    }

    // The distinct entities a block reads, in ascending index order.
    static std::vector<int> block_entities(const Block& b) {
        std::vector<int> out;
        for (int k = 0; k < 3; ++k)
            if (b.subject[k] >= 0) out.push_back(b.subject[k]);
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }

    void add_block(const Block& b) {
        const int bi = static_cast<int>(blocks_.size());
        blocks_.push_back(b);
        for (int k = 0; k < 3; ++k) {
            const int e = b.subject[k];
            if (e < 0) continue;
            auto& list = entity_blocks_[static_cast<std::size_t>(e)];
            if (list.empty() || list.back() != bi) list.push_back(bi);
        }
    }

    // Writes the block of column set c from x, with parameter `q` replaced by `value`.
    void write_block(const Col& c, const Eigen::VectorXd& x, std::size_t first, std::size_t q, double value) {
        if (first + c.count > static_cast<std::size_t>(x.size())) fatal("layout block runs past the variable vector");
        scratch_.assign(x.data() + first, x.data() + first + c.count);
        if (q < c.count) scratch_[q] = value;
        set_entity_parameters(geo_[static_cast<std::size_t>(c.entity)], scratch_);
    }

    void geos(const Block& b, const EntityGeo** g) const {
        for (int k = 0; k < 3; ++k) g[k] = b.subject[k] >= 0 ? &geo_[static_cast<std::size_t>(b.subject[k])] : nullptr;
    }

    void eval(const Block& b, bool signed_form, double* r) const {
        const EntityGeo* g[3];
        geos(b, g);
        double* out = r + b.row;
        switch (b.kind) {
            case Block::Relation: relation_rows(*b.constraint, g, signed_form, b.contact, out); break;
            case Block::ArcRow: {
                const Arc& a = std::get<Arc>(*g[0]);
                out[0] = norm(a.start - a.center) - norm(a.end - a.center);
                break;
            }
            case Block::Hold:
                std::visit(
                    [&](const auto& v) {
                        using T = std::decay_t<decltype(v)>;
                        if constexpr (std::is_same_v<T, HoldPoint>) {
                            const Vec2 p = point_or_zero(g[0], v.point.role);
                            out[0] = p[0] - v.target[0];
                            out[1] = p[1] - v.target[1];
                        } else if constexpr (std::is_same_v<T, HoldDistance>) {
                            out[0] = norm(point_or_zero(g[0], v.a.role) - point_or_zero(g[1], v.b.role)) - v.value;
                        } else if constexpr (std::is_same_v<T, HoldParam>) {
                            out[0] = 0.0;
                            if (g[0]) {
                                std::vector<double> p;
                                entity_parameters(*g[0], p);
                                if (v.index < p.size()) out[0] = p[v.index] - v.value;
                            }
                        } else {
                            const Vec2 p = point_or_zero(g[0], v.point.role);
                            out[0] = v.normal[0] * (p[0] - v.anchor[0]) + v.normal[1] * (p[1] - v.anchor[1]);
                        }
                    },
                    *b.hold);
                break;
            case Block::Drag: {
                const Vec2 p = point_or_zero(g[0], drag_->point.role);
                out[0] = 0.001 * (p[0] - drag_->target[0]);
                out[1] = 0.001 * (p[1] - drag_->target[1]);
                break;
            }
        }
    }

    const SolverSystem& sys_;
    std::optional<DragTarget> drag_;
    std::vector<SketchEntityId> ids_;
    std::vector<EntityGeo> geo_;
    std::vector<Col> layout_;
    std::vector<int> layout_of_entity_;
    std::vector<Block> blocks_;
    std::vector<std::vector<int>> entity_blocks_;
    std::vector<double> scratch_;
    std::size_t rows_ = 0;
};

std::vector<double> signs_of(const std::vector<SignedMeasure>& records) {
    std::vector<double> s;
    s.reserve(records.size());
    for (const SignedMeasure& m : records) s.push_back(orientation_sign(m));
    return s;
}

// Forward differences on the signed form, as the iteration uses them.
Eigen::MatrixXd forward_jacobian(Evaluator& ev, const Eigen::VectorXd& x, const Eigen::VectorXd& r1) {
    return ev.jacobian(
        x, r1, 1,
        [](double xj, double* xs) {
            xs[0] = xj + 1e-7 * std::max(std::abs(xj), 1.0);
            return true;
        },
        [](const Eigen::VectorXd& r0, const std::vector<Eigen::VectorXd>& rk, auto col, double xj, const double* xs) {
            const double h = 1e-7 * std::max(std::abs(xj), 1.0);
            (void)xs;
            col = (rk[0] - r0) / h;
        });
}

std::size_t count_arcs(const EntityMap& entities, bool free_only) {
    std::size_t n = 0;
    for (const auto& [id, e] : entities)
        if (std::holds_alternative<Arc>(e.geo) && (!free_only || !e.fixed)) ++n;
    return n;
}

double nan_ignoring_max_abs(const Eigen::VectorXd& v) {
    double best = 0.0;
    for (Eigen::Index i = 0; i < v.size(); ++i)
        if (!std::isnan(v[i])) best = std::max(best, std::abs(v[i]));
    return best;
}

double threshold_for(const SolverSystem& system, const Eigen::VectorXd& x, const Eigen::VectorXd& sigma) {
    const SolutionScales sc = solution_scales(system, x);
    const double tol = std::max(10.0 * std::pow(kEps * sc.scale / sc.length_floor, 2.0 / 3.0), 1e-9);
    double sigma_max = 0.0;
    for (Eigen::Index i = 0; i < sigma.size(); ++i)
        if (!std::isnan(sigma[i])) sigma_max = std::max(sigma_max, sigma[i]);
    return sigma_max * tol;
}

double norm_without_drag(const Eigen::VectorXd& r, bool drag_rows) {
    const Eigen::Index n = drag_rows ? std::max<Eigen::Index>(r.size() - 2, 0) : r.size();
    return r.head(n).norm();
}

}  // namespace

// ---- variables and system ----------------------------------------------------------------

SolverSystem build_solver_system(const EntityMap& entities, const ConstraintMap& constraints) {
    SolverSystem s;
    s.entities = &entities;
    s.constraints = &constraints;
    std::size_t total = 0;
    for (const auto& [id, e] : entities) {
        if (e.fixed) continue;
        const std::size_t count = parameter_count(e.geo);
        if (count == 0) continue;
        s.layout.push_back({id, total});
        total += count;
    }
    s.variable_count = total;
    return s;
}

Eigen::VectorXd initial_variables(const SolverSystem& system) {
    std::vector<double> values;
    values.reserve(system.variable_count);
    for (const LayoutEntry& le : system.layout) {
        auto it = system.entities->find(le.entity);
        if (it == system.entities->end()) fatal("no entry found for key");
        entity_parameters(it->second.geo, values);
    }
    if (values.size() != system.variable_count) fatal("initial variables do not match the layout");
    return Eigen::Map<const Eigen::VectorXd>(values.data(), static_cast<Eigen::Index>(values.size()));
}

EntityMap variable_layout(const SolverSystem& system, const Eigen::VectorXd& x) {
    EntityMap out = *system.entities;
    for (const LayoutEntry& le : system.layout) {
        auto it = out.find(le.entity);
        if (it == out.end()) fatal("layout id");
        const std::size_t count = it->second.fixed ? 0 : parameter_count(it->second.geo);
        if (le.first_column + count > static_cast<std::size_t>(x.size())) fatal("layout block runs past the variable vector");
        set_entity_parameters(it->second.geo, std::span<const double>(x.data() + le.first_column, count));
    }
    return out;
}

SolutionScales solution_scales(const SolverSystem& system, const Eigen::VectorXd& x) {
    double largest = 0.0;
    for (Eigen::Index i = 0; i < x.size(); ++i)
        if (!std::isnan(x[i])) largest = std::max(largest, std::abs(x[i]));
    double smallest = std::numeric_limits<double>::infinity();
    auto consider = [&](double v) {
        if (std::isfinite(v) && v > 0.0) smallest = std::min(smallest, v);
    };
    const EntityMap copy = variable_layout(system, x);
    for (const auto& [id, e] : copy) {
        std::visit(
            [&](const auto& g) {
                using T = std::decay_t<decltype(g)>;
                if constexpr (std::is_same_v<T, Spline>) {
                    for (std::size_t i = 1; i < g.control.size(); ++i) consider(norm(g.control[i] - g.control[i - 1]));
                } else if constexpr (std::is_same_v<T, Circle>) consider(g.radius);
                else if constexpr (std::is_same_v<T, Text>) consider(g.height);
                else if constexpr (std::is_same_v<T, Ellipse>) consider(norm(g.major_axis)), consider(g.minor_radius);
                else if constexpr (std::is_same_v<T, Conic>) {
                    consider(norm(g.end - g.start));
                    consider(norm(g.control - g.start));
                    consider(norm(g.end - g.control));
                } else if constexpr (std::is_same_v<T, Line>) consider(norm(g.end - g.start));
                else if constexpr (std::is_same_v<T, Arc>) consider(norm(g.start - g.center));
            },
            e.geo);
    }
    for (const auto& [id, c] : *system.constraints) {
        if (const auto* v = std::get_if<Diameter>(&c)) consider(std::abs(v->value) / 2.0);
        else if (!std::holds_alternative<Angle>(c))
            if (auto value = dimension_value(c)) consider(std::abs(*value));
    }
    double length = 1.0;
    if (std::isfinite(smallest)) length = smallest;
    else if (std::isfinite(largest) && largest != 0.0) length = largest;
    const double coordinate = std::isfinite(largest) && largest != 0.0 ? largest : length;
    SolutionScales out;
    out.scale = std::max(coordinate, length);
    out.length_floor = std::max(length, 1e-9 * out.scale);
    return out;
}

std::vector<SignedMeasure> signed_dimension_measures(const SolverSystem& system, const Eigen::VectorXd& x) {
    Evaluator ev(system, std::nullopt);
    return ev.measures(x);
}

// ---- equations ---------------------------------------------------------------------------

std::size_t constraint_row_count(const Constraint& c) {
    switch (c.index()) {
        case 0:   // Coincident
        case 7:   // Concentric
        case 11:  // Midpoint
        case 12:  // Collinear
        case 13:  // Symmetric
            return 2;
        default: return 1;
    }
}

Eigen::VectorXd constraint_equations(const SolverSystem& system, const Eigen::VectorXd& x,
                                     const std::optional<DragTarget>& drag, bool signed_form) {
    Evaluator ev(system, drag);
    return ev.residual(x, signed_form);
}

double entity_size(const EntityMap& entities, const SketchEntityId& id) {
    auto it = entities.find(id);
    return size_of(it == entities.end() ? nullptr : &it->second.geo);
}

// ---- damped least squares ----------------------------------------------------------------

void apply_orientation_signs(const ConstraintMap& constraints, Eigen::MatrixXd& jacobian,
                             const std::vector<double>& signs) {
    std::size_t offset = 0;
    std::size_t i = 0;
    for (auto it = constraints.begin(); it != constraints.end() && i < signs.size(); ++it, ++i) {
        if (signs[i] < 0.0 && is_guarded(it->second)) {
            if (offset >= static_cast<std::size_t>(jacobian.rows())) fatal("orientation row outside the Jacobian");
            jacobian.row(static_cast<Eigen::Index>(offset)) *= -1.0;
        }
        offset += constraint_row_count(it->second);
    }
}

double damping_after_acceptance(double lambda) { return std::max(0.3 * lambda, 1e-12); }

double damping_after_rejection(double lambda) {
    lambda *= 10.0;
    return lambda > 1e12 ? 0.01 : lambda;
}

double orientation_step_scale(const std::vector<SignedMeasure>& at_x, const std::vector<SignedMeasure>& at_c,
                              const std::vector<bool>& z) {
    double alpha = 1.0;
    const std::size_t len = std::min({at_x.size(), at_c.size(), z.size()});
    for (std::size_t i = 0; i < len; ++i) {
        if (z[i] || !at_x[i].applies || !at_c[i].applies) continue;
        const double a = at_x[i].value, b = at_c[i].value;
        if (a == 0.0) continue;
        const bool differ = std::isnan(a) || std::isnan(b) || std::copysign(1.0, a) != std::copysign(1.0, b);
        if (!differ) continue;
        const double q = a / (a - b);
        if (q > 0.0 && std::isfinite(q)) alpha = std::min(alpha, q);
    }
    return alpha < 1.0 ? std::max(0.9 * alpha, 1e-6) : 1.0;
}

IterationResult levenberg_marquardt_solve(const SolverSystem& system, const std::optional<DragTarget>& drag) {
    Evaluator ev(system, drag);
    const auto n = static_cast<Eigen::Index>(system.variable_count);
    Eigen::VectorXd x = initial_variables(system);
    const std::vector<double> s0 = signs_of(ev.measures(x));

    std::vector<bool> z;
    bool any_zero = false;
    for (const auto& [id, c] : *system.constraints) {
        bool flag = false;
        if (is_guarded(c)) flag = std::abs(*dimension_value(c)) <= 1e-12;
        z.push_back(flag);
        any_zero = any_zero || flag;
    }

    Eigen::VectorXd r = ev.residual(x, false);
    if (n == 0) return {x, r, 0};

    double lambda = kInitialDamping;
    std::size_t k = 0;
    while (true) {
        ++k;
        const double t = r.squaredNorm();
        if (r.size() == 0 || t < 1e-20) return {x, r, k};

        std::vector<double> s = s0;
        if (any_zero) {
            const std::vector<double> now = signs_of(ev.measures(x));
            const std::size_t len = std::min({now.size(), s0.size(), z.size()});
            for (std::size_t i = 0; i < len; ++i) s[i] = z[i] ? now[i] : s0[i];
        }

        const Eigen::VectorXd r1 = ev.residual(x, true);
        Eigen::MatrixXd J = forward_jacobian(ev, x, r1);
        apply_orientation_signs(*system.constraints, J, s);

        Eigen::MatrixXd A = ev.normal_matrix(J);
        for (Eigen::Index i = 0; i < n; ++i) {
            if (system.uniform_damping) A(i, i) += lambda;
            else A(i, i) += lambda * (A(i, i) + 1.0);
        }
        const Eigen::VectorXd g = J.transpose() * r;

        Eigen::PartialPivLU<Eigen::MatrixXd> lu(A);
        const bool zero_pivot = (lu.matrixLU().diagonal().array() == 0.0).any();
        if (zero_pivot) {
            lambda *= 10.0;  // a singular step: more damping, without the upper restart
        } else {
            const Eigen::VectorXd d = lu.solve(g);
            if (d.size() != n) fatal("step length differs from the variable count");
            Eigen::VectorXd xc = x - d;

            // Keep each signed dimension on the side it started on.
            const double beta = orientation_step_scale(ev.measures(x), ev.measures(xc), z);
            if (beta < 1.0) xc = x - beta * d;

            Eigen::VectorXd rc = ev.residual(xc, false);
            const double v = rc.squaredNorm();
            if (v < t) {
                x = std::move(xc);
                r = std::move(rc);
                lambda = damping_after_acceptance(lambda);
                if (d.norm() < 1e-12 && v < 1e-20) return {x, r, k};
            } else {
                lambda = damping_after_rejection(lambda);
            }
        }
        if (k == static_cast<std::size_t>(kMaxPasses)) return {x, r, k};
    }
}

// ---- analysis ----------------------------------------------------------------------------

Eigen::MatrixXd three_point_jacobian(const SolverSystem& system, const Eigen::VectorXd& x,
                                     const std::optional<DragTarget>& drag) {
    Evaluator ev(system, drag);
    const std::vector<double> signs = signs_of(ev.measures(x));
    const SolutionScales sc = solution_scales(system, x);
    const double h = std::cbrt(sc.scale * kEps * sc.length_floor * sc.length_floor);
    const Eigen::VectorXd r0 = ev.residual(x, true);
    Eigen::MatrixXd J = ev.jacobian(
        x, r0, 2,
        [h](double xj, double* xs) {
            xs[0] = xj + h;
            xs[1] = xj + (h + h);
            return (xs[1] - xj) * 0.5 > 0.0;
        },
        [](const Eigen::VectorXd& base, const std::vector<Eigen::VectorXd>& rk, auto col, double xj, const double* xs) {
            const double h2 = (xs[1] - xj) * 0.5;
            col = (4.0 * (rk[0] - base) - (rk[1] - base)) / (2.0 * h2);
        });
    apply_orientation_signs(*system.constraints, J, signs);
    return J;
}

SketchLinearisation linearise_system(const SolverSystem& system) {
    SketchLinearisation out;
    const Eigen::VectorXd x = initial_variables(system);
    out.residual_norm = constraint_equations(system, x, std::nullopt, false).norm();
    out.jacobian = three_point_jacobian(system, x, std::nullopt);
    out.layout = &system.layout;
    return out;
}

std::vector<RowRecord> relation_row_map(const SolverSystem& system) {
    std::vector<RowRecord> rows;
    for (const auto& [id, c] : *system.constraints)
        for (std::size_t i = 0; i < constraint_row_count(c); ++i) rows.push_back({true, id});
    for (std::size_t i = 0; i < count_arcs(*system.entities, false); ++i) rows.push_back({false, {}});
    for (const HoldRow& h : system.hold_rows) {
        const std::size_t n = std::holds_alternative<HoldPoint>(h) ? 2 : 1;
        for (std::size_t i = 0; i < n; ++i) rows.push_back({false, {}});
    }
    return rows;
}

// The rank is taken over the relation rows together with the rows of the free arcs: an arc's own
// row can be implied by relations (two distances from its centre to both ends), and counting it
// apart would give too many degrees of freedom, or a negative count.
ConstraintDiagnosis classify_constraint_state(const SolverSystem& system, const Eigen::VectorXd& x,
                                              const Eigen::MatrixXd& jacobian) {
    ConstraintDiagnosis out{FullyConstrained{}, {}, {}};
    const std::size_t n = system.variable_count;
    if (n == 0) return out;

    std::size_t c = 0;
    for (const auto& [id, con] : *system.constraints) c += constraint_row_count(con);
    // The residual rows of the free arcs, right after the relation rows.
    std::vector<Eigen::Index> rows;
    for (std::size_t i = 0; i < c; ++i) rows.push_back(static_cast<Eigen::Index>(i));
    {
        std::size_t arc_row = c;
        for (const auto& [id, e] : *system.entities) {
            if (!std::holds_alternative<Arc>(e.geo)) continue;
            if (!e.fixed) rows.push_back(static_cast<Eigen::Index>(arc_row));
            ++arc_row;
        }
    }
    const std::size_t total = rows.size();
    if (total == 0) {
        out.state = UnderConstrained{static_cast<std::uint32_t>(n)};
        return out;
    }
    if (static_cast<std::size_t>(jacobian.rows()) < total) fatal("jacobian does not cover the relation rows");

    Eigen::MatrixXd R(static_cast<Eigen::Index>(total), jacobian.cols());
    for (std::size_t i = 0; i < total; ++i) R.row(static_cast<Eigen::Index>(i)) = jacobian.row(rows[i]);

    // The singular values decide the rank; the left vectors are needed only to name redundant
    // relations, so they are computed only then.
    const Eigen::VectorXd sigma = Eigen::BDCSVD<Eigen::MatrixXd>(R).singularValues();
    const double thr = threshold_for(system, x, sigma);
    std::size_t rank = 0;
    for (Eigen::Index k = 0; k < sigma.size(); ++k)
        if (sigma[k] > thr) ++rank;

    if (rank >= total) {
        const std::size_t dof = n - rank;
        if (dof == 0) out.state = FullyConstrained{};
        else out.state = UnderConstrained{static_cast<std::uint32_t>(dof)};
        return out;
    }

    out.state = OverConstrained{};
    const std::vector<RowRecord> map = relation_row_map(system);
    if (map.size() < c) fatal("row map shorter than the relation rows");
    Eigen::BDCSVD<Eigen::MatrixXd> svd(R, Eigen::ComputeThinU);
    const Eigen::MatrixXd& U = svd.matrixU();
    if (U.cols() == 0) return out;

    std::vector<Eigen::VectorXd> basis;
    for (Eigen::Index k = 0; k < sigma.size() && k < U.cols(); ++k)
        if (sigma[k] <= thr) basis.push_back(U.col(k));
    if (static_cast<std::size_t>(U.cols()) < total) {
        std::vector<Eigen::VectorXd> X;
        for (Eigen::Index k = 0; k < U.cols(); ++k) X.push_back(U.col(k));
        for (std::size_t idx = 0; idx < total && X.size() < total; ++idx) {
            Eigen::VectorXd v = Eigen::VectorXd::Unit(static_cast<Eigen::Index>(total), static_cast<Eigen::Index>(idx));
            for (const Eigen::VectorXd& p : X) v -= p.dot(v) * p;
            if (v.norm() > 1e-8) {
                v.normalize();
                X.push_back(v);
                basis.push_back(v);
            }
        }
    }
    for (const Eigen::VectorXd& w : basis) {
        const double S = nan_ignoring_max_abs(w);
        if (!(S > 0.0)) continue;
        for (std::size_t i = 0; i < c; ++i) {
            if (std::abs(w[static_cast<Eigen::Index>(i)]) >= 0.5 * S && map[i].is_relation &&
                std::find(out.redundant_relations.begin(), out.redundant_relations.end(), map[i].relation) ==
                    out.redundant_relations.end())
                out.redundant_relations.push_back(map[i].relation);
        }
    }
    out.marked_relations = out.redundant_relations;
    return out;
}

std::vector<SketchEntityId> find_free_entities(const SolverSystem& system, const Eigen::VectorXd& x,
                                               const Eigen::MatrixXd& jacobian) {
    std::vector<SketchEntityId> out;
    const auto n = static_cast<Eigen::Index>(system.variable_count);
    if (n == 0) return out;
    const Eigen::Index c = jacobian.rows() - (system.drag ? 2 : 0);
    if (c <= 0) {
        for (const LayoutEntry& le : system.layout) out.push_back(le.entity);
        return out;
    }
    Eigen::MatrixXd M = Eigen::MatrixXd::Zero(std::max(c, n), n);
    M.topRows(c) = jacobian.topRows(c);
    Eigen::BDCSVD<Eigen::MatrixXd> svd(M, Eigen::ComputeThinV);
    const Eigen::VectorXd sigma = svd.singularValues();
    const Eigen::MatrixXd& V = svd.matrixV();
    if (V.cols() == 0) return out;
    const double thr = threshold_for(system, x, sigma);
    std::vector<Eigen::Index> null_dirs;
    for (Eigen::Index k = 0; k < sigma.size(); ++k)
        if (sigma[k] <= thr) null_dirs.push_back(k);
    for (const LayoutEntry& le : system.layout) {
        auto it = system.entities->find(le.entity);
        if (it == system.entities->end()) fatal("no entry found for key");
        if (it->second.fixed) continue;
        const std::size_t p = parameter_count(it->second.geo);
        if (null_dirs.empty() || p == 0) continue;
        if (le.first_column + p > static_cast<std::size_t>(n)) fatal("parameter block outside the matrix");
        double s = 0.0;
        for (Eigen::Index k : null_dirs)
            for (std::size_t q = 0; q < p; ++q) {
                const double v = V(static_cast<Eigen::Index>(le.first_column + q), k);  // V^T[k][col]
                s += v * v;
            }
        if (s > 1e-6) out.push_back(le.entity);
    }
    return out;
}

// ---- solve driver ------------------------------------------------------------------------

std::vector<ConstraintId> unsatisfied_relations(const SolverSystem& system, const Eigen::VectorXd& residual,
                                                bool has_drag_rows) {
    const std::vector<RowRecord> rows = relation_row_map(system);
    const std::size_t len = static_cast<std::size_t>(std::max<Eigen::Index>(residual.size() - (has_drag_rows ? 2 : 0), 0));
    const std::size_t limit = std::min(len, rows.size());
    double d = 0.0;
    bool any = false;
    for (std::size_t k = 0; k < limit; ++k) {
        const double v = residual[static_cast<Eigen::Index>(k)];
        if (!rows[k].is_relation || std::isnan(v)) continue;
        any = true;
        d = std::max(d, std::abs(v));
    }
    std::vector<ConstraintId> out;
    if (!any || !(d > 0.0)) return out;
    for (std::size_t k = 0; k < limit; ++k) {
        if (!rows[k].is_relation) continue;
        if (std::abs(residual[static_cast<Eigen::Index>(k)]) >= 0.5 * d &&
            std::find(out.begin(), out.end(), rows[k].relation) == out.end())
            out.push_back(rows[k].relation);
    }
    return out;
}

namespace {

void classify_into(SolveReport& report, const SolverSystem& system, const Eigen::VectorXd& x,
                   const Eigen::MatrixXd& J) {
    ConstraintDiagnosis d = classify_constraint_state(system, x, J);
    report.state = d.state;
    report.marked_relations = std::move(d.marked_relations);
    report.redundant_relations = std::move(d.redundant_relations);
    report.free_entities.clear();
    if (std::holds_alternative<UnderConstrained>(report.state)) report.free_entities = find_free_entities(system, x, J);
}

bool satisfied(double norm) { return norm <= kSolveTolerance; }

}  // namespace

SolveOutcome solve_system(const SolverSystem& system) {
    const bool has_drag = system.drag.has_value();
    IterationResult run1 = levenberg_marquardt_solve(system, system.drag);
    SolveReport report{Inconsistent{}, {}, {}, {}, run1.iterations, norm_without_drag(run1.residual, has_drag)};
    const Eigen::VectorXd* chosen = &run1.solution;
    IterationResult run2;
    if (satisfied(report.residual_norm)) {
        classify_into(report, system, run1.solution, three_point_jacobian(system, run1.solution, system.drag));
    } else {
        report.marked_relations = unsatisfied_relations(system, run1.residual, has_drag);
        if (has_drag) {
            // The relations win over the pull: try again without it.
            run2 = levenberg_marquardt_solve(system, std::nullopt);
            const double norm2 = run2.residual.norm();
            if (satisfied(norm2)) {
                chosen = &run2.solution;
                report.iterations = run2.iterations;
                report.residual_norm = norm2;
                classify_into(report, system, run2.solution, three_point_jacobian(system, run2.solution, system.drag));
            } else {
                report.marked_relations = unsatisfied_relations(system, run2.residual, false);
            }
        }
    }
    return {variable_layout(system, *chosen), std::move(report)};
}

SolveReport sketch_residual_within_tolerance(const SolverSystem& system) {
    const Eigen::VectorXd x = initial_variables(system);
    const Eigen::VectorXd r = constraint_equations(system, x, std::nullopt, false);
    SolveReport report{Inconsistent{}, {}, {}, {}, 0, r.norm()};
    if (std::isfinite(report.residual_norm) && satisfied(report.residual_norm)) {
        classify_into(report, system, x, three_point_jacobian(system, x, system.drag));
    } else {
        report.marked_relations = unsatisfied_relations(system, r, false);
    }
    return report;
}

SolveOutcome report_for_solution(const SolverSystem& system, const Eigen::VectorXd& x, std::size_t iterations) {
    const Eigen::VectorXd r = constraint_equations(system, x, std::nullopt, false);
    SolveReport report{FullyConstrained{}, {}, {}, {}, iterations, r.norm()};
    classify_into(report, system, x, three_point_jacobian(system, x, std::nullopt));
    return {variable_layout(system, x), std::move(report)};
}

}  // namespace cad::sketch
