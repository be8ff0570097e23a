// The mate entity list of an assembly whose models are not loaded: every unsuppressed component
// still offers its origin planes and axes, a suppressed one offers nothing, the assembly origin
// stands under its reserved id, and each pattern instance offers the seed's entities carried to
// where the instance stands.
#include "assembly/mate_candidates.h"

#include <gtest/gtest.h>

#include "assembly/assembly_edits.h"
#include "assembly/assembly_patterns.h"
#include "support/pattern_instances.h"

namespace cad {
namespace {

TEST(MateCandidates, OriginsAndPatternInstancesWithoutLoadedModels) {
    AssemblyDoc doc = new_assembly_document("Asm");
    const ComponentId seed = new_component_instance(doc, "Bolt", RelativePath{"bolt.cadpart"});
    const ComponentId hidden = new_component_instance(doc, "Nut", RelativePath{"nut.cadpart"});
    find_component(doc, seed)->transform.translation = {0, 5, 0};
    find_component(doc, hidden)->suppressed = true;
    const PatternId row = add_component_pattern(doc, "Row", seed, LinearPatternDef{{1, 0, 0}, 30, 3});
    const ComponentModelCache models;
    const std::optional<std::filesystem::path> file;

    const MateCandidates candidates = build_mate_candidates(LoadedComponents{doc, models, file}, {});
    ASSERT_TRUE(candidates.contains(seed));
    EXPECT_EQ(candidates.at(seed), component_origin_entities()) << "the origin alone without a model";
    EXPECT_FALSE(candidates.contains(hidden)) << "a suppressed component offers nothing";
    EXPECT_EQ(candidates.at(ASSEMBLY_ORIGIN_ID), assembly_origin_entities());

    const std::vector<PatternInstanceId> instances = test::pattern_instances_by_id(doc, row);
    ASSERT_EQ(instances.size(), 2u);
    for (std::size_t k = 0; k < instances.size(); ++k) {
        const auto list = candidates.find(pack_ref_key(instances[k]));
        ASSERT_NE(list, candidates.end()) << "instance " << k;
        ASSERT_EQ(list->second.size(), component_origin_entities().size());
        // The seed's origin planes stand at its placement; an instance's 30 mm further along x each.
        bool found = false;
        for (const MateEntityGeometry& e : list->second)
            if (e.plane && norm(e.plane->origin - Vec3{30.0 * double(k + 1), 5, 0}) < 1e-9) found = true;
        EXPECT_TRUE(found) << "instance " << k << " carried to where it stands";
    }
}

}  // namespace
}  // namespace cad
