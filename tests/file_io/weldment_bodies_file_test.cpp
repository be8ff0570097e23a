// The body settings of a weldment's members in part files, on the real kernel: each member's
// visibility, appearance and material are saved under its own id and open on that member again;
// a file written before members had ids of their own opens with what it stored under the
// weldment's id on every member, as the members showed it then.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/document.h"
#include "document/history.h"
#include "document/rebuild_plan.h"
#include "file_io/part_file.h"
#include "file_io/rebuilt_part.h"
#include "geometry/occt/occt_kernel.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

// Three square tubes along a chain of three lines on the top plane.
struct WeldedPart {
    Document doc = new_part_document("Frame");
    FeatureId weldment;
    std::vector<BodyId> members;

    WeldedPart() {
        sketch::Sketch path = sketch::new_sketch();
        for (const auto& [a, b] : {std::pair{Vec2{0, 0}, Vec2{60, 0}}, std::pair{Vec2{60, 0}, Vec2{60, 40}},
                                   std::pair{Vec2{60, 40}, Vec2{0, 40}}})
            path.entities.emplace(SketchEntityId::new_id(), sketch::Entity{.geo = sketch::Line{a, b}});
        const SketchId sketch = SketchId::new_id();
        doc.sketches.emplace(sketch, SketchNode{.name = "Path",
                                                .sketch = std::move(path),
                                                .plane = plane_ref::Reference{RefPlane::XY},
                                                .visible = false});
        weldment = insert_feature_node(
            doc, "Weldment1",
            Weldment{.path_sketch = sketch,
                     .profile = {
                         .kind = WeldmentProfileKind::SquareTube, .width_mm = 10, .height_mm = 10, .thickness_mm = 1}});
        for (std::size_t k = 0; k < 3; ++k) members.push_back(weldment_member_body_id(weldment, k));
    }
};

std::vector<BodyId> live_bodies(Document& doc, GeometryKernel& kernel) {
    const test::Rebuilt built = test::rebuild(doc, kernel);
    for (const FeatureError& e : built.report.errors) ADD_FAILURE() << e.message;
    std::vector<BodyId> out;
    for (const BodyEntry& entry : built.state.bodies) out.push_back(entry.body);
    return out;
}

std::string with_version(std::string text, std::uint32_t version) {
    const std::string key = "\"format_version\": ";
    const std::size_t at = text.find(key) + key.size();
    text.replace(at, text.find(',', at) - at, std::to_string(version));
    return text;
}

TEST(WeldmentBodiesFile, EachMembersSettingsTravelUnderItsOwnId) {
    test::TempDir dir;
    auto kernel = new_occt_kernel();
    WeldedPart part;
    ASSERT_EQ(live_bodies(part.doc, *kernel), part.members);
    part.doc.body_visibility[part.members[1]] = false;
    part.doc.body_appearances[part.members[2]] = Appearance{.color = {0.9f, 0.1f, 0.1f}, .roughness = 0.2f};
    part.doc.body_appearance_overrides.insert(part.members[2]);
    part.doc.body_materials[part.members[0]] = material::Brass{};
    part.doc.body_materials[part.members[2]] = material::Oak{};

    const auto text = serialize_part_file(part.doc);
    ASSERT_TRUE(text) << text.error().to_string();
    EXPECT_EQ(probe_format_version(*text), 13u);
    ASSERT_TRUE(save_part_file(part.doc, dir / "frame.cadpart"));
    auto reopened = load_part_file(dir / "frame.cadpart");
    ASSERT_TRUE(reopened) << reopened.error().to_string();
    EXPECT_EQ(reopened->body_visibility, part.doc.body_visibility);
    EXPECT_EQ(reopened->body_appearances, part.doc.body_appearances);
    EXPECT_EQ(reopened->body_appearance_overrides, part.doc.body_appearance_overrides);
    EXPECT_EQ(reopened->body_materials, part.doc.body_materials);
    // Rebuilt, the members come back under the ids the settings name.
    EXPECT_EQ(live_bodies(*reopened, *kernel), part.members);
}

TEST(WeldmentBodiesFile, AnOlderFileOpensWithTheWeldmentsSettingsOnEveryMember) {
    WeldedPart part;
    const BodyId shared = body_id_of(part.weldment);
    const Appearance red{.color = {0.9f, 0.1f, 0.1f}, .roughness = 0.2f};
    part.doc.body_visibility[shared] = false;
    part.doc.body_appearances[shared] = red;
    part.doc.body_appearance_overrides.insert(shared);
    part.doc.body_materials[shared] = material::Titanium{};
    part.doc.body_names[shared] = "Frame";
    const auto text = serialize_part_file(part.doc);
    ASSERT_TRUE(text) << text.error().to_string();

    for (const std::uint32_t version : {12u, 13u}) {
        SCOPED_TRACE(version);
        auto opened = part_document_from_text(with_version(*text, version));
        ASSERT_TRUE(opened) << opened.error().to_string();
        // Version 12 stored one setting for all the members; 13 names each member by itself.
        const std::size_t reached = version < 13 ? 3 : 1;
        for (std::size_t k = 0; k < 3; ++k) {
            const BodyId& member = part.members[k];
            EXPECT_EQ(opened->body_visibility.contains(member), k < reached) << k;
            EXPECT_EQ(opened->body_appearances.contains(member), k < reached) << k;
            EXPECT_EQ(opened->body_appearance_overrides.contains(member), k < reached) << k;
            EXPECT_EQ(opened->body_materials.contains(member), k < reached) << k;
            if (k < reached) {
                EXPECT_FALSE(opened->body_visibility.at(member));
                EXPECT_EQ(opened->body_appearances.at(member), red);
                EXPECT_EQ(opened->body_materials.at(member), Material{material::Titanium{}});
            }
        }
        // A name is one body's: it stays with the first member.
        EXPECT_EQ(opened->body_names, (std::map<BodyId, std::string>{{shared, "Frame"}}));
    }
}

}  // namespace
}  // namespace cad
