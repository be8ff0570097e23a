/*
 * Exercises named configurations of a part: creating, renaming, applying and deleting them, and
 * the suppressions, parameter overrides and design table cells they hold. Most tests build a small
 * part, activate a configuration, settle the document and then check what one more call changes in
 * suppression flags, statuses and the rebuild queue. Edits to an inactive configuration stay in
 * its own data, while edits to the active one also reach the features. The later tests follow an
 * edited definition back into the base and the configurations according to its scope.
 */
#include <gtest/gtest.h>

#include "document/configurations.h"
#include "part_state.h"

namespace cad {
namespace {

using test::feature_n;
using test::part_with_features;
using test::queued;
using test::statuses;
using test::suppressed_flags;

// Success becomes "ok", so both outcomes can be compared as text.
std::string error_text(const std::expected<void, CadError>& r) { return r ? "ok" : r.error().to_string(); }

// feature_n(1) is the extrude, feature_n(2) the fillet and feature_n(3) the shell, at indices 0 to
// 2 of doc.features.
Document three_features() { return part_with_features({ExtrudeBoss{}, Fillet{}, Shell{}}); }

// Features back to built and nothing queued, so that a test sees only what the next call does.
void settle(Document& doc) {
    // Only status and queue are reset; suppression flags and the active configuration stay as they
    // were, and later checks build on that.
    for (auto& node : doc.features) node.status = feature_status::Ok{};
    doc.features_to_rebuild.clear();
}

TEST(Configurations, FailuresNameTheItemAndChangeNothing) {
    Document doc = three_features();
    ASSERT_TRUE(new_configuration(doc, "A"));
    ASSERT_TRUE(new_configuration(doc, "B"));
    // The set is filled before the apply, because applying is what copies it onto the features. An
    // active configuration with one suppressed feature gives a failing call something to disturb.
    doc.configurations["A"].suppressed = {feature_n(2)};
    ASSERT_TRUE(apply_configuration(doc, "A"));
    settle(doc);
    const Document before = doc;

    struct Row {
        std::expected<void, CadError> result;
        const char* message;
    };
    // All the calls run here, in row order and on the same document, while the array is being
    // initialised. The loop below only inspects results, and the final comparison with the copy
    // covers all of them together.
    const Row rows[] = {
        {new_configuration(doc, ""), "configuration name must not be empty"},
        {new_configuration(doc, "A"), "configuration 'A' already exists"},
        {delete_configuration(doc, "C"), "no such configuration 'C'"},
        {rename_configuration(doc, "A", ""), "configuration name must not be empty"},
        {rename_configuration(doc, "A", "B"), "configuration 'B' already exists"},
        {rename_configuration(doc, "C", "D"), "no such configuration 'C'"},
        // Checked before the missing old name: the target clash is reported first.
        {rename_configuration(doc, "C", "B"), "configuration 'B' already exists"},
        // Renaming onto itself must still name a configuration.
        {rename_configuration(doc, "C", "C"), "no such configuration 'C'"},
        {apply_configuration(doc, "a"), "no such configuration 'a'"},
        {set_configuration_override(doc, "C", feature_n(1), true), "no such configuration 'C'"},
        {set_configuration_param_overrides(doc, "C", feature_n(1), {param_override::Distance{5}}),
         "no such configuration 'C'"},
        {set_design_table_cell(doc, "C", "w", "1"), "no such configuration 'C'"},
        {clear_design_table_cell(doc, "C", "w"), "no such configuration 'C'"},
    };
    for (const auto& r : rows) {
        ASSERT_FALSE(r.result) << r.message;
        // Every one of these failures has the same kind, so a caller can tell them apart only by
        // the message.
        EXPECT_EQ(r.result.error().kind(), CadError::Kind::Other);
        EXPECT_EQ(error_text(r.result), r.message);
    }
    EXPECT_EQ(doc, before);
}

TEST(Configurations, NewIsEmptyAndInactive) {
    Document doc = three_features();
    ASSERT_TRUE(new_configuration(doc, " spaced Name "));
    EXPECT_EQ(doc.configurations.at(" spaced Name "), Configuration{}) << "names are used exactly as given";
    // Creating does not activate, hence no status changes and nothing is queued.
    EXPECT_FALSE(doc.active_config);
    EXPECT_EQ(statuses(doc), (std::vector<std::string>{"Ok", "Ok", "Ok"}));
    EXPECT_TRUE(queued(doc).empty());
}

TEST(Configurations, RenameMovesContentAndKeepsTheActiveOne) {
    Document doc = three_features();
    ASSERT_TRUE(new_configuration(doc, "A"));
    ASSERT_TRUE(new_configuration(doc, "B"));
    doc.configurations["A"].suppressed = {feature_n(1)};
    doc.configurations["A"].global_overrides = {{"w", "7"}};
    // Copied out first, since the entry under "A" is gone after the rename.
    const Configuration content = doc.configurations["A"];
    ASSERT_TRUE(apply_configuration(doc, "A"));
    settle(doc);

    // Done on a copy so that the following steps start from the unchanged document. Renaming an
    // existing configuration onto itself succeeds and does not trip over the check for a name
    // already in use.
    Document same = doc;
    EXPECT_TRUE(rename_configuration(same, "A", "A"));
    EXPECT_EQ(same, doc);

    ASSERT_TRUE(rename_configuration(doc, "A", "Z"));
    EXPECT_FALSE(doc.configurations.contains("A"));
    EXPECT_EQ(doc.configurations.at("Z"), content);
    // The active name has to follow the rename, or it would point at a configuration that no
    // longer exists.
    EXPECT_EQ(doc.active_config, "Z");
    EXPECT_EQ(statuses(doc), (std::vector<std::string>{"Ok", "Ok", "Ok"})) << "renaming invalidates nothing";
    EXPECT_TRUE(queued(doc).empty());

    ASSERT_TRUE(rename_configuration(doc, "B", "C"));
    EXPECT_EQ(doc.active_config, "Z") << "renaming another configuration leaves the active one alone";

    // Names passed as views of the stored key and of the active name themselves.
    const std::string& key = doc.configurations.find("Z")->first;
    // key refers into the map entry being renamed, so the function must not read its argument
    // after that entry is gone. Do not use key after this call either.
    ASSERT_TRUE(rename_configuration(doc, key, "Y"));
    // Here the argument is the very string that the rename overwrites with the new name; by now it
    // holds "Y".
    ASSERT_TRUE(rename_configuration(doc, *doc.active_config, "X"));
    EXPECT_EQ(doc.active_config, "X");
    EXPECT_EQ(doc.configurations.at("X"), content);
}

TEST(Configurations, ApplySetsSuppressionAndInvalidatesAll) {
    Document doc = three_features();
    // A failed feature is included to show that applying replaces even an error by Dirty.
    doc.features[2].status = feature_status::Error{"shell failed"};
    ASSERT_TRUE(new_configuration(doc, "A"));
    // Feature 9 is not in the part; applying must pass over it without failing.
    doc.configurations["A"].suppressed = {feature_n(2), feature_n(9)};

    ASSERT_TRUE(apply_configuration(doc, "A"));
    EXPECT_EQ(doc.active_config, "A");
    EXPECT_EQ(suppressed_flags(doc), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(statuses(doc), (std::vector<std::string>{"Dirty", "Dirty", "Dirty"}));
    // The suppressed feature 2 is queued along with the others: a switch of configuration rebuilds
    // the whole history.
    EXPECT_EQ(queued(doc), (std::vector<std::size_t>{1, 2, 3}));

    settle(doc);
    // No name selects the base state, in which no feature is suppressed, so the flag set by A is
    // cleared again.
    ASSERT_TRUE(apply_configuration(doc, std::nullopt));
    EXPECT_FALSE(doc.active_config);
    EXPECT_EQ(suppressed_flags(doc), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(queued(doc), (std::vector<std::size_t>{1, 2, 3}));
}

TEST(Configurations, DeleteTheActiveOneReturnsToTheBaseState) {
    Document doc = three_features();
    ASSERT_TRUE(new_configuration(doc, "A"));
    ASSERT_TRUE(new_configuration(doc, "B"));
    // The suppressed features are the first and the last, so the flags checked at the end prove
    // that deletion cleared them both.
    doc.configurations["A"].suppressed = {feature_n(1), feature_n(3)};
    ASSERT_TRUE(apply_configuration(doc, "A"));
    settle(doc);

    ASSERT_TRUE(delete_configuration(doc, "B"));
    EXPECT_EQ(doc.active_config, "A");
    EXPECT_TRUE(queued(doc).empty()) << "deleting an inactive configuration invalidates nothing";

    // Deleting the active configuration has the effect of applying the base state: flags cleared,
    // all features dirty and queued.
    ASSERT_TRUE(delete_configuration(doc, "A"));
    EXPECT_TRUE(doc.configurations.empty());
    EXPECT_FALSE(doc.active_config);
    EXPECT_EQ(suppressed_flags(doc), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(statuses(doc), (std::vector<std::string>{"Dirty", "Dirty", "Dirty"}));
    EXPECT_EQ(queued(doc), (std::vector<std::size_t>{1, 2, 3}));
}

TEST(Configurations, SuppressionEditsFollowTheActiveConfigurationOnly) {
    Document doc = three_features();
    doc.features[2].status = feature_status::Error{"shell failed"};
    ASSERT_TRUE(new_configuration(doc, "A"));
    ASSERT_TRUE(new_configuration(doc, "B"));
    ASSERT_TRUE(apply_configuration(doc, "A"));
    settle(doc);
    // Applying A turned the earlier error into Dirty and settle turned that into Ok, so the error
    // is put back for the checks on suppression edits.
    doc.features[2].status = feature_status::Error{"shell failed"};

    // Inactive: only that configuration's set changes.
    ASSERT_TRUE(set_configuration_override(doc, "B", feature_n(2), true));
    // B records the suppression, but the features keep showing A's state until B is applied.
    EXPECT_EQ(doc.configurations["B"].suppressed, std::set<FeatureId>{feature_n(2)});
    EXPECT_EQ(suppressed_flags(doc), (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(queued(doc).empty());

    // Active: the feature follows, and it and every later feature are marked (an error stays).
    ASSERT_TRUE(set_configuration_override(doc, "A", feature_n(2), true));
    EXPECT_EQ(suppressed_flags(doc), (std::vector<bool>{false, true, false}));
    // Feature 1 comes before the edited one and stays Ok. Feature 3 keeps its error text in place
    // of Dirty, yet it is queued below, so the queue and not the status tells what will be
    // rebuilt.
    EXPECT_EQ(statuses(doc), (std::vector<std::string>{"Ok", "Dirty", "Error:shell failed"}));
    EXPECT_EQ(queued(doc), (std::vector<std::size_t>{2, 3}));

    settle(doc);
    // settle left the suppression flag alone, so feature 2 is still suppressed here; false takes
    // it out of the set and clears the flag.
    ASSERT_TRUE(set_configuration_override(doc, "A", feature_n(2), false));
    EXPECT_TRUE(doc.configurations["A"].suppressed.empty());
    EXPECT_EQ(suppressed_flags(doc), (std::vector<bool>{false, false, false}));

    // A feature that is not in the history: only the set changes.
    settle(doc);
    ASSERT_TRUE(set_configuration_override(doc, "A", feature_n(9), true));
    // The id is stored although no feature carries it, so a set may name features that the part
    // does not have.
    EXPECT_EQ(doc.configurations["A"].suppressed, std::set<FeatureId>{feature_n(9)});
    EXPECT_TRUE(queued(doc).empty());

    // Applying B later copies its set onto the features.
    ASSERT_TRUE(apply_configuration(doc, "B"));
    // B's set was {2} from the edit made while it was inactive, and it takes effect only now.
    EXPECT_EQ(suppressed_flags(doc), (std::vector<bool>{false, true, false}));
}

TEST(Configurations, ValueOverrideLists) {
    Document doc = three_features();
    ASSERT_TRUE(new_configuration(doc, "A"));
    ASSERT_TRUE(new_configuration(doc, "B"));
    ASSERT_TRUE(apply_configuration(doc, "A"));
    settle(doc);

    // B is inactive, so the radius is stored without queueing anything.
    ASSERT_TRUE(set_configuration_param_overrides(doc, "B", feature_n(2), {param_override::FilletRadius{2}}));
    EXPECT_TRUE(queued(doc).empty());
    ASSERT_TRUE(set_configuration_param_overrides(doc, "A", feature_n(2), {param_override::FilletRadius{3}}));
    // A call replaces the feature's whole list and does not append to it, so only the radius 4
    // remains below.
    ASSERT_TRUE(set_configuration_param_overrides(doc, "A", feature_n(2), {param_override::FilletRadius{4}}));
    EXPECT_EQ(doc.configurations["A"].overrides.at(feature_n(2)),
              std::vector<ParamOverride>{param_override::FilletRadius{4}});
    // The rebuild starts at the edited feature: 2 and the later 3 are queued, 1 is not.
    EXPECT_EQ(queued(doc), (std::vector<std::size_t>{2, 3}));

    settle(doc);
    ASSERT_TRUE(set_configuration_param_overrides(doc, "A", feature_n(2), {}));
    EXPECT_FALSE(doc.configurations["A"].overrides.contains(feature_n(2))) << "an empty list removes the entry";
    // Removing an override changes what the feature builds just as setting one does, so the same
    // features are queued again.
    EXPECT_EQ(queued(doc), (std::vector<std::size_t>{2, 3}));
}

TEST(Configurations, DesignTableCells) {
    Document doc = three_features();
    ASSERT_TRUE(new_configuration(doc, "A"));
    ASSERT_TRUE(new_configuration(doc, "B"));
    ASSERT_TRUE(apply_configuration(doc, "A"));
    settle(doc);

    ASSERT_TRUE(set_design_table_cell(doc, "B", "w", "3"));
    EXPECT_TRUE(queued(doc).empty()) << "a cell of an inactive configuration";
    // The cell text is stored without being parsed, so an unbalanced bracket is accepted here; the
    // next call overwrites it.
    ASSERT_TRUE(set_design_table_cell(doc, "A", "w", "(unparsed"));
    ASSERT_TRUE(set_design_table_cell(doc, "A", "w", "5"));
    EXPECT_EQ(doc.configurations["A"].global_overrides, (std::map<std::string, std::string>{{"w", "5"}}));
    // A cell queues every feature, unlike a parameter override, which queues only from its own
    // feature on.
    EXPECT_EQ(queued(doc), (std::vector<std::size_t>{1, 2, 3}));

    // Clearing an empty cell of the active configuration changes nothing at all.
    settle(doc);
    // Taken after settle, so a clear that wrongly marked or queued features would show up as a
    // difference.
    const Document before = doc;
    ASSERT_TRUE(clear_design_table_cell(doc, "A", "h"));
    EXPECT_EQ(doc, before);

    // B does have this cell, so its text is removed, but nothing is queued because B is inactive.
    ASSERT_TRUE(clear_design_table_cell(doc, "B", "w"));
    EXPECT_TRUE(doc.configurations["B"].global_overrides.empty());
    EXPECT_TRUE(queued(doc).empty());
    // Removing a cell that was set in the active configuration marks the whole history, just as
    // setting it did.
    ASSERT_TRUE(clear_design_table_cell(doc, "A", "w"));
    EXPECT_TRUE(doc.configurations["A"].global_overrides.empty());
    EXPECT_EQ(statuses(doc), (std::vector<std::string>{"Dirty", "Dirty", "Dirty"}));
    EXPECT_EQ(queued(doc), (std::vector<std::size_t>{1, 2, 3}));
}

TEST(Configurations, ValueOverridesWrittenIntoACopy) {
    Document doc = part_with_features({ExtrudeBoss{}});
    ASSERT_TRUE(new_configuration(doc, "A"));
    // Replaces the overrides A holds for feature 1, then writes them into def. def is taken by
    // value, so each row starts from its own definition and the one stored in the document is not
    // involved.
    auto overridden = [&](FeatureDef def, std::vector<ParamOverride> overrides) {
        doc.configurations["A"].overrides[feature_n(1)] = std::move(overrides);
        apply_config_param_overrides(doc, feature_n(1), def);
        return def;
    };
    // Overrides are read from the active configuration, so this must come before the first use of
    // the lambda.
    ASSERT_TRUE(apply_configuration(doc, "A"));

    struct Row {
        FeatureDef def;
        ParamOverride override;
        FeatureDef expected;
    };
    // Each expected definition is the default one with a single field changed, so writing to any
    // other field fails the comparison as well.
    const Row rows[] = {
        {ExtrudeBoss{}, param_override::Distance{12}, test::with<ExtrudeBoss>([](auto& k) { k.distance = 12; })},
        {ExtrudeCut{}, param_override::Distance{13}, test::with<ExtrudeCut>([](auto& k) { k.distance = 13; })},
        {Revolve{}, param_override::RevolveAngle{1.5}, test::with<Revolve>([](auto& k) { k.angle = 1.5; })},
        {Fillet{}, param_override::FilletRadius{2}, test::with<Fillet>([](auto& k) { k.radius = 2; })},
        {FaceFillet{}, param_override::FilletRadius{3}, test::with<FaceFillet>([](auto& k) { k.radius = 3; })},
        {Chamfer{}, param_override::ChamferDistance{4}, test::with<Chamfer>([](auto& k) { k.distance = 4; })},
        {Shell{}, param_override::ShellThickness{5}, test::with<Shell>([](auto& k) { k.thickness = 5; })},
        {EdgeFlange{}, param_override::EdgeFlangeLength{6}, test::with<EdgeFlange>([](auto& k) { k.length_mm = 6; })},
        // Entries that do not fit the kind are ignored.
        {ExtrudeBoss{}, param_override::FilletRadius{2}, ExtrudeBoss{}},
        {Chamfer{}, param_override::Distance{2}, Chamfer{}},
        {FullRoundFillet{}, param_override::FilletRadius{2}, FullRoundFillet{}},
        {Hole{}, param_override::Distance{2}, Hole{}},
    };
    // One document serves all rows: the kind is taken from the def passed in, while feature 1 in
    // the document remains an extrude.
    for (const auto& r : rows)
        EXPECT_EQ(overridden(r.def, {r.override}), r.expected) << r.def.index() << " " << r.override.index();

    // In list order: of two for one field the later wins; unfitting entries in between are skipped.
    EXPECT_EQ(overridden(ExtrudeBoss{},
                         {param_override::Distance{1}, param_override::ShellThickness{9}, param_override::Distance{2}}),
              FeatureDef(test::with<ExtrudeBoss>([](auto& k) { k.distance = 2; })));

    // Another feature's entry, the base state and a stale active name change nothing.
    doc.configurations["A"].overrides = {{feature_n(7), {param_override::Distance{5}}}};
    // Reused for the next three calls, so a change made by any of them would also fail the checks
    // after it.
    FeatureDef def = ExtrudeBoss{};
    apply_config_param_overrides(doc, feature_n(1), def);
    EXPECT_EQ(def, FeatureDef(ExtrudeBoss{}));
    // This entry would fit both the feature and its kind; only the missing active configuration
    // keeps the 5 out.
    doc.configurations["A"].overrides = {{feature_n(1), {param_override::Distance{5}}}};
    doc.active_config.reset();
    apply_config_param_overrides(doc, feature_n(1), def);
    EXPECT_EQ(def, FeatureDef(ExtrudeBoss{}));
    // An active name without a configuration behind it counts as having no overrides; it does not
    // stop the program.
    doc.active_config = "gone";
    apply_config_param_overrides(doc, feature_n(1), def);
    EXPECT_EQ(def, FeatureDef(ExtrudeBoss{}));
    EXPECT_EQ(doc.features[0].def, FeatureDef(ExtrudeBoss{})) << "the stored definition is never changed";
}

// An extrude 10 deep in a part with the configurations Long (no replacement) and Short (8 deep).
Document long_and_short() {
    ExtrudeBoss boss;
    boss.distance = 10;
    Document doc = part_with_features({boss, Fillet{}});
    // EXPECT and not ASSERT, because ASSERT macros can only be used in functions returning void.
    EXPECT_TRUE(new_configuration(doc, "Long"));
    EXPECT_TRUE(new_configuration(doc, "Short"));
    // Made while no configuration is active, so the stored depth remains 10 and only Short builds
    // 8.
    EXPECT_TRUE(set_configuration_param_overrides(doc, "Short", feature_n(1), {param_override::Distance{8}}));
    return doc;
}

double stored_depth(const Document& doc) { return std::get<ExtrudeBoss>(doc.features[0].def).distance; }

// The depth each configuration builds: base, Long, Short.
std::vector<double> built_depths(Document doc) {
    // The document is taken by value, so switching configurations here does not affect the
    // caller's.
    std::vector<double> out;
    for (std::optional<std::string_view> name :
         {std::optional<std::string_view>{}, std::optional<std::string_view>{"Long"},
          std::optional<std::string_view>{"Short"}}) {
        EXPECT_TRUE(apply_configuration(doc, name));
        // The stored definition with the active configuration's overrides written in: for the
        // unedited part this gives 10, 10, 8.
        out.push_back(std::get<ExtrudeBoss>(configured_definition(doc, doc.features[0])).distance);
    }
    return out;
}

TEST(Configurations, AnEditReachesTheConfigurationsItsScopeNames) {
    using S = ConfigurationScope;
    struct Case {
        const char* what;
        std::optional<std::string_view> active;
        double typed;
        S scope;
        std::vector<double> built;  // base, Long, Short
    };
    // The unedited part builds {10, 10, 8}. Typing 12 in the base for the base alone gives {12,
    // 10, 8}: Long had no value of its own and would follow the base to 12, so it has to be given
    // the 10 it built before. With the scope of every configuration, Short's own 8 must give way
    // too, or {12, 12, 12} could not come out.
    const Case cases[] = {
        {"Short alone", "Short", 6, S::ThisConfiguration, {10, 10, 6}},
        {"Long alone, Short keeps its own", "Long", 12, S::ThisConfiguration, {10, 12, 8}},
        {"every configuration from Short", "Short", 6, S::AllConfigurations, {6, 6, 6}},
        {"the base alone: Long keeps the 10 it built", std::nullopt, 12, S::ThisConfiguration, {12, 10, 8}},
        {"every configuration from the base", std::nullopt, 12, S::AllConfigurations, {12, 12, 12}},
    };
    for (const Case& c : cases) {
        Document doc = long_and_short();
        ASSERT_TRUE(apply_configuration(doc, c.active));
        // The edit starts from the values the active configuration shows, so with Short active the
        // depth here is 8, not the stored 10.
        FeatureDef edited = configured_definition(doc, doc.features[0]);
        std::get<ExtrudeBoss>(edited).distance = c.typed;
        // The active configuration matters as well as the scope: it is the one that
        // ThisConfiguration refers to, or the base if there is none.
        store_feature_edit(doc, feature_n(1), edited, c.scope);
        EXPECT_EQ(built_depths(doc), c.built) << c.what;
    }
}

TEST(Configurations, AValueTheEditLeftAloneIsNotBakedIntoTheBase) {
    Document doc = long_and_short();
    ASSERT_TRUE(apply_configuration(doc, "Short"));
    FeatureDef edited = configured_definition(doc, doc.features[0]);
    // The shown depth is Short's 8, which the edit below leaves as it is.
    ASSERT_EQ(std::get<ExtrudeBoss>(edited).distance, 8);
    std::get<ExtrudeBoss>(edited).reverse = true;  // no configuration can hold this one
    store_feature_edit(doc, feature_n(1), edited, ConfigurationScope::ThisConfiguration);
    // Storing the edited definition as a whole would write 8 into the base and change Long as
    // well; only values the edit really changed may go there.
    EXPECT_EQ(stored_depth(doc), 10);
    // The flag has no override to hold it, so it goes into the stored definition even though the
    // scope names Short alone.
    EXPECT_TRUE(std::get<ExtrudeBoss>(doc.features[0].def).reverse);
    EXPECT_EQ(built_depths(doc), (std::vector<double>{10, 10, 8}));
    EXPECT_TRUE(has_configurable_values(ExtrudeBoss{}));
    EXPECT_FALSE(has_configurable_values(Hole{}));
}

// What an edit changes beside the values a configuration holds, which then reach every
// configuration whatever the scope.
TEST(Configurations, AnEditTellsTheValuesNoConfigurationHolds) {
    const Document doc = long_and_short();
    // No configuration is active, so this is the stored definition with depth 10.
    const FeatureDef shown = configured_definition(doc, doc.features[0]);
    FeatureDef depth = shown;
    std::get<ExtrudeBoss>(depth).distance = 6;
    FeatureDef flipped = shown;
    std::get<ExtrudeBoss>(flipped).reverse = true;
    // Built from the depth edit, so it carries both the new depth 6 and the flipped direction.
    FeatureDef both = depth;
    std::get<ExtrudeBoss>(both).reverse = true;
    EXPECT_FALSE(changes_values_no_configuration_holds(shown, shown));
    // A depth can be held as an override, so this change alone does not count.
    EXPECT_FALSE(changes_values_no_configuration_holds(shown, depth));
    EXPECT_TRUE(changes_values_no_configuration_holds(shown, flipped));
    // One value that cannot be held is enough, even next to one that can.
    EXPECT_TRUE(changes_values_no_configuration_holds(shown, both));
}

TEST(ConfigurationList, DefaultFirstThenEachConfiguration) {
    Document doc;
    std::vector<ConfigurationEntry> entries = configuration_entries(doc);
    // Even a document without configurations lists one entry, for the base state, and that entry
    // is the active one.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].label, "Default");
    EXPECT_TRUE(entries[0].active);
    // Indexing alone creates an empty configuration under that name.
    doc.configurations["Long"];
    doc.configurations["Short"];
    // Set directly, without applying: the list depends on the stored name, not on the state of any
    // feature.
    doc.active_config = "Short";
    entries = configuration_entries(doc);
    // The default entry remains in front of the two configurations, and only Short is marked
    // active.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_FALSE(entries[0].active);
    EXPECT_EQ(entries[1].name, "Long");
    EXPECT_FALSE(entries[1].active);
    EXPECT_TRUE(entries[2].active);
}

}  // namespace
}  // namespace cad
