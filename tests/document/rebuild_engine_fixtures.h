#pragma once
// A part, the real kernel behind the counting decorator, a scripted builder and a rebuild
// state, with short ways to add the few feature kinds whose target bodies the engine tests use:
// a Boss that makes its own body, a Fillet on the body of the feature owning its edge, a Combine
// of a target and tool bodies, a fillet that passes its input on.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/history.h"
#include "document/rebuild.h"
#include "document/rebuild_plan.h"
#include "document/rebuild_records.h"
#include "fixtures.h"
#include "geometry/occt/occt_kernel.h"
#include "part_state.h"
#include "support/counting_kernel.h"
#include "support/scripted_builder.h"

namespace cad::test {

class RebuildEngine : public ::testing::Test {
public:
    std::shared_ptr<CountingKernel> kernel = std::make_shared<CountingKernel>(new_occt_kernel());
    Document doc = new_part_document("Part1");
    RebuildState state = new_rebuild_state();
    ScriptedBuilder builder;

    FeatureId add(std::string name, FeatureDef def) { return insert_feature_node(doc, name, std::move(def)); }
    // A new body of its own, built on nothing.
    FeatureId boss(std::string name) {
        return add(std::move(name), with<ExtrudeBoss>([](ExtrudeBoss& k) { k.merge_result = false; }));
    }
    // Works on the body of the feature owning its edge.
    FeatureId fillet(std::string name, const FeatureId& on) {
        return add(std::move(name), with<Fillet>([&](Fillet& k) {
                       k.edges = {ref_of(on)};
                       k.radius = 1;
                   }));
    }
    // Absorbs the tool bodies into the target; the builder is told to report them consumed.
    FeatureId combine(std::string name, const FeatureId& target, std::vector<FeatureId> tools) {
        Combine def;
        def.target_body = body_id_of(target);
        for (const auto& t : tools) def.tool_bodies.push_back(body_id_of(t));
        const FeatureId id = add(std::move(name), def);
        builder.scripts[id].removed = def.tool_bodies;
        return id;
    }
    // A fillet that leaves its body as it is: its outcome shares the input's shape.
    FeatureId passthrough(std::string name, const FeatureId& on) {
        const FeatureId id = fillet(std::move(name), on);
        builder.scripts[id].pass_input = true;
        return id;
    }

    RebuildReport sequential() { return rebuild_part_sequential(doc, *kernel, builder, state); }
    RebuildReport parallel() { return rebuild_part(doc, *kernel, builder, state); }

    std::size_t position(const FeatureId& id) const { return *feature_position(doc, id); }

    std::vector<BodyId> live_bodies() const {
        std::vector<BodyId> out;
        for (const auto& entry : state.bodies) out.push_back(entry.body);
        return out;
    }

    // Every shape the state holds must still be in the kernel's store.
    void expect_held_shapes_alive() const {
        for (const auto& [id, outcome] : state.outcomes) {
            if (outcome.body) {
                EXPECT_TRUE(kernel->topology(*outcome.body).has_value()) << outcome.body->debug();
            }
            for (const auto& h : outcome.extra_shapes) EXPECT_TRUE(kernel->topology(h).has_value()) << h.debug();
        }
        for (const auto& entry : state.bodies)
            EXPECT_TRUE(kernel->topology(entry.shape).has_value()) << entry.shape.debug();
    }
};

inline std::string status_of(const Document& doc, const FeatureId& id) {
    const auto all = statuses(doc);
    return all.at(*feature_position(doc, id));
}

}  // namespace cad::test
