/*
 * Each record is validated on its own, then a sweep along the most spread-out axis yields
 * candidate pairs, which NarrowPhase places, batches and measures in ascending record order.
 * Control runs from check_interference through the capped variant, which either walks the sorted
 * candidates or, when they overflow the cap, visits all record pairs. The report is shared state:
 * its resolved count starts at the number of valid pairs, drops by one for each pair taken into
 * the narrow phase, and rises again when that pair is settled. A final flush is therefore
 * required, since gathered pairs have no outcome before it.
 */
#include "assembly/interference.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <compare>
#include <limits>
#include <map>
#include <variant>

#include "assembly/assembly_lists.h"
#include "assembly/assembly_queries.h"

namespace cad {

namespace {

// Serves twice: a common of at most this volume counts as no interference, and a computed volume
// may be negative by this much before it is rejected.
constexpr double kNoInterference = 1e-9;
// Pairs handed to the kernel at once: enough to keep its threads busy, few enough that the shape
// store holds only a handful of commons at any time.
constexpr std::size_t kBatch = 64;
// The meshes of the contact test are this fine against each body's size: pairs are dropped
// before the Boolean only when they keep well apart.
constexpr double kRelativeDeflection = 2e-3;

// The comparisons are closed, so boxes that merely share a face overlap: [0, 1] and [1, 2] pass as
// 1 >= 1 and 2 >= 0. The negated form makes a NaN bound count as no overlap.
bool bounds_overlap(const InterferenceBody& a, const InterferenceBody& b) {
    for (int k = 0; k < 3; ++k) {
        if (!(a.world_max[k] >= b.world_min[k] && b.world_max[k] >= a.world_min[k])) return false;
    }
    return true;
}

// The shortest decimal that reads back to the same value, never with an exponent.
std::string plain_decimal(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    // Fixed notation is longest at the ends of the double range, with 309 digits for the largest
    // values and somewhat over 320 characters for the tiniest, so 400 leaves room for the sign and
    // the point.
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    return std::string(buffer.data(), result.ptr);
}

// Pairs of records of different components: the k-th record adds k minus the records of its own
// component met before it.
std::uint64_t pairs_of_different_components(std::span<const InterferenceBody> bodies, const std::vector<bool>* valid) {
    // For components A, A, B, A the records add 0, 0, 2 and 1, giving 3 pairs. One pass does it,
    // without visiting the pairs. A null `valid` counts all records.
    std::map<ComponentId, std::uint64_t> seen;
    std::uint64_t met = 0, pairs = 0;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        if (valid && !(*valid)[i]) continue;
        std::uint64_t& same = seen[bodies[i].component];
        pairs += met - same;
        ++same;
        ++met;
    }
    return pairs;
}

// The axis of the largest extent of the valid records' common bounds; the later axis wins a tie.
int sweep_axis(std::span<const InterferenceBody> bodies, std::span<const std::size_t> valid) {
    std::array<double, 3> extent{};
    for (int k = 0; k < 3; ++k) {
        double low = std::numeric_limits<double>::infinity(), high = -std::numeric_limits<double>::infinity();
        for (std::size_t i : valid) {
            low = std::min(low, bodies[i].world_min[k]);
            high = std::max(high, bodies[i].world_max[k]);
        }
        // Without valid records the limits are still infinite and inverted, so the extent is set
        // to 0 rather than to their difference.
        extent[static_cast<std::size_t>(k)] = valid.empty() ? 0.0 : high - low;
    }
    int axis = 0;
    for (int k = 1; k < 3; ++k) {
        // Accepting equality is what lets the later axis win: extents 10, 4, 10 keep axis 0 at k =
        // 1 and move to axis 2 at k = 2.
        if (std::strong_order(extent[static_cast<std::size_t>(k)], extent[static_cast<std::size_t>(axis)]) >= 0)
            axis = k;
    }
    return axis;
}

// The candidate pairs of the sort and sweep, ascending; none when more than `cap` overlap.
std::optional<std::vector<std::pair<std::size_t, std::size_t>>> sweep_candidates(
    std::span<const InterferenceBody> bodies, std::vector<std::size_t> order, std::size_t cap) {
    const int axis = sweep_axis(bodies, order);
    const auto a = static_cast<std::size_t>(axis);
    // The sweep needs ascending minima on the chosen axis, so that a record is compared just with
    // those starting before it or level with it. Stability keeps equal minima in record order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
        return std::strong_order(bodies[x].world_min[a], bodies[y].world_min[a]) < 0;
    });
    std::vector<ShapeBounds> bounds(bodies.size());
    // Indexed by record number, not by sweep position, so records left out of `order` still take
    // up a slot.
    for (std::size_t i = 0; i < bodies.size(); ++i) bounds[i] = {bodies[i].world_min, bodies[i].world_max};

    std::vector<std::pair<std::size_t, std::size_t>> candidates;
    std::vector<std::size_t> active;
    for (std::size_t k : order) {
        sweep_prune_candidates(active, bounds, axis, k);
        for (std::size_t j : active) {
            if (bodies[j].component == bodies[k].component || !bounds_overlap(bodies[j], bodies[k])) continue;
            // Tested before adding, so exactly `cap` candidates are still accepted; with a cap of
            // 2 it is the third overlapping pair that gives up the sweep.
            if (candidates.size() == cap) return std::nullopt;
            // Sweep order is not record order: meeting record 1 while record 4 is active must
            // still store (1, 4).
            candidates.emplace_back(std::min(j, k), std::max(j, k));
        }
        // Added after the scan, so that a record is never paired with itself.
        active.push_back(k);
    }
    // Restores the order in which a plain double loop over the records would meet these pairs,
    // which keeps the report independent of the path taken.
    std::sort(candidates.begin(), candidates.end());
    return candidates;
}

// The narrow phase. Pairs are visited in ascending order; their commons are gathered into
// batches and computed together, and every outcome (issues included) is then applied in visiting
// order, so the report is the one a pair-at-a-time run gives.
class NarrowPhase {
public:
    // Holds references to `valid` and `report` and a view of the bodies, so these must outlive the
    // object. `placed_` has one slot per record, addressed by record number.
    NarrowPhase(GeometryKernel& kernel, std::span<const InterferenceBody> bodies, const std::vector<bool>& valid,
                InterferenceReport& report)
        : kernel_(kernel), bodies_(bodies), valid_(valid), report_(report), placed_(bodies.size()) {}

    // Placed copies are kept for the whole run because a body may occur in many pairs, and waiting
    // batches refer to their handles. Only slots that were placed successfully own a handle to
    // release.
    ~NarrowPhase() {
        for (const Placed& p : placed_) {
            if (p.state == Placed::State::Done) kernel_.release_shape(p.handle);
        }
    }

    // Pairs must come in ascending order for the report order to hold. The filters repeat those of
    // the sweep because the fallback path passes unfiltered pairs; a pair they reject stays
    // counted as resolved.
    void visit(std::size_t i, std::size_t j) {
        if (bodies_[i].component == bodies_[j].component || !valid_[i] || !valid_[j]) return;
        if (!bounds_overlap(bodies_[i], bodies_[j])) return;
        // Takes the pair back until its outcome is known: with 10 valid pairs of which 3 get here,
        // the count falls to 7 and returns to 10 only if all three settle.
        --report_.resolved_pair_count;
        // Both bodies are tried before either result is tested, so a failing second body is
        // reported even when the first failed too. Such a pair stays unresolved.
        const auto first = place(i);
        const auto second = place(j);
        if (!first || !second) return;
        // The slot is read before the pair is appended, so it is the pair's index in `batch_`.
        pending_.push_back(Candidate{i, j, batch_.size()});
        batch_.emplace_back(*first, *second);
        if (batch_.size() == kBatch) flush();
    }

    // Tests the gathered pairs for contact, computes the commons of those that may touch, and
    // applies every pending outcome in order.
    void flush() {
        const auto touch =
            batch_.empty() ? std::vector<KernelResult<bool>>{} : kernel_.shapes_may_touch(batch_, kRelativeDeflection);
        std::vector<std::pair<ShapeHandle, ShapeHandle>> touching;
        // Maps a batch slot to its index in `touching`, or kNone when the pair keeps apart. If
        // only slot 1 of three is apart, the result is 0, kNone, 1.
        std::vector<std::size_t> common_of(batch_.size(), kNone);
        for (std::size_t k = 0; k < batch_.size(); ++k) {
            // A test that cannot answer leaves the decision to the Boolean.
            if (k < touch.size() && touch[k] && !*touch[k]) continue;
            common_of[k] = touching.size();
            touching.push_back(batch_[k]);
        }
        auto commons = touching.empty() ? std::vector<KernelResult<std::optional<ShapeHandle>>>{}
                                        : kernel_.intersect_solids_many(touching);
        // A kernel that answers for fewer pairs than asked leaves the rest failed, not unread.
        commons.resize(touching.size(), std::unexpected(KernelError::operation_failed("no common computed")));
        for (auto& event : pending_) {
            if (auto* issue = std::get_if<InterferenceIssue>(&event)) {
                report_.issues.push_back(std::move(*issue));
                continue;
            }
            const Candidate& c = std::get<Candidate>(event);
            // Proven apart, so the pair is settled without any volume.
            if (common_of[c.slot] == kNone) {
                ++report_.resolved_pair_count;
                continue;
            }
            // The common can be moved out because one candidate alone refers to each slot.
            measure(c.i, c.j, batch_[c.slot], std::move(commons[common_of[c.slot]]));
        }
        // Both lists are emptied together: slots count from 0 again with the next batch, so a
        // leftover candidate would point at the wrong pair.
        pending_.clear();
        batch_.clear();
    }

private:
    struct Placed {
        // Failed is remembered apart from Untried so that a body is transformed at most once and
        // its failure is reported once, however many pairs contain it.
        enum class State { Untried, Done, Failed } state = State::Untried;
        ShapeHandle handle;
    };
    struct Candidate {
        std::size_t i, j, slot;
    };
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    std::optional<ShapeHandle> place(std::size_t i) {
        Placed& p = placed_[i];
        if (p.state == Placed::State::Untried) {
            auto handle = kernel_.transform_shape(bodies_[i].shape, bodies_[i].placement);
            if (handle) {
                p = {Placed::State::Done, *handle};
            } else {
                p.state = Placed::State::Failed;
                // Queued rather than written to the report, because earlier pairs may still be
                // waiting in the batch and their issues must come first.
                pending_.push_back(InterferenceIssue{handle.error().to_string(), bodies_[i].component, std::nullopt,
                                                     InterferenceIssueKind::TransformFailed});
            }
        }
        if (p.state == Placed::State::Done) return p.handle;
        return std::nullopt;
    }

    // Does not touch the resolved count, so the pair that visit() took off stays missing and the
    // check reads as incomplete.
    void pair_issue(std::size_t i, std::size_t j, InterferenceIssueKind kind, std::string message) {
        report_.issues.push_back(
            InterferenceIssue{std::move(message), bodies_[i].component, bodies_[j].component, kind});
    }

    void measure(std::size_t i, std::size_t j, std::pair<ShapeHandle, ShapeHandle> placed,
                 KernelResult<std::optional<ShapeHandle>> common) {
        // Only an unsupported batch operation is retried as a single Boolean; other errors are
        // reported as they are.
        if (!common && common.error().kind() == KernelError::Kind::Unsupported) {
            auto fallback = kernel_.boolean(placed.first, placed.second, BooleanOp::Intersect);
            common = fallback ? KernelResult<std::optional<ShapeHandle>>{*fallback}
                              : KernelResult<std::optional<ShapeHandle>>{std::unexpected(fallback.error())};
        }
        if (!common) {
            pair_issue(i, j, InterferenceIssueKind::IntersectionFailed,
                       "boolean common: " + common.error().to_string());
            return;
        }
        double volume = 0;
        // An empty result means that the solids have no common, which leaves the volume at 0.
        if (*common) {
            auto properties = kernel_.mass_properties(**common);
            // Released before the properties are examined, so that none of the returns below can
            // leak the common.
            kernel_.release_shape(**common);
            if (!properties) {
                pair_issue(i, j, InterferenceIssueKind::VolumeFailed,
                           "common volume: " + properties.error().to_string());
                return;
            }
            const double v = properties->volume;
            // Rejects NaN, infinities and clearly negative volumes. A value such as -1e-10 passes
            // and is raised to 0 below.
            if (!(std::isfinite(v) && v >= -kNoInterference)) {
                pair_issue(i, j, InterferenceIssueKind::InvalidVolume,
                           "common volume is invalid (" + plain_decimal(v) + ")");
                return;
            }
            volume = std::max(v, 0.0);
        }
        if (volume <= kNoInterference) {
            ++report_.resolved_pair_count;
            return;
        }
        const ComponentId& a = bodies_[i].component;
        const ComponentId& b = bodies_[j].component;
        // Matched either way round: with records of components A, B, A the pairs (0, 1) and (1, 2)
        // arrive as A-B and B-A but belong to one entry.
        auto entry =
            std::find_if(report_.interferences.begin(), report_.interferences.end(),
                         [&](const Interference& e) { return (e.a == a && e.b == b) || (e.a == b && e.b == a); });
        if (entry == report_.interferences.end()) {
            report_.interferences.push_back(Interference{a, b, volume});
        } else if (const double sum = entry->volume_mm3 + volume; std::isfinite(sum)) {
            entry->volume_mm3 = sum;
        } else {
            // The entry keeps the sum reached so far, and the pair stays unresolved.
            pair_issue(i, j, InterferenceIssueKind::InvalidVolume,
                       "combined body-intersection volume exceeds the numeric range");
            return;
        }
        ++report_.resolved_pair_count;
    }

    GeometryKernel& kernel_;
    std::span<const InterferenceBody> bodies_;
    const std::vector<bool>& valid_;
    InterferenceReport& report_;
    std::vector<Placed> placed_;
    // Issues and candidates share one queue, which preserves the order in which they arose until
    // flush() applies them.
    std::vector<std::variant<InterferenceIssue, Candidate>> pending_;
    std::vector<std::pair<ShapeHandle, ShapeHandle>> batch_;
};

}  // namespace

std::optional<InterferenceIssue> validate_placement_and_bounds(const InterferenceBody& body) {
    bool bounds_ok = true;
    for (int k = 0; k < 3; ++k) {
        const double low = body.world_min[k], high = body.world_max[k];
        // Equal limits pass, so a flat box is valid. NaN and infinities are caught by the finite
        // tests.
        if (!(std::isfinite(low) && std::isfinite(high) && low <= high)) bounds_ok = false;
    }
    if (!bounds_ok) {
        return InterferenceIssue{"world bounds are not finite or are inverted", body.component, std::nullopt,
                                 InterferenceIssueKind::InvalidBounds};
    }
    // The matrix is stored by columns, so indices 3, 7, 11 and 15 form the last row.
    const auto& m = body.placement.m;
    const bool finite = std::all_of(m.begin(), m.end(), [](double v) { return std::isfinite(v); });
    const bool affine = m[3] == 0.0 && m[7] == 0.0 && m[11] == 0.0 && m[15] == 1.0;
    // With the last row 0, 0, 0, 1 the determinant of the whole matrix is that of its upper-left 3 x 3.
    const double det =
        m[0] * (m[5] * m[10] - m[9] * m[6]) - m[4] * (m[1] * m[10] - m[9] * m[2]) + m[8] * (m[1] * m[6] - m[5] * m[2]);
    // The determinant is tested for finiteness as well, since finite entries can overflow in the
    // products. Uniform scaling by 1e-3 gives 1e-9 and passes; 1e-5 gives 1e-15 and fails.
    if (!(finite && affine && std::isfinite(det) && std::abs(det) >= 1e-12)) {
        return InterferenceIssue{"placement is not a finite, invertible affine transform", body.component, std::nullopt,
                                 InterferenceIssueKind::InvalidPlacement};
    }
    return std::nullopt;
}

namespace detail {

InterferenceReport check_interference_capped(GeometryKernel& kernel, std::span<const InterferenceBody> bodies,
                                             std::size_t candidate_cap) {
    InterferenceReport report;
    auto validity = placement_validity(bodies, validate_placement_and_bounds);
    report.issues = std::move(validity.problems);
    report.pair_count = pairs_of_different_components(bodies, nullptr);
    // Starts as if all valid pairs were settled, so pairs the sweep discards need no further step.
    // Pairs with an invalid record are missing from the start.
    report.resolved_pair_count = pairs_of_different_components(bodies, &validity.valid);

    auto candidates = sweep_candidates(bodies, valid_body_positions(validity.valid), candidate_cap);
    NarrowPhase narrow(kernel, bodies, validity.valid, report);
    if (candidates) {
        for (const auto& [i, j] : *candidates) narrow.visit(i, j);
    } else {
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            for (std::size_t j = i + 1; j < bodies.size(); ++j) narrow.visit(i, j);
        }
    }
    // The last batch is rarely full, and the destructor only releases shapes; without this call
    // the pending outcomes would be lost.
    narrow.flush();
    return report;
}

}  // namespace detail

InterferenceReport check_interference(GeometryKernel& kernel, std::span<const InterferenceBody> bodies) {
    return detail::check_interference_capped(kernel, bodies, kInterferenceCandidateCap);
}

}  // namespace cad
