// The descriptions of the part document's records are sound. Apart from document_json_test.cpp
// because checking every description is a large instantiation of its own.

#include <gtest/gtest.h>

#include "document/document_json.h"
#include "support/description_check.h"

namespace cad {
namespace {

// The check works on the types alone and needs no sample document. A record type is covered only
// if it is named in this list, so a new one has to be added by hand.
TEST(DocumentJson, DescriptionsAreSound) {
    // Each call yields a collection of problem texts, empty when the description is sound. The
    // loop goes on after a failure, so several faulty types show up in one run, each with its
    // first problem. Calling front() on an empty collection is not a concern: the message after
    // EXPECT_TRUE is evaluated only when the expectation fails, and then there is at least one
    // entry.
    for (const auto& problems : {json::description_problems<Document>(),
                                 json::description_problems<DocumentMeta>(),
                                 json::description_problems<Parameter>(),
                                 json::description_problems<RevisionRow>(),
                                 json::description_problems<Material>(),
                                 json::description_problems<CustomMaterial>(),
                                 json::description_problems<Appearance>(),
                                 json::description_problems<Configuration>(),
                                 json::description_problems<ParamOverride>(),
                                 json::description_problems<SheetParams>(),
                                 json::description_problems<BendRecord>(),
                                 json::description_problems<GaugeRow>(),
                                 json::description_problems<BendAllowanceRow>(),
                                 json::description_problems<BendDeductionRow>(),
                                 json::description_problems<StandardPlaneVisibility>(),
                                 json::description_problems<NamedView>(),
                                 json::description_problems<MeshRef>(),
                                 json::description_problems<SketchNode>(),
                                 json::description_problems<Sketch3dNode>(),
                                 json::description_problems<FeatureNode>(),
                                 json::description_problems<UnitSystem>(),
                                 json::description_problems<sketch::Sketch>(),
                                 json::description_problems<sketch::Sketch3d>()})
        EXPECT_TRUE(problems.empty()) << problems.front();
}

}  // namespace
}  // namespace cad
