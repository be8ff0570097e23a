// The data of the test mode's mate_entities answer, on two saved blocks refreshed by the real
// kernel with a second component sharing the name "Lid": a unique label answers the component's
// label, id and every entity (the six faces with their planes, the edges and vertices told apart
// by their keys); a shared bare name is ambiguous, the numbered label answers the second one; a
// name no component has is refused with that name.
#include <gtest/gtest.h>

#include <set>

#include "mate_test_fixture.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/qa/native_qa_report.h"

namespace cad::ui {
namespace {

using json::JsonValue;

class QaMateEntities : public test::MateFixture {};

TEST_F(QaMateEntities, AnswersByLabelAndRefusesAmbiguousOrUnknownNames) {
    const auto data = qa_mate_entities_data(state.active_session(), "Base");
    ASSERT_TRUE(data) << data.error();
    EXPECT_EQ((*data)["component"], "Base");
    EXPECT_EQ((*data)["component_id"], base.debug());
    const JsonValue& entities = (*data)["entities"];
    ASSERT_TRUE(entities.is_array());
    std::size_t planes = 0;
    std::set<std::string> sources;
    for (const JsonValue& e : entities) {
        const std::string signature = e["signature"].get<std::string>();
        sources.insert(e["source"].get<std::string>());
        EXPECT_FALSE(e["name"].get<std::string>().empty()) << signature;
        if (signature.starts_with("line:") || signature.starts_with("circle-plane:")) {
            EXPECT_EQ(e["source"], "edge") << signature;
        } else if (signature.starts_with("point:")) {
            EXPECT_EQ(e["source"], "vertex") << signature;
            EXPECT_TRUE(e["point"].is_array()) << signature;
        } else {
            EXPECT_EQ(e["source"], "face") << signature;
        }
        if (e["kind"] == "plane" && e["source"] == "face") {
            ++planes;
            ASSERT_TRUE(e["plane"].is_object()) << signature;
            EXPECT_EQ(e["plane"]["normal"].size(), 3u);
            EXPECT_EQ(e["plane"]["origin"].size(), 3u);
        }
    }
    EXPECT_EQ(planes, 6u) << "a block has six planar faces";
    EXPECT_TRUE(sources.contains("face"));

    // A second "Lid": the bare name is shared, the labels are numbered.
    const ComponentId second =
        new_component_instance(state.active_session().assembly(), "Lid", RelativePath{"block.cadpart"});
    mark_assembly_changed(state.active_session());
    refresh_assembly(state);
    const auto shared = qa_mate_entities_data(state.active_session(), "Lid");
    ASSERT_FALSE(shared);
    EXPECT_EQ(shared.error(), "component name Lid is ambiguous (2 components)");
    const auto numbered = qa_mate_entities_data(state.active_session(), "Lid<2>");
    ASSERT_TRUE(numbered) << numbered.error();
    EXPECT_EQ((*numbered)["component"], "Lid<2>");
    EXPECT_EQ((*numbered)["component_id"], second.debug());
    EXPECT_EQ((*numbered)["entities"].size(), entities.size()) << "the same part, the same entities";

    const auto missing = qa_mate_entities_data(state.active_session(), "Bracket");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "no assembly component is named Bracket");
}

}  // namespace
}  // namespace cad::ui
