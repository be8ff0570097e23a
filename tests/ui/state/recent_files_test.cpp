// The recent-files store with its file in a temporary folder:
// - reading the file's text: the object and sequence forms, other keys skipped at any depth, and
//   the reader's errors for every other shape;
// - loading: the first ten distinct paths in file order, anything unreadable as an empty list;
// - adding and removing: newest first, at most ten, paths compared byte for byte, a path that is
//   not UTF-8 refused so that it never blocks a later save, no write when nothing changes;
// - the exact bytes written, and an atomic write that leaves the old file on failure.
#include "ui/state/recent_files.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/temp_dir.h"

namespace cad::ui {
namespace {

namespace fs = std::filesystem;
using Paths = std::vector<fs::path>;

TEST(RecentFilesRead, ShapesThatReadAndShapesThatDoNot) {
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    struct Case {
        std::string text;
        Paths paths;  // when it reads
        std::string error;
    } cases[] = {
        {R"({"paths": ["/a.cadpart", "/b.cadpart"]})", {"/a.cadpart", "/b.cadpart"}, ""},
        {R"({"paths": []})"
         "\n",
         {},
         ""},
        {R"([["/a", "/a"]])", {"/a", "/a"}, ""},
        {R"({"x": )" + deep + R"(, "paths": ["/a"], "y": {"z": null}})", {"/a"}, ""},
        {R"({"paths": [""]})", {""}, ""},
        {"", {}, "EOF while parsing a value at line 1 column 0"},
        {R"({"x": [1,}, "paths": []})", {}, "expected value at line 1 column 10"},
        {R"({"other": 1})", {}, "missing field `paths` at line 1 column 12"},
        {R"({"paths": [], "paths": []})", {}, "duplicate field `paths` at line 1 column 21"},
        {R"({"paths": null})", {}, "invalid type: null, expected a sequence at line 1 column 14"},
        {R"({"paths": "/a"})", {}, "invalid type: string \"/a\", expected a sequence at line 1 column 14"},
        {R"({"paths": ["/a", 3]})", {}, "invalid type: integer `3`, expected path string at line 1 column 18"},
        {"[]", {}, "invalid length 0, expected struct RecentFileStore with 1 element at line 1 column 2"},
        {R"([[], []])", {}, "trailing characters at line 1 column 6"},
        {R"("/a")", {}, "invalid type: string \"/a\", expected struct RecentFileStore at line 1 column 4"},
        {R"({"paths": []} {})", {}, "trailing characters at line 1 column 15"},
    };
    for (const Case& c : cases) {
        auto read = read_recent_file_store(c.text);
        if (c.error.empty()) {
            ASSERT_TRUE(read) << c.text.substr(0, 60) << ": " << read.error().to_string();
            EXPECT_EQ(*read, c.paths) << c.text.substr(0, 60);
        } else {
            ASSERT_FALSE(read) << c.text;
            EXPECT_EQ(read.error().to_string(), c.error) << c.text;
        }
    }
}

class RecentFilesTest : public cad::test::TempDirTest {
protected:
    fs::path location() const { return dir.path() / "cad" / "recent-files.json"; }
    RecentFileStore store() const { return RecentFileStore{location(), {}}; }
};

TEST_F(RecentFilesTest, LoadKeepsTheFirstTenDistinctPathsAndForgivesEverythingElse) {
    std::string listed = R"({"paths": ["/A.cadpart", "/a.cadpart", "/A.cadpart")";
    for (int i = 0; i < 12; ++i) listed += ", \"/p" + std::to_string(i) + "\"";
    listed += "]}";
    dir.write("cad/recent-files.json", listed);
    const Paths loaded = load_recent_files(location()).paths;
    Paths expected{"/A.cadpart", "/a.cadpart"};  // letter case makes another file
    for (int i = 0; i < 8; ++i) expected.push_back("/p" + std::to_string(i));
    EXPECT_EQ(loaded, expected);

    for (const std::string bad : {"not json", R"({"paths": [1]})", "\xFF\xFE"}) {
        dir.write("cad/recent-files.json", bad);
        EXPECT_TRUE(load_recent_files(location()).paths.empty()) << bad;
    }
    fs::remove(location());
    const RecentFileStore missing = load_recent_files(location());
    EXPECT_TRUE(missing.paths.empty());
    EXPECT_EQ(missing.path, location());
}

TEST_F(RecentFilesTest, AddMovesToTheFrontAndKeepsTen) {
    RecentFileStore s = store();
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(recent_files_add(s, "/p" + std::to_string(i)));
    ASSERT_TRUE(recent_files_add(s, "/p7"));  // third place
    EXPECT_EQ(s.paths.front(), "/p7");
    EXPECT_EQ(s.paths.size(), 10u);
    EXPECT_EQ(std::ranges::count(s.paths, fs::path("/p7")), 1);

    ASSERT_TRUE(recent_files_add(s, "/new"));
    EXPECT_EQ(s.paths.size(), 10u);
    EXPECT_EQ(std::ranges::count(s.paths, fs::path("/p0")), 0) << "the oldest goes";
    EXPECT_EQ(load_recent_files(location()).paths, s.paths);

    ASSERT_TRUE(recent_files_add(s, "/NEW"));
    EXPECT_EQ((Paths{s.paths[0], s.paths[1]}), (Paths{"/NEW", "/new"})) << "two files, two entries";

    // Saving the first file again changes nothing, so nothing is written.
    fs::remove(location());
    ASSERT_TRUE(recent_files_add(s, "/NEW"));
    EXPECT_FALSE(fs::exists(location()));
}

TEST_F(RecentFilesTest, APathThatIsNotUtf8IsRefusedAndLaterSavesStillWork) {
    RecentFileStore s = store();
    ASSERT_TRUE(recent_files_add(s, "/good.cadpart"));
    const std::string before = cad::test::read_all(location());

    auto refused = recent_files_add(s, fs::path("/bad\xFF.cadpart"));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().to_string(), "serialization: path contains invalid UTF-8 characters");
    EXPECT_EQ(s.paths, Paths{"/good.cadpart"});
    EXPECT_EQ(cad::test::read_all(location()), before);

    ASSERT_TRUE(recent_files_add(s, "/next.cadpart"));
    EXPECT_EQ(load_recent_files(location()).paths, (Paths{"/next.cadpart", "/good.cadpart"}));
}

TEST_F(RecentFilesTest, RemoveWritesOnlyWhenSomethingWasListed) {
    RecentFileStore s = store();
    ASSERT_TRUE(recent_files_add(s, "/a"));
    ASSERT_TRUE(recent_files_add(s, "/b"));
    fs::remove(location());
    EXPECT_EQ(recent_files_remove(s, "/B"), false) << "another file";
    EXPECT_FALSE(fs::exists(location()));
    EXPECT_EQ(recent_files_remove(s, "/b"), true);
    EXPECT_EQ(load_recent_files(location()).paths, Paths{"/a"});
}

TEST_F(RecentFilesTest, TheFileLayoutAndTheStoreErrors) {
    RecentFileStore s = store();
    ASSERT_TRUE(store_recent_files(s));
    EXPECT_EQ(cad::test::read_all(location()), "{\n  \"paths\": []\n}");
    s.paths = {"C:\\Users\\me\\a.cadpart", "/b\t\"q\".cadpart"};
    ASSERT_TRUE(store_recent_files(s));
    EXPECT_EQ(cad::test::read_all(location()),
              "{\n  \"paths\": [\n    \"C:\\\\Users\\\\me\\\\a.cadpart\",\n    \"/b\\t\\\"q\\\".cadpart\"\n  ]\n}");

    auto orphan = store_recent_files(RecentFileStore{"recent-files.json", {}});
    ASSERT_FALSE(orphan);
    EXPECT_EQ(orphan.error().to_string(), "io: recent-files store has no parent directory");
}

}  // namespace
}  // namespace cad::ui
