// The newcomer's pages held against the sources, so that they cannot drift from the code they list.
// Covers: every errand of docs/architecture.md names files that exist, and lists every file under
// src/ that names its example kind (a file and its header count as one entry); a crafted errand
// shows a missing and a stale entry are both caught; no paragraph of the page runs over 150 words;
// every bullet of the README's list of what the program does not do stays under 300 characters;
// the repository's commit-msg hook refuses a subject alone and takes a body, a merge and a fixup;
// no cell of the benchmarks' tables runs over 60 words (a figure's history is in its commits).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

using cad::test::read_all;

fs::path tree_root() { return cad::test::source_path("."); }

// One errand: its check line `<!-- errand-check: pattern=REGEX ignore=PREFIX,PREFIX -->` and the
// files its numbered list names, as paths below the source root.
struct Errand {
    std::string title;
    std::string pattern;
    std::vector<std::string> ignore;
    std::set<std::string> files;
};

std::vector<std::string> split_on(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    std::string part;
    while (std::getline(in, part, separator))
        if (!part.empty()) parts.push_back(part);
    return parts;
}

bool looks_like_file(const std::string& token) {
    static const std::regex file(R"(^[A-Za-z0-9_<>./-]+\.(h|cpp|txt|json)$|^[A-Za-z0-9_<>.-]+/[A-Za-z0-9_<>./-]*$)");
    return std::regex_match(token, file);
}

// The files of an errand's list. A token with a folder is a path below src/ (tests/ paths stay as
// they are); a bare name lies in the folder of the path before it, and a bare extension (`.cpp`)
// is the path before it with that extension. A token with <placeholders> is a pattern, not a file:
// it still gives its folder to the bare names after it.
std::set<std::string> list_files(const std::string& body) {
    std::set<std::string> files;
    static const std::regex tick("`([^`]+)`");
    std::string last;
    for (std::sregex_iterator it(body.begin(), body.end(), tick), end; it != end; ++it) {
        std::string token = (*it)[1];
        if (token.size() > 1 && token[0] == '.' && (token == ".h" || token == ".cpp")) {
            if (last.empty() || last.find('<') != std::string::npos) continue;
            files.insert(fs::path(last).replace_extension(token).string());
            continue;
        }
        if (!looks_like_file(token)) continue;
        std::string path;
        if (token.find('/') != std::string::npos) {
            path = token.starts_with("tests/") || token.starts_with("src/") ? token : "src/" + token;
        } else {
            if (last.empty()) continue;
            path = (fs::path(last).parent_path() / token).string();
        }
        last = path;
        if (path.find('<') == std::string::npos) files.insert(path);
    }
    return files;
}

std::vector<Errand> read_errands(const std::string& page) {
    std::vector<Errand> errands;
    static const std::regex check(R"(<!-- errand-check: pattern=(\S+)(?: ignore=(\S+))? -->)");
    auto it = std::sregex_iterator(page.begin(), page.end(), check);
    for (; it != std::sregex_iterator(); ++it) {
        Errand errand;
        errand.pattern = (*it)[1];
        if ((*it)[2].matched) errand.ignore = split_on((*it)[2], ',');
        const std::size_t from = static_cast<std::size_t>(it->position() + it->length());
        std::size_t to = page.find("\n**", from);
        to = std::min(to, page.find("\n## ", from));
        const std::string body = page.substr(from, to == std::string::npos ? std::string::npos : to - from);
        const std::size_t title_start = page.rfind("\n**", static_cast<std::size_t>(it->position()));
        errand.title = title_start == std::string::npos ? std::string("?") : page.substr(title_start + 1, 40);
        errand.files = list_files(body);
        errands.push_back(std::move(errand));
    }
    return errands;
}

bool identifier_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Whether the text names one of the pattern's words: `A|B*` is the word A alone, or any word
// that starts with B. A plain search, since a regular expression over the whole tree is slow.
bool names_word(const std::string& text, const std::string& pattern) {
    for (std::string word : split_on(pattern, '|')) {
        const bool prefix = word.ends_with('*');
        if (prefix) word.pop_back();
        for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
            const std::size_t after = at + word.size();
            if (at > 0 && identifier_char(text[at - 1])) continue;
            if (!prefix && after < text.size() && identifier_char(text[after])) continue;
            return true;
        }
    }
    return false;
}

// What is wrong with one errand against a tree: listed files that do not exist, and files of
// src/ that name the example kind and that the list leaves out.
std::vector<std::string> errand_problems(const Errand& errand, const fs::path& root) {
    std::vector<std::string> problems;
    for (const std::string& file : errand.files)
        if (!fs::exists(root / file)) problems.push_back("listed but missing: " + file);
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root / "src")) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        const std::string rel = fs::relative(entry.path(), root).generic_string();
        const std::string below_src = rel.substr(4);
        if (std::ranges::any_of(errand.ignore, [&](const std::string& p) { return below_src.starts_with(p); })) {
            continue;
        }
        if (!names_word(read_all(entry.path()), errand.pattern)) continue;
        // A file and its header are one entry, and a listed folder covers what lies below it.
        fs::path twin = rel;
        twin.replace_extension(ext == ".h" ? ".cpp" : ".h");
        if (errand.files.contains(rel) || errand.files.contains(twin.generic_string())) continue;
        if (std::ranges::any_of(errand.files,
                                [&](const std::string& f) { return f.ends_with('/') && rel.starts_with(f); })) {
            continue;
        }
        found.push_back(rel);
    }
    std::ranges::sort(found);
    for (const std::string& file : found) problems.push_back("names the kind but is not listed: " + file);
    return problems;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += "  " + line + "\n";
    return out;
}

TEST(HouseDocs, EveryErrandListsTheFilesThatNameItsExampleKind) {
    const fs::path root = tree_root();
    const std::vector<Errand> errands = read_errands(read_all(root / "docs/architecture.md"));
    // A feature kind, a mate kind, a drawing view kind, an export format, a command, a drawing tool.
    ASSERT_EQ(errands.size(), 6u);
    for (const Errand& errand : errands) {
        const std::vector<std::string> problems = errand_problems(errand, root);
        EXPECT_TRUE(problems.empty()) << errand.title << "…\n" << joined(problems);
    }
}

TEST(HouseDocs, ACraftedErrandShowsAMissingAndAStaleEntry) {
    const cad::test::TempDir dir;
    const fs::path root = dir.path();
    fs::create_directories(root / "src/mod");
    std::ofstream(root / "src/mod/a.cpp") << "Widget w;";
    std::ofstream(root / "src/mod/a.h") << "struct Widget;";
    std::ofstream(root / "src/mod/b.cpp") << "Widget other;";
    std::ofstream(root / "src/mod/c.cpp") << "Gadget g;";
    const std::string page =
        "**A widget**\n<!-- errand-check: pattern=Widget -->\n\n1. `mod/a.h` and `.cpp`.\n2. `gone.cpp`.\n";
    const std::vector<Errand> errands = read_errands(page);
    ASSERT_EQ(errands.size(), 1u);
    EXPECT_EQ(errands[0].files, (std::set<std::string>{"src/mod/a.h", "src/mod/a.cpp", "src/mod/gone.cpp"}));
    EXPECT_EQ(errand_problems(errands[0], root),
              (std::vector<std::string>{"listed but missing: src/mod/gone.cpp",
                                        "names the kind but is not listed: src/mod/b.cpp"}));
}

TEST(HouseDocs, NoParagraphOfTheArchitecturePageRunsOverOneHundredFiftyWords) {
    std::istringstream lines(read_all(tree_root() / "docs/architecture.md"));
    std::string line, paragraph;
    std::vector<std::string> long_ones;
    const auto close = [&] {
        std::istringstream words(paragraph);
        std::size_t count = 0;
        for (std::string word; words >> word;) ++count;
        if (count > 150) long_ones.push_back(paragraph.substr(0, 80));
        paragraph.clear();
    };
    while (std::getline(lines, line)) {
        // A blank line, a heading, a table row or a new list item ends a paragraph.
        const bool breaks = line.empty() || line.starts_with("#") || line.starts_with("|") || line.starts_with("- ") ||
                            std::regex_search(line, std::regex(R"(^\d+\. )"));
        if (breaks) close();
        if (!line.empty() && !line.starts_with("|") && !line.starts_with("#")) paragraph += line + " ";
    }
    close();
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
