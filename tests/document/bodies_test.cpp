// Body names, body and datum visibility, the kind sets and the editors' undo steps over them:
// default names from the ordinal (no padding, 0 allowed), stored names winning even when empty,
// the ordinal of a body among the result bodies, the toggle that never removes an entry, datum
// visibility that stores only hidden datums, kind sets that do not arbitrate, and the undo labels.
#include "document/bodies.h"
#include "document/part_edits.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fixtures.h"
#include "support/curve_body.h"

namespace cad {
namespace {

using test::id_n;
using test::is_curve_body;

// The numbers are the id order; tests below list the bodies in another order so that position and
// id cannot be confused.
const BodyId kA = id_n<BodyId>(1);
const BodyId kB = id_n<BodyId>(2);
const BodyId kC = id_n<BodyId>(3);

TEST(BodyNames, StoredNameOrDefaultFromTheOrdinal) {
    struct Case {
        std::optional<std::string> stored;
        std::uint64_t ordinal;
        std::string expected;
    } cases[] = {
        {std::nullopt, 3, "Body3"},
        {std::nullopt, 0, "Body0"},
        {std::nullopt, 12, "Body12"},
        {std::nullopt, 1000000, "Body1000000"},
        {"", 4, ""},
        {"Bracket", 7, "Bracket"},
    };
    for (const Case& c : cases) {
        Document doc = new_part_document("Part1");
        // Without a stored name no entry is written at all, which differs from the "" row: there
        // an entry exists and its empty text is the result, not "Body4".
        if (c.stored) doc.body_names[kA] = *c.stored;
        // A second named body shows that the lookup goes by id and does not pick up whichever name
        // is stored.
        doc.body_names[kB] = "other body";
        EXPECT_EQ(body_name(doc, kA, c.ordinal), c.expected) << c.ordinal;
    }
}

TEST(BodyNames, OrdinalIsThePositionAmongTheResultBodies) {
    Document doc = new_part_document("Part1");
    // Listed as C, A, B, so the ordinals are 1, 2 and 3 while the ids are 3, 1 and 2; an ordinal
    // taken from the id would fail here.
    const std::vector<BodyEntry> bodies{{next_uuid(), kC, {}}, {next_uuid(), kA, {}}, {next_uuid(), kB, {}}};
    EXPECT_EQ(result_body_ordinal(bodies, kC), 1u) << "position, not id order";
    EXPECT_EQ(result_body_ordinal(bodies, kB), 3u);
    EXPECT_EQ(result_body_ordinal(bodies, id_n<BodyId>(9)), 1u) << "not among them";
    // An empty list gives the same fallback of 1 as a body that is not in the list, so 1 does not
    // prove that the body is the first one.
    EXPECT_EQ(result_body_ordinal({}, kA), 1u);
    // kA stands second and has no stored name yet, so its ordinal 2 becomes the default name.
    EXPECT_EQ(result_body_name(doc, bodies, kA), "Body2");
    rename_body(doc, kA, "Lid");
    rename_body(doc, kA, "Cover");
    EXPECT_EQ(result_body_name(doc, bodies, kA), "Cover") << "renaming replaces";
    EXPECT_EQ(doc.body_names.size(), 1u);
}

TEST(BodyVisibility, AbsentIsShownAndTheToggleInvertsWhatIsShown) {
    Document doc = new_part_document("Part1");
    PartUndoStack stack;
    EXPECT_TRUE(is_body_visible(doc, kA));
    // The last argument is the visibility shown now, and the step stores its inverse: true comes
    // in, false is stored. The caller has to read the current state first, since a body without an
    // entry counts as shown.
    undo_toggle_body_visibility(stack, doc, kA, is_body_visible(doc, kA));
    EXPECT_FALSE(is_body_visible(doc, kA));
    EXPECT_EQ(doc.body_visibility.at(kA), false);
    undo_toggle_body_visibility(stack, doc, kA, is_body_visible(doc, kA));
    EXPECT_TRUE(is_body_visible(doc, kA));
    ASSERT_TRUE(doc.body_visibility.contains(kA)) << "showing again keeps the entry";
    EXPECT_TRUE(doc.body_visibility.at(kA));

    // Written straight into the map, with no toggle before it, so reading must not depend on how
    // the entry came about.
    doc.body_visibility[kB] = false;  // as a file may hold it
    EXPECT_FALSE(is_body_visible(doc, kB));
    EXPECT_TRUE(is_body_visible(doc, kC));
}

TEST(DatumVisibility, OnlyHiddenDatumsAreStored) {
    const FeatureId plane = id_n<FeatureId>(5);
    const FeatureId axis = id_n<FeatureId>(6);
    Document doc = new_part_document("Part1");
    set_datum_visible(doc, plane, false);
    // Hiding twice must leave the one false entry; a second call that inverted the state would
    // show the plane again.
    set_datum_visible(doc, plane, false);
    EXPECT_EQ(doc.datum_visibility, (std::map<FeatureId, bool>{{plane, false}}));
    EXPECT_FALSE(is_datum_visible(doc, plane));
    // Showing erases the entry instead of storing true, unlike the body toggle, which keeps its
    // entry.
    set_datum_visible(doc, plane, true);
    EXPECT_TRUE(doc.datum_visibility.empty());
    EXPECT_TRUE(is_datum_visible(doc, plane));
    set_datum_visible(doc, axis, true);
    EXPECT_TRUE(doc.datum_visibility.empty()) << "showing a datum never hidden changes nothing";

    // The setter does not leave a true entry behind, but one may already be in the map. It reads
    // as visible, and the next call that shows the datum drops it.
    doc.datum_visibility[axis] = true;  // loaded from a file
    EXPECT_TRUE(is_datum_visible(doc, axis));
    set_datum_visible(doc, axis, true);
    EXPECT_TRUE(doc.datum_visibility.empty());
}

TEST(BodyKinds, MembershipByIdWithoutArbitration) {
    Document doc = new_part_document("Part1");
    // kA is put into two sets on purpose: both predicates must answer true, because each looks
    // only at its own set and none takes precedence.
    doc.sheet_bodies = {kA};
    doc.surface_bodies = {kA, kB};
    doc.curve_bodies = {kC};
    struct Case {
        BodyId body;
        bool sheet, surface, curve;
    } cases[] = {{kA, true, true, false},
                 {kB, false, true, false},
                 {kC, false, false, true},
                 {id_n<BodyId>(4), false, false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(is_sheet_body(doc, c.body), c.sheet) << c.body.debug();
        EXPECT_EQ(is_surface_body(doc, c.body), c.surface) << c.body.debug();
        EXPECT_EQ(is_curve_body(doc, c.body), c.curve) << c.body.debug();
    }
}

TEST(BodyUndoSteps, EachEditIsOneLabelledStepThatUndoesCleanly) {
    const FeatureId datum = id_n<FeatureId>(7);
    Document doc = new_part_document("Part1");
    PartUndoStack stack;
    // kA has no entry and so is shown, which is why true is passed as the current state; the step
    // stores false.
    undo_toggle_body_visibility(stack, doc, kA, true);
    undo_rename_body(stack, doc, kA, "Shaft");
    undo_set_datum_visible(stack, doc, datum, false);
    EXPECT_EQ(undo_labels_newest_first(stack),
              (std::vector<std::string_view>{"toggle datum visibility", "rename body", "toggle body visibility"}));
    EXPECT_FALSE(is_body_visible(doc, kA));
    EXPECT_EQ(body_name(doc, kA, 1), "Shaft");
    EXPECT_FALSE(is_datum_visible(doc, datum));

    // Steps come off newest first: the datum is shown again, then the name goes, then the body
    // visibility.
    ASSERT_TRUE(undo(stack, doc));
    EXPECT_TRUE(is_datum_visible(doc, datum));
    ASSERT_TRUE(undo(stack, doc));
    // Undoing the rename takes the stored name away, so the default built from the ordinal 1
    // passed here returns.
    EXPECT_EQ(body_name(doc, kA, 1), "Body1");
    ASSERT_TRUE(undo(stack, doc));
    // Undo restores the map to having no entry, whereas toggling a second time would have left one
    // holding true.
    EXPECT_TRUE(doc.body_visibility.empty());
}

}  // namespace
}  // namespace cad
