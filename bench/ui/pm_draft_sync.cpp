// The per-frame sync of an open page command with nothing changed, on a part of 200 features:
// the command builds its definition (a Linear Pattern of 50 features), the draft compares it with
// the one it holds and the preview is kept without a new request or preview key. Run twice per
// frame, before and after the page.
#include <benchmark/benchmark.h>

#include "bench_app_state.h"
#include "document/history.h"
#include "ui/part/feature_commit.h"
#include "ui/part/page_command.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/pm_command.h"

namespace cad::ui {
namespace {

class SteadyPattern final : public PmCommand {
public:
    explicit SteadyPattern(LinearPattern def) : def_(std::move(def)) {}
    [[nodiscard]] PmCommandKind kind() const override { return PmCommandKind::LinearPattern; }
    [[nodiscard]] std::string display_name() const override { return "Linear Pattern"; }
    [[nodiscard]] std::string name_prefix() const override { return "LinearPattern"; }
    [[nodiscard]] std::string opening_prompt() const override { return "Linear Pattern"; }
    std::optional<std::string> apply_pick(const SelectionItem&, PmPickContext&) override { return std::nullopt; }
    [[nodiscard]] std::expected<FeatureDef, std::string> finish(const PmPickContext&) const override { return def_; }
    void prune_references(PmPickContext&) override {}

private:
    LinearPattern def_;
};

void BM_pm_draft_sync(benchmark::State& bench) {
    AppState state = bench_app_state();
    LinearPattern pattern;
    for (int i = 0; i < 200; ++i) {
        const FeatureId id = insert_feature_node(state.active_session().part, "Plane" + std::to_string(i + 1),
                                                 ReferencePlane{plane_ref::Reference{RefPlane::XY}});
        if (i == 0) pattern.feature = id;
        else if (i < 50) pattern.extra_features.push_back(id);
    }
    pattern.direction = {1, 0, 0};
    pattern.count = 4;
    pattern.spacing = 10;
    begin_pm_command(PartContext{state}, std::make_unique<SteadyPattern>(pattern));
    for (auto _ : bench) {
        sync_pm_draft(PartContext{state});
        sync_pm_draft(PartContext{state});
        benchmark::DoNotOptimize(part_live_tab(state.active_session().wings).draft());
    }
}
BENCHMARK(BM_pm_draft_sync)->Name("BM_pm_draft_sync/features:200");

}  // namespace
}  // namespace cad::ui
