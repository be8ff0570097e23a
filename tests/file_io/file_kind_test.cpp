// Files of the wrong kind, files offered for conversion, and the extension test.

#include <gtest/gtest.h>

#include <string>

#include "file_io/file_kind.h"
#include "json/io.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

using namespace cad::test;

// The reader's error for a text, as a part reader would give it.
json::JsonReadError reader_error(std::string_view text) {
    json::JsonReadError e;
    e.message = "missing field `document`";
    e.line = 1;
    // The column follows the length of the text, so the cases do not all share one identical
    // error.
    e.column = static_cast<std::uint64_t>(text.size());
    return e;
}

TEST(WrongKind, NamesTheFoundAndTheExpectedKind) {
    struct Case {
        std::string text;
        DocumentKind expected;
        std::string shown;  // empty: the reader's own error
    };
    // A kind is named only when the whole text parses and carries another kind's mark. The last
    // case does hold "document" while a drawing is expected, but the stray x after the object
    // makes it invalid JSON, so the reader's error stands.
    const Case cases[] = {
        {R"({"format_version": 1, "assembly": {}})", DocumentKind::Part,
         "this file is an assembly (.cadasm), not a part (.cadpart)"},
        {R"({"format_version": 1, "document": {}})", DocumentKind::Drawing,
         "this file is a part (.cadpart), not a drawing (.caddraw)"},
        {R"({"sheets": [], "format_version": 2})", DocumentKind::Part,
         "this file is a drawing (.caddraw), not a part (.cadpart)"},
        // Both marks: the first in table order names the kind.
        {R"({"sheets": [], "document": {}})", DocumentKind::Assembly,
         "this file is a part (.cadpart), not an assembly (.cadasm)"},
        // The right kind, broken inside.
        {R"({"format_version": 1, "document": 5})", DocumentKind::Part, ""},
        {R"({"format_version": 1})", DocumentKind::Part, ""},
        {"[1, 2]", DocumentKind::Part, ""},
        {"not json", DocumentKind::Part, ""},
        {R"({"document": {}} x)", DocumentKind::Drawing, ""},
    };
    for (const auto& c : cases) {
        const auto own = reader_error(c.text);
        CadError e = diagnose_wrong_kind(c.text, c.expected, own);
        // Both outcomes have the same error kind; only the text tells a wrong kind from a broken
        // file.
        EXPECT_EQ(e.kind(), CadError::Kind::Serialization);
        EXPECT_EQ(e.text(), c.shown.empty() ? own.to_string() : c.shown) << c.text;
    }
}

class ImportFiles : public TempDirTest {};

TEST_F(ImportFiles, Classification) {
    // The length is given by hand: eight escaped bytes plus the five of " rest" make 13. It has to
    // change with the literal.
    const std::string ole("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 rest", 13);
    struct Case {
        std::string name;
        std::string bytes;
        std::optional<ImportKind> kind;
        std::string error;  // the whole text after the path when refused
    };
    // The extension is looked at first. A STEP one settles the matter even for an empty file, a
    // SolidWorks one also needs the OLE head, and any other name goes by content alone. An OLE
    // head under an unknown extension is taken as a part, and "ISO-1" is too short to pass for
    // STEP.
    const Case cases[] = {
        {"empty.STEP", "", ImportKind::Step, ""},
        {"model.stp", "anything", ImportKind::Step, ""},
        {"part.SLDPRT", ole, ImportKind::SolidWorksPart, ""},
        {"asm.sldasm", ole, ImportKind::SolidWorksAssembly, ""},
        {"step_inside.SLDPRT", "ISO-10303-21;", std::nullopt,
         " has a SolidWorks extension but is not an OLE compound document (wrong or renamed file)"},
        {"renamed.bin", ole, ImportKind::SolidWorksPart, ""},
        {"renamed.txt", "ISO-10303-21;\nHEADER;", ImportKind::Step, ""},
        {"short.dat", "ISO-1", std::nullopt, " is not a recognizable SolidWorks or STEP file"},
        {"noext", "hello", std::nullopt, " is not a recognizable SolidWorks or STEP file"},
    };
    for (const auto& c : cases) {
        const auto path = dir.write(c.name, c.bytes);
        auto kind = classify_import_file(path);
        if (c.kind) {
            ASSERT_TRUE(kind) << c.name << ": " << kind.error().to_string();
            EXPECT_EQ(*kind, *c.kind) << c.name;
        } else {
            ASSERT_FALSE(kind) << c.name;
            // A file that was read but not accepted gives Other; one that cannot be read gives Io,
            // as checked at the end.
            EXPECT_EQ(kind.error().kind(), CadError::Kind::Other);
            EXPECT_EQ(kind.error().to_string(), path.string() + c.error);
        }
    }
    // A STEP extension is believed without opening the file; others must be readable.
    EXPECT_EQ(classify_import_file(dir / "absent.step"), ImportKind::Step);
    // A SolidWorks extension needs the file's head to confirm it, so a missing file shows up here
    // as a read error.
    auto absent = classify_import_file(dir / "absent.sldprt");
    ASSERT_FALSE(absent);
    EXPECT_EQ(absent.error().kind(), CadError::Kind::Io);
}

TEST_F(ImportFiles, FileHead) {
    const auto path = dir.write("f", "abcdef");
    // Comparing the result with a bool also checks that it holds a value, so a read error would
    // fail these lines, including those that expect false.
    EXPECT_EQ(read_file_head(path, "abc"), true);
    EXPECT_EQ(read_file_head(path, "abcdef"), true);
    // A file one byte shorter than the wanted head is a plain "no", not an error.
    EXPECT_EQ(read_file_head(path, "abcdefg"), false);
    EXPECT_EQ(read_file_head(path, "abd"), false);
    auto missing = read_file_head(dir / "none", "a");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind(), CadError::Kind::Io);
}

TEST(Extension, IgnoresAsciiCaseOnly) {
    EXPECT_TRUE(has_extension_ignore_case("a.CadPart", "cadpart"));
    // The dot in the folder name y.z must not count, and case is ignored on both sides of the
    // comparison.
    EXPECT_TRUE(has_extension_ignore_case("/x/y.z/a.cadasm", "CADASM"));
    EXPECT_FALSE(has_extension_ignore_case("a.cadpart.bak", "cadpart"));
    // The name equals the extension but has no dot, so it has no extension at all.
    EXPECT_FALSE(has_extension_ignore_case("cadpart", "cadpart"));
    EXPECT_FALSE(has_extension_ignore_case("a.cadpar", "cadpart"));
    // The bytes are identical on both sides, but 0xff cannot occur in UTF-8, and such an extension
    // is never a match here.
    EXPECT_FALSE(has_extension_ignore_case(std::filesystem::path(std::string("a.cad\xff")), "cad\xff"));
}

TEST(Extension, AnExportRefusesANameOfAnotherFormat) {
    struct Case {
        const char* path;
        // An initializer_list does not own its elements. Initialising the array below directly
        // with braces keeps them alive as long as the array; copying a Case somewhere that
        // outlives it would leave the list dangling.
        std::initializer_list<std::string_view> extensions;
        std::optional<std::string> refusal;
    };
    // Only the last extension counts, so part.stl.glb is refused as STL although .stl appears in
    // it.
    const Case cases[] = {
        {"/t/part.stl", {"stl"}, std::nullopt},
        {"/t/part.STL", {"stl"}, std::nullopt},
        {"/t/part.glb", {"stl"}, "STL export requires a .stl filename"},
        {"/t/part", {"stl"}, "STL export requires a .stl filename"},
        {"/t/part.stl.glb", {"stl"}, "STL export requires a .stl filename"},
        {"/t/part.stp", {"step", "stp"}, std::nullopt},
        {"/t/part.stl", {"step", "stp"}, "STEP export requires a .step or .stp filename"},
    };
    for (const Case& c : cases) {
        // The format name is worked out from the number of extensions, two meaning STEP and one
        // STL, so a case for a further format would need a field of its own.
        const std::string_view format = c.extensions.size() == 2 ? "STEP" : "STL";
        EXPECT_EQ(export_name_refusal(c.path, format, c.extensions), c.refusal) << c.path;
    }
}

// A lower-case .autosave ending is taken off first and the extension beneath it decides:
// a.cadasm.autosave is judged as a.cadasm. A .bak ending is not taken off. Whatever is neither an
// assembly nor a drawing, even a name with no extension, counts as a part.
TEST(DocumentKindOfPath, ByTheExtensionAndABackupsOwn) {
    struct Case {
        const char* path;
        DocumentKind kind;
    } cases[] = {{"a.CADASM", DocumentKind::Assembly},
                 {"a.CadDraw", DocumentKind::Drawing},
                 {"a", DocumentKind::Part},
                 {"a.step", DocumentKind::Part},
                 {"a.cadpart", DocumentKind::Part},
                 {"a.caddraw.bak", DocumentKind::Part},
                 {"dir/a.cadasm.autosave", DocumentKind::Assembly},
                 {"a.CADDRAW.autosave", DocumentKind::Drawing},
                 // Only the lower-case ending is a backup's; "AUTOSAVE" is an unknown extension.
                 {"a.caddraw.AUTOSAVE", DocumentKind::Part},
                 {".autosave", DocumentKind::Part},
                 {"notes.txt", DocumentKind::Part},
                 {"/a/unsaved-12.cadasm", DocumentKind::Assembly},
                 {"/w/sheet.CADDRAW.autosave", DocumentKind::Drawing},
                 // A name that is not UTF-8 still goes by its extension: such an assembly, or its
                 // backup, read as a part would not open.
                 {"/w/fr\xe4me.cadasm", DocumentKind::Assembly},
                 {"/w/fr\xe4me.cadasm.autosave", DocumentKind::Assembly}};
    for (const Case& c : cases) EXPECT_EQ(document_kind_of_path(c.path), c.kind) << c.path;

    EXPECT_TRUE(is_drawing_extension("CadDraw"));
    // The extension is passed without its dot and must match in full apart from case: a trailing
    // space is not trimmed and a shortened form does not count.
    EXPECT_FALSE(is_drawing_extension("caddraw "));
    EXPECT_FALSE(is_drawing_extension("cadd"));
}

// The advice in the message follows the kind being saved, not the one the extension belongs to: a
// part offered a.CadAsm is told to use .cadpart. Unknown or absent extensions are let through.
TEST(NativeExtensionRefusal, OnlyAnotherKindsNativeExtensionRefuses) {
    struct Case {
        DocumentKind kind;
        const char* path;
        const char* refusal;  // null: none
    } cases[] = {
        {DocumentKind::Part, "a.cadpart", nullptr},
        {DocumentKind::Part, "a.CADPART", nullptr},
        {DocumentKind::Part, "a.step", nullptr},
        {DocumentKind::Part, "a", nullptr},
        {DocumentKind::Part, "a.CadAsm",
         "Save parts with the .cadpart extension; the selected native extension belongs to a different document "
         "type"},
        {DocumentKind::Assembly, "dir/a.cadpart",
         "Save assemblies with the .cadasm extension; the selected native extension belongs to a different "
         "document type"},
        {DocumentKind::Drawing, "a.cadasm",
         "Save drawings with the .caddraw extension; the selected native extension belongs to a different "
         "document type"},
        // Not a native extension, whatever it resembles.
        {DocumentKind::Part, "a.cadasm ", nullptr},
    };
    for (const Case& c : cases) {
        const auto refusal = native_extension_refusal(c.kind, c.path);
        // A null refusal needs its own branch, since a std::string must not be built from a null
        // pointer.
        if (c.refusal) EXPECT_EQ(refusal, std::optional<std::string>(c.refusal)) << c.path;
        else EXPECT_EQ(refusal, std::nullopt) << c.path;
    }
}

}  // namespace
}  // namespace cad
