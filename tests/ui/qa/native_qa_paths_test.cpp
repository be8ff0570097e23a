// The test mode's path rules: the component-by-component prefix test, the canonical temporary
// root (TMPDIR through a link, a TMPDIR that does not exist), folders below it through links and
// missing tails, and the display text of paths.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/temp_dir.h"
#include "ui/qa/core/native_qa_paths.h"

namespace cad::ui {
namespace {

namespace fs = std::filesystem;

// Points TMPDIR somewhere for one test and restores it afterwards.
class ScopedTmpdir {
public:
    // The old value is copied into a string before setenv runs, because the pointer from getenv
    // may no longer be valid after the change. The environment belongs to the whole process, so
    // tests using this must not run at the same time in one process.
    explicit ScopedTmpdir(const fs::path& dir) {
        if (const char* old = std::getenv("TMPDIR")) saved_ = old;
        setenv("TMPDIR", dir.c_str(), 1);
    }
    ~ScopedTmpdir() {
        // An unset TMPDIR is removed again rather than set to an empty string, which would be a
        // different state.
        if (saved_) setenv("TMPDIR", saved_->c_str(), 1);
        else unsetenv("TMPDIR");
    }
    // A copy would restore the variable a second time, possibly while another scope is still in
    // force.
    ScopedTmpdir(const ScopedTmpdir&) = delete;
    ScopedTmpdir& operator=(const ScopedTmpdir&) = delete;

private:
    std::optional<std::string> saved_;
};

TEST(QaPathStartsWith, ComparesWholeComponents) {
    struct Case {
        const char* path;
        const char* base;
        bool starts;
    };
    // "/tmp/running" begins with the letters of "/tmp/run" but its last component differs, so it
    // does not count. A trailing slash on the base changes nothing, and letter case matters.
    const Case cases[] = {
        {"/tmp/run/a", "/tmp/run", true},    {"/tmp/run", "/tmp/run", true}, {"/tmp/run", "/tmp/run/", true},
        {"/tmp/running", "/tmp/run", false}, {"/tmp", "/tmp/run", false},    {"/x", "/", true},
        {"/TMP/run", "/tmp", false},         {"tmp/run", "/tmp", false},     {"/var/tmp/run", "/tmp", false},
    };
    for (const Case& c : cases) EXPECT_EQ(path_starts_with(c.path, c.base), c.starts) << c.path << " / " << c.base;
}

class QaTempRoot : public cad::test::TempDirTest {
protected:
    // The test folder may itself be reached through a link, as temporary folders are on macOS, so
    // expected paths are built from its canonical form.
    fs::path real() const { return fs::canonical(dir.path()); }
};

TEST_F(QaTempRoot, RootIsTheCanonicalTemporaryDirectory) {
    fs::create_directory(dir / "real");
    fs::create_directory_symlink(dir / "real", dir / "link");
    ScopedTmpdir tmp(dir / "link");
    EXPECT_EQ(process_temp_root(), real() / "real");
}

TEST_F(QaTempRoot, RootThatCannotBeResolvedIsAnError) {
    ScopedTmpdir tmp(dir / "gone");
    auto root = process_temp_root();
    ASSERT_FALSE(root);
    EXPECT_TRUE(root.error().starts_with("resolve process temporary root: ")) << root.error();
    // The folder asked about exists, so the refusal comes from the root that cannot be resolved.
    EXPECT_FALSE(folder_below_temp_root(dir.path()));
}

TEST_F(QaTempRoot, FoldersBelowTheRoot) {
    fs::create_directories(dir / "root/run");
    fs::create_directories(dir / "elsewhere");
    // This link stands inside the root but leads out of it, and the next one does the opposite.
    // The later root-sibling shares the root's leading letters without being below it.
    fs::create_directory_symlink(dir / "elsewhere", dir / "root/escape");
    fs::create_directory_symlink(dir / "root/run", dir / "inward");
    fs::create_directory(dir / "root-sibling");
    ScopedTmpdir tmp(dir / "root");
    // The root itself counts as below the root, which is also why run/.. passes while run/../..
    // does not.
    EXPECT_TRUE(folder_below_temp_root(dir / "root"));
    EXPECT_TRUE(folder_below_temp_root(dir / "root/run"));
    EXPECT_TRUE(folder_below_temp_root(dir / "root/run/.."));
    // A link is judged by where it leads, not by where it stands.
    EXPECT_TRUE(folder_below_temp_root(dir / "inward"));
    EXPECT_FALSE(folder_below_temp_root(dir / "root/escape"));
    EXPECT_FALSE(folder_below_temp_root(dir / "root/run/../.."));
    EXPECT_FALSE(folder_below_temp_root(dir / "root-sibling"));
    // Refused although its name lies under the root: the folder has to exist.
    EXPECT_FALSE(folder_below_temp_root(dir / "root/missing"));
}

TEST_F(QaTempRoot, NearestCanonicalFolderSkipsMissingTail) {
    fs::create_directories(dir / "a");
    fs::create_directory_symlink(dir / "a", dir / "link");
    EXPECT_EQ(nearest_canonical_folder(dir / "a"), real() / "a");
    // Two missing components are dropped and the link that remains is resolved, which gives a.
    EXPECT_EQ(nearest_canonical_folder(dir / "link/missing/deeper"), real() / "a");
    // No component of this relative path exists, so the answer is empty and does not fall back to
    // the working directory.
    EXPECT_EQ(nearest_canonical_folder("relative-that-does-not-exist/x"), std::nullopt);
}

TEST(QaDisplayText, DropsOnlyAVerbatimDrivePrefix) {
    // The prefix goes only when a drive letter and a colon follow it, so the UNC form and a bare C
    // stay whole. In the last case the lone byte 0xE9 is not valid UTF-8 and is shown as the
    // replacement character U+FFFD, bytes EF BF BD.
    const std::pair<std::string, std::string> cases[] = {
        {R"(\\?\C:\a.cadpart)", R"(C:\a.cadpart)"},
        {R"(\\?\UNC\server\share\a.cadpart)", R"(\\?\UNC\server\share\a.cadpart)"},
        {R"(\\?\C)", R"(\\?\C)"},
        {R"(\\?\)", R"(\\?\)"},
        {"/tmp/run/a.cadpart", "/tmp/run/a.cadpart"},
        {"/tmp/caf\xe9", "/tmp/caf\xEF\xBF\xBD"},
    };
    for (const auto& [path, shown] : cases) EXPECT_EQ(to_string_display(fs::path(path)), shown) << path;
}

}  // namespace
}  // namespace cad::ui
