#pragma once
// A feature builder for tests of the rebuild: it answers what the test scripted for each
// feature (by default a new body made through the kernel, or a failure, a delay, removed or
// extra bodies), and records every call: which feature, on which thread, with which input,
// which outcomes it could see, and when it started and ended. It also tracks how many calls ran
// at the same time. Header only: programs that use it link the document module themselves.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "document/rebuild_records.h"
#include "geometry/kernel.h"
#include "geometry/profile.h"

namespace cad::test {

// One call of the builder as it happened.
struct BuildCall {
    FeatureId feature;
    std::string name;
    std::thread::id thread;
    std::optional<ShapeHandle> input;
    std::vector<FeatureId> visible;  // the outcome keys the call could see, sorted
    std::chrono::steady_clock::time_point started;
    std::chrono::steady_clock::time_point ended;
};

// What one feature answers. Unset fields: a new box through the kernel, no delay.
struct FeatureScript {
    using Answer = std::function<FeatureBuildResult(const FeatureBuildContext&, const FeatureNode&)>;
    Answer answer;                       // replaces the default answer when set
    std::optional<std::string> failure;  // answer a feature error with this message
    std::chrono::microseconds delay{0};  // slept before answering
    std::vector<BodyId> removed;         // added to the answer's removed bodies
    std::size_t extra_boxes = 0;         // extra bodies made through the kernel
    bool pass_input = false;             // answer no new body (the input stays the feature's shape)
};

class ScriptedBuilder final : public FeatureBuilder {
public:
    // A box of edge `size` at the origin through the kernel (a real solid with the OpenCASCADE
    // kernel; the counting kernel sees it like any other shape).
    static KernelResult<ShapeHandle> make_box(GeometryKernel& kernel, double size) {
        Profile profile;
        profile.plane = Plane::xy();
        profile.contours.push_back(
            Contour{{CurveSeg::Line{{0, 0}, {size, 0}}, CurveSeg::Line{{size, 0}, {size, size}},
                     CurveSeg::Line{{size, size}, {0, size}}, CurveSeg::Line{{0, size}, {0, 0}}}});
        return kernel.extrude(profile, ExtrudeParams{size, false, false});
    }

    // Scripts by feature id; features without a script get the default.
    std::map<FeatureId, FeatureScript> scripts;
    FeatureScript fallback;
    // The size of the boxes the default answer makes; grows by `growth` with every box.
    double box_size = 10.0;
    double growth = 0.0;

    FeatureBuildResult evaluate_feature(const FeatureBuildContext& context, const FeatureNode& node) const override {
        BuildCall call{.feature = node.id,
                       .name = node.name,
                       .thread = std::this_thread::get_id(),
                       .input = context.target_body,
                       .visible = {},
                       .started = std::chrono::steady_clock::now(),
                       .ended = {}};
        for (const auto& [id, outcome] : context.results) call.visible.push_back(id);
        std::sort(call.visible.begin(), call.visible.end());
        const int running = ++running_;
        {
            std::lock_guard lock(mutex_);
            max_running_ = std::max(max_running_, running);
        }
        auto it = scripts.find(node.id);
        const FeatureScript& script = it != scripts.end() ? it->second : fallback;
        if (script.delay.count() > 0) std::this_thread::sleep_for(script.delay);
        FeatureBuildResult result = answer(script, context, node);
        --running_;
        call.ended = std::chrono::steady_clock::now();
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
        return result;
    }

    std::vector<BuildCall> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    // Names of the features built, in the order their calls ended.
    std::vector<std::string> built_names() const {
        std::vector<std::string> out;
        for (const auto& call : calls()) out.push_back(call.name);
        return out;
    }
    std::size_t call_count() const {
        std::lock_guard lock(mutex_);
        return calls_.size();
    }
    int max_concurrency() const {
        std::lock_guard lock(mutex_);
        return max_running_;
    }
    void clear_calls() {
        std::lock_guard lock(mutex_);
        calls_.clear();
        max_running_ = 0;
    }

private:
    FeatureBuildResult answer(const FeatureScript& script, const FeatureBuildContext& context,
                              const FeatureNode& node) const {
        if (script.answer) return script.answer(context, node);
        if (script.failure) return std::unexpected(CadError::feature(node.id, *script.failure));
        FeatureBuildOutput out;
        if (!script.pass_input) {
            auto box = make_box(context.kernel, next_size());
            if (!box) return std::unexpected(CadError::kernel(box.error().to_string()));
            out.body = *box;
        }
        for (std::size_t k = 0; k < script.extra_boxes; ++k) {
            auto box = make_box(context.kernel, next_size());
            if (!box) return std::unexpected(CadError::kernel(box.error().to_string()));
            out.extra_bodies.push_back(*box);
        }
        out.removed_bodies = script.removed;
        return out;
    }

    double next_size() const {
        std::lock_guard lock(mutex_);
        const double size = box_size + box_size_grown_;
        box_size_grown_ += growth;
        return size;
    }

    mutable std::mutex mutex_;
    mutable std::vector<BuildCall> calls_;
    mutable std::atomic<int> running_{0};
    mutable int max_running_ = 0;
    mutable double box_size_grown_ = 0.0;
};

}  // namespace cad::test
