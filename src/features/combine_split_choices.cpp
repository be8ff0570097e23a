/*
 * Keeps a user's picks for combining or splitting bodies consistent, turns them into requests, and
 * tests whether a request can work. The picks change through small functions that keep the target
 * out of the tool list, and the request builders check that again because the state is a plain
 * struct. The two problem checks take the bodies of a rebuild: the combine is really run on the
 * kernel, while the split only compares its offset with the body's box. Both answer with a text to
 * show, or with none when there is nothing to object to.
 */
#include "features/combine_split_choices.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

#include <fmt/format.h>

#include "cad_core/format.h"
#include "document/bodies.h"
#include "document/history.h"
#include "document/rebuild_planes.h"
#include "geometry/kernel.h"
#include "geometry/owned_shape.h"

namespace cad {

namespace {

// Below this a combined body holds no material worth keeping (mm³).
constexpr double kEmptyVolumeMm3 = 1e-9;

void erase_all(std::vector<BodyId>& ids, const BodyId& id) { std::erase(ids, id); }

bool contains(const std::vector<BodyId>& ids, const BodyId& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

std::string combine_body_row_text(const BodyChoice& body) {
    return body.made_by.empty() ? body.name : body.name + "  (" + body.made_by + ")";
}

void prune_combine_state(CombineChoices& state, const std::vector<BodyChoice>& bodies) {
    // The ids go into a set first, so that each tool costs one lookup instead of a walk over the
    // bodies.
    std::unordered_set<BodyId> present;
    for (const BodyChoice& body : bodies) present.insert(body.id);
    if (state.target && !present.contains(*state.target)) state.target.reset();
    std::erase_if(state.tools, [&](const BodyId& id) { return !present.contains(id); });
    // This covers a state that already held its target among the tools. When the target was
    // cleared above, the tools stay: target A gone with tools B and C leaves no target and B, C
    // still ticked.
    if (state.target) erase_all(state.tools, *state.target);
}

// The body that was the target before is not put back among the tools; it simply ends up unchosen.
void choose_combine_target(CombineChoices& state, const BodyId& body) {
    state.target = body;
    erase_all(state.tools, body);
}

void set_combine_tool(CombineChoices& state, const BodyId& body, bool ticked) {
    if (!ticked) {
        erase_all(state.tools, body);
        return;
    }
    // Both cases are silent no-ops, so ticking twice leaves one entry at its first place. An empty
    // target equals no body and blocks nothing.
    if (state.target == body || contains(state.tools, body)) return;
    state.tools.push_back(body);
}

std::optional<CombineRequest> combine_request_of(const CombineChoices& state) {
    if (!state.target) return std::nullopt;
    CombineRequest request{.op = state.op, .target = *state.target, .tools = {}};
    // The list is rebuilt rather than copied, keeping the first occurrence of each tool: target A
    // with tools B, A, B, C asks for B, C. If only the target was listed, nothing remains and no
    // request is made.
    for (const BodyId& tool : state.tools)
        if (tool != *state.target && !contains(request.tools, tool)) request.tools.push_back(tool);
    if (request.tools.empty()) return std::nullopt;
    return request;
}

std::optional<SplitRequest> split_request_of(const SplitChoices& state) {
    if (!state.target) return std::nullopt;
    // An index above 2 is held at 2, so the cast stays within the three standard planes.
    // split_result_problem clamps the same way, so that the check and the request speak of the
    // same plane.
    const auto plane = static_cast<RefPlane>(std::min<std::uint8_t>(state.plane, 2));
    // The standard plane becomes the base nested inside the offset reference; an offset of zero
    // still gives an offset reference.
    PlaneRef base(plane_ref::Reference{plane});
    return SplitRequest{.body = *state.target,
                        .plane = PlaneRef(plane_ref::Offset{Box<PlaneRef>(std::move(base)), state.offset_mm})};
}

std::vector<BodyChoice> combine_body_choices(const Document& part, std::span<const BodyEntry> bodies) {
    std::vector<BodyChoice> out;
    out.reserve(bodies.size());
    for (const BodyEntry& entry : bodies) {
        // A body can show up under several entries of one rebuild; it is one choice.
        if (std::any_of(out.begin(), out.end(), [&](const BodyChoice& c) { return c.id == entry.body; })) continue;
        // The lookup reads the body's id bytes as a feature id, so it finds an owner only where a
        // body carries the bytes of its feature. Otherwise the maker stays empty.
        const FeatureNode* owner = find_feature(part, FeatureId(entry.body.bytes()));
        out.push_back({entry.body, result_body_name(part, bodies, entry.body), owner ? owner->name : ""});
    }
    return out;
}

std::optional<std::string> combine_result_problem(GeometryKernel& kernel, std::span<const BodyEntry> bodies,
                                                  const CombineRequest& request) {
    // Takes the first entry that names the body. The handle still belongs to the rebuild and must
    // not be released here.
    const auto shape_of = [&](const BodyId& id) -> std::optional<ShapeHandle> {
        const auto it = std::find_if(bodies.begin(), bodies.end(), [&](const BodyEntry& b) { return b.body == id; });
        if (it == bodies.end()) return std::nullopt;
        return it->shape;
    };
    // This comes before the bodies are looked up, so that without geometry not even a missing body
    // is reported.
    if (kernel.kernel_name() == "null") return std::nullopt;
    const std::optional<ShapeHandle> target = shape_of(request.target);
    if (!target) return "the target body no longer exists";

    // Union is the start value and serves Add; the other two operations replace it.
    BooleanOp op = BooleanOp::Union;
    if (request.op == CombineOp::Subtract) op = BooleanOp::Cut;
    if (request.op == CombineOp::Intersect) op = BooleanOp::Intersect;

    // The running result belongs to this check; the bodies' own shapes are only borrowed.
    OwnedShape current;
    for (const BodyId& tool : request.tools) {
        const std::optional<ShapeHandle> tool_shape = shape_of(tool);
        if (!tool_shape) return "a tool body no longer exists";
        // The first tool meets the target's own shape, later ones the running result: subtracting
        // B and C from A computes (A - B) - C. The old result must stay alive until this call
        // returns, so it is replaced only afterwards.
        auto result = kernel.boolean(current ? current.get() : *target, *tool_shape, op);
        if (!result) return result.error().to_string();
        current = OwnedShape(kernel, *result);
    }
    // A request without tools ran no Boolean, so there is no result to judge.
    if (!current) return std::nullopt;
    const auto solids = kernel.solid_count(current.get());
    const auto mass = kernel.mass_properties(current.get());
    // Either sign of emptiness is enough. A query the kernel fails to answer counts for neither,
    // so it does not refuse the combine.
    if ((solids && *solids == 0) || (mass && std::abs(mass->volume) < kEmptyVolumeMm3))
        return "the result has no material left";
    return std::nullopt;
}

std::optional<std::string> split_result_problem(GeometryKernel& kernel, std::span<const BodyEntry> bodies,
                                                const SplitChoices& choices) {
    if (!choices.target) return std::nullopt;
    if (kernel.kernel_name() == "null") return std::nullopt;
    const auto it =
        std::find_if(bodies.begin(), bodies.end(), [&](const BodyEntry& b) { return b.body == *choices.target; });
    if (it == bodies.end()) return "the body no longer exists";
    const auto box = kernel.exact_bounds(it->shape);
    if (!box) return std::nullopt;  // the split's own build says what went wrong
    const Plane frame = standard_plane_frame(static_cast<RefPlane>(std::min<std::uint8_t>(choices.plane, 2)));
    // The offset is measured along this normal, so its sign follows the order of the frame's two
    // axes.
    const Vec3 n = normalized(cross(frame.x_axis, frame.y_axis));
    // The box's extent along the normal: the normal is an axis, so its corners give it exactly.
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    for (int corner = 0; corner < 8; ++corner) {
        // The three low bits of the counter pick maximum or minimum for x, y and z: corner 5
        // (binary 101) takes the largest x, the smallest y and the largest z.
        const Vec3 c{corner & 1 ? box->max[0] : box->min[0], corner & 2 ? box->max[1] : box->min[1],
                     corner & 4 ? box->max[2] : box->min[2]};
        lo = std::min(lo, dot(c, n));
        hi = std::max(hi, dot(c, n));
    }
    // A plane on a face of the body leaves nothing on one side, as one beyond it does.
    constexpr double kTouchMm = 1e-6;
    // The plane must lie inside by more than the touch margin on both sides. For a body from 0 to
    // 10 mm an offset of 9.5 passes, while 10 and 12 are refused. An offset that is not a number
    // fails both comparisons and is refused too.
    if (choices.offset_mm > lo + kTouchMm && choices.offset_mm < hi - kTouchMm) return std::nullopt;
    // Values below half of the sixth decimal become plain zero, so that -3e-7 is not shown with a
    // minus sign.
    const auto mm = [](double v) { return format_trimmed(std::abs(v) < 5e-7 ? 0.0 : v, 6) + " mm"; };
    return fmt::format("the plane at offset {} misses the body, which lies from {} to {} along the plane's normal",
                       mm(choices.offset_mm), mm(lo), mm(hi));
}

}  // namespace cad
