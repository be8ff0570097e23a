// The assembly document edits and lookups: the names insert_component gives and the renumbering
// of namesakes, instance labels and name counts, everything delete_component takes with the
// component, the placement checks, the changed results of the flag edits, suppression mirrored
// into the active configuration (and a configuration named but not stored), switching
// configurations, display states with their refusals in the order they are checked, what a
// component shows under the active state (appearance values made safe), the assembly's
// properties, and the rebasing of component paths for Save As.
#include "assembly/assembly_edits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "assembly/assembly_edits.h"
#include "assembly/assembly_patterns.h"
#include "support/assembly_property_edits.h"
#include "support/fixed_ids.h"
#include "support/special_values.h"

namespace cad {
namespace {

using cad::test::component_appearance_or_default;
using cad::test::component_name_counts;
using cad::test::kInf;
using cad::test::kNaN;
using cad::test::resolve_assembly_property_reference;

RelativePath path(const char* text) { return RelativePath{text}; }

// Lists the names in document order, so a comparison also shows that an edit did not reorder the
// components.
std::vector<std::string> names_of(const AssemblyDoc& doc) {
    std::vector<std::string> names;
    for (const ComponentInstance& c : doc.components) names.push_back(c.name);
    return names;
}

// Builds a plane-to-plane mate without a mirror plane. The tag goes into both the id and the name,
// so tag 2 gives "Mate2"; mates within one document need different tags to stay distinguishable.
MateDef mate_between(const ComponentId& a, const ComponentId& b, std::uint8_t tag) {
    MateDef mate;
    mate.id = test::fixed_id<MateId>(0x40, tag);
    mate.name = "Mate" + std::to_string(tag);
    mate.a = {a, EntityRef{MateEntityKind::Plane, "plane:a"}};
    mate.b = {b, EntityRef{MateEntityKind::Plane, "plane:b"}};
    return mate;
}

// Each case fills a document with existing names, inserts "Bracket" and compares all names
// afterwards. The existing components are made with new_component_instance, which stores a name as
// given; insert_component would already renumber them during the setup.
TEST(AssemblyInsertComponent, NamesTheNewComponentAndRenumbersNamesakes) {
    struct Case {
        std::vector<std::string> before;
        std::vector<std::string> after;  // the existing components, then the new one
    };
    // Take "Bracket", "Bracket", "Bracket<2>": the two plain names get the free numbers 1 and 3 in
    // document order, numbered names keep theirs, and the new component gets 4, one above the
    // largest number then in use. The cases around 4294967295 need numbers wider than 32 bits.
    const Case cases[] = {
        {{}, {"Bracket"}},
        {{"Bracket"}, {"Bracket<1>", "Bracket<2>"}},
        {{"Bracket<1>", "Bracket<2>"}, {"Bracket<1>", "Bracket<2>", "Bracket<3>"}},
        {{"Bracket<5>"}, {"Bracket<5>", "Bracket<6>"}},
        // A plain namesake takes the smallest free number; the new one goes above the largest.
        {{"Bracket", "Bracket<1>"}, {"Bracket<2>", "Bracket<1>", "Bracket<3>"}},
        {{"Bracket", "Bracket", "Bracket<2>"}, {"Bracket<1>", "Bracket<3>", "Bracket<2>", "Bracket<4>"}},
        // Other bases, letter case and a space before the number are other names.
        {{"bracket", "Bracket <1>", "Brackets<2>"}, {"bracket", "Bracket <1>", "Brackets<2>", "Bracket"}},
        {{"Bracket<x>", "Bracket<>"}, {"Bracket<x>", "Bracket<>", "Bracket"}},
        // The largest number does not wrap round.
        {{"Bracket<4294967295>"}, {"Bracket<4294967295>", "Bracket<4294967296>"}},
        {{"Bracket<4294967295>", "Bracket<4294967296>"},
         {"Bracket<4294967295>", "Bracket<4294967296>", "Bracket<4294967297>"}},
        {{"Bracket", "Bracket<4294967295>"}, {"Bracket<1>", "Bracket<4294967295>", "Bracket<4294967296>"}},
    };
    for (const Case& c : cases) {
        AssemblyDoc doc = new_assembly_document("Asm");
        for (const std::string& name : c.before) new_component_instance(doc, name, path("p.cadpart"));
        const ComponentId id = insert_component(doc, "Bracket", path("bracket.cadpart"));
        // The number of earlier names is printed to help tell which case failed.
        EXPECT_EQ(names_of(doc), c.after) << c.before.size();
        // The returned id must be that of the component at the end of the list, since new
        // components are appended.
        ASSERT_EQ(doc.components.back().id, id);
        EXPECT_EQ(doc.components.back().part_path, path("bracket.cadpart"));
    }
}

// The first insertion yields a plain "Bracket"; the second renames it to "Bracket<1>" and takes 2;
// the third finds no plain name left and takes 3.
TEST(AssemblyInsertComponent, ThreeInsertionsCountUp) {
    AssemblyDoc doc = new_assembly_document("Asm");
    for (int i = 0; i < 3; ++i) insert_component(doc, "Bracket", path("b.cadpart"));
    EXPECT_EQ(names_of(doc), (std::vector<std::string>{"Bracket<1>", "Bracket<2>", "Bracket<3>"}));
}

// Both bolts are stored under the same plain name. The label's number is worked out from a
// component's position among its namesakes, so a name that occurs once gets no number and an
// unknown id gets no label.
TEST(AssemblyLookups, InstanceLabelsAndNameCounts) {
    AssemblyDoc doc = new_assembly_document("Asm");
    const ComponentId bolt1 = new_component_instance(doc, "Bolt", path("bolt.cadpart"));
    const ComponentId nut = new_component_instance(doc, "Nut", path("nut.cadpart"));
    const ComponentId bolt2 = new_component_instance(doc, "Bolt", path("bolt.cadpart"));
    EXPECT_EQ(component_instance_label(doc, bolt1), "Bolt<1>");
    EXPECT_EQ(component_instance_label(doc, nut), "Nut");
    EXPECT_EQ(component_instance_label(doc, bolt2), "Bolt<2>");
    EXPECT_EQ(component_instance_label(doc, test::fixed_id<ComponentId>(9)), std::nullopt);
    const std::vector<std::pair<std::string, std::size_t>> counts{{"Bolt", 2}, {"Nut", 1}};
    EXPECT_EQ(component_name_counts(doc), counts);
}

// Components A, B, C and something of every kind that refers to A.
struct DeleteFixture {
    AssemblyDoc doc = new_assembly_document("Asm");
    ComponentId a, b, c;
    PatternId pattern_of_a, pattern_of_b;

    // The components are created first, because the mates, display state, exploded steps and
    // patterns below all refer to their ids. B and C have references of their own, which show
    // whether a deletion takes too much.
    DeleteFixture() {
        a = new_component_instance(doc, "A", path("a.cadpart"));
        b = new_component_instance(doc, "B", path("b.cadpart"));
        c = new_component_instance(doc, "C", path("c.cadpart"));
        doc.mates.push_back(mate_between(a, b, 1));
        doc.mates.push_back(mate_between(b, c, 2));
        // Both sides name other components; A appears only as the mirror plane, so a check of the
        // two sides alone would leave this mate behind.
        MateDef mirrored = mate_between(b, c, 3);
        mirrored.mirror_plane = MateSide{a, EntityRef{MateEntityKind::Plane, "plane:m"}};
        doc.mates.push_back(mirrored);
        AssemblyDisplayState state{.name = "S"};
        // A has an entry in each of the four maps, while B has one in visibility that must survive
        // A's deletion.
        state.visibility[a] = false;
        state.color_overrides[a] = {1, 0, 0};
        state.display_modes[a] = ComponentDisplayMode::Wireframe;
        state.transparency[a] = true;
        state.visibility[b] = false;
        doc.display_states["S"] = state;
        doc.exploded_view.steps.push_back(ExplodedStep{"only A", {a}, {0, 0, 1}, 10});
        // A is listed twice, so removing just the first match would leave a reference to a deleted
        // component.
        doc.exploded_view.steps.push_back(ExplodedStep{"A and B", {a, b, a}, {1, 0, 0}, 5});
        doc.exploded_view.steps.push_back(ExplodedStep{"saved empty", {}, {1, 0, 0}, 5});
        pattern_of_a = add_component_pattern(doc, "PA", a, LinearPatternDef{{1, 0, 0}, 10, 3});
        pattern_of_b = add_component_pattern(doc, "PB", b, MirrorPatternDef{{0, 0, 0}, {1, 0, 0}});
        // Indexing creates configuration "C" without making it active. Its set names both A and B.
        doc.configurations["C"].suppressed_components = {a, b};
    }
};

// Deleting a component must leave no mate, display entry, exploded step or pattern that points at
// it. Of the three mates only the one between B and C without a mirror plane on A remains, and of
// the two patterns only the one seeded by B.
TEST(AssemblyDeleteComponent, TakesEverythingThatRefersToTheComponent) {
    DeleteFixture f;
    EXPECT_TRUE(delete_component(f.doc, f.a));

    EXPECT_EQ(names_of(f.doc), (std::vector<std::string>{"B", "C"}));
    // The mate whose mirror plane lay on A goes although its two sides name B and C.
    ASSERT_EQ(f.doc.mates.size(), 1u);
    EXPECT_EQ(f.doc.mates[0].name, "Mate2");
    const AssemblyDisplayState& state = f.doc.display_states.at("S");
    EXPECT_EQ(state.visibility, (std::map<ComponentId, bool>{{f.b, false}}));
    EXPECT_TRUE(state.color_overrides.empty());
    EXPECT_TRUE(state.display_modes.empty());
    EXPECT_TRUE(state.transparency.empty());
    // The step that listed only A goes; the next loses both mentions of A; one that was already
    // empty is not this deletion's business.
    ASSERT_EQ(f.doc.exploded_view.steps.size(), 2u);
    EXPECT_EQ(f.doc.exploded_view.steps[0].components, std::vector<ComponentId>{f.b});
    EXPECT_EQ(f.doc.exploded_view.steps[1].name, "saved empty");
    ASSERT_EQ(f.doc.patterns.size(), 1u);
    EXPECT_EQ(f.doc.patterns[0].id, f.pattern_of_b);
    // Configurations keep what they name.
    EXPECT_EQ(f.doc.configurations.at("C").suppressed_components, (std::set<ComponentId>{f.a, f.b}));
}

// The id must be checked against the components before anything is removed. The mate and the
// exploded step added here do refer to the id passed in, so a deletion that began with the
// references would change the document.
TEST(AssemblyDeleteComponent, MissingIdChangesNothing) {
    DeleteFixture f;
    // A mate to an id that is no component (a pattern instance here) is not taken with it.
    const ComponentId instance = pack_ref_key(PatternInstanceId{f.pattern_of_a, 1});
    f.doc.mates.push_back(mate_between(instance, f.b, 9));
    f.doc.exploded_view.steps.push_back(ExplodedStep{"instance", {instance}, {0, 0, 1}, 1});
    // A full copy, so that the comparison covers each part of the document that its equality looks
    // at.
    const AssemblyDoc before = f.doc;
    EXPECT_FALSE(delete_component(f.doc, instance));
    EXPECT_EQ(f.doc, before);
    ASSERT_TRUE(delete_component(f.doc, f.a));
    // The first deletion took the component away, so the same id is now unknown and the call
    // reports no change.
    EXPECT_FALSE(delete_component(f.doc, f.a));
}

// The first four numbers are the rotation, with {0, 0, 0, 1} as the identity, and the last three
// the translation. A rotation of zero length, a value that is not finite and a transform equal to
// the stored one are all answered with false.
TEST(AssemblyComponentEdits, TransformIsCheckedAndStoredAsGiven) {
    struct Case {
        Transform transform;
        bool stored;
    };
    // In the fourth case each number is finite, but 1e200 squared is 1e400, beyond the range of a
    // double, so checking the numbers one by one is not enough. A rotation of length 2 is accepted
    // and must come back as 2, not scaled to 1.
    const Case cases[] = {
        {{{0, 0, 0, 0}, {1, 2, 3}}, false},
        {{{0, 0, 0, 1}, {kNaN, 0, 0}}, false},
        {{{kInf, 0, 0, 1}, {0, 0, 0}}, false},
        {{{1e200, 1e200, 0, 0}, {0, 0, 0}}, false},  // the squared length overflows
        {{{0, 0, 0, 2}, {1, 2, 3}}, true},           // kept unnormalised
        {{{0, 0, 0, 1}, {0, 0, 0}}, false},          // the identity already stored
    };
    for (const Case& c : cases) {
        AssemblyDoc doc = new_assembly_document("Asm");
        const ComponentId id = new_component_instance(doc, "A", path("a.cadpart"));
        EXPECT_EQ(set_component_transform(doc, id, c.transform), c.stored);
        // A refused transform leaves the default identity in place.
        EXPECT_EQ(doc.components[0].transform, c.stored ? c.transform : Transform{});
    }
    AssemblyDoc doc = new_assembly_document("Asm");
    // The document has no components, so the id cannot be found and the edit reports no change.
    EXPECT_FALSE(set_component_transform(doc, test::fixed_id<ComponentId>(1), Transform{}));
}

// The result of these edits says whether the document changed, so repeating an edit with the same
// value gives false, as does an unknown id. A caller can use it to decide whether there is
// anything to record.
TEST(AssemblyComponentEdits, ChangedOnlyWhenAValueDiffers) {
    AssemblyDoc doc = new_assembly_document("Asm");
    const ComponentId id = new_component_instance(doc, "A", path("a.cadpart"));
    const ComponentId missing = test::fixed_id<ComponentId>(0x55);

    EXPECT_TRUE(rename_component(doc, id, "B"));
    EXPECT_FALSE(rename_component(doc, id, "B"));
    EXPECT_TRUE(rename_component(doc, id, ""));  // no emptiness check
    EXPECT_FALSE(rename_component(doc, missing, "X"));

    EXPECT_TRUE(set_component_fixed(doc, id, true));
    EXPECT_FALSE(set_component_fixed(doc, id, true));
    EXPECT_FALSE(set_component_fixed(doc, missing, true));

    EXPECT_TRUE(set_component_configuration(doc, id, "Long"));
    EXPECT_FALSE(set_component_configuration(doc, id, std::string("Long")));
    // No value clears the configuration; clearing it a second time is no change.
    EXPECT_TRUE(set_component_configuration(doc, id, std::nullopt));
    EXPECT_FALSE(set_component_configuration(doc, id, std::nullopt));

    // The pose is keyed by an id that is not in this document and is still stored: the keys are
    // not checked against the assembly's components.
    const std::map<ComponentId, Transform> poses{{missing, Transform{{0, 0, 0, 1}, {1, 0, 0}}}};
    EXPECT_TRUE(set_component_flexible(doc, id, true));
    EXPECT_TRUE(set_component_flexible_poses(doc, id, poses));
    EXPECT_FALSE(set_component_flexible_poses(doc, missing, poses));
    EXPECT_EQ(doc.components[0].flexible_poses, poses);
    // Making the component rigid again also drops its stored poses, so a later switch back to
    // flexible starts without them.
    EXPECT_TRUE(set_component_flexible(doc, id, false));
    EXPECT_TRUE(doc.components[0].flexible_poses.empty());
    EXPECT_FALSE(set_component_flexible(doc, id, false));

    EXPECT_TRUE(set_component_material(doc, id, Material{material::StainlessSteel{}}));
    EXPECT_TRUE(set_component_material(doc, id, Material{material::Abs{}}));
    // The material is also written to the "Material" custom property, where the second call has
    // replaced the name of the first material.
    EXPECT_EQ(doc.components[0].custom_properties.at("Material"), "ABS");
    EXPECT_FALSE(set_component_material(doc, missing, Material{material::Abs{}}));
}

// One component and one mate on it, under configuration "C" when `active`.
struct SuppressionFixture {
    AssemblyDoc doc = new_assembly_document("Asm");
    ComponentId a, b;
    MateId mate;

    // Configuration "C" is made and activated after the mate exists and starts with nothing
    // suppressed. The checks are EXPECT because the ASSERT macros cannot be used in a constructor.
    explicit SuppressionFixture(bool active) {
        a = new_component_instance(doc, "A", path("a.cadpart"));
        b = new_component_instance(doc, "B", path("b.cadpart"));
        doc.mates.push_back(mate_between(a, b, 1));
        mate = doc.mates[0].id;
        if (active) {
            EXPECT_TRUE(new_assembly_configuration(doc, "C"));
            EXPECT_TRUE(switch_assembly_configuration(doc, "C"));
        }
    }
};

// While a stored configuration is active, suppression is kept in two places: the flag on the mate
// or component and the id in the configuration's set. Both must move together, since switching
// configurations rebuilds the flags from the sets.
TEST(AssemblySuppression, FollowsTheActiveConfiguration) {
    SuppressionFixture f(true);
    EXPECT_TRUE(set_mate_suppressed(f.doc, f.mate, true));
    EXPECT_TRUE(f.doc.mates[0].suppressed);
    EXPECT_EQ(f.doc.configurations.at("C").suppressed_mates, std::set<MateId>{f.mate});
    EXPECT_FALSE(set_mate_suppressed(f.doc, f.mate, true));
    // Clearing the flag must also erase the id from the set, or the next switch to "C" would
    // suppress the mate again.
    EXPECT_TRUE(set_mate_suppressed(f.doc, f.mate, false));
    EXPECT_FALSE(f.doc.mates[0].suppressed);
    EXPECT_TRUE(f.doc.configurations.at("C").suppressed_mates.empty());

    // A flag already set but missing from the set still counts as a change, which mends the set.
    f.doc.components[0].suppressed = true;
    EXPECT_TRUE(set_component_suppressed(f.doc, f.a, true));
    EXPECT_EQ(f.doc.configurations.at("C").suppressed_components, std::set<ComponentId>{f.a});
    EXPECT_FALSE(set_component_suppressed(f.doc, test::fixed_id<ComponentId>(3), true));
}

// With no active configuration the flag is the whole state, so setting it twice is a change only
// once, and no configuration may appear as a side effect. The mate id used at the end is not the
// fixture's, so that edit is refused.
TEST(AssemblySuppression, WithoutAConfigurationOnlyTheFlag) {
    SuppressionFixture f(false);
    EXPECT_TRUE(set_component_suppressed(f.doc, f.a, true));
    EXPECT_FALSE(set_component_suppressed(f.doc, f.a, true));
    EXPECT_TRUE(f.doc.components[0].suppressed);
    EXPECT_TRUE(f.doc.configurations.empty());
    EXPECT_FALSE(set_mate_suppressed(f.doc, test::fixed_id<MateId>(1), true));
}

// An active name without a stored configuration must not block the edits: the flags are set as if
// none were active.
TEST(AssemblySuppression, ActiveConfigurationThatIsNotStoredIsTakenAsNone) {
    SuppressionFixture f(false);
    f.doc.active_configuration = "Gone";
    EXPECT_TRUE(set_mate_suppressed(f.doc, f.mate, true));
    EXPECT_TRUE(set_component_suppressed(f.doc, f.a, true));
    EXPECT_TRUE(f.doc.mates[0].suppressed);
    EXPECT_TRUE(f.doc.components[0].suppressed);
    // Looking up "Gone" must not insert it, as indexing the map with operator[] would.
    EXPECT_TRUE(f.doc.configurations.empty());
    // The unknown name is kept as it was; the edits neither clear nor repair it.
    EXPECT_EQ(f.doc.active_configuration, "Gone");
}

// A switch overwrites the flags instead of adding to them. B is suppressed by hand beforehand and
// comes out unsuppressed, because the set of "C" names only A and the mate.
TEST(AssemblyConfigurations, SwitchingRederivesEveryFlag) {
    SuppressionFixture f(false);
    f.doc.components[1].suppressed = true;
    ASSERT_TRUE(new_assembly_configuration(f.doc, "C"));
    // The first set holds the suppressed components, the second the suppressed mates.
    f.doc.configurations["C"] = AssemblyConfiguration{{f.a}, {f.mate}};
    EXPECT_EQ(f.doc.active_configuration, std::nullopt);  // making one does not activate it

    ASSERT_TRUE(switch_assembly_configuration(f.doc, "C"));
    EXPECT_EQ(f.doc.active_configuration, "C");
    EXPECT_TRUE(f.doc.components[0].suppressed);
    EXPECT_FALSE(f.doc.components[1].suppressed);
    EXPECT_TRUE(f.doc.mates[0].suppressed);

    // Switching to no configuration clears the flags that "C" had set, while its stored sets stay
    // for the next switch.
    ASSERT_TRUE(switch_assembly_configuration(f.doc, std::nullopt));
    EXPECT_EQ(f.doc.active_configuration, std::nullopt);
    EXPECT_FALSE(f.doc.components[0].suppressed);
    EXPECT_FALSE(f.doc.mates[0].suppressed);

    // The name must be checked before any flag is touched, so that a refused switch leaves the
    // document equal to this copy.
    const AssemblyDoc before = f.doc;
    const auto refused = switch_assembly_configuration(f.doc, "Nope");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind(), CadError::Kind::Other);
    EXPECT_EQ(refused.error().to_string(), "no such configuration 'Nope'");
    EXPECT_EQ(f.doc, before);
}

// A configuration name is refused only if it is the empty string or already taken. It is not
// trimmed, so two spaces are a valid name and count as a duplicate the second time.
TEST(AssemblyConfigurations, NewConfigurationNames) {
    AssemblyDoc doc = new_assembly_document("Asm");
    EXPECT_EQ(new_assembly_configuration(doc, "").error().to_string(), "configuration name must not be empty");
    EXPECT_TRUE(new_assembly_configuration(doc, "  "));  // spaces are a name here
    EXPECT_EQ(new_assembly_configuration(doc, "  ").error().to_string(), "configuration '  ' already exists");
    EXPECT_EQ(doc.configurations, (std::map<std::string, AssemblyConfiguration>{{"  ", {}}}));
    // Without a name the lookup gives an empty configuration, one that suppresses nothing. An
    // unknown name gives the same, so the result alone does not tell whether the configuration
    // exists.
    EXPECT_EQ(assembly_configuration_by_name(doc, std::nullopt), AssemblyConfiguration{});
    doc.configurations["  "].suppressed_mates.insert(test::fixed_id<MateId>(2));
    EXPECT_EQ(assembly_configuration_by_name(doc, "  "), doc.configurations["  "]);
    EXPECT_EQ(assembly_configuration_by_name(doc, "other"), AssemblyConfiguration{});
}

// Runs each failing edit on its own copy of the document and checks the kind of error, its exact
// text and that the copy still equals the original. The texts also show which check comes first
// when an edit breaks two rules at once.
TEST(AssemblyDisplayStates, RefusalsLeaveTheDocumentUnchanged) {
    AssemblyDoc doc = new_assembly_document("Asm");
    const ComponentId a = new_component_instance(doc, "A", path("a.cadpart"));
    ASSERT_TRUE(create_display_state(doc, "Red"));
    ASSERT_TRUE(create_display_state(doc, " Blue "));  // stored untrimmed
    // The two bytes end up as the first and the last byte of the id, which is how it reads
    // "ab...cd" in the expected messages.
    const ComponentId missing = test::fixed_id<ComponentId>(0xab, 0xcd);

    struct Case {
        const char* what;
        std::function<std::expected<void, CadError>(AssemblyDoc&)> edit;
        std::string message;
    };
    // The ideographic space U+3000 counts as blank here, so the check is not limited to ASCII
    // spaces. A name with other text keeps its outer spaces: the state is stored as " Blue ", so
    // deleting "Blue" finds nothing.
    const Case cases[] = {
        {"create blank", [](AssemblyDoc& d) { return create_display_state(d, "  \u3000"); },
         "display state name must not be empty"},
        {"create taken", [](AssemblyDoc& d) { return create_display_state(d, "Red"); },
         "display state 'Red' already exists"},
        {"rename to itself", [](AssemblyDoc& d) { return rename_display_state(d, "Red", "Red"); },
         "display state 'Red' already exists"},
        // The new name is checked before the old one.
        {"rename missing to blank", [](AssemblyDoc& d) { return rename_display_state(d, "Nope", " "); },
         "display state name must not be empty"},
        {"rename missing", [](AssemblyDoc& d) { return rename_display_state(d, "Nope", "Green"); },
         "no such display state 'Nope'"},
        {"delete missing", [](AssemblyDoc& d) { return delete_display_state(d, "Blue"); },
         "no such display state 'Blue'"},
        {"switch missing", [](AssemblyDoc& d) { return switch_display_state(d, "Green"); },
         "no such display state 'Green'"},
        // The component is checked before the state.
        {"colour of missing component in missing state",
         [&](AssemblyDoc& d) {
             // Both the state and the component are missing; the message has to name the
             // component.
             return set_display_state_color(d, "Nope", missing, Vec3f{1, 0, 0});
         },
         "no such component 'ab000000-0000-0000-0000-0000000000cd'"},
        {"visibility in missing state",
         [&](AssemblyDoc& d) { return set_display_state_visibility(d, "Nope", a, false); },
         "no such display state 'Nope'"},
        {"display mode of missing component",
         [&](AssemblyDoc& d) { return set_display_state_display_mode(d, "Red", missing, std::nullopt); },
         "no such component 'ab000000-0000-0000-0000-0000000000cd'"},
        {"transparency in missing state",
         [&](AssemblyDoc& d) { return set_display_state_transparency(d, "Nope", a, true); },
         "no such display state 'Nope'"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps one edit from influencing the next.
        AssemblyDoc copy = doc;
        const auto result = c.edit(copy);
        ASSERT_FALSE(result) << c.what;
        EXPECT_EQ(result.error().kind(), CadError::Kind::Other) << c.what;
        EXPECT_EQ(result.error().to_string(), c.message) << c.what;
        EXPECT_EQ(copy, doc) << c.what;
    }
}

// The active state is held by name, so renaming or deleting that state has to update the reference
// as well. Edits to any other state must leave it alone.
TEST(AssemblyDisplayStates, RenameAndDeleteCarryTheActiveState) {
    AssemblyDoc doc = new_assembly_document("Asm");
    ASSERT_TRUE(create_display_state(doc, "Red"));
    ASSERT_TRUE(create_display_state(doc, "Other"));
    EXPECT_EQ(doc.active_display_state, std::nullopt);  // creating does not activate
    ASSERT_TRUE(switch_display_state(doc, "Red"));

    // A rename moves the state to a new key in the map, changes the name stored inside it and
    // carries the active name along; the checks below cover all three.
    ASSERT_TRUE(rename_display_state(doc, "Red", "Green"));
    EXPECT_EQ(doc.active_display_state, "Green");
    EXPECT_FALSE(doc.display_states.contains("Red"));
    EXPECT_EQ(doc.display_states.at("Green").name, "Green");

    ASSERT_TRUE(rename_display_state(doc, "Other", "Else"));  // not active: the active one stays
    EXPECT_EQ(doc.active_display_state, "Green");
    ASSERT_TRUE(delete_display_state(doc, "Else"));
    EXPECT_EQ(doc.active_display_state, "Green");
    // Deleting the active state leaves none active, rather than choosing another one or keeping a
    // name that no longer exists.
    ASSERT_TRUE(delete_display_state(doc, "Green"));
    EXPECT_EQ(doc.active_display_state, std::nullopt);
    EXPECT_TRUE(doc.display_states.empty());
}

// Each setting is looked up separately: an entry in the active display state wins, otherwise the
// component's own value counts. A gets entries for all settings and B just a colour, so both
// routes are covered.
TEST(AssemblyDisplayStates, WhatAComponentShows) {
    AssemblyDoc doc = new_assembly_document("Asm");
    const ComponentId a = new_component_instance(doc, "A", path("a.cadpart"));
    const ComponentId b = new_component_instance(doc, "B", path("b.cadpart"));
    // B's own settings are hidden, transparent and shaded, unlike those A starts with, so a value
    // read from B itself can be told apart from a default.
    doc.components[1].visible = false;
    doc.components[1].transparent = true;
    doc.components[1].display_mode = ComponentDisplayMode::Shaded;
    doc.components[1].appearance = Appearance{{0.1f, 0.2f, 0.3f}, 0.8f};
    ASSERT_TRUE(create_display_state(doc, "S"));
    ASSERT_TRUE(set_display_state_visibility(doc, "S", a, false));
    ASSERT_TRUE(set_display_state_transparency(doc, "S", a, true));
    ASSERT_TRUE(set_display_state_display_mode(doc, "S", a, ComponentDisplayMode::Wireframe));
    ASSERT_TRUE(set_display_state_color(doc, "S", a, Vec3f{0.5f, 0.5f, 0.5f}));
    // These values are stored without a refusal and corrected when they are read: 2.0 becomes 1.0,
    // -1.0 becomes 0.0 and the NaN becomes 0.68.
    ASSERT_TRUE(set_display_state_color(doc, "S", b, Vec3f{2.0f, -1.0f, std::nanf("")}));

    // Stored but not active: the components' own settings.
    EXPECT_TRUE(component_is_visible(doc, a));
    EXPECT_FALSE(component_is_transparent(doc, a));
    EXPECT_EQ(component_display_mode(doc, a), std::nullopt);
    EXPECT_EQ(component_appearance(doc, a), std::nullopt);
    // Neither the component nor an active state gives an appearance, so this helper returns the
    // default.
    EXPECT_EQ(component_appearance_or_default(doc, a), kDefaultComponentAppearance);

    ASSERT_TRUE(switch_display_state(doc, "S"));
    EXPECT_FALSE(component_is_visible(doc, a));
    EXPECT_TRUE(component_is_transparent(doc, a));
    EXPECT_EQ(component_display_mode(doc, a), ComponentDisplayMode::Wireframe);
    // A has no appearance of its own and the entry supplies just the colour, so the roughness is
    // the fallback 0.45.
    EXPECT_EQ(component_appearance(doc, a), (Appearance{{0.5f, 0.5f, 0.5f}, 0.45f}));
    // B has only a colour entry, made safe, with B's own roughness; the rest is B's own.
    EXPECT_EQ(component_appearance(doc, b), (Appearance{{1.0f, 0.0f, 0.68f}, 0.8f}));
    EXPECT_FALSE(component_is_visible(doc, b));
    EXPECT_TRUE(component_is_transparent(doc, b));
    EXPECT_EQ(component_display_mode(doc, b), ComponentDisplayMode::Shaded);

    // None removes an entry; visibility always writes.
    ASSERT_TRUE(set_display_state_color(doc, "S", a, std::nullopt));
    ASSERT_TRUE(set_display_state_transparency(doc, "S", a, std::nullopt));
    ASSERT_TRUE(set_display_state_display_mode(doc, "S", a, std::nullopt));
    // The value true is stored as an entry even though A is visible by itself, so the state goes
    // on overriding A if its own flag changes later.
    ASSERT_TRUE(set_display_state_visibility(doc, "S", a, true));
    const AssemblyDisplayState& state = doc.display_states.at("S");
    EXPECT_FALSE(state.color_overrides.contains(a));
    EXPECT_FALSE(state.transparency.contains(a));
    EXPECT_FALSE(state.display_modes.contains(a));
    EXPECT_EQ(state.visibility.at(a), true);

    // An active name that names no stored state falls back to the components' own settings.
    doc.active_display_state = "Gone";
    // B's own colour returns, although the state "S" with B's override is still stored.
    EXPECT_EQ(component_appearance(doc, b), (Appearance{{0.1f, 0.2f, 0.3f}, 0.8f}));
    EXPECT_FALSE(component_is_visible(doc, b));

    const ComponentId missing = test::fixed_id<ComponentId>(0x99);
    // An unknown component counts as not visible, so a stale id does not lead to something being
    // shown.
    EXPECT_FALSE(component_is_visible(doc, missing));
    EXPECT_FALSE(component_is_transparent(doc, missing));
    EXPECT_EQ(component_display_mode(doc, missing), std::nullopt);
    EXPECT_EQ(component_appearance(doc, missing), std::nullopt);
}

// The same correction applies without a display state. A channel that is not finite is replaced,
// not clamped: infinity becomes 0.64, while 1.5 is clamped to 1.0. The NaN roughness becomes 0.45.
TEST(AssemblyDisplayStates, OwnAppearanceIsMadeSafeToo) {
    AssemblyDoc doc = new_assembly_document("Asm");
    const ComponentId a = new_component_instance(doc, "A", path("a.cadpart"));
    doc.components[0].appearance = Appearance{{0.3f, std::numeric_limits<float>::infinity(), 1.5f}, std::nanf("")};
    EXPECT_EQ(component_appearance(doc, a), (Appearance{{0.3f, 0.64f, 1.0f}, 0.45f}));
}

// The summary combines defaults and values from the document's metadata with the custom
// properties, which win whenever their key exists. That is why the empty "Title" stays empty here,
// unlike in the bill of materials, where an empty component value falls back to the part.
TEST(AssemblyProperties, SummaryDefaultsAndReferences) {
    AssemblyDoc doc = new_assembly_document("Gearbox");
    doc.meta.description = "Two stages";
    doc.custom_properties["Title"] = "";  // an empty stored value wins over the default
    doc.custom_properties["Project"] = "K7";
    const std::map<std::string, std::string> summary = assembly_properties(doc);
    EXPECT_EQ(summary.at("Title"), "");
    EXPECT_EQ(summary.at("Description"), "Two stages");
    EXPECT_EQ(summary.at("Project"), "K7");
    EXPECT_EQ(summary.at("Tolerances"), ".XX = \u00b10.25 mm\n.XXX = \u00b10.1 mm");
    EXPECT_FALSE(summary.contains("Material"));

    // Text starting with "$PRP:" is replaced by the property named after the colon, or by an empty
    // string if there is none. Other text comes back unchanged.
    EXPECT_EQ(resolve_assembly_property_reference(doc, "$PRP:Project"), "K7");
    EXPECT_EQ(resolve_assembly_property_reference(doc, "$PRP:Missing"), "");
    EXPECT_EQ(resolve_assembly_property_reference(doc, "plain"), "plain");

    EXPECT_EQ(assembly_custom_property(doc, "Project"), "K7");
    // Removal returns the old value, so a caller can tell a removed property from one that was not
    // there, even if the old value was empty.
    EXPECT_EQ(remove_assembly_custom_property(doc, "Project"), "K7");
    EXPECT_EQ(remove_assembly_custom_property(doc, "Project"), std::nullopt);
    EXPECT_EQ(assembly_custom_property(doc, "Project"), std::nullopt);

    const ComponentId a = new_component_instance(doc, "A", path("a.cadpart"));
    doc.components[0].custom_properties["Finish"] = "anodised";
    EXPECT_EQ(component_custom_properties(doc, a), doc.components[0].custom_properties);
    // An unknown component gives an empty map, the same as a component without properties.
    EXPECT_TRUE(component_custom_properties(doc, test::fixed_id<ComponentId>(4)).empty());
    EXPECT_EQ(remove_component_custom_property(doc, a, "Finish"), "anodised");
    EXPECT_EQ(remove_component_custom_property(doc, a, "Finish"), std::nullopt);
    // An unknown component and an unknown property give the same answer: nothing was removed.
    EXPECT_EQ(remove_component_custom_property(doc, test::fixed_id<ComponentId>(4), "Finish"), std::nullopt);
}

// Each stored path is resolved against the old folder and then written relative to the new one, so
// it still leads to the same file. For example "../lib/./b.cadasm" under /w/x is /w/lib/b.cadasm;
// seen from /w/y/z only /w is shared, which takes two steps up and gives "../../lib/b.cadasm".
TEST(AssemblyRetargetPaths, RebasesEveryPathOntoTheNewFolder) {
    struct Case {
        const char* stored;
        const char* old_folder;
        const char* new_folder;
        const char* expected;
    };
    // A backslash counts as a separator and the result uses forward slashes. A trailing slash on
    // the new folder changes nothing. An absolute path also turns relative if it shares at least
    // the root with the new folder, as /lib and /y do.
    const Case cases[] = {
        {"parts/a.cadpart", "/x", "/x/sub", "../parts/a.cadpart"},
        {"parts\\a.cadpart", "/x", "/x/sub", "../parts/a.cadpart"},  // written on another system
        // Letter case tells folders apart: /X is not /x.
        {"parts/a.cadpart", "/X", "/x/sub", "../../X/parts/a.cadpart"},
        {"parts/a.cadpart", "/x/Sub", "/x/sub", "../Sub/parts/a.cadpart"},
        {"sub/a.cadpart", "/x", "/x/sub", "a.cadpart"},
        {"sub/a.cadpart", "/x", "/x/sub/", "a.cadpart"},
        {"../lib/./b.cadasm", "/w/x", "/w/y/z", "../../lib/b.cadasm"},
        {"a.cadpart", "/x/sub", "/x", "sub/a.cadpart"},
        {"/lib/a.cadpart", "/x", "/y", "../lib/a.cadpart"},
        // Without a folder to resolve against, nothing in common: the path stays as it is.
        {"parts/a.cadpart", "", "/x", "parts/a.cadpart"},
    };
    for (const Case& c : cases) {
        AssemblyDoc doc = new_assembly_document("Asm");
        new_component_instance(doc, "A", path(c.stored));
        new_component_instance(doc, "B", path("b.cadpart"));
        // Works on names alone: the folders in these cases need not exist on disk.
        retarget_component_paths(doc, c.old_folder, c.new_folder);
        EXPECT_EQ(doc.components[0].part_path.path, std::filesystem::path(c.expected))
            << c.stored << " " << c.new_folder;
    }
}

// The relative form needs one ".." for each folder name left after the common part. For "/x/../y"
// the parts left after /x are ".." and "y", and there is no name to step back over the "..", so
// the path is returned as given.
TEST(AssemblyRetargetPaths, RelativeFormAbandonedForParentStepsInTheFolder) {
    // A ".." left in the new folder after the common part cannot be undone by names.
    EXPECT_EQ(path_relative_to_folder("/x/a.cadpart", "/x/../y"), std::filesystem::path("/x/a.cadpart"));
    EXPECT_EQ(path_relative_to_folder("/x/y/a.cadpart", "/x/y"), std::filesystem::path("a.cadpart"));
    // A relative path and an absolute folder share no beginning, not even a root, so the path is
    // returned unchanged.
    EXPECT_EQ(path_relative_to_folder("rel/a.cadpart", "/x"), std::filesystem::path("rel/a.cadpart"));
}

}  // namespace
}  // namespace cad
