// Derived bodies on the real kernel: source parts saved to disk, read through the evaluator's
// part reader, rebuilt nested on this thread, mirrored and united; the guard against cycles and
// deep chains; and what a failure leaves behind.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <string>
#include <vector>

#include "derived_parts.h"
#include "features/derived_source.h"
#include "features/import_eval.h"
#include "support/regex_match.h"

namespace cad {
namespace {

using namespace cad::test;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Each kernel test here writes source parts into a temporary folder, rebuilds a part that names
// one of them, and judges the result by measured volume, centre or error text. A rebuilt part
// holds kernel shapes until it is released, so each count of live shapes comes after the release
// and shows what the rebuild itself left over. The depth of derived sources is checked alongside,
// as it must return to zero after success and failure alike. The last three tests need no kernel
// or files and pin down how source paths are compared, listed and resolved.
class DerivedBodyTest : public DerivedPartsTest {};

TEST_F(DerivedBodyTest, SavedBlockIsCopiedUnderEachMirror) {
    // 10 x 20 x 5 standing at x 5..15, y 10..30: every mirror shows as the sign of one centre
    // coordinate, the volume staying positive.
    save("block.cadpart", block_part({5, 10}, {15, 30}, 5));
    struct Case {
        std::optional<RefPlane> mirror;
        Vec3 centre;
    };
    // The unmirrored centre is ((5+15)/2, (10+30)/2, 5/2) = (10, 20, 2.5). YZ negates x, XZ
    // negates y and XY negates z.
    for (const Case& c : {Case{std::nullopt, {10, 20, 2.5}}, Case{RefPlane::YZ, {-10, 20, 2.5}},
                          Case{RefPlane::XZ, {10, -20, 2.5}}, Case{RefPlane::XY, {10, 20, -2.5}}}) {
        SCOPED_TRACE(c.mirror ? static_cast<int>(*c.mirror) : -1);
        RebuiltPart part = rebuild(deriving_part("block.cadpart", c.mirror));
        ASSERT_TRUE(part.report.errors.empty()) << part.first_error();
        EXPECT_NEAR(part.volume(*kernel).value_or(0), 1000, 1e-6);
        // A missing measurement becomes the origin, which fails in every case because no expected
        // coordinate is zero.
        const Vec3 centre = part.centre(*kernel).value_or(Vec3{});
        EXPECT_NEAR(centre[0], c.centre[0], 1e-9);
        EXPECT_NEAR(centre[1], c.centre[1], 1e-9);
        EXPECT_NEAR(centre[2], c.centre[2], 1e-9);
        part.release(*kernel);
    }
    EXPECT_EQ(kernel->live_shapes(), 0u);
    EXPECT_EQ(derived_source_depth(), 0u);
}

// The blocks span x 0..10 and 20..30, so they share no volume and the sum is exactly 1000 + 1000.
// The volume is taken from the last body alone, so 2000 means that both blocks ended up in that
// one body.
TEST_F(DerivedBodyTest, UnitesWithTheBodyAlreadyThereAndReportsItsFaceHistory) {
    save("block.cadpart", block_part({20, 0}, {30, 10}, 10));
    Document part = new_part_document("Part1");
    add_block(part, {0, 0}, {10, 10}, 10);
    const FeatureId derived = insert_feature_node(part, "Derived1", DerivedBody{.path = "block.cadpart"});
    RebuiltPart rebuilt = rebuild(std::move(part));
    ASSERT_TRUE(rebuilt.report.errors.empty()) << rebuilt.first_error();
    EXPECT_NEAR(rebuilt.volume(*kernel).value_or(0), 2000, 1e-6);
    EXPECT_TRUE(rebuilt.state.outcomes.at(derived).history.has_value());
    rebuilt.release(*kernel);
    EXPECT_EQ(kernel->live_shapes(), 0u);
}

TEST_F(DerivedBodyTest, OneSourceNamedThriceIsReadAndRebuiltOnce) {
    save("block.cadpart", block_part({5, 5}, {15, 25}, 5));
    Document part = new_part_document("Part1");
    // The source spans x 5..15 and y 5..25. Its mirrors lie at negative x and at negative y, so
    // the three copies of 1000 never overlap and a lost or doubled copy would show in the total of
    // 3000.
    for (std::optional<RefPlane> mirror :
         {std::optional<RefPlane>{}, std::optional{RefPlane::YZ}, std::optional{RefPlane::XZ}})
        insert_feature_node(part, "Derived", DerivedBody{.path = dir / "block.cadpart", .mirror = mirror});
    for (bool parallel : {false, true}) {
        // The counter keeps running across both rounds, so each round measures the difference from
        // its own starting value.
        const std::size_t extrudes = kernel->calls("extrude");
        // The part is passed by copy, so the sequential and the parallel rebuild start from the
        // same document.
        RebuiltPart rebuilt = rebuild(part, parallel);
        ASSERT_TRUE(rebuilt.report.errors.empty()) << rebuilt.first_error();
        EXPECT_NEAR(rebuilt.volume(*kernel).value_or(0), 3000, 1e-6);
        EXPECT_EQ(kernel->calls("extrude") - extrudes, 1u) << "parallel " << parallel;
        rebuilt.release(*kernel);
        // The memo's copy of the source body went back when the rebuild ended.
        EXPECT_EQ(kernel->live_shapes(), 0u);
    }
}

TEST_F(DerivedBodyTest, EditedSourceIsReadAgainByTheNextRebuild) {
    const auto path = save("block.cadpart", block_part({0, 0}, {10, 10}, 1));
    RebuiltPart first = rebuild(deriving_part("block.cadpart"));
    EXPECT_NEAR(first.volume(*kernel).value_or(0), 100, 1e-6);
    first.release(*kernel);
    // Same path, new height: 10 x 10 x 3 gives 300, while a source remembered from the first
    // rebuild would give 100 again.
    save("block.cadpart", block_part({0, 0}, {10, 10}, 3));
    ASSERT_TRUE(std::filesystem::exists(path));
    RebuiltPart second = rebuild(deriving_part("block.cadpart"));
    EXPECT_NEAR(second.volume(*kernel).value_or(0), 300, 1e-6);
    second.release(*kernel);
}

// Each case: the files it writes (name, part), the path the deriving part names, and what its
// error message must hold.
TEST_F(DerivedBodyTest, RefusalsNameTheSourceAndLeaveNothingBehind) {
    save("block.cadpart", block_part({0, 0}, {10, 10}, 10));
    // a -> b -> a, and a link spelling of a that must not slip past the guard.
    save("a.cadpart", deriving_part("b.cadpart"));
    // The first file of the cycle was saved before this one existed, which works because a
    // deriving part stores only the path of its source.
    save("b.cadpart", deriving_part("a.cadpart"));
    save("self.cadpart", deriving_part("self.cadpart"));
    save("c.cadpart", deriving_part("d.cadpart"));
    save("d.cadpart", deriving_part("link.cadpart"));
    // The link points back to c.cadpart, closing the loop c -> d -> link. The guard has to see the
    // same file behind a different name, and its message then ends with the name as linked.
    std::filesystem::create_symlink(dir / "c.cadpart", dir / "link.cadpart");

    const std::string block_text = read_all(dir / "block.cadpart");
    // Only the number after format_version changes; the rest stays a valid block, so a refusal can
    // come from the version alone.
    auto with_version = [&](const std::string& version) {
        return cad::test::regex_replaced(block_text, "\"format_version\": [0-9]+", "\"format_version\": " + version);
    };
    dir.write("v16.cadpart", with_version("16"));
    dir.write("v0.cadpart", with_version("0"));
    dir.write("trailing.cadpart", block_text + " x");
    // The version is a readable one, so the text gets past that check and fails on the absent
    // document member.
    dir.write("assembly.cadasm", R"({"format_version": 1, "assembly": {}})");
    Document broken = new_part_document("Broken");
    // The fresh sketch id matches no sketch in the part, so the source opens well but its rebuild
    // fails.
    insert_feature_node(broken, "Boss", ExtrudeBoss{.sketch = SketchId::new_id(), .distance = 5});
    save("broken.cadpart", broken);
    save("empty.cadpart", new_part_document("Empty"));
    // Opening a FIFO for reading normally blocks until a writer appears, so the source must be
    // refused by its file type or the test would hang.
    ASSERT_EQ(::mkfifo((dir / "fifo.cadpart").c_str(), 0600), 0);

    struct Case {
        std::string path;
        // The text expected right after the feature's own "failed: " prefix; holds may appear
        // anywhere in the message.
        std::string starts;
        std::string holds;
    };
    const std::vector<Case> cases = {
        {"a.cadpart", "derived source a.cadpart failed to rebuild: ",
         "derived source cycle detected: a.cadpart -> b.cadpart -> a.cadpart"},
        {"self.cadpart", "derived source self.cadpart failed to rebuild: ",
         "derived source cycle detected: self.cadpart -> self.cadpart"},
        {"c.cadpart", "derived source c.cadpart failed to rebuild: ",
         "derived source cycle detected: c.cadpart -> d.cadpart -> link.cadpart"},
        {"v16.cadpart", "derived source v16.cadpart has unsupported format_version 16", ""},
        {"v0.cadpart", "derived source v0.cadpart has unsupported format_version 0", ""},
        {"trailing.cadpart", "derived source trailing.cadpart is invalid: trailing characters at line ", ""},
        {"assembly.cadasm", "derived source assembly.cadasm is invalid: missing field `document` at line 1 column ",
         ""},
        {"broken.cadpart", "derived source broken.cadpart failed to rebuild: ", "not found"},
        {"empty.cadpart", "derived source empty.cadpart has no solid body", ""},
        {"missing.cadpart", "derived source missing.cadpart: io: ", ""},
        {"fifo.cadpart", "derived source fifo.cadpart: not a regular file", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The deriving part exists only in memory, so the reported chains begin with the first
        // source and not with this part.
        RebuiltPart part = rebuild(deriving_part(c.path));
        // However deep the failure lies, it surfaces as one error on the derived feature.
        ASSERT_EQ(part.report.errors.size(), 1u);
        const std::string message = part.first_error();
        EXPECT_THAT(message, HasSubstr("failed: " + c.starts));
        EXPECT_THAT(message, HasSubstr(c.holds));
        // The cases share a thread, so a depth left over here would count against the next source
        // read.
        EXPECT_EQ(derived_source_depth(), 0u);
        part.release(*kernel);
        EXPECT_EQ(kernel->live_shapes(), 0u);
    }
}

TEST_F(DerivedBodyTest, AFailedUnionGivesBackTheDerivedBody) {
    save("block.cadpart", block_part({20, 0}, {30, 10}, 10));
    Document part = new_part_document("Part1");
    add_block(part, {0, 0}, {10, 10}, 10);
    insert_feature_node(part, "Derived1", DerivedBody{.path = "block.cadpart"});
    // The failure is set after the files are saved and lasts until cleared. The first block has
    // nothing to unite with, so only the derived feature fails, at a point where its body has
    // already been made.
    kernel->fail_always("boolean_with_report", KernelError::operation_failed("no union today"));
    RebuiltPart rebuilt = rebuild(std::move(part));
    kernel->clear_failures();
    ASSERT_EQ(rebuilt.report.errors.size(), 1u);
    EXPECT_THAT(rebuilt.first_error(), HasSubstr("no union today"));
    // This returns what the state still holds. A derived body dropped by the failed union would
    // not be in it and would show in the count below.
    rebuilt.release(*kernel);
    EXPECT_EQ(kernel->live_shapes(), 0u);
}

TEST_F(DerivedBodyTest, ChainsAreAcceptedSixteenSourcesDeepAndRefusedAtTheSeventeenth) {
    // chain<n>_<i> derives chain<n>_<i+1>; the last of the n is a block.
    auto write_chain = [&](int n) {
        for (int i = 1; i <= n; ++i) {
            const std::string name = "chain" + std::to_string(n) + "_" + std::to_string(i) + ".cadpart";
            // For n = 16, files 1 to 15 each name the next and file 16 is a 2 x 2 x 2 block, so a
            // chain that resolves fully yields volume 8.
            if (i == n) save(name, block_part({0, 0}, {2, 2}, 2));
            else save(name, deriving_part("chain" + std::to_string(n) + "_" + std::to_string(i + 1) + ".cadpart"));
        }
    };
    write_chain(16);
    write_chain(17);

    // The outer part does not count towards the limit: chain16_1 to chain16_16 are the sixteen
    // sources.
    RebuiltPart sixteen = rebuild(deriving_part("chain16_1.cadpart"));
    EXPECT_TRUE(sixteen.report.errors.empty()) << sixteen.first_error();
    EXPECT_NEAR(sixteen.volume(*kernel).value_or(0), 8, 1e-9);
    sixteen.release(*kernel);

    RebuiltPart seventeen = rebuild(deriving_part("chain17_1.cadpart"));
    // The refusal arises at the innermost source and is wrapped on its way out, so the text is
    // looked for inside the message.
    EXPECT_THAT(seventeen.first_error(),
                HasSubstr("derived source chain is deeper than 16 parts at chain17_17.cadpart"));
    EXPECT_EQ(derived_source_depth(), 0u);
    seventeen.release(*kernel);
    EXPECT_EQ(kernel->live_shapes(), 0u);
}

TEST(DerivedSourcePath, SamePathByComponents) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    // The comparison works on spelling alone. Doubled slashes, an inner "." and a trailing slash
    // make no difference, but a leading "./", a "..", letter case and a missing root do.
    for (const Case& c : {
             Case{"/p/a.cadpart", "/p/a.cadpart", true},
             Case{"/p//a.cadpart", "/p/a.cadpart", true},
             Case{"/p/./a.cadpart", "/p/a.cadpart", true},
             Case{"/p/dir/", "/p/dir", true},
             Case{"./a.cadpart", "./a.cadpart", true},
             Case{"./a.cadpart", "a.cadpart", false},
             Case{"/p/A.cadpart", "/p/a.cadpart", false},
             Case{"/p/q/../a.cadpart", "/p/a.cadpart", false},
             Case{"/p/a.cadpart", "p/a.cadpart", false},
             Case{"/p/a.cadpart", "/p/a.cadpart/b", false},
         }) {
        EXPECT_EQ(same_source_path(c.a, c.b), c.same) << c.a << " vs " << c.b;
        // Swapping the arguments must not change the answer, which matters most where one path is
        // a prefix of the other.
        EXPECT_EQ(same_source_path(c.b, c.a), c.same) << c.b << " vs " << c.a;
    }
}

TEST(DerivedSourcePath, ChainTextListsTheWholeStackThenTheRepeat) {
    const std::vector<std::filesystem::path> one = {"/p/a.cadpart"};
    EXPECT_EQ(derived_source_chain_text(one, "/p/a.cadpart"), "/p/a.cadpart -> /p/a.cadpart");
    const std::vector<std::filesystem::path> three = {"A", "B", "C"};
    // The loop starts at B, yet A stays in the text because the whole stack is printed before the
    // repeated path.
    EXPECT_EQ(derived_source_chain_text(three, "B"), "A -> B -> C -> B");
}

TEST(DerivedSourcePath, RelativePathsResolveAgainstThePartFolder) {
    // The folder is put in front and ".." is then folded away in the text:
    // /parts/x/sub/../a.cadpart becomes /parts/x/a.cadpart. An absolute path ignores the folder,
    // and an empty folder means the current directory.
    EXPECT_EQ(resolve_source_path("sub/../a.cadpart", "/parts/x"), std::filesystem::path("/parts/x/a.cadpart"));
    EXPECT_EQ(resolve_source_path("/abs/./a.cadpart", "/parts/x"), std::filesystem::path("/abs/a.cadpart"));
    EXPECT_EQ(resolve_source_path("a.cadpart", ""), (std::filesystem::current_path() / "a.cadpart").lexically_normal());
}

}  // namespace
}  // namespace cad
