#include "document/rebuild_waves.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "cad_core/fatal.h"
#include "cad_core/job_control.h"
#include "cad_core/log.h"
#include "document/configurations.h"
#include "document/pre_rebuild.h"
#include "document/rebuild_bookkeeping.h"
#include "document/rebuild_planes.h"
#include "document/rebuild_reuse.h"

namespace cad {

namespace {

bool has_body_list_editor(const Document& document) {
    return std::any_of(document.features.begin(), document.features.end(), [](const FeatureNode& node) {
        return is_kind<MoveCopyBody>(node) || is_kind<DeleteKeepBody>(node);
    });
}

// Passes the builder's answers through and notes every shape it hands out, so that the pass
// can give back the shapes that end up held by nothing.
class ShapeNotingBuilder final : public FeatureBuilder {
public:
    explicit ShapeNotingBuilder(const FeatureBuilder& inner) : inner_(inner) {}

    FeatureBuildResult evaluate_feature(const FeatureBuildContext& context, const FeatureNode& node) const override {
        FeatureBuildResult result = inner_.evaluate_feature(context, node);
        if (result) {
            std::lock_guard lock(mutex_);
            if (result->body) returned_.push_back(*result->body);
            returned_.insert(returned_.end(), result->extra_bodies.begin(), result->extra_bodies.end());
        }
        return result;
    }

    PlaneResolution plane_resolution(const FeatureOutcomes& outcomes) const override {
        return inner_.plane_resolution(outcomes);
    }

    std::vector<BendRecord> converted_sheet_bends(const Document& document, const FeatureOutcomes& outcomes,
                                                  std::size_t position, const FeatureNode& node,
                                                  std::optional<double> allowance_override_mm) const override {
        return inner_.converted_sheet_bends(document, outcomes, position, node, allowance_override_mm);
    }

    std::vector<ShapeHandle> returned() const {
        std::lock_guard lock(mutex_);
        return returned_;
    }

private:
    const FeatureBuilder& inner_;
    mutable std::mutex mutex_;
    mutable std::vector<ShapeHandle> returned_;
};

// Gives back to the kernel every shape that the state held before the pass or that the builder
// made during it, and that no outcome and no live body holds now. Shapes shared between
// outcomes (a feature passing its input on) stay while any holder is left, and shapes lent by
// another state stay with that state.
void release_dropped_shapes(GeometryKernel& kernel, const RebuildState& state,
                            const std::unordered_set<ShapeHandle>& before, const std::vector<ShapeHandle>& returned) {
    const auto held = referenced_shapes(state);
    const auto lent = [&](const ShapeHandle& h) { return state.lent_shapes && state.lent_shapes->contains(h); };
    std::vector<ShapeHandle> dropped;
    for (const ShapeHandle& h : before)
        if (!held.contains(h) && !lent(h)) dropped.push_back(h);
    for (const ShapeHandle& h : returned)
        if (!held.contains(h) && !before.contains(h) && !lent(h)) dropped.push_back(h);
    std::sort(dropped.begin(), dropped.end());
    dropped.erase(std::unique(dropped.begin(), dropped.end()), dropped.end());
    for (const ShapeHandle& h : dropped) kernel.release_shape(h);
}

template <class Id>
std::string debug_option(const std::optional<Id>& id) {
    return id ? "Some(" + id->debug() + ")" : std::string("None");
}

std::string debug_list(const std::vector<FeatureId>& ids) {
    std::string out = "[";
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i > 0) out += ", ";
        out += ids[i].debug();
    }
    return out + "]";
}

// The live-body list walked forward through the history: the list before position p is the
// one before any earlier position plus the features in between, so one walk serves every
// position of a wave. The done set must not change while a sweep is used.
class LiveBodySweep {
public:
    LiveBodySweep(std::span<const FeatureNode> features, const RebuildState& state,
                  const std::vector<bool>& needs_build, const std::unordered_set<FeatureId>& done,
                  const ConsumedBodies& consumed_by_feature,
                  const std::unordered_map<FeatureId, std::size_t>& first_position, bool fresh_keys)
        : features_(features),
          state_(state),
          needs_build_(needs_build),
          done_(done),
          consumed_(consumed_by_feature),
          first_position_(first_position) {
        live_.fresh_keys = fresh_keys;
    }

    // The list just before position p; p must not be below an earlier call's.
    const LiveBodies& before(std::size_t p) {
        const std::size_t end = std::min(p, features_.size());
        for (; next_ < end; ++next_) step(next_);
        return live_;
    }

    LiveBodies take() { return std::move(live_); }

private:
    void step(std::size_t i) {
        const FeatureNode& node = features_[i];
        const bool reused = i < needs_build_.size() && !needs_build_[i];
        if (!reused && !done_.contains(node.id)) return;
        if (auto consumed = consumed_.find(node.id); consumed != consumed_.end())
            for (const BodyId& body : consumed->second) remove_live_body(live_, body);
        auto outcome = state_.outcomes.find(node.id);
        if (outcome == state_.outcomes.end()) return;
        const FeatureOutcome& u = outcome->second;
        std::optional<std::size_t> creator;
        if (u.body_id) {
            auto found = first_position_.find(feature_id_of(*u.body_id));
            if (found != first_position_.end()) creator = found->second;
        }
        restore_outcome_bodies(live_, node, u, i, creator);
    }

    std::span<const FeatureNode> features_;
    const RebuildState& state_;
    const std::vector<bool>& needs_build_;
    const std::unordered_set<FeatureId>& done_;
    const ConsumedBodies& consumed_;
    const std::unordered_map<FeatureId, std::size_t>& first_position_;
    LiveBodies live_;
    std::size_t next_ = 0;
};

// The pass itself, with the builder that notes shapes.
RebuildReport run_pass(Document& document, GeometryKernel& kernel, const FeatureBuilder& builder, RebuildState& state,
                       bool parallel_allowed) {
    const auto start = std::chrono::steady_clock::now();
    const auto log = log_target("document::rebuild");
    std::vector<std::string> equation_errors = evaluate_equations_and_sketches(document);
    const std::vector<bool> needs_build = reuse_and_invalidate(document, state);
    // What this pass builds gets its status from this pass. The plan reads the statuses for the
    // body each feature will build on, and an error left by the pass before (a pocket whose face
    // named a feature just suppressed, handed over since) would hide that body: the features
    // after it would then not wait for the others that change the same body.
    for (std::size_t i = 0; i < needs_build.size(); ++i) {
        FeatureNode& node = document.features[i];
        if (needs_build[i] && std::holds_alternative<feature_status::Error>(node.status))
            node.status = feature_status::Dirty{};
    }

    auto sequential = [&] {
        RebuildReport report = rebuild_sequential(document, kernel, builder, state, start);
        report.equation_errors = std::move(equation_errors);
        return report;
    };
    if (!parallel_allowed || has_body_list_editor(document)) return sequential();
    const DependencyPlan plan = build_dependency_plan(document, outcome_bodies(state.outcomes), needs_build);
    if (plan_has_cycle(document, plan, needs_build)) return sequential();

    const std::size_t n = document.features.size();
    std::vector<FeatureId> ids;
    ids.reserve(n);
    for (const auto& node : document.features) ids.push_back(node.id);
    const auto history_index = feature_positions(document.features);
    RebuildReport report;
    report.equation_errors = std::move(equation_errors);

    std::vector<std::size_t> pending = flagged_positions(needs_build);
    std::unordered_set<FeatureId> done;
    for (std::size_t i = 0; i < n; ++i) {
        if (!needs_build[i] && !feature_excluded(document.features[i], i, document.rollback_index)) done.insert(ids[i]);
    }
    report.skipped = done.size();
    ConsumedBodies consumed_by_feature;
    std::size_t max_recorded = 0;
    RebuildKernelLock kernel_lock;
    const bool concurrent = kernel.supports_concurrent_builds();
    const std::size_t chunk = rebuild_chunk_size(std::thread::hardware_concurrency());
    std::optional<FeatureOutcomes> base_snapshot;

    auto index_of = [&](const FeatureId& id) {
        auto it = history_index.find(id);
        return it == history_index.end() ? n : it->second;
    };
    const auto first_position = first_positions(document);
    auto sweep = [&](bool fresh_keys) {
        return LiveBodySweep(document.features, state, needs_build, done, consumed_by_feature, first_position,
                             fresh_keys);
    };
    auto live_before = [&](std::size_t p) {
        LiveBodySweep walk = sweep(false);
        return LiveBodies(walk.before(p));
    };
    // What the lines of a stalled pass name: the newest solid before a feature (a curve, a helix's,
    // is never the body a feature takes) and its last planned writer.
    auto newest = [&](const LiveBodies& live) { return latest_solid_body(document, live.body_ids()); };
    auto last_writer = [&](std::size_t p, const LiveBodies& live) -> std::optional<FeatureId> {
        const std::optional<BodyId> body = newest(live);
        if (!body) return std::nullopt;
        return last_writer_of_body(plan.predicted_outcomes, std::span<const FeatureId>(ids), p, *body);
    };

    while (!pending.empty()) {
        // Ready: every dependency done and, for a feature that builds on whatever body is newest,
        // every feature before it. The live list is kept for the job.
        std::vector<std::pair<std::size_t, LiveBodies>> ready;
        LiveBodySweep walk = sweep(false);
        for (std::size_t p : pending) {
            const auto& deps = plan.dependencies[p];
            if (!std::all_of(deps.begin(), deps.end(), [&](const FeatureId& d) { return done.contains(d); })) continue;
            // Which body is newest at a feature's turn is known only once every feature before it
            // is done: the plan's guess fails with a failure (a boss planned to join the body of a
            // sweep that fails makes its own), so such a feature waits for them all.
            if (plan.fallback[p] && p != pending.front()) continue;
            LiveBodies live = walk.before(p);
            ready.emplace_back(p, std::move(live));
        }
        if (ready.empty()) {
            std::vector<StalledFeature> stalled;
            for (std::size_t p : pending) {
                const LiveBodies live = live_before(p);
                StalledFeature s;
                s.position = p;
                s.name = document.features[p].name;
                s.fallback = plan.fallback[p];
                s.missing = missing_dependencies(plan.dependencies[p], done);
                s.fold_last = newest(live);
                s.last_writer = last_writer(p, live);
                s.writer_done = s.last_writer && done.contains(*s.last_writer);
                stalled.push_back(std::move(s));
            }
            stop_stalled_rebuild(stalled);
        }

        std::vector<BuildItem> jobs;
        bool failed_in_wave = false;
        for (auto& [p, live] : ready) {
            FeatureNode& node = document.features[p];
            FeatureNode copy = node;
            apply_config_param_overrides(document, copy.id, copy.def);
            // A failure recorded earlier in this wave may have changed what lies before p.
            if (failed_in_wave) live = live_before(p);
            const TargetBody target =
                resolve_target_body(document, copy, live.body_ids(), outcome_body_lookup(state.outcomes));
            if (target) {
                const std::optional<ShapeHandle> input =
                    *target ? live.shape_of(**target) : std::optional<ShapeHandle>{};
                jobs.push_back(BuildItem{.input = input, .node = std::move(copy), .position = p, .target = *target});
                continue;
            }
            // The target cannot be resolved: fail the feature now; the bodies before it pass on
            // as they stand when the features before it are done.
            const FeatureId id = copy.id;
            fail_unresolved_target(document, state, report, node, copy, target.error().to_string());
            consumed_by_feature[id] = {};
            done.insert(id);
            max_recorded = std::max(max_recorded, p);
            failed_in_wave = true;
        }

        if (jobs.empty()) {
            drop_positions_in_set(pending, document.features, done);
            continue;
        }

        auto record = [&](BuiltFeature output) {
            const FeatureId id = output.node.id;
            record_feature_outcome(document, builder, state, report, consumed_by_feature, std::move(output));
            done.insert(id);
            max_recorded = std::max(max_recorded, index_of(id));
        };

        if (jobs.size() == 1 && jobs.front().position >= max_recorded) {
            record(build_feature_locked(builder, kernel, document, state, state.outcomes, kernel_lock, concurrent,
                                        std::move(jobs.front())));
        } else {
            if (!base_snapshot) base_snapshot = state.outcomes;
            const WaveWorkers workers{.builder = builder,
                                      .kernel = kernel,
                                      .document = document,
                                      .state = state,
                                      .base_snapshot = *base_snapshot,
                                      .done = done,
                                      .history_index = history_index,
                                      .kernel_lock = kernel_lock,
                                      .concurrent = concurrent};
            std::vector<BuiltFeature> results;
            results.reserve(jobs.size());
            for (std::size_t first = 0; first < jobs.size(); first += chunk) {
                const std::size_t last = std::min(jobs.size(), first + chunk);
                std::vector<BuildItem> part(std::make_move_iterator(jobs.begin() + static_cast<std::ptrdiff_t>(first)),
                                            std::make_move_iterator(jobs.begin() + static_cast<std::ptrdiff_t>(last)));
                spawn_rebuild_workers(workers, std::move(part), results);
            }
            if (results.size() >= 2) {
                std::stable_sort(results.begin(), results.end(), [&](const BuiltFeature& a, const BuiltFeature& b) {
                    return index_of(a.node.id) < index_of(b.node.id);
                });
            }
            for (auto& output : results) record(std::move(output));
        }
        std::vector<std::size_t> ready_positions;
        ready_positions.reserve(ready.size());
        for (const auto& [p, live] : ready) ready_positions.push_back(p);
        drop_positions_in_list(pending, ready_positions);
    }

    std::stable_sort(report.errors.begin(), report.errors.end(), [&](const FeatureError& a, const FeatureError& b) {
        return index_of(a.feature) < index_of(b.feature);
    });
    LiveBodySweep last = sweep(true);
    last.before(n);
    state.bodies = std::move(last.take().entries);
    finish_rebuild_pass(document, builder, state, report, start);
    return report;
}

}  // namespace

RebuildReport run_rebuild_waves(Document& document, GeometryKernel& kernel, const FeatureBuilder& builder,
                                RebuildState& state, bool parallel_allowed) {
    const auto before = referenced_shapes(state);
    const ShapeNotingBuilder noting(builder);
    RebuildReport report = run_pass(document, kernel, noting, state, parallel_allowed);
    release_dropped_shapes(kernel, state, before, noting.returned());
    return report;
}

FeatureOutcomes job_outcome_snapshot(const RebuildState& state, const FeatureOutcomes& base,
                                     const std::unordered_set<FeatureId>& done,
                                     const std::unordered_map<FeatureId, std::size_t>& history_index, std::size_t p) {
    auto hidden = [&](const FeatureId& id) {
        if (!done.contains(id)) return false;
        auto it = history_index.find(id);
        return it == history_index.end() || it->second >= p;
    };
    // Each entry is copied once: the current outcome where it is visible, else the base's.
    FeatureOutcomes snapshot;
    snapshot.reserve(state.outcomes.size() + base.size());
    for (const auto& [id, outcome] : state.outcomes) {
        if (!hidden(id)) {
            snapshot.emplace(id, outcome);
        } else if (auto old = base.find(id); old != base.end()) {
            snapshot.emplace(id, old->second);
        }
    }
    for (const auto& [id, outcome] : base)
        if (!state.outcomes.contains(id)) snapshot.emplace(id, outcome);
    return snapshot;
}

bool plan_has_cycle(const Document& document, const DependencyPlan& plan, const std::vector<bool>& needs_build) {
    std::unordered_set<FeatureId> settled;
    std::vector<std::size_t> left;
    for (std::size_t i = 0; i < document.features.size(); ++i) {
        const bool build = i < needs_build.size() && needs_build[i];
        if (build) left.push_back(i);
        else if (!feature_excluded(document.features[i], i, document.rollback_index))
            settled.insert(document.features[i].id);
    }
    for (;;) {
        bool removed = false;
        std::vector<std::size_t> kept;
        kept.reserve(left.size());
        for (std::size_t p : left) {
            const auto& deps = p < plan.dependencies.size() ? plan.dependencies[p] : std::vector<FeatureId>{};
            if (std::all_of(deps.begin(), deps.end(), [&](const FeatureId& d) { return settled.contains(d); })) {
                settled.insert(document.features[p].id);
                removed = true;
            } else {
                kept.push_back(p);
            }
        }
        left = std::move(kept);
        if (!removed || left.empty()) break;
    }
    return !left.empty();
}

std::size_t rebuild_chunk_size(unsigned available) {
    if (available == 0) return 4;
    return available >= 3 ? available : 2;
}

void spawn_rebuild_workers(const WaveWorkers& workers, std::vector<BuildItem> jobs,
                           std::vector<BuiltFeature>& results) {
    struct Slot {
        std::shared_ptr<const FeatureOutcomes> snapshot;
        std::optional<BuiltFeature> output;
        std::string fault;
    };
    std::vector<Slot> slots(jobs.size());

    // Jobs see the same outcomes unless a feature this pass recorded lies between them, so
    // neighbours share one snapshot instead of each copying the whole map.
    std::vector<std::size_t> recorded_positions;
    for (const FeatureId& id : workers.done) {
        if (!workers.state.outcomes.contains(id)) continue;
        if (auto it = workers.history_index.find(id); it != workers.history_index.end())
            recorded_positions.push_back(it->second);
    }
    std::sort(recorded_positions.begin(), recorded_positions.end());
    auto recorded_between = [&](std::size_t from, std::size_t to) {
        auto it = std::lower_bound(recorded_positions.begin(), recorded_positions.end(), from);
        return it != recorded_positions.end() && *it < to;
    };

    // A job whose snapshot is its own makes it on its worker thread, so the copies of a chunk
    // are made side by side; the state and the base are only read while the chunk runs.
    for (std::size_t j = 0; j < jobs.size(); ++j) {
        const bool same_as_previous = j > 0 && jobs[j - 1].position <= jobs[j].position &&
                                      !recorded_between(jobs[j - 1].position, jobs[j].position);
        const bool same_as_next = j + 1 < jobs.size() && jobs[j].position <= jobs[j + 1].position &&
                                  !recorded_between(jobs[j].position, jobs[j + 1].position);
        if (same_as_previous) {
            slots[j].snapshot = slots[j - 1].snapshot;
        } else if (same_as_next) {
            slots[j].snapshot = std::make_shared<const FeatureOutcomes>(job_outcome_snapshot(
                workers.state, workers.base_snapshot, workers.done, workers.history_index, jobs[j].position));
        }
    }

    std::vector<std::jthread> threads;
    threads.reserve(jobs.size());
    // The features of a wave work for the job the rebuild works for: a stop reaches them too.
    const JobPlace job = current_job_place();
    for (std::size_t j = 0; j < jobs.size(); ++j) {
        try {
            threads.emplace_back([&workers, &slot = slots[j], item = std::move(jobs[j]), job]() mutable {
                const JobScope scope(job);
                try {
                    if (!slot.snapshot) {
                        slot.snapshot = std::make_shared<const FeatureOutcomes>(job_outcome_snapshot(
                            workers.state, workers.base_snapshot, workers.done, workers.history_index, item.position));
                    }
                    slot.output =
                        build_feature_locked(workers.builder, workers.kernel, workers.document, workers.state,
                                             *slot.snapshot, workers.kernel_lock, workers.concurrent, std::move(item));
                    slot.snapshot.reset();  // freed where it was made, unless a neighbour still reads it
                } catch (const std::exception& e) {
                    slot.fault = e.what();
                } catch (...) {
                    slot.fault = "unknown exception";
                }
            });
        } catch (const std::system_error& e) {
            fatal(fmt::format("rebuild worker thread could not be started: {}", e.what()));
        }
    }
    for (std::size_t j = 0; j < threads.size(); ++j) {
        threads[j].join();
        if (!slots[j].output) {
            log_target("document::rebuild")->error("rebuild worker thread panicked error={}", slots[j].fault);
            fatal("rebuild worker thread panicked");
        }
        results.push_back(std::move(*slots[j].output));
    }
}

std::string stall_line(const StalledFeature& s) {
    return fmt::format("STALL: pending idx {} ({}) fallback={} missing={} fold_last={} last_writer={} writer_done={}",
                       s.position, s.name, s.fallback, debug_list(s.missing), debug_option(s.fold_last),
                       debug_option(s.last_writer), s.writer_done);
}

void stop_stalled_rebuild(std::span<const StalledFeature> stalled) {
    for (const auto& s : stalled) std::fprintf(stderr, "%s\n", stall_line(s).c_str());
    std::fflush(stderr);
    fatal("parallel rebuild wave stalled; plan_has_cycle must have missed a cycle");
}

std::unordered_set<ShapeHandle> referenced_shapes(const RebuildState& state) {
    std::unordered_set<ShapeHandle> out;
    for (const auto& [id, outcome] : state.outcomes) {
        if (outcome.body) out.insert(*outcome.body);
        out.insert(outcome.extra_shapes.begin(), outcome.extra_shapes.end());
    }
    for (const auto& entry : state.bodies) out.insert(entry.shape);
    out.insert(state.body_shapes.begin(), state.body_shapes.end());
    return out;
}

}  // namespace cad
