// The newcomer's pages held against the sources, so that they cannot drift from the code they list.
// Covers: scripts/errand, which lists an errand's files from the code, still finds what it reads of
// each family, and sorts a crafted tree's files into their groups; every path, type and snake_case
// name docs/architecture.md and the folders' READMEs give is in the tree, and a crafted page shows
// a stale one caught; no paragraph of those pages runs over 150 words, nor a cell of the page's
// tables over 40; every bullet of the README's list of what the program does not do stays under 300 characters;
// the repository's commit-msg hook refuses a subject alone and takes a body, a merge and a fixup;
// no cell of the benchmarks' tables runs over 60 words (a figure's history is in its commits).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <sys/wait.h>

#include "support/fixtures.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

using cad::test::read_all;

fs::path tree_root() { return cad::test::source_path("."); }

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += "  " + line + "\n";
    return out;
}

struct ToolRun {
    int status = -1;
    std::string output;
};

// A command's standard output and exit status.
ToolRun run_tool(const std::string& command) {
    ToolRun result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.output.append(buffer, n);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string errand_tool() { return "python3 '" + (tree_root() / "scripts/errand").string() + "'"; }

// The errand lists come from scripts/errand alone; what it reads of each family (the declared
// kinds, the example, the places its anchors find) still holds in the tree.
TEST(HouseDocs, TheErrandToolStillReadsEveryFamilyOffTheCode) {
    const ToolRun check = run_tool(errand_tool() + " --check 2>&1");
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_EQ(check.output, "");
}

// A tree small enough to know by heart: each of its files lands in one group, read as code alone.
TEST(HouseDocs, TheErrandToolSortsACraftedTreeIntoItsGroups) {
    const cad::test::TempDir dir;
    const fs::path root = dir.path();
    fs::create_directories(root / "src/mod");
    fs::create_directories(root / "tests/mod");
    const auto write = [&](const char* rel, const char* text) { std::ofstream(root / rel) << text; };
    write("src/mod/kinds.h",
          "using Kind = std::variant<Widget, Gadget, Sprocket, Cog, Lever, Pulley, Spring, Gear, Axle, Cam, Latch, "
          "Bolt>;");
    write("src/mod/version.h", "inline constexpr int kVersion = 3;");
    // A chain over some kinds that a catch-all closes stops the build; one over another family's
    // types does not.
    write("src/mod/chain.cpp",
          "if constexpr (std::is_same_v<K, Widget>) a(); else if constexpr (std::is_same_v<K, Gadget>) b();\n"
          "else static_assert(sizeof(K) == 0);");
    write("src/mod/other_chain.cpp",
          "Gadget g; Sprocket s; Cog c;\nif constexpr (std::is_same_v<A, Open>) a(); else static_assert(sizeof(A) == "
          "0);");
    // A quarter of the kinds or more is a table of siblings; the header's twin joins its entry.
    write("src/mod/table.h", "Widget w; Gadget g; Sprocket s; Cog c;");
    write("src/mod/table.cpp", "Widget w;");
    write("src/mod/widget_eval.h", "struct Widget;");
    write("src/mod/widget_eval.cpp", "Widget w; Gadget g;");
    write("src/mod/pair.cpp", "Gadget g; Sprocket s;");
    // Remarks, texts, members and other scopes name no kind.
    write("src/mod/remarks.cpp",
          "// Gadget or Widget\nauto s = \"Gadget Widget\"; x.Sprocket = Other::Gadget; y->Widget();");
    write("tests/mod/widget_test.cpp", "Widget w;");
    // A sample for half of the kinds or more is a folder a new kind adds its own to.
    fs::create_directories(root / "tests/fixtures/widgets");
    for (const char* kind : {"Widget", "Gadget", "Sprocket", "Cog", "Lever", "Pulley"})
        std::ofstream(root / "tests/fixtures/widgets" / (std::string(kind) + ".json")) << "{}";
    write("families.json", R"({"widget": {"title": "widget kind",
        "kinds": ["mod/kinds.h", "using\\s+Kind\\s*=\\s*std::variant<([^>]*)>"], "each": "{Kind}",
        "example": "Widget", "anchors": [["stops", "\\bkVersion\\s*=", "its version"]]}})");
    const std::string tool =
        errand_tool() + " --root '" + root.string() + "' --families '" + (root / "families.json").string() + "'";
    const ToolRun listed = run_tool(tool + " --plain --all widget Knurl");
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.output,
              "stops\tsrc/mod/chain.cpp\n"
              "stops\tsrc/mod/kinds.h\n"
              "stops\tsrc/mod/version.h\n"
              "stops\ttests/fixtures/widgets/<Kind>.json\n"
              "siblings\tsrc/mod/other_chain.cpp\n"
              "siblings\tsrc/mod/table.h, .cpp\n"
              "one\tsrc/mod/widget_eval.h, .cpp\n"
              "one\ttests/mod/widget_test.cpp\n"
              "few\tsrc/mod/pair.cpp\n");
    // The new kind's own files are named after the example's.
    EXPECT_NE(run_tool(tool + " widget Knurl").output.find("a new src/mod/knurl_eval.h, .cpp, made after this"),
              std::string::npos);

    // A family whose example or anchor the tree no longer holds is reported.
    write("families.json", R"({"widget": {"title": "widget kind",
        "kinds": ["mod/kinds.h", "using\\s+Kind\\s*=\\s*std::variant<([^>]*)>"], "each": "{Kind}",
        "example": "Doohickey", "anchors": [["stops", "\\bkRetired\\s*=", "gone"]]}})");
    const ToolRun check = run_tool(tool + " --check");
    EXPECT_EQ(check.status, 1);
    EXPECT_NE(check.output.find("the example Doohickey is no kind of the family"), std::string::npos) << check.output;
    EXPECT_NE(check.output.find("nothing in the code matches \\bkRetired\\s*="), std::string::npos) << check.output;
}

// The newcomer's pages: the architecture page and the inventory at the head of each folder.
std::vector<fs::path> house_pages() {
    const fs::path root = tree_root();
    std::vector<fs::path> pages{root / "docs/architecture.md"};
    for (const auto& entry : fs::recursive_directory_iterator(root / "src"))
        if (entry.is_regular_file() && entry.path().filename() == "README.md") pages.push_back(entry.path());
    std::ranges::sort(pages);
    return pages;
}

bool identifier_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Every identifier of the tree's sources, build files and scripts, the file names, and the types,
// enumerations, aliases and namespaces that src/ declares.
struct TreeNames {
    std::set<std::string> words;
    std::set<std::string> declared;
    std::set<std::string> file_names;
};

void add_words(const std::string& text, bool source, TreeNames& names) {
    static const std::set<std::string> declaring{"struct", "class", "enum", "using", "namespace", "concept", "union"};
    std::string previous;
    for (std::size_t i = 0; i < text.size();) {
        if (!identifier_char(text[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && identifier_char(text[end])) ++end;
        std::string word = text.substr(i, end - i);
        if (source && declaring.contains(previous) && word != "class" && word != "namespace")
            names.declared.insert(word);
        if (!(previous == "enum" && word == "class") && !(previous == "using" && word == "namespace")) previous = word;
        names.words.insert(std::move(word));
        i = end;
    }
}

TreeNames tree_names(const fs::path& root) {
    TreeNames names;
    for (const char* top : {"src", "tests", "scripts", "cmake", "bench", "fuzz", "tools", "docs"}) {
        if (!fs::exists(root / top)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            if (!entry.is_regular_file()) continue;
            names.file_names.insert(entry.path().filename().string());
            const std::string ext = entry.path().extension().string();
            if (ext == ".md" || ext == ".png" || ext == ".ttf" || ext == ".bin" || ext == ".step" || ext == ".stl")
                continue;
            add_words(read_all(entry.path()), std::string_view(top) == "src" && (ext == ".h" || ext == ".cpp"), names);
        }
    }
    if (fs::exists(root / "CMakeLists.txt")) add_words(read_all(root / "CMakeLists.txt"), false, names);
    return names;
}

// Whether a file of that name lies in the folder or below it.
bool lies_below(const fs::path& folder, const std::string& name) {
    if (!fs::exists(folder)) return false;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.path().filename() == name) return true;
    return false;
}

// What is wrong with the names between backticks of one page: a path that lies in no place it
// could (below the root, below src/, below the page's folder; a bare file name below the folder
// of the README that gives it, or anywhere in the tree for the page; for a <shape>, its folder),
// a type that src/ does not declare or a member of it that
// nothing names, and a snake_case name that nothing in the tree holds.
std::vector<std::string> stale_names(const std::string& page, const fs::path& folder, const fs::path& root,
                                     const TreeNames& names) {
    static const std::regex tick("`([^`\n]+)`");
    static const std::regex path(
        R"(^[A-Za-z0-9_<>.*-]*(/[A-Za-z0-9_<>.*-]*)+$|^[A-Za-z0-9_<>-]+\.(h|cpp|txt|json|md)$)");
    static const std::regex type(R"(^([a-z_]\w*::)*([A-Z]\w*[a-z]\w*)(<[^>]*>)?(::~?(\w+)(<[^>]*>)?)?(\(\))?$)");
    static const std::regex snake(R"(^([a-z][a-z0-9]*(_[a-z0-9]+)+)(<[^>]*>)?(\(\))?$)");
    std::vector<std::string> problems;
    for (std::sregex_iterator it(page.begin(), page.end(), tick), end; it != end; ++it) {
        std::string token = (*it)[1];
        if (const std::size_t space = token.find(' '); space != std::string::npos) token = token.substr(0, space);
        std::smatch m;
        if (std::regex_match(token, path)) {
            std::string rel = token;
            if (const std::size_t shape = rel.find_first_of("<*"); shape != std::string::npos)
                rel = rel.substr(0, rel.rfind('/', shape) + 1);
            // The build folder is made by the build, and a checkout that was built elsewhere has none.
            if (rel.empty() || rel.starts_with("build/")) continue;
            const bool found =
                rel.find('/') == std::string::npos
                    ? (folder == root / "docs" ? names.file_names.contains(rel) : lies_below(folder, rel))
                    : fs::exists(root / rel) || fs::exists(root / "src" / rel) || fs::exists(folder / rel);
            if (!found) problems.push_back("no such path: " + token);
        } else if (std::regex_match(token, m, type)) {
            if (!names.declared.contains(m[2])) problems.push_back("no such type: " + token);
            if (m[5].matched && !m[6].matched && !names.words.contains(m[5]))
                problems.push_back("no such member: " + token);
        } else if (std::regex_match(token, m, snake)) {
            if (!names.words.contains(m[1])) problems.push_back("no such name: " + token);
        }
    }
    return problems;
}

TEST(HouseDocs, EveryPathTypeAndNameThePagesGiveIsInTheTree) {
    const fs::path root = tree_root();
    const TreeNames names = tree_names(root);
    const std::vector<fs::path> pages = house_pages();
    EXPECT_GT(pages.size(), 20u) << "every module and wing keeps its inventory in its folder";
    for (const fs::path& page : pages) {
        const std::vector<std::string> problems = stale_names(read_all(page), page.parent_path(), root, names);
        EXPECT_TRUE(problems.empty()) << fs::relative(page, root).string() << "\n" << joined(problems);
    }
}

TEST(HouseDocs, AStaleNameOnAPageIsCaught) {
    const cad::test::TempDir dir;
    const fs::path root = dir.path();
    fs::create_directories(root / "src/mod");
    std::ofstream(root / "src/mod/live.h") << "struct LiveState { int slot; };\nvoid take_slot();";
    // A README's bare file name is one of its own folder's.
    fs::create_directories(root / "src/elsewhere");
    std::ofstream(root / "src/elsewhere/moved.h") << "";
    std::ofstream(root / "CMakeLists.txt") << "project(x)";
    const TreeNames names = tree_names(root);
    const std::string page =
        "`mod/live.h`, `live.h`, `src/mod/`, `mod/<kind>_eval.cpp`, `cad::LiveState`, `LiveState::slot`, `take_slot`,\n"
        "`mod/gone.h`, `gone.cpp`, `GoneState`, `LiveState::gone`, `give_slot()`, `other/<kind>.h`, `OK`,\n"
        "`moved.h`.";
    EXPECT_EQ(stale_names(page, root / "src/mod", root, names),
              (std::vector<std::string>{"no such path: mod/gone.h", "no such path: gone.cpp", "no such type: GoneState",
                                        "no such member: LiveState::gone", "no such name: give_slot()",
                                        "no such path: other/<kind>.h", "no such path: moved.h"}));
}

// The page says one line a module and a wing; an inventory that grows goes to its folder's head.
TEST(HouseDocs, NoParagraphOfThePagesRunsOverOneHundredFiftyWordsNorACellOverForty) {
    const fs::path root = tree_root();
    std::vector<std::string> long_ones;
    const auto words_in = [](const std::string& text) {
        std::istringstream words(text);
        return std::distance(std::istream_iterator<std::string>(words), {});
    };
    for (const fs::path& page : house_pages()) {
        const std::string name = fs::relative(page, root).string() + ": ";
        std::istringstream lines(read_all(page));
        std::string line, paragraph;
        const auto close = [&] {
            if (words_in(paragraph) > 150) long_ones.push_back(name + paragraph.substr(0, 80));
            paragraph.clear();
        };
        while (std::getline(lines, line)) {
            // A blank line, a heading, a table row or a new list item ends a paragraph.
            const bool breaks = line.empty() || line.starts_with("#") || line.starts_with("|") ||
                                line.starts_with("- ") || std::regex_search(line, std::regex(R"(^\d+\. )"));
            if (breaks) close();
            if (!line.empty() && !line.starts_with("|") && !line.starts_with("#")) paragraph += line + " ";
            if (line.starts_with("| ") && page.filename() == "architecture.md") {
                std::istringstream cells(line);
                for (std::string cell; std::getline(cells, cell, '|');)
                    if (words_in(cell) > 40) long_ones.push_back(name + "cell: " + cell.substr(0, 80));
            }
        }
        close();
    }
    EXPECT_TRUE(long_ones.empty()) << joined(long_ones);
}

// The list of what the program does not do is read by users looking for what they would miss in
// one mode: each gap sits under its mode's heading, short enough to read, and no mode's list grows
// so long that it stops being read.
TEST(HouseDocs, EachGapOfTheReadmeIsSaidShortlyUnderItsMode) {
    const std::string readme = read_all(tree_root() / "README.md");
    const std::size_t start = readme.find("## What it does not do");
    ASSERT_NE(start, std::string::npos);
    std::istringstream lines(readme.substr(start));
    std::string line;
    std::vector<std::string> faults;
    std::string group;
    std::size_t in_group = 0;
    std::size_t groups = 0;
    const auto close_group = [&] {
        if (!group.empty() && in_group == 0) faults.push_back("no gap under " + group);
        if (in_group > 15) faults.push_back(std::to_string(in_group) + " gaps under " + group);
    };
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        if (line.starts_with("## ")) break;
        if (line.starts_with("### ")) {
            close_group();
            group = line.substr(4);
            in_group = 0;
            ++groups;
            continue;
        }
        if (!line.starts_with("- ")) continue;
        ++in_group;
        if (group.empty()) faults.push_back("under no mode: " + line.substr(0, 80));
        // Characters, not bytes: the texts quote dashes and ellipses.
        const auto chars = std::ranges::count_if(line, [](unsigned char c) { return (c & 0xC0) != 0x80; });
        if (chars - 2 >= 300) faults.push_back("long: " + line.substr(0, 80));
    }
    close_group();
    EXPECT_GT(groups, 0u);
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

// The hook as git runs it: the message file as its one argument, a refusal by a non-zero exit.
TEST(HouseDocs, TheCommitHookRefusesASubjectWithoutABody) {
    const cad::test::TempDir dir;
    const fs::path hook = tree_root() / "scripts/hooks/commit-msg";
    ASSERT_TRUE(fs::exists(hook));
    struct Case {
        const char* message;
        bool taken;
    };
    const Case cases[] = {
        {"Holes keep their callouts\n", false},
        {"Holes keep their callouts\n\n", false},
        {"Holes keep their callouts\n# Please enter the commit message\n", false},
        {"Holes keep their callouts\n\nSigned-off-by: A <a@b>\n", false},
        {"Holes keep their callouts\n\nAn update dropped them, so the drawing lost its marks.\n", true},
        {"Merge branch 'drawings'\n", true},
        {"fixup! Holes keep their callouts\n", true},
    };
    for (const Case& c : cases) {
        const fs::path file = dir.path() / "message";
        std::ofstream(file, std::ios::binary) << c.message;
        const std::string command = "bash '" + hook.string() + "' '" + file.string() + "' 2>/dev/null";
        EXPECT_EQ(std::system(command.c_str()) == 0, c.taken) << c.message;
    }
}

TEST(HouseDocs, NoCellOfTheBenchmarkTablesRunsOverSixtyWords) {
    std::istringstream lines(read_all(tree_root() / "bench/README.md"));
    std::string line;
    std::vector<std::string> long_ones;
    std::size_t cells = 0;
    while (std::getline(lines, line)) {
        if (!line.starts_with("| ") || line.starts_with("|---")) continue;
        // Cells are split at bars that are not escaped (`\|` inside a filter).
        std::string cell;
        for (std::size_t i = 1; i < line.size(); ++i) {
            if (line[i] == '|' && line[i - 1] != '\\') {
                std::istringstream words(cell);
                const auto count = std::distance(std::istream_iterator<std::string>(words), {});
                ++cells;
                if (count > 60) long_ones.push_back(std::to_string(count) + " words: " + cell.substr(0, 60));
                cell.clear();
            } else {
                cell += line[i];
            }
        }
    }
    EXPECT_GT(cells, 100u);
    EXPECT_TRUE(long_ones.empty()) << joined(long_ones);
}

}  // namespace
