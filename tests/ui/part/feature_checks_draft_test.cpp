// The checks of a feature against its part: the draft and edit orders (values first, then
// duplicate references, picks, the sheet and sketch rules), the closed-profile, revolve-axis,
// loft, sweep and bend-line rules on real sketches turned into profiles, duplicate references
// with their tolerances, the sheet-metal services and their place in the order, the allowance
// override text, the side of a bend line a pick lies on, and conversions checked at their
// history position (and not at all outside part mode).

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "../support/fixed_ids.h"
#include "document/document.h"
#include "document/edge_refs.h"
#include "support/sheet_conversion_checks.h"
#include "support/special_values.h"
#include "ui/part/core/feature_kind_page.h"
#include "ui/part/feature_checks.h"
#include "ui/part/page_openers.h"

namespace cad::ui {
namespace {

using cad::test::check_sheet_conversion;
using cad::test::fixed_id;

using cad::test::kNaN;
using cad::test::sheet_conversion_message;

// With `construction` left at its default the line counts as real geometry. The bend-line test
// passes true to add lines that the single-line rule has to skip.
sketch::Entity line(Vec2 a, Vec2 b, bool construction = false) {
    sketch::Entity e;
    e.geo = sketch::Line{a, b};
    e.construction = construction;
    return e;
}

// A circle closes on itself, so one circle makes one closed contour and two separate circles make
// two. The loft and sweep cases count on this.
sketch::Entity circle(Vec2 c, double r) {
    sketch::Entity e;
    e.geo = sketch::Circle{c, r};
    return e;
}

// A part whose sketches are made by the tests; ids by number so their order is known.
struct Part {
    Document doc = new_part_document("Part");

    // Entity ids pair the sketch number with a counter starting at 1, so they follow the order of
    // the list. Use a new `n` for each sketch of a part: a repeated number writes into the
    // existing node and keeps any old entities beyond the length of the new list.
    SketchId add(std::uint8_t n, const std::string& name, std::vector<sketch::Entity> entities,
                 PlaneRef plane = plane_ref::Reference{RefPlane::XY}) {
        const SketchId id = fixed_id<SketchId>(n);
        SketchNode& node = doc.sketches[id];
        node.name = name;
        node.plane = std::move(plane);
        std::uint8_t k = 1;
        for (auto& e : entities) node.sketch.entities[fixed_id<SketchEntityId>(n, k++)] = std::move(e);
        return id;
    }
    // A 10 by 10 square with one corner at the origin, each side starting where the last one ends,
    // so it forms one closed contour. The revolve rows rely on these coordinates: the left edge is
    // x = 0 and the top edge is y = 10.
    SketchId rectangle(std::uint8_t n, const std::string& name, PlaneRef plane = plane_ref::Reference{RefPlane::XY}) {
        return add(n, name,
                   {line({0, 0}, {10, 0}), line({10, 0}, {10, 10}), line({10, 10}, {0, 10}), line({0, 10}, {0, 0})},
                   std::move(plane));
    }
    // Appends to the end of the history, so the position of a feature is the number of features
    // added before it: the second call lands at index 1. The definition is stored as given, even
    // when its sketch does not exist.
    FeatureId feature(std::uint8_t n, FeatureDef def) {
        FeatureNode node;
        node.id = fixed_id<FeatureId>(n);
        node.name = "F" + std::to_string(n);
        node.def = std::move(def);
        doc.features.push_back(std::move(node));
        // The id is built again from `n` because `node` has already been moved into the history.
        return fixed_id<FeatureId>(n);
    }
};

ExtrudeBoss boss_on(const SketchId& sketch, double distance) {
    ExtrudeBoss boss;
    boss.sketch = sketch;
    boss.distance = distance;
    return boss;
}

// `open_profile` stays unset, so on an open chain this flange still lacks its depth and is refused
// for that.
BaseFlange flange_on(const SketchId& sketch) {
    BaseFlange flange;
    flange.sketch = sketch;
    return flange;
}

// Two calls with the same owner, `x` and `measure` give references that compare as the same edge.
// The hint point lies on the x axis, so one number is enough to move it apart.
GeometryRef edge(std::uint8_t owner, double x, double measure = 1) {
    GeometryRef ref;
    ref.owning_feature = fixed_id<FeatureId>(owner);
    ref.kind = TopoKind::Edge;
    ref.hint.point = {x, 0, 0};
    ref.hint.measure = measure;
    return ref;
}

// Takes its argument by value, so the caller's reference remains an edge and the result differs
// from it in kind alone.
GeometryRef as_face(GeometryRef ref) {
    ref.kind = TopoKind::Face;
    return ref;
}

// The edit check of a page that holds `def` and nothing else (no sheet or allowance text).
CheckMessage edit_check(const Document& document, const FeatureDef& def, const FeatureCheckServices& services) {
    // `feature` and `allowance_text` are left as they are by default, so a message from here comes
    // from the definition and the document.
    FeatureEdit edit;
    edit.definition = def;
    return check_feature_edit_state(document, edit, std::nullopt, services);
}

// A plane parallel to XY at distance `d`. The base plane is itself a `PlaneRef`, held in a `Box`
// because the type refers to itself.
PlaneRef offset_plane(double d) {
    return plane_ref::Offset{Box<PlaneRef>(PlaneRef{plane_ref::Reference{RefPlane::XY}}), d};
}

TEST(FeatureDraftChecks, ExtrudesNeedAClosedProfile) {
    Part p;
    const SketchId rect = p.rectangle(1, "Sketch1");
    // Two sides of the square: the chain runs from (0,0) to (10,10) and never returns to its
    // start, so it is open.
    const SketchId open = p.add(2, "Sketch2", {line({0, 0}, {10, 0}), line({10, 0}, {10, 10})});
    const SketchId empty = p.add(3, "Sketch3", {});
    ExtrudeBoss boss;
    boss.distance = 10;
    ExtrudeCut cut;
    // A through-all cut needs no depth, so its values pass and the profile rule is reached, as it
    // is for the boss with depth 10.
    cut.through_all = true;
    struct Row {
        SketchId sketch;
        bool passes;
    };
    // No sketch has number 9. A missing sketch gives the same text as an open or an empty one.
    for (const Row& r : {Row{rect, true}, Row{open, false}, Row{empty, false}, Row{fixed_id<SketchId>(9), false}}) {
        boss.sketch = r.sketch;
        cut.sketch = r.sketch;
        const CheckMessage expected = r.passes ? CheckMessage{} : CheckMessage{"A closed sketch profile is required"};
        EXPECT_EQ(check_feature_draft(p.doc, boss, std::nullopt, {}), expected);
        EXPECT_EQ(check_feature_draft(p.doc, cut, std::nullopt, {}), expected);
    }
    // The remembered profile follows edits of the sketch, also one made in place.
    boss.sketch = rect;
    EXPECT_EQ(check_feature_draft(p.doc, boss, std::nullopt, {}), std::nullopt);
    auto& entities = p.doc.sketches[rect].sketch.entities;
    // Three sides remain and the contour is open, while the sketch keeps its id and its node. An
    // answer remembered by sketch id alone would still say closed here.
    entities.erase(entities.begin());
    EXPECT_EQ(check_feature_draft(p.doc, boss, std::nullopt, {}), "A closed sketch profile is required");
    // Checking the other part and then the first one again shows that equal sketch ids in two
    // documents do not share an answer, in either direction.
    Part other;
    other.rectangle(1, "Sketch1");  // same id in another part
    EXPECT_EQ(check_feature_draft(other.doc, boss, std::nullopt, {}), std::nullopt);
    EXPECT_EQ(check_feature_draft(p.doc, boss, std::nullopt, {}), "A closed sketch profile is required");

    // Values come first: a bad depth is reported before the open profile.
    boss.distance = 0;
    EXPECT_EQ(check_feature_draft(p.doc, boss, std::nullopt, {}),
              "Extrude distance must be finite and greater than zero");
}

// With bend radius 1 and thickness 2 the limit is 4 mm, which equals 2R + T for these numbers, and
// the offset has to be greater than it.
TEST(FeatureDraftChecks, JogOffsetAgainstBendRadiusAndThickness) {
    Part p;
    Jog jog;
    jog.length_mm = 5;
    jog.offset_mm = 4;
    SheetParams typed;
    typed.thickness_mm = 2;
    typed.bend_radius_mm = 1;
    // The typed parameters do not stand in for the part's own: a jog needs `sheet_params` stored
    // in the document, and only the next step sets them.
    EXPECT_EQ(check_feature_draft(p.doc, jog, typed, {}), "Jog requires Sheet Metal parameters");
    p.doc.sheet_params = typed;
    EXPECT_EQ(check_feature_draft(p.doc, jog, std::nullopt, {}),
              "Jog offset must be greater than 4.000 mm for the current bend radius and thickness");
    // An offset 5e-8 above the limit is still refused and one 2e-7 above it passes, so the
    // tolerance lies between these two values.
    jog.offset_mm = 4 + 5e-8;
    EXPECT_EQ(check_feature_draft(p.doc, jog, std::nullopt, {}).has_value(), true);
    jog.offset_mm = 4 + 2e-7;
    EXPECT_EQ(check_feature_draft(p.doc, jog, std::nullopt, {}), std::nullopt);
}

TEST(FeatureDraftChecks, SketchedBendNeedsOneSoundLine) {
    Part p;
    // Two of the three lines are construction lines, which leaves the one from (0,5) to (10,5) as
    // the bend line.
    const SketchId with_construction =
        p.add(1, "S1", {line({0, 0}, {10, 0}, true), line({0, 5}, {10, 5}), line({0, 0}, {0, 9}, true)});
    const SketchId two_lines = p.add(2, "S2", {line({0, 0}, {10, 0}), line({0, 5}, {10, 5})});
    // One line, but only 1e-8 long: the count is right and the length is what fails, hence a
    // message of its own.
    const SketchId tiny = p.add(3, "S3", {line({0, 0}, {1e-8, 0})});
    // A circle is not counted as a line, so this sketch has none and gets the same text as the
    // sketch with two.
    const SketchId no_line = p.add(4, "S4", {circle({0, 0}, 3)});
    struct Row {
        SketchId sketch;
        CheckMessage expected;
    };
    const Row rows[] = {
        {with_construction, std::nullopt},
        {two_lines, "Sketched Bend requires exactly one non-construction line"},
        {tiny, "Sketched Bend requires a non-degenerate bend line"},
        {no_line, "Sketched Bend requires exactly one non-construction line"},
        {fixed_id<SketchId>(9), "Sketched Bend requires a bend-line sketch"},
    };
    for (const Row& r : rows) {
        SketchedBend bend;
        bend.sketch = r.sketch;
        EXPECT_EQ(check_feature_draft(p.doc, bend, std::nullopt, {}), r.expected);
    }
    // The end points come back in the order the line was drawn. That direction matters where left
    // and right of a bend line are told apart.
    EXPECT_EQ(sketch_single_line(p.doc, with_construction), (std::pair<Vec2, Vec2>{{0, 5}, {10, 5}}));
    EXPECT_FALSE(sketch_has_single_line(p.doc, two_lines));
    // The yes-or-no form includes the length rule as well: the tiny sketch has exactly one line
    // and the answer is still false.
    EXPECT_FALSE(sketch_has_single_line(p.doc, tiny));
    EXPECT_FALSE(sketch_has_single_line(p.doc, fixed_id<SketchId>(9)));
}

TEST(FeatureDraftChecks, DuplicateReferencesReportTheEarliestRepeat) {
    Part p;
    Fillet fillet;
    fillet.radius = 1;
    // Positions 2, 4 and 5 name one edge: the earliest repeat is 4 of 2.
    fillet.edges = {edge(1, 0), edge(1, 5), edge(1, 7), edge(1, 5 + 1e-10), edge(1, 5)};
    // Positions in the message count from 1. The fourth edge lies 1e-10 from the second, inside
    // the 1e-9 tolerance, so the pair 2 and 4 completes before the exact copy at position 5 is
    // reached.
    EXPECT_EQ(check_feature_draft(p.doc, fillet, std::nullopt, {}),
              "Edge 2 is the same as Edge 4; remove the duplicate");
    struct Row {
        const char* what;
        GeometryRef other;
        bool duplicate;
    };
    const GeometryRef base = edge(1, 5, 2);
    // Each row after the first changes one thing against `base` (owner 1, x = 5, measure 2), so a
    // failing row names the part of the comparison that broke. Point and measure have a tolerance,
    // while owner and kind must match exactly.
    const Row rows[] = {
        {"same", base, true},
        {"point within 1e-9", edge(1, 5 + 9e-10, 2), true},
        {"point beyond 1e-9", edge(1, 5 + 3e-9, 2), false},
        {"measure within 1e-9", edge(1, 5, 2 + 5e-10), true},
        {"measure beyond 1e-9", edge(1, 5, 2 + 1e-8), false},
        {"other owner", edge(2, 5, 2), false},
        {"other kind", as_face(base), false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(same_edge_ref(base, r.other), r.duplicate);
    }

    // Set 1 holds x = 0 and 1, set 2 holds 2, 3 and 2. Only the second set has a repeat, and its
    // positions count from 1 within that set.
    FaceFillet ff{
        {as_face(edge(1, 0)), as_face(edge(1, 1))}, {as_face(edge(1, 2)), as_face(edge(1, 3)), as_face(edge(1, 2))}, 1};
    // Asking the page directly leaves out the value checks and the other draft rules, so only the
    // duplicate search is tested.
    EXPECT_EQ(feature_kind_page(ff)->duplicate_references(ff),
              "Face 1 is the same as Face 3 in face set 2; remove the duplicate");
    // Both sets now contain a repeat, and the one in set 1 is reported.
    ff.face_set1.push_back(as_face(edge(1, 0)));
    EXPECT_EQ(feature_kind_page(ff)->duplicate_references(ff),
              "Face 1 is the same as Face 3 in face set 1; remove the duplicate");
    Shell shell{{as_face(edge(1, 0)), as_face(edge(1, 0))}, 1, false};
    EXPECT_EQ(feature_kind_page(shell)->duplicate_references(shell),
              "Face 1 is the same as Face 2; remove the duplicate");
    Rip rip{{edge(1, 0), edge(1, 0)}, 0.1};
    EXPECT_EQ(feature_kind_page(rip)->duplicate_references(rip), "Edge 1 is the same as Edge 2; remove the duplicate");
    // A value failure is reported before the duplicate.
    fillet.radius = 0;
    EXPECT_EQ(check_feature_draft(p.doc, fillet, std::nullopt, {}),
              "Fillet radius must be finite and greater than zero");
}

TEST(FeatureDraftChecks, RevolveAxisAndProfile) {
    Part p;
    const SketchId rect = p.rectangle(1, "Sketch1");
    Revolve revolve;
    revolve.angle = 1;
    revolve.sketch = fixed_id<SketchId>(9);  // missing: the axis is judged first
    revolve.axis_dir = {0, 0};
    EXPECT_EQ(check_feature_draft(p.doc, revolve, std::nullopt, {}), "Revolve axis must be finite and non-zero");
    // A direction 1e-10 long counts as zero, although neither component makes it exactly so.
    revolve.axis_dir = {1e-10, 0};
    EXPECT_EQ(check_feature_draft(p.doc, revolve, std::nullopt, {}), "Revolve axis must be finite and non-zero");
    revolve.axis_dir = {0, 1};
    // The direction is sound here and only the origin is bad, so the finite test has to cover the
    // origin too.
    revolve.axis_origin = {kNaN, 0};
    EXPECT_EQ(check_feature_draft(p.doc, revolve, std::nullopt, {}), "Revolve axis must be finite and non-zero");
    revolve.axis_origin = {0, 0};
    // With a sound axis the missing sketch finally shows, in the same words the extrudes use.
    EXPECT_EQ(check_feature_draft(p.doc, revolve, std::nullopt, {}), "A closed sketch profile is required");

    revolve.sketch = rect;
    struct Row {
        const char* what;
        Vec2 origin;
        Vec2 dir;
        bool crosses;
    };
    // An axis crosses when the square has area on both sides of it. The line x = 5 splits it, and
    // the diagonal leaves corners (10,0) and (0,10) on opposite sides. The lines x = 0 and y = 10
    // only touch an edge and pass. The direction (-3,0) shows that neither length nor sign
    // matters.
    const Row rows[] = {
        {"along the left edge", {0, 0}, {0, 1}, false},  {"outside", {-5, 0}, {0, 1}, false},
        {"through the middle", {5, 0}, {0, 1}, true},    {"diagonal", {0, 0}, {1, 1}, true},
        {"along the top edge", {0, 10}, {-3, 0}, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        revolve.axis_origin = r.origin;
        revolve.axis_dir = r.dir;
        EXPECT_EQ(check_feature_draft(p.doc, revolve, std::nullopt, {}),
                  r.crosses ? CheckMessage{"The axis of revolution crosses the profile; pick an axis on or outside "
                                           "the profile's edge"}
                            : CheckMessage{});
    }
}

TEST(FeatureDraftChecks, LoftProfiles) {
    Part p;
    const SketchId base = p.rectangle(1, "Base");
    const SketchId top = p.rectangle(2, "Top", offset_plane(20));
    // Only 1e-7 above the base plane, which counts as the same plane, so this sketch cannot be
    // lofted with 'Base'.
    const SketchId near_base = p.rectangle(3, "NearBase", offset_plane(1e-7));
    const SketchId empty = p.add(4, "Empty", {});
    const SketchId two = p.add(5, "Two", {circle({0, 0}, 1), circle({5, 0}, 1)});
    // The YZ plane cuts the XY plane. Crossing planes are allowed for a loft; only coinciding ones
    // are refused.
    const SketchId side = p.rectangle(6, "Side", plane_ref::Reference{RefPlane::YZ});
    const SketchId missing = fixed_id<SketchId>(9);
    struct Row {
        const char* what;
        std::vector<SketchId> profiles;
        CheckMessage expected;
    };
    // The rows also fix which failure wins. A repeat is reported before the contours, as the two
    // empty sketches show. In base, base, missing the repeat at position 2 comes before the
    // missing sketch at position 3. The same-plane row has its clashing pair at positions 2 and 3,
    // so the search must go beyond the first profile.
    const Row rows[] = {
        {"two planes apart", {base, top}, std::nullopt},
        {"crossing planes", {base, side}, std::nullopt},
        {"missing second", {base, missing}, "Loft profile 2 references a sketch that no longer exists"},
        {"repeat before contours", {empty, empty}, "Loft profile 'Empty' is listed more than once"},
        {"missing after a repeat is still first",
         {base, base, missing},
         "Loft profile 'Base' is listed more than once"},
        {"not closed", {base, empty}, "Loft profile 'Empty' is not a closed contour"},
        {"two contours", {two, base}, "Loft profile 'Two' has 2 closed contours; each profile needs exactly one"},
        {"same plane", {top, base, near_base}, "Loft profiles 'Base' and 'NearBase' lie on the same plane"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(check_loft_profiles(p.doc, r.profiles), r.expected);
    }
    // The draft runs it after the values; the edit too.
    EXPECT_EQ(check_feature_draft(p.doc, Loft{{base, near_base}, false}, std::nullopt, {}),
              "Loft profiles 'Base' and 'NearBase' lie on the same plane");
    // A single profile fails on the count. The next case has two, so the edit goes on to the
    // contour rule.
    EXPECT_EQ(edit_check(p.doc, Loft{{base}, false}, {}), "Loft needs at least two profile sketches");
    EXPECT_EQ(edit_check(p.doc, Loft{{empty, base}, false}, {}), "Loft profile 'Empty' is not a closed contour");
}

TEST(FeatureEditChecks, SweepAndSketchPatternSources) {
    Part p;
    const SketchId profile = p.add(1, "Profile", {circle({0, 0}, 1)});
    const SketchId path = p.add(2, "Path", {line({0, 0}, {0, 50})});
    const SketchId two = p.add(3, "Two", {circle({0, 0}, 1), circle({5, 0}, 1)});
    Sweep sweep;
    sweep.profile_sketch = profile;
    sweep.path_sketch = path;
    EXPECT_EQ(edit_check(p.doc, sweep, {}), std::nullopt);
    // 'Path' is an open line as well, so this also shows that the test for using one sketch twice
    // runs before the closed-contour test.
    sweep.profile_sketch = path;
    EXPECT_EQ(edit_check(p.doc, sweep, {}), "Sweep profile 'Path' is the path sketch; choose a different profile");
    // With a helix as the path the profile no longer equals the path sketch, and its open shape is
    // reported instead. The part has no feature 7, yet the message is about the profile.
    sweep.path_sketch.reset();
    sweep.helix_path = fixed_id<FeatureId>(7);
    EXPECT_EQ(edit_check(p.doc, sweep, {}), "Sweep profile 'Path' is not a closed contour");
    sweep.profile_sketch = two;
    EXPECT_EQ(edit_check(p.doc, sweep, {}),
              "Sweep profile 'Two' has 2 closed contours; a sweep profile needs exactly one");
    sweep.profile_sketch = fixed_id<SketchId>(9);
    EXPECT_EQ(edit_check(p.doc, sweep, {}), "Sweep profile sketch no longer exists");

    const FeatureId source = p.feature(1, ExtrudeBoss{});
    // The pattern sketch only has to exist here: 'Path' is an open line and is accepted. The
    // source is a default boss without a valid sketch, and that is not judged either.
    EXPECT_EQ(edit_check(p.doc, SketchPattern{source, path}, {}), std::nullopt);
    // Both references are missing, and the source feature is reported first.
    EXPECT_EQ(edit_check(p.doc, SketchPattern{fixed_id<FeatureId>(8), fixed_id<SketchId>(9)}, {}),
              "Sketch pattern source feature no longer exists");
    EXPECT_EQ(edit_check(p.doc, SketchPattern{source, fixed_id<SketchId>(9)}, {}),
              "Sketch pattern source sketch no longer exists");
    // The edit does not repeat the draft's profile rule.
    EXPECT_EQ(edit_check(p.doc, boss_on(fixed_id<SketchId>(9), 5), {}), std::nullopt);
}

TEST(FeatureDraftChecks, FlangeLengthAndPickPromptTakeTheirPlaceInTheOrder) {
    Part p;
    // Thickness 1.5 and bend radius 2 give the 3.5 mm used below; the third value is the K-factor.
    p.doc.sheet_params = SheetParams{1.5, 2, 0.44, Relief::Rect, 1, 1};
    FeatureCheckServices services;
    const std::string prompt = "Select at least one straight edge to flange";
    // Answers with the prompt for any page, as if a pick were still missing. The lambda captures
    // `prompt` by reference, so the string has to outlive the calls made through `services`.
    services.end_condition_prompt = [&](const FeatureKindPage&, const FeatureDef&) -> CheckMessage { return prompt; };
    // Measured from the outer virtual sharp, the 90 degree bend takes (R + T) tan 45 = 3.5 mm.
    EdgeFlange flange;
    flange.length_mm = 3;
    flange.angle_deg = 90;
    flange.position = EdgeFlangePosition::BendOutside;
    flange.length_reference = FlangeLengthReference::OuterVirtualSharp;
    const std::string too_short =
        "Flange length must be greater than 3.500 mm: measured from the outer virtual sharp, the bend alone takes "
        "that much";

    // The draft checks the length before it asks for the pick; the edit asks for the pick first.
    EXPECT_EQ(check_feature_draft(p.doc, flange, std::nullopt, services), too_short);
    EXPECT_EQ(edit_check(p.doc, flange, services), prompt);
    // Without this service no pick is asked for, so the edit moves on to the length rule.
    services.end_condition_prompt = nullptr;
    EXPECT_EQ(edit_check(p.doc, flange, services), too_short);

    // The flange's own radius overrides the sheet's: R = 0.5 leaves 2 mm for the bend.
    flange.options.radius_mm = 0.5;
    EXPECT_EQ(edit_check(p.doc, flange, services), std::nullopt);
    MiterFlange miter;
    // No angle is set on the miter flange, and the limit is again 3.5 mm, as for a 90 degree bend.
    miter.length_mm = 3;
    miter.length_reference = FlangeLengthReference::OuterVirtualSharp;
    EXPECT_EQ(check_feature_draft(p.doc, miter, std::nullopt, services), too_short);
    // The miter flange carries its own radius as a direct field. With 0.5 the bend takes (0.5 +
    // 1.5) tan 45 = 2 mm, so a length of 3 passes.
    miter.radius_mm = 0.5;
    EXPECT_EQ(check_feature_draft(p.doc, miter, std::nullopt, services), std::nullopt);

    // Without sheet parameters the flange-length rule does not run.
    p.doc.sheet_params.reset();
    // Takes the flange back to the case that failed at 3.5 mm, so the pass below can only come
    // from the missing sheet parameters.
    flange.options.radius_mm.reset();
    EXPECT_EQ(check_feature_draft(p.doc, flange, std::nullopt, services), std::nullopt);
}

TEST(FeatureDraftChecks, BaseFlangeSheetParametersAndSketch) {
    Part p;
    const SketchId chain = p.add(1, "Chain", {line({0, 0}, {10, 0}), line({10, 0}, {10, 10})});
    FeatureCheckServices services;
    BaseFlange flange;
    // The sketch is missing on purpose: while a sheet rule fails its text hides this, which shows
    // that the sheet rules run first.
    flange.sketch = fixed_id<SketchId>(9);
    // Without typed or stored parameters the defaults (thickness 1, K 0.44) pass the sheet rules.
    EXPECT_EQ(check_feature_draft(p.doc, flange, std::nullopt, services), "The Base Flange sketch no longer exists");

    // Typed parameters go through the property pages' rule before the sketch is looked at.
    SheetParams typed{2, 3, 1.5, Relief::Rect, 2, 2};
    EXPECT_EQ(check_feature_draft(p.doc, flange, typed, services),
              "K-factor must be finite, greater than 0, and less than 1");
    // A valid K-factor lets the check get as far as the relief width, where 1 mm is less than the
    // 2 mm thickness.
    typed.k_factor = 0.4;
    typed.relief_width_mm = 1;
    EXPECT_EQ(check_feature_draft(p.doc, flange, typed, services),
              "Relief width 1.000 mm must be at least sheet thickness 2.000 mm");
    // The only gauge has thickness 1.519, and the default thickness of 1 matches no entry. An
    // empty table sets no such limit, so it is cleared before the sketch cases.
    p.doc.gauge_table = {GaugeRow{16, 1.519}};
    EXPECT_EQ(check_feature_draft(p.doc, flange, std::nullopt, services),
              "Sheet thickness 1.000 mm does not match a gauge table entry");
    p.doc.gauge_table.clear();

    flange.sketch = chain;
    EXPECT_EQ(check_feature_draft(p.doc, flange, std::nullopt, services),
              "The Base Flange profile is open: set its depth");
    // Negative zero compares equal to zero, so it fails the test for greater than zero like a
    // plain 0. A depth that is present but bad has its own text, different from a depth not set.
    flange.open_profile = OpenProfileFlange{-0.0, false};
    EXPECT_EQ(check_feature_draft(p.doc, flange, std::nullopt, services),
              "Base Flange depth must be finite and greater than zero");
    flange.open_profile = OpenProfileFlange{25, false};
    EXPECT_EQ(check_feature_draft(p.doc, flange, std::nullopt, services), std::nullopt);
    // The chain is thickened with the typed sheet: a 20 mm sheet bent at R = 10 needs 30 mm of each leg.
    EXPECT_EQ(check_feature_draft(p.doc, flange, SheetParams{20, 10, 0.4, Relief::Rect, 0, 0}, services),
              "A 10.000 mm segment of the Base Flange profile is too short for its bends: they need 30.000 mm");
    // The property pages' sheet rule comes first: the chain bends, so the radius must be at least half the thickness.
    EXPECT_EQ(check_feature_draft(p.doc, flange, SheetParams{20, 1, 0.4, Relief::Rect, 0, 0}, services),
              "Bend radius 1.000 mm is below the minimum 10.000 mm (0.5x sheet thickness 20.000 mm); tighter inside "
              "radii risk cracking the outer fiber");

    // A sketch that is neither closed nor one chain is refused with the analysis' text.
    const SketchId apart = p.add(2, "Apart", {line({0, 0}, {10, 0}), line({0, 5}, {10, 5})});
    // The depth of 25 is still set, so the refusal is about the shape: the two parallel lines
    // share no end point and form no single chain.
    flange.sketch = apart;
    EXPECT_EQ(check_feature_draft(p.doc, flange, std::nullopt, services),
              "A Base Flange needs a closed profile, or one open chain of lines and arcs");
}

TEST(FeatureEditStateChecks, OrderAndAllowanceText) {
    Part p;
    const SketchId chain = p.add(1, "Chain", {line({0, 0}, {10, 0}), line({10, 0}, {10, 10})});
    FeatureCheckServices services;
    FeatureEdit edit;
    edit.feature = p.feature(1, flange_on(chain));
    edit.definition = flange_on(chain);
    EXPECT_EQ(check_feature_edit_state(p.doc, edit, std::nullopt, services),
              "The Base Flange profile is open: set its depth");

    // A failure of the edit's own checks comes before the sheet rules.
    ConvertToSheetMetal convert;
    // A gap of 0 lies under the 0.001 mm minimum, which is one of the edit's own value checks.
    convert.rip_gap_mm = 0;
    edit.definition = convert;
    EXPECT_EQ(check_feature_edit_state(p.doc, edit, std::nullopt, services), "Rip gap must be at least 0.001 mm");

    // The chain is open, which a draft of this boss would refuse. An edit does not repeat that
    // rule, so only the allowance text decides the rows below.
    edit.definition = boss_on(chain, 5);
    struct Row {
        std::optional<std::string> text;
        CheckMessage expected;
    };
    const auto refused = [](std::string_view why) {
        return CheckMessage{"Allowance override must be blank or a finite non-negative value: " + std::string(why)};
    };
    // Missing or blank text means no override. Spaces around the number, a plus sign and the unit
    // mm are accepted, and -0 counts as zero. The text -1 is read as a number and then fails the
    // range, while a comma, 1e300 and nan are refused as not being numbers.
    const Row rows[] = {{std::nullopt, std::nullopt},
                        {"", std::nullopt},
                        {"  ", std::nullopt},
                        {" 0.5 ", std::nullopt},
                        {"0", std::nullopt},
                        {"-0", std::nullopt},
                        {"+0.5", std::nullopt},
                        {"2mm", std::nullopt},
                        {"-1", refused("-1 mm is outside 0 mm to 1000000 mm")},
                        {"abc", refused("'abc' is not a number")},
                        {"1,5", refused("'1,5' is not a number")},
                        {"1e300", refused("'1e300' is not a number")},
                        {"nan", refused("'nan' is not a number")}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text.value_or("(none)"));
        edit.allowance_text = r.text;
        EXPECT_EQ(check_feature_edit_state(p.doc, edit, std::nullopt, services), r.expected);
    }
    edit.allowance_text = " 0.25";
    const auto allowance = allowance_override_check(edit);
    // The outer value tells whether the text was acceptable, and the optional inside it carries
    // the number, here 0.25 with the leading space ignored.
    ASSERT_TRUE(allowance.has_value());
    EXPECT_EQ(*allowance, std::optional<double>(0.25));
}

TEST(FeatureDraftChecks, SketchedJogRules) {
    Part p;
    const SketchId jog_line = p.add(1, "JogLine", {line({0, 5}, {10, 5})});
    const SketchId two = p.add(2, "Two", {line({0, 5}, {10, 5}), line({0, 6}, {10, 6})});
    SketchedJog jog;
    jog.sketch = fixed_id<SketchId>(9);
    jog.offset_mm = 10;
    // The three refusals come in a fixed order: the sketch must exist, then hold exactly one line,
    // then the part must have sheet parameters. Each step below repairs one of them.
    EXPECT_EQ(check_sketched_jog(p.doc, jog, {}), "Jog requires its jog-line sketch");
    jog.sketch = two;
    EXPECT_EQ(check_sketched_jog(p.doc, jog, {}), "Jog requires a sketch with exactly one non-construction line");
    jog.sketch = jog_line;
    EXPECT_EQ(check_sketched_jog(p.doc, jog, {}), "Jog requires Sheet Metal parameters");
    p.doc.sheet_params = SheetParams{1, 1, 0.44, Relief::Rect, 1, 1};
    EXPECT_EQ(check_feature_draft(p.doc, jog, std::nullopt, {}), std::nullopt);
    jog.offset_mm = 2;  // the two bends at 90 degrees take 2R + T = 3 mm
    EXPECT_EQ(check_feature_draft(p.doc, jog, std::nullopt, {}),
              "Jog offset must be at least 3.000 mm (Outside offset) for this angle, bend radius and thickness");
    // Measured over everything, the limit is one thickness more than for the outside offset: 3 + 1
    // = 4 mm with this sheet.
    jog.offset_measure = JogOffsetMeasure::Overall;
    EXPECT_EQ(check_feature_draft(p.doc, jog, std::nullopt, {}),
              "Jog offset must be at least 4.000 mm (Overall dimension) for this angle, bend radius and thickness");
    // The allowance comes from the part's tables: a deduction row too large for the bend refuses the jog.
    p.doc.bend_deduction_table = {BendDeductionRow{1, 1, 0, 180, 50, false}};
    // Two setbacks of R + T = 2 mm less a deduction of 50 give 4 - 50 = -46 mm. The offset is
    // still 2, below its limit, so the allowance is judged before the offset.
    EXPECT_EQ(check_feature_draft(p.doc, jog, std::nullopt, {}),
              "Bend deduction produces an invalid or negative allowance; correct the deduction table");
}

TEST(FeatureDraftChecks, SideOfTheBendLine) {
    Part p;
    const SketchId on_xy = p.add(1, "Line", {line({0, 0}, {10, 0})});
    const SketchId on_offset = p.add(2, "Raised", {line({0, 0}, {0, 10})}, offset_plane(5));
    const PlaneResolution planes;
    // The side is seen along the line's direction. This line runs toward +x, so a pick at y = 3 is
    // on its left.
    EXPECT_EQ(sheet_side_from_pick(p.doc, planes, on_xy, {5, 3, 0}), SheetSide::Left);
    // The height of 7 above the sketch plane has no effect; only the position within the plane
    // counts.
    EXPECT_EQ(sheet_side_from_pick(p.doc, planes, on_xy, {5, -3, 7}), SheetSide::Right);
    // The pick is beyond the end of the line but exactly on its extension, so it has no side.
    EXPECT_EQ(sheet_side_from_pick(p.doc, planes, on_xy, {50, 0, 0}), std::nullopt);
    // This line runs toward +y, so a pick at x = 2 is on its right.
    EXPECT_EQ(sheet_side_from_pick(p.doc, planes, on_offset, {2, 5, 5}), SheetSide::Right);
    EXPECT_EQ(sheet_side_from_pick(p.doc, planes, on_xy, {kNaN, 1, 0}), std::nullopt);
    EXPECT_EQ(sheet_side_from_pick(p.doc, planes, fixed_id<SketchId>(9), {5, 3, 0}), std::nullopt);
}

TEST(SheetConversionChecks, PositionModeAndMessages) {
    Part p;
    p.feature(1, ExtrudeBoss{});
    p.feature(2, ExtrudeBoss{});
    p.feature(3, ExtrudeBoss{});
    FeatureCheckServices services;
    std::vector<std::size_t> positions;
    // Records the position of each call and fails only at 3, the end of the three-feature history.
    // The returned message thus tells whether the end or an earlier position was checked.
    services.convert_to_sheet_metal = [&](const Document&, std::size_t at, const FeatureDef&,
                                          const SheetParams&) -> std::expected<SheetEdgeCounts, std::string> {
        positions.push_back(at);
        if (at == 3) return std::unexpected(std::string("the fixed face is not planar"));
        return SheetEdgeCounts{4, 2};
    };
    FeatureDraft draft;
    draft.definition = ConvertToSheetMetal{};

    EXPECT_EQ(check_sheet_conversion(EditorMode::Sketch, p.doc, draft, std::nullopt, services), std::nullopt);
    // A pass alone would not prove that the check was skipped; the empty list shows that the
    // service was never called.
    EXPECT_TRUE(positions.empty());
    EXPECT_EQ(check_sheet_conversion(EditorMode::Part, p.doc, draft, std::nullopt, services),
              "Convert to Sheet Metal: the fixed face is not planar");
    p.doc.rollback_index = 1;
    EXPECT_EQ(check_sheet_conversion(EditorMode::Part, p.doc, draft, std::nullopt, services), std::nullopt);
    p.doc.rollback_index = 7;  // beyond the history: the end
    EXPECT_EQ(check_sheet_conversion(EditorMode::Part, p.doc, draft, std::nullopt, services),
              "Convert to Sheet Metal: the fixed face is not planar");
    // The calls came from no rollback, rollback 1 and rollback 7 clamped to the end. The
    // sketch-mode check left no entry.
    EXPECT_EQ(positions, (std::vector<std::size_t>{3, 1, 3}));
    p.doc.rollback_index.reset();

    // An edit is checked at its own position; an edit of a feature that is gone passes.
    FeatureEdit edit;
    // Feature 2 is at index 1, so the service is asked about the model as it stands just before
    // that feature.
    edit.feature = fixed_id<FeatureId>(2);
    edit.definition = InsertBends{};
    positions.clear();
    EXPECT_EQ(check_sheet_conversion(EditorMode::Part, p.doc, std::nullopt, edit, services), std::nullopt);
    edit.feature = fixed_id<FeatureId>(8);
    EXPECT_EQ(check_sheet_conversion(EditorMode::Part, p.doc, std::nullopt, edit, services), std::nullopt);
    // One entry for two checks: inserting bends goes through the same service as the conversion,
    // and the edit of the missing feature 8 made no call.
    EXPECT_EQ(positions, (std::vector<std::size_t>{1}));

    // Other kinds are not looked at; a rip without edges asks for them.
    draft.definition = ExtrudeBoss{};
    EXPECT_EQ(check_sheet_conversion(EditorMode::Part, p.doc, draft, std::nullopt, services), std::nullopt);
    draft.definition = Rip{};
    EXPECT_EQ(check_sheet_conversion(EditorMode::Part, p.doc, draft, std::nullopt, services),
              "Rip: select the edges to rip");

    // A page still waiting for a pick is silent.
    services.end_condition_prompt = [](const FeatureKindPage&, const FeatureDef&) -> CheckMessage {
        return "Select at least one edge to rip";
    };
    // The answer equals a default one, so a page waiting for a pick shows neither counts nor a
    // failure.
    EXPECT_EQ(sheet_edge_candidates(p.doc, Rip{}, SheetParams{}, 0, services), SheetEdgeAnswer{});
    services.end_condition_prompt = nullptr;
    const SheetEdgeAnswer counts{SheetEdgeCounts{4, 2}};
    EXPECT_EQ(sheet_edge_candidates(p.doc, ConvertToSheetMetal{}, SheetParams{}, 0, services), counts);
    // Rips have a counting service of their own. Its failure text reaches the user with the name
    // of the operation in front.
    services.rip_count = [](const Document&, std::size_t, const Rip&) -> std::expected<std::size_t, std::string> {
        return std::unexpected(std::string("edge 2 no longer matches the model"));
    };
    EXPECT_EQ(sheet_conversion_message(p.doc, Rip{{edge(1, 0)}, 0.1}, SheetParams{}, 3, services),
              "Rip: edge 2 no longer matches the model");
}

}  // namespace
}  // namespace cad::ui
