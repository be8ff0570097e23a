// What the modify tools read off a selection: a corner of two lines meeting at an end, the texts
// that say what is wrong with any other pick, and whether Mirror has its one construction line
// and something to mirror.
#include "sketch/modify_selection.h"

#include <gtest/gtest.h>

#include "sketch/edit.h"

namespace cad {
namespace {

using sketch::Line;
using sketch::PointRef;
using sketch::PointRoleKind;

class ModifySelectionTest : public ::testing::Test {
protected:
    sketch::Sketch& sk() { return sketch; }
    // Entities are added unfixed. The second argument makes a construction line, the kind that can
    // act as a mirror axis.
    SketchEntityId add(sketch::EntityGeo geo, bool construction = false) {
        return sketch::add_entity(sketch, sketch::Entity{std::move(geo), construction, false});
    }
    // The member has the same name as the namespace. sketch:: still finds the namespace, because a
    // name in front of :: is looked up among namespaces and types, not variables.
    sketch::Sketch sketch = sketch::new_sketch();
};

TEST_F(ModifySelectionTest, CornerAndMirrorFromTheSelection) {
    // Lines a and b both start at (0, 0) and form the corner. The construction line axis also
    // passes through that point, but in its middle, so it forms no corner with a.
    const SketchEntityId a = add(Line{{0, 0}, {10, 0}});
    const SketchEntityId b = add(Line{{0, 0}, {0, 10}});
    const SketchEntityId apart = add(Line{{20, 20}, {30, 20}});
    const SketchEntityId circle = add(sketch::Circle{{0, 0}, 3});
    const SketchEntityId axis = add(Line{{0, -5}, {0, 5}}, true);
    const SketchEntityId axis2 = add(Line{{5, -5}, {5, 5}}, true);
    struct Case {
        std::vector<SketchSelectionItem> selection;
        bool corner;
        std::optional<std::string> hint;
        bool mirror;
    };
    // The selection is counted by entity: line a together with its own end point is still one line
    // and gets the same hint as a alone. The corner and mirror answers are independent. Adding
    // axis to a and b spoils the corner but enables Mirror, while two construction lines leave the
    // axis ambiguous and disable it.
    const std::vector<Case> cases = {
        {{}, false, std::nullopt, false},
        {{a}, false, "Pick the second line of the corner, or click its corner point.", false},
        {{a, PointRef{a, PointRoleKind::End}},
         false,
         "Pick the second line of the corner, or click its corner point.",
         false},
        {{a, b}, true, std::nullopt, false},
        {{a, apart}, false, "These two lines do not meet at a corner.", false},
        {{a, circle}, false, "Pick two lines; one of these is not a line.", false},
        {{a, b, apart}, false, "3 entities selected: pick exactly two lines that meet at a corner.", false},
        {{a, axis}, false, "These two lines do not meet at a corner.", true},
        {{axis, axis2}, false, "These two lines do not meet at a corner.", false},
        {{a, b, axis}, false, "3 entities selected: pick exactly two lines that meet at a corner.", true},
    };
    for (const Case& c : cases) {
        const ModifySelection facts = modify_selection(sk(), c.selection);
        // The selection size is printed to help find the failing row; several rows share a size,
        // so it narrows the search without settling it.
        EXPECT_EQ(facts.corner, c.corner) << c.selection.size();
        EXPECT_EQ(facts.hint, c.hint) << c.selection.size();
        EXPECT_EQ(mirror_enabled(facts), c.mirror) << c.selection.size();
    }
}

}  // namespace
}  // namespace cad
