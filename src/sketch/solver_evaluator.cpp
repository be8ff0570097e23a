// The evaluator of one equation system (see sketch/solver_evaluator.h).

#include "sketch/solver_evaluator.h"

#include "cad_core/fatal.h"
#include "sketch/constraint_fields.h"
#include "sketch/entities.h"
#include "sketch/solver_rows.h"
#include "sketch/union_find.h"

namespace cad::sketch::detail {

namespace {
// An entity of a typical sketch is in a handful of blocks: its ends' coincidences, an
// orientation, a dimension or two.
constexpr std::size_t kBlocksPerEntity = 8;
}  // namespace

// Copies the geometry into flat lists in entity map order, so that an entity is from here on an
// index, and lays the equations out as blocks of consecutive rows. Blocks keep pointers to the
// constraints and hold rows of `sys`, which must therefore outlive the evaluator unchanged.
Evaluator::Evaluator(const SolverSystem& sys, const std::optional<DragTarget>& drag) : sys_(sys), drag_(drag) {
    const EntityMap& entities = *sys.entities;
    ids_.reserve(entities.size());
    geo_.reserve(entities.size());
    for (const auto& [id, e] : entities) {
        ids_.push_back(id);
        geo_.push_back(e.geo);
    }
    // An entry of -1 means the entity has no columns: its geometry is read by equations but never
    // varied.
    layout_of_entity_.assign(ids_.size(), -1);
    for (const LayoutEntry& le : sys.layout) {
        const int e = index_of(le.entity);
        if (e < 0) fatal("no entry found for key");
        layout_of_entity_[static_cast<std::size_t>(e)] = static_cast<int>(layout_.size());
        layout_.push_back({e, le.first_column, parameter_count(geo_[static_cast<std::size_t>(e)])});
    }
    // Room for the blocks and for the few blocks each entity is in, so that adding them does
    // not grow every list step by step.
    blocks_.reserve(sys.constraints->size() + sys.hold_rows.size() + ids_.size() + 1);
    entity_blocks_.resize(ids_.size());
    entity_block_reads_.resize(ids_.size());
    for (std::size_t e = 0; e < ids_.size(); ++e) {
        entity_blocks_[e].reserve(kBlocksPerEntity);
        entity_block_reads_[e].reserve(kBlocksPerEntity);
    }
    // End contacts are looked up only for tangencies, so sketches without one skip the scan.
    if (std::any_of(sys.constraints->begin(), sys.constraints->end(),
                    [](const auto& kv) { return std::holds_alternative<Tangent>(kv.second); })) {
        auto key = [](int end_entity, int other) {
            // Both indices go through 32 unsigned bits, which keeps the halves apart: the ordered
            // pair (2, 5) differs from (5, 2). `line_arc_contact` builds its key the same way, and
            // the two must stay in step.
            return (std::uint64_t{static_cast<std::uint32_t>(end_entity)} << 32) | static_cast<std::uint32_t>(other);
        };
        auto is_end = [](const PointRef& p) {
            return p.role.kind() == PointRoleKind::Start || p.role.kind() == PointRoleKind::End;
        };
        for (const auto& [id, c] : *sys.constraints) {
            const Coincident* co = std::get_if<Coincident>(&c);
            if (!co) continue;
            const int a = index_of(co->a.entity), b = index_of(co->b.entity);
            if (a < 0 || b < 0) continue;
            // The first relation in map order wins, and within one its first point.
            if (is_end(co->a)) end_contacts_.try_emplace(key(a, b), co->a.role);
            // Each side that is an end is recorded under its own entity first, so a lookup finds
            // the role on the entity it asks about. The contacts must be complete before the
            // relation blocks are built, as those read them.
            if (is_end(co->b)) end_contacts_.try_emplace(key(b, a), co->b.role);
        }
    }
    // Rows are numbered in a fixed order: relations, arcs, holds, drag. The row map of the
    // analysis, the removal of drag rows from the tail and the walks that pair constraints with
    // the leading blocks all depend on it.
    std::size_t row = 0;
    for (const auto& [id, c] : *sys.constraints) {
        Block b{Block::Relation, row, constraint_row_count(c), &c, {-1, -1, -1}, std::nullopt, nullptr};
        std::visit(
            [&](const auto& v) {
                // The comma fold runs left to right, so slot k holds the k-th subject field. Slots
                // not filled stay at -1, which later code takes as no entity.
                int k = 0;
                std::apply([&](const auto&... f) { ((b.subject[k++] = index_of(detail::subject_entity(f))), ...); },
                           detail::subject_fields(v));
            },
            c);
        if (const Tangent* t = std::get_if<Tangent>(&c)) b.contact = line_arc_contact(*t);
        add_block(b);
        row += b.rows;
    }
    // The row is added for fixed arcs too; the analysis counts on one row per arc when it numbers
    // them.
    for (std::size_t e = 0; e < ids_.size(); ++e) {
        if (!std::holds_alternative<Arc>(geo_[e])) continue;
        Block b{Block::ArcRow, row, 1, nullptr, {static_cast<int>(e), -1, -1}, std::nullopt, nullptr};
        add_block(b);
        row += 1;
    }
    for (const HoldRow& h : sys.hold_rows) {
        Block b{Block::Hold, row, hold_row_count(h), nullptr, {-1, -1, -1}, std::nullopt, &h};
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // Slots follow the order of the points in the hold, because `block_reads` matches
                // points to slots by position.
                if constexpr (std::is_same_v<T, HoldPoint>) b.subject[0] = index_of(v.point.entity);
                else if constexpr (std::is_same_v<T, HoldDistance>)
                    b.subject[0] = index_of(v.a.entity), b.subject[1] = index_of(v.b.entity);
                else if constexpr (std::is_same_v<T, HoldParam>) b.subject[0] = index_of(v.entity);
                else b.subject[0] = index_of(v.point.entity);
            },
            h);
        add_block(b);
        row += b.rows;
    }
    // Kept last, so that code wanting the relations alone can cut two rows off the end.
    if (drag_) {
        Block b{Block::Drag, row, 2, nullptr, {index_of(drag_->point.entity), -1, -1}, std::nullopt, nullptr};
        add_block(b);
        row += 2;
    }
    rows_ = row;
}

// Gives one record per constraint in map order, measured on the geometry loaded at the moment.
// Relation blocks come first, so the first block of another kind ends the walk.
std::vector<SignedMeasure> Evaluator::measures_loaded() const {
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

std::vector<Eigen::Index> Evaluator::block_columns(std::size_t bi) const {
    std::vector<Eigen::Index> cols;
    append_block_columns(bi, cols);
    return cols;
}

// Appends without clearing `out` and returns how many columns were added. With `read_only` a
// column is included only if the block's equations read that parameter; otherwise all columns of
// its entities are.
std::size_t Evaluator::append_block_columns(std::size_t bi, std::vector<Eigen::Index>& out, bool read_only) const {
    // The block's distinct entities in ascending order.
    const Block& b = blocks_[bi];
    // Two slots can name the same entity, as when both ends of one line are related. Slots {4, 2,
    // 4} sort to {2, 4, 4} and reduce to {2, 4}, so no column is given twice.
    int es[3];
    int n = 0;
    for (int k = 0; k < 3; ++k)
        if (b.subject[k] >= 0) es[n++] = b.subject[k];
    // At most three: sorted by exchanges (std::sort's insertion step on so short a run also trips a
    // false array-bounds warning in GCC 12).
    for (int i = 1; i < n; ++i)
        for (int j = i; j > 0 && es[j - 1] > es[j]; --j) std::swap(es[j - 1], es[j]);
    n = static_cast<int>(std::unique(es, es + n) - es);
    const std::size_t before = out.size();
    for (int i = 0; i < n; ++i) {
        const int li = layout_of_entity_[static_cast<std::size_t>(es[i])];
        // Entities outside the layout have no columns to give.
        if (li < 0) continue;
        const Col& c = layout_[static_cast<std::size_t>(li)];
        const ParameterMask reads = read_only ? block_reads(b, es[i]) : kReadsAll;
        for (std::size_t q = 0; q < c.count; ++q)
            if (reads_parameter(reads, q)) out.push_back(static_cast<Eigen::Index>(c.first + q));
    }
    return out.size() - before;
}

const SparseJacobian& Evaluator::jacobian_pattern() {
    // Built on first use and kept: blocks and layout are fixed by the constructor, so the pattern
    // does not depend on the variables.
    if (pattern_) return *pattern_;
    // Written column by column: a column's rows are those of its entity's blocks, which come in
    // ascending row order and never overlap, so no entry needs sorting or summing.
    const auto n = static_cast<Eigen::Index>(sys_.variable_count);
    std::vector<int> count(static_cast<std::size_t>(n) + 1, 0);
    for (const Col& c : layout_) {
        int rows = 0;
        for (int bi : entity_blocks_[static_cast<std::size_t>(c.entity)])
            rows += static_cast<int>(blocks_[static_cast<std::size_t>(bi)].rows);
        // Each column's count is stored one place further on, so that the running sum turns counts
        // into start offsets: 3, 3 and 2 rows become 0, 3, 6, 8. All columns of an entity get the
        // rows of all its blocks, including rows that turn out to be zero.
        for (std::size_t q = 0; q < c.count; ++q) count[c.first + q + 1] = rows;
    }
    for (std::size_t j = 1; j < count.size(); ++j) count[j] += count[j - 1];
    SparseJacobian J(static_cast<Eigen::Index>(rows_), n);
    // The arrays are written directly, so they need their full size before the pointers are taken.
    J.resizeNonZeros(count.back());
    std::copy(count.begin(), count.end(), J.outerIndexPtr());
    int* inner = J.innerIndexPtr();
    std::fill(J.valuePtr(), J.valuePtr() + count.back(), 0.0);
    for (const Col& c : layout_)
        for (std::size_t q = 0; q < c.count; ++q) {
            int at = count[c.first + q];
            for (int bi : entity_blocks_[static_cast<std::size_t>(c.entity)]) {
                const Block& b = blocks_[static_cast<std::size_t>(bi)];
                // Compressed storage needs ascending rows within a column. That holds because
                // `add_block` lists blocks in the order their rows were numbered.
                for (std::size_t i = 0; i < b.rows; ++i) inner[at++] = static_cast<int>(b.row + i);
            }
        }
    pattern_ = std::move(J);
    return *pattern_;
}

// Forms the product of J transposed and J block by block, touching only columns a row can depend
// on. `J` must be zero outside the columns of each block, as anything there would be left out.
Eigen::MatrixXd Evaluator::normal_matrix(const Eigen::MatrixXd& J) const {
    // Skipping zeros would lose a NaN or infinity, since zero times either is NaN; the full
    // product spreads them as plain arithmetic does.
    if (!J.allFinite()) return J.transpose() * J;
    const Eigen::Index n = J.cols();
    Eigen::MatrixXd A = Eigen::MatrixXd::Zero(n, n);
    for (std::size_t bi = 0; bi < blocks_.size(); ++bi) {
        const Block& b = blocks_[bi];
        const std::vector<Eigen::Index> cols = block_columns(bi);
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

// Answers which end of the arc touches the line, whichever of the two the tangency names first.
// Other pairs of entities, and pairs without a recorded coincidence, give none.
std::optional<PointRole> Evaluator::line_arc_contact(const Tangent& t) const {
    const int a = index_of(t.a), b = index_of(t.b);
    if (a < 0 || b < 0) return std::nullopt;
    const EntityGeo& ga = geo_[static_cast<std::size_t>(a)];
    const EntityGeo& gb = geo_[static_cast<std::size_t>(b)];
    auto contact = [&](int arc, int line) -> std::optional<PointRole> {
        auto it = end_contacts_.find((std::uint64_t{static_cast<std::uint32_t>(arc)} << 32) |
                                     static_cast<std::uint32_t>(line));
        if (it == end_contacts_.end()) return std::nullopt;
        return it->second;
    };
    if (std::holds_alternative<Line>(ga) && std::holds_alternative<Arc>(gb)) return contact(b, a);
    if (std::holds_alternative<Arc>(ga) && std::holds_alternative<Line>(gb)) return contact(a, b);
    return std::nullopt;
}

// Keeps three things in step: the block list, each entity's list of blocks and the matching list
// of read masks. Blocks must be added in row order, as the patterns rely on ascending lists.
void Evaluator::add_block(const Block& b) {
    const int bi = static_cast<int>(blocks_.size());
    blocks_.push_back(b);
    if (entity_block_reads_.size() < entity_blocks_.size()) entity_block_reads_.resize(entity_blocks_.size());
    for (int k = 0; k < 3; ++k) {
        const int e = b.subject[k];
        if (e < 0) continue;
        auto& list = entity_blocks_[static_cast<std::size_t>(e)];
        // A block naming one entity in two slots is entered once; a repeat would double its rows
        // in the sparse pattern. Nothing is lost, because the mask already merges all slots of
        // that entity.
        if (list.empty() || list.back() != bi) {
            list.push_back(bi);
            entity_block_reads_[static_cast<std::size_t>(e)].push_back(block_reads(b, e));
        }
    }
}

// Bit q of the result says that the block's equations read parameter q of entity `e`. Naming too
// many parameters only costs work, while missing one would drop a derivative, so unclear cases
// report all of them.
Evaluator::ParameterMask Evaluator::block_reads(const Block& b, int e) const {
    // The points the block reads, by subject slot; none known means every parameter counts.
    const PointRef* points[3] = {nullptr, nullptr, nullptr};
    if (b.kind == Block::Relation) {
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // These relations depend on their two points alone. Other kinds leave the slots
                // null and so count as reading the whole entity.
                if constexpr (std::is_same_v<T, Coincident> || std::is_same_v<T, Horizontal> ||
                              std::is_same_v<T, Vertical> || std::is_same_v<T, Distance> ||
                              std::is_same_v<T, HorizontalDistance> || std::is_same_v<T, VerticalDistance>) {
                    points[0] = &v.a;
                    points[1] = &v.b;
                }
            },
            *b.constraint);
    } else if (b.kind == Block::Hold) {
        if (const HoldPoint* h = std::get_if<HoldPoint>(b.hold)) points[0] = &h->point;
        else if (const HoldDistance* h = std::get_if<HoldDistance>(b.hold)) points[0] = &h->a, points[1] = &h->b;
    } else if (b.kind == Block::Drag) {
        points[0] = &drag_->point;
    }
    ParameterMask mask = 0;
    // Masks of several slots are merged: a coincidence at a line's start reads parameters 0 and 1,
    // while a horizontal relation between both ends of one line gives all four bits.
    for (int k = 0; k < 3; ++k) {
        if (b.subject[k] != e) continue;
        if (!points[k]) return kReadsAll;
        const EntityGeo& g = geo_[static_cast<std::size_t>(e)];
        if (std::holds_alternative<Line>(g)) {
            // (start x, start y, end x, end y); a line gives no other point.
            const PointRoleKind role = points[k]->role.kind();
            if (role == PointRoleKind::Start) mask |= 0b0011u;
            else if (role == PointRoleKind::End) mask |= 0b1100u;
        } else {
            return kReadsAll;
        }
    }
    return mask;
}

// Writes one entity's geometry from the part of `x` starting at `first`, with parameter `q`
// replaced by `value`. A `q` at or beyond the count replaces nothing, which callers use to write
// the entity plainly.
void Evaluator::write_block(const Col& c, const Eigen::VectorXd& x, std::size_t first, std::size_t q, double value) {
    if (first + c.count > static_cast<std::size_t>(x.size())) fatal("layout block runs past the variable vector");
    // Lines, most of a sketch, take their four numbers directly.
    if (Line* l = std::get_if<Line>(&geo_[static_cast<std::size_t>(c.entity)]); l && c.count == 4) {
        double v[4] = {x[static_cast<Eigen::Index>(first)], x[static_cast<Eigen::Index>(first + 1)],
                       x[static_cast<Eigen::Index>(first + 2)], x[static_cast<Eigen::Index>(first + 3)]};
        if (q < 4) v[q] = value;
        l->start = {v[0], v[1]};
        l->end = {v[2], v[3]};
        return;
    }
    // The scratch buffer is reused between calls, since this runs for single columns of a
    // Jacobian.
    scratch_.assign(x.data() + first, x.data() + first + c.count);
    if (q < c.count) scratch_[q] = value;
    set_entity_parameters(geo_[static_cast<std::size_t>(c.entity)], scratch_);
}

// Computes one block from the loaded geometry and writes only its own rows, so `r` must point to a
// full residual. The signed form matters to relations alone; the other kinds have one form.
void Evaluator::eval(const Block& b, bool signed_form, double* r) const {
    const EntityGeo* g[3];
    geos(b, g);
    double* out = r + b.row;
    switch (b.kind) {
        case Block::Relation: relation_rows(*b.constraint, g, signed_form, b.contact, out); break;
        case Block::ArcRow: out[0] = arc_row(std::get<Arc>(*g[0])); break;
        case Block::Hold: hold_rows(*b.hold, g, out); break;
        case Block::Drag: drag_rows(*drag_, g[0], out); break;
    }
}

// The signs keep the order of the records, one per constraint, which is how they are later matched
// to Jacobian rows.
std::vector<double> signs_of(const std::vector<SignedMeasure>& records) {
    std::vector<double> s;
    s.reserve(records.size());
    for (const SignedMeasure& m : records) s.push_back(orientation_sign(m));
    return s;
}

// Forward differences on the signed form, as the iteration uses them.
SparseJacobian forward_jacobian(Evaluator& ev, const Eigen::VectorXd& x, const Eigen::VectorXd& r1) {
    return ev.jacobian(
        x, r1, 1,
        [](double xj, double* xs) {
            // The step grows with the variable but not below 1e-7: a value of 200 moves by 2e-5,
            // one of 0.3 by 1e-7.
            xs[0] = xj + 1e-7 * std::max(std::abs(xj), 1.0);
            return true;
        },
        [](double r0, const double* rk, double xj, const double*) {
            // Must repeat the step chosen above, as the quotient is taken over it.
            const double h = 1e-7 * std::max(std::abs(xj), 1.0);
            return (rk[0] - r0) / h;
        });
}

}  // namespace cad::sketch::detail

namespace cad::sketch::detail {

namespace {

// Where a point's coordinates sit among its entity's parameters, for the points that are
// parameters themselves; none for the others (an ellipse's axis ends, spline controls, text).
std::optional<std::size_t> point_parameter(const EntityGeo& g, const PointRole& role) {
    using K = PointRoleKind;
    // The offset is that of the x coordinate, with y directly after it: an arc's end gives 4, so
    // its coordinates are parameters 4 and 5.
    const K k = role.kind();
    if (std::holds_alternative<Line>(g)) {
        if (k == K::Start) return 0;
        if (k == K::End) return 2;
    } else if (std::holds_alternative<Point>(g)) {
        if (k == K::Position) return 0;
    } else if (std::holds_alternative<Arc>(g)) {
        if (k == K::Center) return 0;
        if (k == K::Start) return 2;
        if (k == K::End) return 4;
    } else if (std::holds_alternative<Circle>(g)) {
        if (k == K::Center) return 0;
    }
    return std::nullopt;
}

}  // namespace

// Finds relations that say no more than that two coordinates are equal and merges those variables
// into classes, so that the solve can run on fewer unknowns with these rows left out. Variables
// tied to a fixed coordinate become held and are no unknowns at all. The classes come with
// starting values, damping weights and, when something was tied, the lists and sparse pattern that
// `class_jacobian` needs.
EqualityClasses Evaluator::equality_classes(const Eigen::VectorXd& x) const {
    const auto n = static_cast<std::size_t>(sys_.variable_count);
    EqualityClasses eq;
    eq.eliminated.assign(blocks_.size(), 0);
    // Union-find over the variables; a root carries its class's value and whether it is held.
    std::vector<std::size_t> parent(n);
    for (std::size_t i = 0; i < n; ++i) parent[i] = i;
    std::vector<double> value(x.data(), x.data() + n);
    std::vector<char> held(n, 0);
    auto root = [&](std::size_t i) { return find_root(parent, i); };
    // One side of a tied coordinate: a variable, or the coordinate of a fixed entity.
    struct Side {
        // `ok` stays false for points that are computed from parameters rather than stored as
        // them; such a side cannot be tied, and its relation remains an equation.
        bool ok = false, constant = false;
        std::size_t column = 0;
        double value = 0.0;
    };
    // `e` is the point's entity, as the relation's block names it.
    auto side = [&](int e, const PointRef& p, int axis) {
        Side s;
        if (e < 0) return s;
        const EntityGeo& g = geo_[static_cast<std::size_t>(e)];
        const std::optional<std::size_t> at = point_parameter(g, p.role);
        if (!at) return s;
        s.ok = true;
        const int li = layout_of_entity_[static_cast<std::size_t>(e)];
        if (li < 0) {
            s.constant = true;
            s.value = point_or_zero(&g, p.role)[static_cast<std::size_t>(axis)];
        } else {
            // For a line whose columns start at 8, the y of its end is column 8 + 2 + 1 = 11.
            s.column = layout_[static_cast<std::size_t>(li)].first + *at + static_cast<std::size_t>(axis);
        }
        return s;
    };
    // Ties a to b; false when they cannot share a value (two different fixed coordinates).
    auto tie = [&](const Side& a, const Side& b) {
        // Fixed coordinates must agree exactly; with the slightest difference the relation stays
        // in the system and its residual shows it.
        if (a.constant && b.constant) return a.value == b.value;
        if (a.constant || b.constant) {
            const Side& c = a.constant ? a : b;
            // The hold is recorded at the root, so it applies to the whole class at once. A class
            // already held accepts only the same value.
            const std::size_t r = root((a.constant ? b : a).column);
            if (held[r]) return value[r] == c.value;
            held[r] = 1;
            value[r] = c.value;
            return true;
        }
        const std::size_t ra = root(a.column), rb = root(b.column);
        if (ra == rb) return true;
        if (held[ra] && held[rb] && value[ra] != value[rb]) return false;
        // `rb` becomes the root, so a value held by `ra` has to move with it. Two held classes
        // merge only when their values are equal.
        parent[ra] = rb;
        if (held[ra] && !held[rb]) held[rb] = 1, value[rb] = value[ra];
        return true;
    };
    // Per variable: the tied rows that read it, which weigh on its damping as they would if it
    // were iterated on its own.
    std::vector<double> tied_rows(n, 0.0);
    std::vector<std::size_t> read;
    std::size_t bi = 0;
    for (const auto& [id, c] : *sys_.constraints) {
        // Relation blocks were added first and in map order, so counting constraints gives the
        // block index.
        const Block& b = blocks_[bi];
        bool all = true;
        read.clear();
        auto pair = [&](const PointRef& pa, const PointRef& pb, int axis) {
            const Side a = side(b.subject[0], pa, axis), s = side(b.subject[1], pb, axis);
            // `tie` stands before `all`, so the second coordinate of a coincidence is still tied
            // when the first was refused. The relation is dropped only if each of its ties held.
            all = a.ok && s.ok && tie(a, s) && all;
            if (a.ok && !a.constant) read.push_back(a.column);
            if (s.ok && !s.constant) read.push_back(s.column);
        };
        // A coincidence ties x and y, a horizontal relation only y and a vertical one only x.
        // Every other kind stays an equation.
        if (const Coincident* v = std::get_if<Coincident>(&c)) pair(v->a, v->b, 0), pair(v->a, v->b, 1);
        else if (const Horizontal* v = std::get_if<Horizontal>(&c)) pair(v->a, v->b, 1);
        else if (const Vertical* v = std::get_if<Vertical>(&c)) pair(v->a, v->b, 0);
        else all = false;
        if (all) {
            eq.eliminated[bi] = 1;
            eq.tied += b.rows;
            for (std::size_t col : read) tied_rows[col] += 1.0;
        }
        ++bi;
    }
    // A free class starts from the mean of its members, where the least change that makes them
    // equal puts them; a held one from its fixed coordinate.
    eq.class_of.assign(n, -1);
    // A class index of -1 marks a held variable, whose value is then found here.
    eq.held_value.assign(n, 0.0);
    std::vector<Eigen::Index> class_of_root(n, -1);
    std::vector<double> start, members, weight;
    // Classes are numbered by their first variable. Members at 3.0 and 3.2 start from 3.1; if one
    // dropped row tied them, each weighs 1 + 1 and the class 4.
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t r = root(i);
        if (held[r]) {
            eq.held_value[i] = value[r];
            continue;
        }
        if (class_of_root[r] < 0) {
            class_of_root[r] = static_cast<Eigen::Index>(start.size());
            start.push_back(0.0);
            members.push_back(0.0);
            weight.push_back(0.0);
        }
        const auto k = static_cast<std::size_t>(class_of_root[r]);
        eq.class_of[i] = class_of_root[r];
        start[k] += x[static_cast<Eigen::Index>(i)];
        members[k] += 1.0;
        weight[k] += 1.0 + tied_rows[i];
    }
    for (std::size_t k = 0; k < start.size(); ++k) start[k] /= members[k];
    eq.damping_weight = Eigen::Map<const Eigen::VectorXd>(weight.data(), static_cast<Eigen::Index>(weight.size()));
    eq.count = static_cast<Eigen::Index>(start.size());
    eq.start = Eigen::Map<const Eigen::VectorXd>(start.data(), eq.count);
    // With no relation dropped, the member lists and the pattern below are not built, so they may
    // be used only when `tied` is not zero.
    if (eq.tied == 0) return eq;

    // Per class, its members' entities and the blocks (other than tied ones) reading a member,
    // gathered as (class, index) pairs and laid out class by class, each list ascending.
    std::vector<std::pair<Eigen::Index, int>> entity_pairs, block_pairs;
    eq.first_member.assign(start.size(), -1);
    for (const Col& c : layout_)
        for (std::size_t q = 0; q < c.count; ++q) {
            const Eigen::Index k = eq.class_of[c.first + q];
            if (k < 0) continue;
            if (eq.first_member[static_cast<std::size_t>(k)] < 0)
                eq.first_member[static_cast<std::size_t>(k)] = static_cast<Eigen::Index>(c.first + q);
            if (entity_pairs.empty() || entity_pairs.back() != std::pair{k, c.entity})
                entity_pairs.emplace_back(k, c.entity);
            const auto& touching = entity_blocks_[static_cast<std::size_t>(c.entity)];
            const auto& reads = entity_block_reads_[static_cast<std::size_t>(c.entity)];
            // The masks run parallel to the block list, so position t describes the same block in
            // both. Dropped blocks are left out, which keeps their rows empty in the pattern.
            for (std::size_t t = 0; t < touching.size(); ++t)
                if (reads_parameter(reads[t], q) && !eq.eliminated[static_cast<std::size_t>(touching[t])])
                    block_pairs.emplace_back(k, touching[t]);
        }
    // Turns pairs into one flat list with offsets: the items of class k are those from first[k] up
    // to first[k + 1]. Pairs (0, 4), (0, 7), (2, 1) over three classes give items 4, 7, 1 and
    // offsets 0, 2, 2, 3, with class 1 empty. Sorting brings together the repeats that several
    // parameters of one entity cause.
    const auto lay_out = [&](std::vector<std::pair<Eigen::Index, int>>& pairs, std::vector<int>& first,
                             std::vector<int>& items) {
        std::sort(pairs.begin(), pairs.end());
        pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
        first.assign(start.size() + 1, 0);
        items.clear();
        items.reserve(pairs.size());
        for (const auto& [k, i] : pairs) {
            ++first[static_cast<std::size_t>(k) + 1];
            items.push_back(i);
        }
        for (std::size_t k = 0; k < start.size(); ++k) first[k + 1] += first[k];
    };
    lay_out(entity_pairs, eq.entity_first, eq.entities);
    lay_out(block_pairs, eq.block_first, eq.blocks);
    std::vector<int> count(start.size() + 1, 0);
    for (std::size_t k = 0; k < start.size(); ++k) {
        int rows = 0;
        for (int bj : eq.class_blocks(k)) rows += static_cast<int>(blocks_[static_cast<std::size_t>(bj)].rows);
        count[k + 1] = count[k] + rows;
    }
    // The matrix keeps the full row count, so the row numbers of the blocks stay valid although
    // dropped relations have no entries.
    SparseJacobian J(static_cast<Eigen::Index>(rows_), eq.count);
    J.resizeNonZeros(count.back());
    std::copy(count.begin(), count.end(), J.outerIndexPtr());
    std::fill(J.valuePtr(), J.valuePtr() + count.back(), 0.0);
    int* inner = J.innerIndexPtr();
    for (std::size_t k = 0; k < start.size(); ++k) {
        int at = count[k];
        // The blocks of a class ascend, and so do their rows, as compressed storage needs.
        for (int bj : eq.class_blocks(k)) {
            const Block& b = blocks_[static_cast<std::size_t>(bj)];
            for (std::size_t i = 0; i < b.rows; ++i) inner[at++] = static_cast<int>(b.row + i);
        }
    }
    eq.pattern = std::move(J);
    return eq;
}

// Takes one forward difference per class, moving all its members together. `r0` must be the signed
// residual at `x`, and `x` must hold equal values within each class. On return the loaded geometry
// is that of `x` again.
SparseJacobian Evaluator::class_jacobian(const EqualityClasses& eq, const Eigen::VectorXd& x,
                                         const Eigen::VectorXd& r0) {
    load(x);
    SparseJacobian J = eq.pattern;
    // Values are written in storage order without looking up positions, so the loops must visit
    // classes, blocks and rows exactly as the pattern was built.
    double* out = J.valuePtr();
    Eigen::VectorXd rk = r0;
    Eigen::VectorXd xp = x;
    for (Eigen::Index k = 0; k < eq.count; ++k) {
        const auto ku = static_cast<std::size_t>(k);
        // Every member holds the class's value, so they all take the same step.
        const double shared = x[eq.first_member[ku]];
        const double h = 1e-7 * std::max(std::abs(shared), 1.0);
        const double moved = shared + h;
        for (int e : eq.class_entities(ku)) {
            const Col& c = layout_[static_cast<std::size_t>(layout_of_entity_[static_cast<std::size_t>(e)])];
            // One entity can have several members in a class, such as both y values of a
            // horizontal line, and they must move at once for the difference to be right.
            for (std::size_t q = 0; q < c.count; ++q)
                if (eq.class_of[c.first + q] == k) xp[static_cast<Eigen::Index>(c.first + q)] = moved;
            write_block(c, xp, c.first, std::numeric_limits<std::size_t>::max(), 0.0);
        }
        // Evaluated only after all entities of the class were moved, since a block may read more
        // than one of them.
        for (int bj : eq.class_blocks(ku)) eval(blocks_[static_cast<std::size_t>(bj)], true, rk.data());
        for (int bj : eq.class_blocks(ku)) {
            const Block& b = blocks_[static_cast<std::size_t>(bj)];
            for (std::size_t i = 0; i < b.rows; ++i) {
                const auto row = static_cast<Eigen::Index>(b.row + i);
                *out++ = (rk[row] - r0[row]) / h;
                // Restored at once, so that `rk` equals `r0` outside the rows of the class in
                // hand.
                rk[row] = r0[row];
            }
        }
        // Puts variables and geometry back before the next class, whose difference would otherwise
        // include this step.
        for (int e : eq.class_entities(ku)) {
            const Col& c = layout_[static_cast<std::size_t>(layout_of_entity_[static_cast<std::size_t>(e)])];
            for (std::size_t q = 0; q < c.count; ++q)
                if (eq.class_of[c.first + q] == k) xp[static_cast<Eigen::Index>(c.first + q)] = shared;
            write_block(c, x, c.first, std::numeric_limits<std::size_t>::max(), 0.0);
        }
    }
    return J;
}

}  // namespace cad::sketch::detail
