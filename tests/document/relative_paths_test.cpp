// Covers: joining a stored path onto its document's folder (relative, absolute, rooted with
// either separator, empty base), the ".." rules at the root and on relative paths, repeated and
// trailing separators, and that the result is always written with "/".

#include <gtest/gtest.h>

#include "document/relative_paths.h"

namespace cad {
namespace {

TEST(RelativePaths, ResolveAgainstTheDocumentFolder) {
    struct Row {
        const char* base;
        const char* stored;
        const char* resolved;
    };
    const Row rows[] = {
        {"/proj/asm", "parts\\bracket", "/proj/asm/parts/bracket"},
        {"/proj/asm", "..\\common\\bolt", "/proj/common/bolt"},
        {"/proj/asm", "./parts/./bracket", "/proj/asm/parts/bracket"},
        {"/proj/asm", "parts/bracket", "/proj/asm/parts/bracket"},
        // Absolute stored paths ignore the base, but are still cleaned.
        {"/proj/asm", "/other/bracket", "/other/bracket"},
        {"/anything", "/other/../bracket", "/bracket"},
        {"/proj/asm", "\\shared\\bracket", "/shared/bracket"},
        // Nothing goes above the root.
        {"/a", "..\\..\\..\\x", "/x"},
        {"/", "..", "/"},
        // An unsaved document has no folder: leading ".." stay.
        {"", "..\\x", "../x"},
        {"", "a\\..\\..\\x", "../x"},
        {"", "a/..", ""},
        {"proj", "../../x", "../x"},
        // Repeated and trailing separators change nothing.
        {"/proj/asm/", "parts//bracket\\", "/proj/asm/parts/bracket"},
        {"/proj//asm", "parts\\\\bracket/", "/proj/asm/parts/bracket"},
        // The base folder is this machine's path: a backslash there is part of a name.
        {"/proj/a\\b", "x", "/proj/a\\b/x"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(resolve_relative_path(r.stored, r.base).native(), r.resolved) << r.base << " + " << r.stored;
}

TEST(RelativePaths, NormaliseDiffersFromTheLibraryWhereItMatters) {
    struct Row {
        const char* path;
        const char* normal;
    };
    const Row rows[] = {
        {"a/./b/../c", "a/c"},
        {"a/b/", "a/b"},  // no trailing separator kept
        {".", ""},        // empty stays empty, not "."
        {"../../a", "../../a"},
        {"/../a", "/a"},
        {"a\\..\\..", ".."},
        {"", ""},
    };
    for (const Row& r : rows) EXPECT_EQ(normalize_path_lexically(r.path).native(), r.normal) << r.path;
}

}  // namespace
}  // namespace cad
