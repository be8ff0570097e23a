// The entries of the viewport's right-click menus, as data:
// - a face lies square to a standard plane when its normal runs along that plane's axis, either way;
// - a curved face offers one disabled Sketch on This Face saying why; a planar face tilted away
//   from every reference plane can be sketched on but not sectioned; a square one offers both;
// - the component menu's five entries for a part, a sub-assembly, a hidden component and while
//   isolation is active;
// - the face facts come from the last rebuild's topology.
#include "ui/assembly/component_view_menu.h"
#include "ui/state/command_icon_ids.h"

#include <gtest/gtest.h>

#include "app_fixture.h"
#include "support/temp_dir.h"
#include "ui/state/app_state.h"
#include "ui/state/session_results.h"
#include "ui/view3d/viewport_menus.h"

namespace cad::ui {
namespace {

TEST(ViewportMenus, FacesSquareToAStandardPlane) {
    struct Case {
        Vec3 normal;
        std::optional<std::uint8_t> plane;
    };
    // The normals need not have unit length: (0, 0, -3) counts like (0, 0, 1), as only the axis
    // matters. The z axis gives plane 0, x gives 1 and y gives 2. A zero normal has no direction
    // and so no plane. (0, 0.001, 1) leans by about 0.06 degrees and is already refused, so the
    // tolerance is tighter than that.
    const Case cases[] = {
        {{0, 0, 1}, 0},
        {{0, 0, -3}, 0},
        {{1, 0, 0}, 1},
        {{0, -1, 0}, 2},
        {{0, 1, 1}, std::nullopt},
        {{0, 0, 0}, std::nullopt},
        {{0, 1e-3, 1}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reference_plane_direction(c.normal), c.plane)
            << c.normal[0] << " " << c.normal[1] << " " << c.normal[2];
}

std::vector<std::string> labels(const std::vector<ContextMenuEntry>& entries) {
    std::vector<std::string> out;
    for (const ContextMenuEntry& e : entries) out.push_back(e.label);
    return out;
}

TEST(ViewportMenus, FaceMenuEntries) {
    // The arguments are whether the face is planar and which standard plane it lies square to, if
    // any.
    const std::vector<ContextMenuEntry> curved = face_menu_entries(false, std::nullopt);
    ASSERT_EQ(curved.size(), 1u);
    EXPECT_EQ(curved[0].label, "Sketch on This Face");
    // An entry is disabled by having this text; an entry without it can be clicked.
    EXPECT_EQ(curved[0].disabled_hover, "Sketches can only be attached to planar faces");

    const std::vector<ContextMenuEntry> tilted = face_menu_entries(true, std::nullopt);
    ASSERT_EQ(labels(tilted), (std::vector<std::string>{"Sketch on This Face", "Section on This Face"}));
    EXPECT_FALSE(tilted[0].disabled_hover);
    EXPECT_EQ(tilted[1].disabled_hover, "Section view currently supports reference-plane directions");
    // The number is what tells the two entries apart once one is clicked, so it has to stay in
    // step with the code that handles the choice.
    EXPECT_EQ(tilted[0].action, 0);
    EXPECT_EQ(tilted[1].action, 1);
    EXPECT_EQ(tilted[0].icon, command_icon_id(AppCommand(CommandKind::NewSketchOnSelectedFace)));
    EXPECT_EQ(tilted[1].icon, command_icon_id(AppCommand(CommandKind::ToggleSectionView)));

    const std::vector<ContextMenuEntry> square = face_menu_entries(true, 2);
    EXPECT_FALSE(square[0].disabled_hover);
    EXPECT_FALSE(square[1].disabled_hover);
}

TEST(ViewportMenus, ComponentMenuEntries) {
    using A = ComponentMenuAction;
    // Entries carry their action as a plain number, so the enum is converted before comparing.
    auto code = [](A a) { return static_cast<std::uint8_t>(a); };
    // The values are the name, sub-assembly or not, shown or not, and isolation active or not. A
    // shown part with no isolation gets Hide and Isolate.
    const std::vector<ContextMenuEntry> part = isolate_menu_entries({"bracket", false, true, false});
    EXPECT_EQ(labels(part), (std::vector<std::string>{"Open Part", "Edit Part", "Hide", "Isolate", "Mate to Origin"}));
    EXPECT_EQ(part[1].hover, "Edit this part in place, with the rest of the assembly around it");
    EXPECT_FALSE(part[1].disabled_hover);
    EXPECT_EQ(part[2].action, code(A::Hide));
    EXPECT_EQ(part[3].action, code(A::Isolate));
    EXPECT_TRUE(part[3].hover);
    EXPECT_EQ(part[4].action, code(A::MateToOrigin));

    // Each flag is the reverse of the part's above, so each entry that depends on one must change:
    // Open Sub-assembly, Show and Exit Isolate. Edit Part keeps its place but is disabled, so the
    // order of the menu does not shift.
    const std::vector<ContextMenuEntry> sub = isolate_menu_entries({"frame", true, false, true});
    EXPECT_EQ(labels(sub),
              (std::vector<std::string>{"Open Sub-assembly", "Edit Part", "Show", "Exit Isolate", "Mate to Origin"}));
    EXPECT_EQ(sub[1].disabled_hover, "Edit Part edits a part; open the sub-assembly to edit it");
    EXPECT_EQ(sub[2].action, code(A::Show));
    EXPECT_EQ(sub[3].action, code(A::ExitIsolate));
    EXPECT_FALSE(sub[3].hover) << "Exit Isolate has no hover text";
    EXPECT_EQ(sub[3].icon, command_icon_id(AppCommand(CommandKind::ExitIsolate)));
}

TEST(ViewportMenus, FaceFactsComeFromTheLastRebuild) {
    cad::test::TempDir dir;
    AppState state = test::test_app_state(dir);
    // A new id that no feature of the document has, so the facts can come from nowhere but the
    // rebuild result stored under it.
    const FeatureId feature = FeatureId::new_id();
    TopologyDescription topology;
    topology.faces.push_back(FaceInfo{{}, {5, 6, 40}, 1, {0, 0, 1}, SurfaceKind::Plane});
    // Its normal (1, 0, 0) would match plane 1 by direction alone. The face is there to prove that
    // the surface kind is looked at as well.
    topology.faces.push_back(FaceInfo{{}, {0, 0, 0}, 1, {1, 0, 0}, SurfaceKind::Cylinder});
    topology.faces.push_back(FaceInfo{{}, {0, 0, 0}, 1, {0, 0.6, 0.8}, SurfaceKind::Plane});
    state.active_session().rebuild_result().feature_results[feature].topology =
        std::make_shared<const TopologyDescription>(topology);

    const auto top = face_menu_facts(state.active_session(), SelectionItem::face(feature.bytes(), 0));
    ASSERT_TRUE(top);
    EXPECT_TRUE(top->planar);
    EXPECT_EQ(top->plane_direction, 0);
    // For a face square to plane 0 the offset is its position along z, the 40 of (5, 6, 40).
    EXPECT_EQ(top->offset, 40);
    const auto side = face_menu_facts(state.active_session(), SelectionItem::face(feature.bytes(), 1));
    ASSERT_TRUE(side);
    EXPECT_FALSE(side->planar);
    EXPECT_FALSE(side->plane_direction) << "a curved face is no section plane";
    // A planar face whose normal (0, 0.6, 0.8) follows no axis still has facts, just no plane.
    EXPECT_EQ(face_menu_facts(state.active_session(), SelectionItem::face(feature.bytes(), 2))->plane_direction,
              std::nullopt);
    // The topology holds faces 0 to 2, so index 3 is past the end, as a selection from before a
    // rebuild can be. It gives no facts rather than a read out of range.
    EXPECT_FALSE(face_menu_facts(state.active_session(), SelectionItem::face(feature.bytes(), 3)));
    EXPECT_FALSE(face_menu_facts(state.active_session(), SelectionItem::feature(feature)));
}

}  // namespace
}  // namespace cad::ui
