// Triangulation of polygons with holes by ear clipping.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "geometry/polygon.h"
#include "geometry/polygon_internal.h"

namespace cad {

namespace {

using polygon_internal::not_finite_error;
using polygon_internal::shoelace;

// ---- ear clipping -----------------------------------------------------------------------------
//
// The rings become one circular list: the exterior counter-clockwise, each hole clockwise and
// spliced in through a bridge from its leftmost vertex to a vertex of the outline that it sees
// along -x. Ears are clipped from the list; when no ear is left (points on one line, touching
// rings), the list is cleaned of zero-area corners, then small crossings are cut off, and at last
// the list is split along a valid diagonal and each half is clipped on its own.
//
// Large polygons keep their nodes in a uniform grid of cells, so that neither the search for a
// hole's bridge nor the test of an ear visits more than the few cells around it: without it a
// plate with hundreds of holes spends most of its time walking the whole list again and again.

class EarClipper {
public:
    struct Node {
        std::size_t id;  // the input vertex; a bridge's copies share it
        Vec2 p;
        Node* prev = nullptr;
        Node* next = nullptr;
        bool removed = false;     // unlinked from its list; grid cells may still name it
        std::uint32_t stamp = 0;  // the last grid query that met it, so that it is looked at once
    };

    // Large polygons find nodes through the grid instead of walking the whole list.
    void use_grid() { use_grid_ = true; }

    // The ring in the orientation asked for (counter_clockwise or not); null for an empty ring.
    Node* ring(const PolygonRing& points, bool counter_clockwise) {
        Node* last = nullptr;
        const bool forward = counter_clockwise == (ring_area(points) > 0);
        for (std::size_t k = 0; k < points.size(); ++k) {
            const std::size_t j = forward ? k : points.size() - 1 - k;
            last = insert(next_id_ + j, points[j], last);
        }
        next_id_ += points.size();
        if (last && last->p == last->next->p) {
            Node* n = last->next;
            remove(last);
            last = n;
        }
        return last;
    }

    // The lowest-x (then lowest-y) node of a ring: where its bridge to the outer ring starts.
    static Node* leftmost_node(Node* ring) {
        Node* m = ring;
        for (Node* q = ring->next; q != ring; q = q->next) {
            if (q->p[0] < m->p[0] || (q->p[0] == m->p[0] && q->p[1] < m->p[1])) m = q;
        }
        return m;
    }

    // Holes are bridged from left to right, so that each bridge only has to avoid the ones
    // already joined.
    static void sort_leftmost(std::vector<Node*>& leftmost) {
        std::sort(leftmost.begin(), leftmost.end(), [](const Node* a, const Node* b) {
            return a->p[0] != b->p[0] ? a->p[0] < b->p[0] : a->p[1] < b->p[1];
        });
    }

    Node* eliminate_holes(Node* outer, std::vector<Node*> holes) {
        if (use_grid_) return eliminate_holes_indexed(outer, std::move(holes));
        std::vector<Node*> leftmost;
        for (Node* hole : holes) {
            leftmost.push_back(leftmost_node(hole));
        }
        sort_leftmost(leftmost);
        for (Node* hole : leftmost) {
            Node* bridge = find_hole_bridge(hole, outer);
            if (!bridge) continue;
            Node* reverse = split(bridge, hole);
            filter(reverse, reverse->next);
            outer = filter(bridge, bridge->next);
        }
        return outer;
    }

    void clip(Node* ear, std::vector<PolygonTriangle>& out, int pass) {
        if (!ear) return;
        if (pass == 0 && use_grid_) index_points(ear);
        Node* stop = ear;
        while (ear->prev != ear->next) {
            Node* prev = ear->prev;
            Node* next = ear->next;
            if (use_grid_ ? is_ear_indexed(ear) : is_ear(ear)) {
                out.push_back({prev->p, ear->p, next->p});
                remove(ear);
                ear = next->next;
                stop = next->next;
                continue;
            }
            ear = next;
            if (ear == stop) {
                if (pass == 0) {
                    clip(filter(ear, nullptr), out, 1);
                } else if (pass == 1) {
                    clip(cure_local_intersections(filter(ear, nullptr), out), out, 2);
                } else {
                    split_and_clip(ear, out);
                }
                break;
            }
        }
    }

private:
    // Twice the signed area with the sign that marks a convex corner of a counter-clockwise list as
    // negative.
    static double area(const Node* p, const Node* q, const Node* r) {
        return (q->p[1] - p->p[1]) * (r->p[0] - q->p[0]) - (q->p[0] - p->p[0]) * (r->p[1] - q->p[1]);
    }
    static double ring_area(const PolygonRing& points) {
        double sum = 0;
        for (std::size_t i = 0; i < points.size(); ++i) sum += cross(points[i], points[(i + 1) % points.size()]);
        return sum;
    }
    static bool same(const Node* a, const Node* b) { return a->p == b->p; }

    Node* insert(std::size_t id, const Vec2& p, Node* last) {
        Node& n = nodes_.emplace_back(Node{id, p});
        if (!last) {
            n.prev = n.next = &n;
        } else {
            n.next = last->next;
            n.prev = last;
            last->next->prev = &n;
            last->next = &n;
        }
        return &n;
    }
    void remove(Node* p) {
        p->next->prev = p->prev;
        p->prev->next = p->next;
        p->removed = true;
        if (touched_) touched_->push_back(p->prev);
    }

    // A uniform grid over a box; each cell lists the nodes registered in it. A node is registered
    // under the box of its point and, while bridging holes, under the box of the edge it starts.
    struct NodeGrid {
        double x0 = 0, y0 = 0, cell = 1;
        int nx = 1, ny = 1;
        std::vector<std::vector<Node*>> cells;

        void reset(const Vec2& lo, const Vec2& hi, std::size_t nodes) {
            const double w = hi[0] - lo[0], h = hi[1] - lo[1];
            const double n = static_cast<double>(std::max<std::size_t>(nodes, 1));
            // About one node per cell, at most 1024 cells a side.
            cell = std::max({std::sqrt(w * h / n), w / 1024, h / 1024});
            if (!(cell > 0)) cell = std::max({w, h, 1.0});
            x0 = lo[0];
            y0 = lo[1];
            nx = std::clamp(static_cast<int>(w / cell) + 1, 1, 1024);
            ny = std::clamp(static_cast<int>(h / cell) + 1, 1, 1024);
            // Cells keep their storage from the last use: the clipping after the bridging, and
            // the halves of a split list, index nearly the same nodes again.
            cells.resize(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny));
            for (std::vector<Node*>& c : cells) c.clear();
        }
        int col(double x) const { return static_cast<int>(std::clamp((x - x0) / cell, 0.0, nx - 1.0)); }
        int row(double y) const { return static_cast<int>(std::clamp((y - y0) / cell, 0.0, ny - 1.0)); }
        std::vector<Node*>& at(int c, int r) { return cells[static_cast<std::size_t>(r) * nx + c]; }
        void add(Node* n, const Vec2& a, const Vec2& b) {
            const int c0 = col(std::min(a[0], b[0])), c1 = col(std::max(a[0], b[0]));
            const int r0 = row(std::min(a[1], b[1])), r1 = row(std::max(a[1], b[1]));
            for (int r = r0; r <= r1; ++r) {
                for (int c = c0; c <= c1; ++c) at(c, r).push_back(n);
            }
        }
    };

    // The live nodes registered in the cells of the box, each once, until `visit` returns true.
    template <class Visit>
    bool visit_box(const Vec2& lo, const Vec2& hi, Visit visit) {
        ++stamp_;
        const int c0 = grid_.col(lo[0]), c1 = grid_.col(hi[0]);
        const int r0 = grid_.row(lo[1]), r1 = grid_.row(hi[1]);
        for (int r = r0; r <= r1; ++r) {
            for (int c = c0; c <= c1; ++c) {
                std::vector<Node*>& cell = grid_.at(c, r);
                for (std::size_t i = 0; i < cell.size();) {
                    Node* q = cell[i];
                    if (q->removed) {  // dropped from the cell the first time it is met
                        cell[i] = cell.back();
                        cell.pop_back();
                        continue;
                    }
                    ++i;
                    if (q->stamp == stamp_) continue;
                    q->stamp = stamp_;
                    if (visit(q)) return true;
                }
            }
        }
        return false;
    }

    void index_points(Node* start) {
        Vec2 lo = start->p, hi = start->p;
        std::size_t count = 0;
        Node* p = start;
        do {
            lo = {std::min(lo[0], p->p[0]), std::min(lo[1], p->p[1])};
            hi = {std::max(hi[0], p->p[0]), std::max(hi[1], p->p[1])};
            ++count;
            p = p->next;
        } while (p != start);
        grid_.reset(lo, hi, count);
        p = start;
        do {
            grid_.add(p, p->p, p->p);
            p = p->next;
        } while (p != start);
    }

    bool is_ear_indexed(const Node* ear) {
        const Node* a = ear->prev;
        const Node* b = ear;
        const Node* c = ear->next;
        if (area(a, b, c) >= 0) return false;  // reflex
        const Vec2 lo{std::min({a->p[0], b->p[0], c->p[0]}), std::min({a->p[1], b->p[1], c->p[1]})};
        const Vec2 hi{std::max({a->p[0], b->p[0], c->p[0]}), std::max({a->p[1], b->p[1], c->p[1]})};
        return !visit_box(lo, hi, [&](const Node* q) {
            return q->p[0] >= lo[0] && q->p[0] <= hi[0] && q->p[1] >= lo[1] && q->p[1] <= hi[1] && q != a && q != c &&
                   q->p != a->p && point_in_triangle(a->p, b->p, c->p, q->p) && area(q->prev, q, q->next) >= 0;
        });
    }

    // Drops repeated points and corners on one line.
    Node* filter(Node* start, Node* end) {
        if (!start) return start;
        if (!end) end = start;
        Node* p = start;
        bool again = false;
        do {
            again = false;
            if (same(p, p->next) || area(p->prev, p, p->next) == 0) {
                remove(p);
                p = end = p->prev;
                if (p == p->next) break;
                again = true;
            } else {
                p = p->next;
            }
        } while (again || p != end);
        return end;
    }

    static bool point_in_triangle(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& q) {
        return (c[0] - q[0]) * (a[1] - q[1]) >= (a[0] - q[0]) * (c[1] - q[1]) &&
               (a[0] - q[0]) * (b[1] - q[1]) >= (b[0] - q[0]) * (a[1] - q[1]) &&
               (b[0] - q[0]) * (c[1] - q[1]) >= (c[0] - q[0]) * (b[1] - q[1]);
    }

    static bool is_ear(const Node* ear) {
        const Node* a = ear->prev;
        const Node* b = ear;
        const Node* c = ear->next;
        if (area(a, b, c) >= 0) return false;  // reflex
        const double x0 = std::min({a->p[0], b->p[0], c->p[0]}), x1 = std::max({a->p[0], b->p[0], c->p[0]});
        const double y0 = std::min({a->p[1], b->p[1], c->p[1]}), y1 = std::max({a->p[1], b->p[1], c->p[1]});
        for (const Node* q = c->next; q != a; q = q->next) {
            if (q->p[0] < x0 || q->p[0] > x1 || q->p[1] < y0 || q->p[1] > y1) continue;
            if (q->p != a->p && point_in_triangle(a->p, b->p, c->p, q->p) && area(q->prev, q, q->next) >= 0)
                return false;
        }
        return true;
    }

    static int sign(double v) { return (v > 0) - (v < 0); }
    static bool on_segment(const Node* p, const Node* q, const Node* r) {
        return q->p[0] <= std::max(p->p[0], r->p[0]) && q->p[0] >= std::min(p->p[0], r->p[0]) &&
               q->p[1] <= std::max(p->p[1], r->p[1]) && q->p[1] >= std::min(p->p[1], r->p[1]);
    }
    static bool intersects(const Node* p1, const Node* q1, const Node* p2, const Node* q2) {
        const int o1 = sign(area(p1, q1, p2)), o2 = sign(area(p1, q1, q2));
        const int o3 = sign(area(p2, q2, p1)), o4 = sign(area(p2, q2, q1));
        if (o1 != o2 && o3 != o4) return true;
        return (o1 == 0 && on_segment(p1, p2, q1)) || (o2 == 0 && on_segment(p1, q2, q1)) ||
               (o3 == 0 && on_segment(p2, p1, q2)) || (o4 == 0 && on_segment(p2, q1, q2));
    }
    static bool intersects_polygon(const Node* a, const Node* b) {
        const Node* p = a;
        do {
            if (p->id != a->id && p->next->id != a->id && p->id != b->id && p->next->id != b->id &&
                intersects(p, p->next, a, b)) {
                return true;
            }
            p = p->next;
        } while (p != a);
        return false;
    }
    // The diagonal from a towards b starts inside the polygon at a.
    static bool locally_inside(const Node* a, const Node* b) {
        return area(a->prev, a, a->next) < 0 ? area(a, b, a->next) >= 0 && area(a, a->prev, b) >= 0
                                             : area(a, b, a->prev) < 0 || area(a, a->next, b) < 0;
    }
    static bool middle_inside(const Node* a, const Node* b) {
        const Node* p = a;
        bool inside = false;
        const double px = (a->p[0] + b->p[0]) / 2, py = (a->p[1] + b->p[1]) / 2;
        do {
            if ((p->p[1] > py) != (p->next->p[1] > py) && p->next->p[1] != p->p[1] &&
                px < (p->next->p[0] - p->p[0]) * (py - p->p[1]) / (p->next->p[1] - p->p[1]) + p->p[0]) {
                inside = !inside;
            }
            p = p->next;
        } while (p != a);
        return inside;
    }
    static bool valid_diagonal(const Node* a, const Node* b) {
        return a->next->id != b->id && a->prev->id != b->id && !intersects_polygon(a, b) &&
               ((locally_inside(a, b) && locally_inside(b, a) && middle_inside(a, b) &&
                 (area(a->prev, a, b->prev) != 0 || area(a, b->prev, b) != 0)) ||
                (same(a, b) && area(a->prev, a, a->next) > 0 && area(b->prev, b, b->next) > 0));
    }
    static bool sector_contains_sector(const Node* m, const Node* p) {
        return area(m->prev, m, p->prev) < 0 && area(p->next, m, m->next) < 0;
    }

    // The outline vertex that the hole's leftmost vertex is joined to.
    static Node* find_hole_bridge(Node* hole, Node* outer) {
        Node* p = outer;
        const double hx = hole->p[0], hy = hole->p[1];
        double qx = -std::numeric_limits<double>::infinity();
        Node* m = nullptr;
        if (same(hole, p)) return p;
        do {
            if (same(hole, p->next)) return p->next;
            if (hy <= p->p[1] && hy >= p->next->p[1] && p->next->p[1] != p->p[1]) {
                const double x = p->p[0] + (hy - p->p[1]) * (p->next->p[0] - p->p[0]) / (p->next->p[1] - p->p[1]);
                if (x <= hx && x > qx) {
                    qx = x;
                    m = p->p[0] < p->next->p[0] ? p : p->next;
                    if (x == hx) return m;  // the hole touches the outline
                }
            }
            p = p->next;
        } while (p != outer);
        if (!m) return nullptr;
        // A vertex inside the triangle (hole point, ray hit, m) blocks the view of m: take the one
        // closest in angle to the ray instead.
        Node* stop = m;
        const double mx = m->p[0], my = m->p[1];
        double tan_min = std::numeric_limits<double>::infinity();
        p = m;
        do {
            if (hx >= p->p[0] && p->p[0] >= mx && hx != p->p[0] &&
                point_in_triangle({hy < my ? hx : qx, hy}, {mx, my}, {hy < my ? qx : hx, hy}, p->p)) {
                const double tan = std::fabs(hy - p->p[1]) / (hx - p->p[0]);
                if (locally_inside(p, hole) &&
                    (tan < tan_min ||
                     (tan == tan_min && (p->p[0] > m->p[0] || (p->p[0] == m->p[0] && sector_contains_sector(m, p)))))) {
                    m = p;
                    tan_min = tan;
                }
            }
            p = p->next;
        } while (p != stop);
        return m;
    }

    // The bridging of find_hole_bridge with the list's edges in the grid: the ray from the hole's
    // leftmost point runs left through one row of cells and stops once no unvisited cell can hold
    // a nearer hit; the points that may block the view are looked up in the triangle's box.
    Node* find_hole_bridge_indexed(Node* hole) {
        const double hx = hole->p[0], hy = hole->p[1];
        const int r = grid_.row(hy);
        const int c_start = grid_.col(hx);
        Node* same_point = nullptr;
        visit_box(hole->p, hole->p, [&](Node* p) {
            if (same(hole, p)) same_point = p;
            return same_point != nullptr;
        });
        if (same_point) return same_point;

        double qx = -std::numeric_limits<double>::infinity();
        Node* m = nullptr;
        ++stamp_;
        bool last_column = false;
        for (int c = c_start; c >= 0; --c) {
            for (Node* p : grid_.at(c, r)) {
                if (p->removed || p->stamp == stamp_) continue;
                p->stamp = stamp_;
                if (hy <= p->p[1] && hy >= p->next->p[1] && p->next->p[1] != p->p[1]) {
                    const double x = p->p[0] + (hy - p->p[1]) * (p->next->p[0] - p->p[0]) / (p->next->p[1] - p->p[1]);
                    if (x <= hx && x > qx) {
                        qx = x;
                        m = p->p[0] < p->next->p[0] ? p : p->next;
                        if (x == hx) return m;  // the hole touches the outline
                    }
                }
            }
            // Edges met only further left hit the ray left of this column; one more column allows
            // for the rounding of the hit.
            if (last_column) break;
            if (m && qx >= grid_.x0 + c * grid_.cell) last_column = true;
        }
        if (!m) return nullptr;
        const double mx = m->p[0], my = m->p[1];
        double tan_min = std::numeric_limits<double>::infinity();
        Node* best = m;
        visit_box({mx, std::min(hy, my)}, {hx, std::max(hy, my)}, [&](Node* p) {
            if (hx >= p->p[0] && p->p[0] >= mx && hx != p->p[0] &&
                point_in_triangle({hy < my ? hx : qx, hy}, {mx, my}, {hy < my ? qx : hx, hy}, p->p)) {
                const double tan = std::fabs(hy - p->p[1]) / (hx - p->p[0]);
                if (locally_inside(p, hole) &&
                    (tan < tan_min ||
                     (tan == tan_min &&
                      (p->p[0] > best->p[0] || (p->p[0] == best->p[0] && sector_contains_sector(best, p)))))) {
                    best = p;
                    tan_min = tan;
                }
            }
            return false;
        });
        return best;
    }

    void register_edge(Node* p) { grid_.add(p, p->p, p->next->p); }

    Node* eliminate_holes_indexed(Node* outer, std::vector<Node*> holes) {
        std::vector<Node*> leftmost;
        Vec2 lo = outer->p, hi = outer->p;
        std::size_t count = 0;
        auto bound = [&](Node* start) {
            Node* p = start;
            do {
                lo = {std::min(lo[0], p->p[0]), std::min(lo[1], p->p[1])};
                hi = {std::max(hi[0], p->p[0]), std::max(hi[1], p->p[1])};
                ++count;
                p = p->next;
            } while (p != start);
        };
        bound(outer);
        for (Node* hole : holes) {
            bound(hole);
            leftmost.push_back(leftmost_node(hole));
        }
        sort_leftmost(leftmost);
        grid_.reset(lo, hi, count);
        Node* p = outer;
        do {
            register_edge(p);
            p = p->next;
        } while (p != outer);

        std::vector<Node*> touched;
        for (Node* hole : leftmost) {
            Node* bridge = find_hole_bridge_indexed(hole);
            if (!bridge) continue;
            // The hole's edges join the list; so do the bridge's two copies, and every node whose
            // next changed (the bridge's ends and the neighbours of what the filters remove).
            p = hole;
            do {
                register_edge(p);
                p = p->next;
            } while (p != hole);
            touched.clear();
            touched_ = &touched;
            Node* reverse = split(bridge, hole);
            touched.push_back(bridge);
            touched.push_back(reverse);
            touched.push_back(reverse->next);
            touched.push_back(reverse->prev);
            filter(reverse, reverse->next);
            outer = filter(bridge, bridge->next);
            touched_ = nullptr;
            for (Node* t : touched) {
                if (!t->removed) register_edge(t);
            }
        }
        return outer;
    }

    // Links a to b by a diagonal, cutting the list in two; returns the copy of b in the other list.
    Node* split(Node* a, Node* b) {
        Node& a2 = nodes_.emplace_back(Node{a->id, a->p});
        Node& b2 = nodes_.emplace_back(Node{b->id, b->p});
        Node* an = a->next;
        Node* bp = b->prev;
        a->next = b;
        b->prev = a;
        a2.next = an;
        an->prev = &a2;
        b2.next = &a2;
        a2.prev = &b2;
        bp->next = &b2;
        b2.prev = bp;
        return &b2;
    }

    // Cuts off the corner of two crossing neighbouring edges.
    Node* cure_local_intersections(Node* start, std::vector<PolygonTriangle>& out) {
        if (!start) return start;
        Node* p = start;
        do {
            Node* a = p->prev;
            Node* b = p->next->next;
            if (!same(a, b) && intersects(a, p, p->next, b) && locally_inside(a, b) && locally_inside(b, a)) {
                out.push_back({a->p, p->p, b->p});
                remove(p);
                remove(p->next);
                p = start = b;
            }
            p = p->next;
        } while (p != start);
        return filter(p, nullptr);
    }

    void split_and_clip(Node* start, std::vector<PolygonTriangle>& out) {
        Node* a = start;
        do {
            for (Node* b = a->next->next; b != a->prev; b = b->next) {
                if (a->id != b->id && valid_diagonal(a, b)) {
                    Node* c = split(a, b);
                    a = filter(a, a->next);
                    c = filter(c, c->next);
                    clip(a, out, 0);
                    clip(c, out, 0);
                    return;
                }
            }
            a = a->next;
        } while (a != start);
    }

    std::deque<Node> nodes_;  // stable addresses while the lists are relinked
    std::size_t next_id_ = 0;
    bool use_grid_ = false;
    NodeGrid grid_;
    std::uint32_t stamp_ = 0;
    std::vector<Node*>* touched_ = nullptr;  // collects the nodes whose next a removal changes
};

// The ear clipping of one polygon, or nothing when its triangles would not cover it.
std::optional<std::vector<PolygonTriangle>> clip_ears(const Polygon& polygon) {
    std::vector<PolygonTriangle> out;
    EarClipper clipper;
    std::size_t total = polygon.exterior.size();
    for (const PolygonRing& ring : polygon.holes) total += ring.size();
    if (total > 80) clipper.use_grid();
    EarClipper::Node* outer = clipper.ring(polygon.exterior, true);
    if (!outer || outer->next == outer->prev) return out;
    std::size_t points = polygon.exterior.size();
    if (!polygon.holes.empty()) {
        std::vector<EarClipper::Node*> holes;
        for (const PolygonRing& ring : polygon.holes) {
            EarClipper::Node* hole = clipper.ring(ring, false);
            // A hole of fewer than three points removes nothing.
            if (hole && hole->next != hole->prev) holes.push_back(hole);
            points += ring.size();
        }
        outer = clipper.eliminate_holes(outer, std::move(holes));
    }
    out.reserve(points + 2 * polygon.holes.size());
    clipper.clip(outer, out, 0);

    // The triangles of a polygon that the clipping handled cover it exactly; a crossing boundary or
    // a hole outside the exterior leaves a gap or an overlap, and then no triangle is trusted.
    // The tolerance allows for the rounding of both sums: relative to the areas, and to the square
    // of the polygon's extent for the cancellation in the ring sums.
    const Vec2 origin = polygon.exterior.front();
    double extent = 0;
    for (const Vec2& p : polygon.exterior)
        extent = std::max({extent, std::fabs(p[0] - origin[0]), std::fabs(p[1] - origin[1])});
    double expected = std::fabs(shoelace(polygon.exterior, origin));
    double scale = expected;
    for (const PolygonRing& ring : polygon.holes) {
        const double hole = std::fabs(shoelace(ring, origin));
        expected -= hole;
        scale += hole;
    }
    double covered = 0;
    for (const PolygonTriangle& t : out) covered += std::fabs(cross(t[1] - t[0], t[2] - t[0]));
    if (!(std::fabs(covered - expected) <= 1e-9 * scale + 1e-12 * extent * extent)) return std::nullopt;
    return out;
}

}  // namespace

std::expected<std::vector<PolygonTriangle>, CadError> triangulate_polygon(const Polygon& polygon) {
    auto all_finite = [](const PolygonRing& ring) {
        return std::all_of(ring.begin(), ring.end(), polygon_internal::finite);
    };
    if (!all_finite(polygon.exterior) || !std::all_of(polygon.holes.begin(), polygon.holes.end(), all_finite)) {
        return std::unexpected(not_finite_error());
    }
    const CadError failed = CadError::other("polygon could not be triangulated");
    if (auto triangles = clip_ears(polygon)) return std::move(*triangles);
    if (polygon.holes.empty()) return std::unexpected(failed);

    // Holes that touch one another or the exterior can cut the polygon into parts joined at single
    // points, where a bridge may run through the wrong part. Cut the polygon into vertical slabs
    // instead, one cut through the middle of every hole: no part keeps a hole, and each is clipped
    // on its own.
    double y0 = std::numeric_limits<double>::infinity(), y1 = -y0, x0 = y0, x1 = -y0;
    for (const Vec2& p : polygon.exterior) {
        x0 = std::min(x0, p[0]);
        x1 = std::max(x1, p[0]);
        y0 = std::min(y0, p[1]);
        y1 = std::max(y1, p[1]);
    }
    std::vector<double> cuts{x0 - 1};
    for (const PolygonRing& hole : polygon.holes) {
        if (hole.empty()) continue;
        auto [lo, hi] =
            std::minmax_element(hole.begin(), hole.end(), [](const Vec2& a, const Vec2& b) { return a[0] < b[0]; });
        // On the grid, so that the cut does not move the points it makes.
        cuts.push_back(std::nearbyint(((*lo)[0] + (*hi)[0]) / 2 * kPolygonGridScale) / kPolygonGridScale);
    }
    cuts.push_back(x1 + 1);
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    std::vector<PolygonTriangle> out;
    double covered = 0;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        const PolygonRing slab{{cuts[i], y0 - 1}, {cuts[i + 1], y0 - 1}, {cuts[i + 1], y1 + 1}, {cuts[i], y1 + 1}};
        auto parts = polygon_intersection({polygon}, {polygon_from_ring(slab)});
        if (!parts) return std::unexpected(parts.error());
        for (const Polygon& part : *parts) {
            auto triangles = clip_ears(part);
            if (!triangles) return std::unexpected(failed);
            for (const PolygonTriangle& t : *triangles) covered += 0.5 * cross(t[1] - t[0], t[2] - t[0]);
            out.insert(out.end(), triangles->begin(), triangles->end());
        }
    }
    // The slabs are read even-odd, which would quietly take in a hole lying outside the exterior:
    // the parts must still have the polygon's area, give or take the grid rounding of every point.
    const Vec2 origin = polygon.exterior.front();
    double expected = std::fabs(shoelace(polygon.exterior, origin)) / 2;
    double scale = expected;
    std::size_t points = polygon.exterior.size();
    for (const PolygonRing& hole : polygon.holes) {
        expected -= std::fabs(shoelace(hole, origin)) / 2;
        scale += std::fabs(shoelace(hole, origin)) / 2;
        points += hole.size();
    }
    const double extent = std::max(x1 - x0, y1 - y0);
    if (!(std::fabs(covered - expected) <= 1e-9 * scale + 2e-8 * extent * static_cast<double>(points))) {
        return std::unexpected(failed);
    }
    return out;
}

}  // namespace cad
