// The newcomer's pages held against the sources, so that they cannot drift from the code they list.
// Covers: every errand of docs/architecture.md names files that exist, lists every file under src/
// that names its example kind (a file and its header count as one entry) and every file that
// tells two kinds of its family apart, for each kind the code declares; a crafted errand shows a
// missing entry, a stale one and a list that holds for its example kind alone are all caught; no paragraph of the page
// runs over 150 words; every bullet of the README's list of what the program does not do stays under 300 characters;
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
#include <string_view>
#include <vector>

#include "support/fixtures.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

using cad::test::read_all;

fs::path tree_root() { return cad::test::source_path("."); }

// One errand: its check line `<!-- errand-check: pattern=WORDS ignore=PREFIX,PREFIX
// kinds=FILE:REGEX each=WORDS -->` and the files its numbered list names, as paths below the
// source root. `kinds` finds the kinds of the errand's family in a file below src/ (every
// identifier a match's first group holds); `each` is the words that name one of them, `{Kind}`
// standing for the kind and `{kind}` for its snake_case name.
struct Errand {
    std::string title;
    std::string pattern;
    std::vector<std::string> ignore;
    std::string kinds_file;
    std::string kinds_regex;
    std::string each;
    std::set<std::string> files;
    // Listed paths with <placeholders>: each stands for every file of its shape
    // (`features/<kind>_eval.h`, whatever the evaluator of a kind's group is called).
    std::vector<std::string> shapes;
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

bool identifier_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Whether `path` has the shape of `shape`, whose <placeholders> each stand for one or more
// identifier characters.
bool has_shape(std::string_view shape, std::string_view path) {
    const std::size_t open = shape.find('<');
    if (open == std::string_view::npos) return shape == path;
    if (!path.starts_with(shape.substr(0, open))) return false;
    const std::size_t close = shape.find('>', open);
    const std::string_view rest = shape.substr(close + 1);
    for (std::size_t end = open + 1; end <= path.size(); ++end) {
        if (!identifier_char(path[end - 1])) break;
        if (has_shape(rest, path.substr(end))) return true;
    }
    return false;
}

// The files of an errand's list. A token with a folder is a path below src/ (tests/ paths stay as
// they are); a bare name lies in the folder of the path before it, and a bare extension (`.cpp`)
// is the path before it with that extension. A token with <placeholders> is a shape, not a file:
// it still gives its folder to the bare names after it.
void list_files(const std::string& body, Errand& errand) {
    static const std::regex tick("`([^`]+)`");
    std::string last;
    const auto add = [&](const std::string& path) {
        if (path.find('<') == std::string::npos) {
            errand.files.insert(path);
        } else {
            errand.shapes.push_back(path);
        }
    };
    for (std::sregex_iterator it(body.begin(), body.end(), tick), end; it != end; ++it) {
        std::string token = (*it)[1];
        if (token == ".h" || token == ".cpp") {
            if (!last.empty()) add(fs::path(last).replace_extension(token).string());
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
        add(path);
    }
}

std::vector<Errand> read_errands(const std::string& page) {
    std::vector<Errand> errands;
    static const std::regex check(
        R"(<!-- errand-check: pattern=(\S+)(?: ignore=(\S+))?(?: kinds=([^:\s]+):(\S+) each=(\S+))? -->)");
    auto it = std::sregex_iterator(page.begin(), page.end(), check);
    for (; it != std::sregex_iterator(); ++it) {
        Errand errand;
        errand.pattern = (*it)[1];
        if ((*it)[2].matched) errand.ignore = split_on((*it)[2], ',');
        if ((*it)[3].matched) {
            errand.kinds_file = (*it)[3];
            errand.kinds_regex = (*it)[4];
            errand.each = (*it)[5];
        }
        const std::size_t from = static_cast<std::size_t>(it->position() + it->length());
        std::size_t to = page.find("\n**", from);
        to = std::min(to, page.find("\n## ", from));
        const std::string body = page.substr(from, to == std::string::npos ? std::string::npos : to - from);
        const std::size_t title_start = page.rfind("\n**", static_cast<std::size_t>(it->position()));
        errand.title = title_start == std::string::npos ? std::string("?") : page.substr(title_start + 1, 40);
        list_files(body, errand);
        errands.push_back(std::move(errand));
    }
    return errands;
}

// A source's code alone: comments and the insides of string and character literals blanked, so
// that a kind named in a remark or a label is not taken for code that tells kinds apart.
std::string code_of(const std::string& text) {
    std::string out = text;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out.compare(i, 2, "//") == 0) {
            while (i < out.size() && out[i] != '\n') out[i++] = ' ';
        } else if (out.compare(i, 2, "/*") == 0) {
            const std::size_t end = std::min(out.find("*/", i + 2), out.size() - 2) + 2;
            for (; i < end; ++i)
                if (out[i] != '\n') out[i] = ' ';
        } else if (out[i] == '"' || out[i] == '\'') {
            if (out[i] == '"' && i > 0 && out[i - 1] == 'R') {
                // A raw string: R"delim( ... )delim".
                const std::size_t paren = out.find('(', i);
                const std::string close = ")" + out.substr(i + 1, paren - i - 1) + "\"";
                const std::size_t end = std::min(out.find(close, paren), out.size());
                for (std::size_t j = paren; j < end; ++j) out[j] = ' ';
                i = end + close.size() - 1;
                continue;
            }
            if (out[i] == '\'' && i > 0 && std::isxdigit(static_cast<unsigned char>(out[i - 1]))) continue;  // 1'000
            const char quote = out[i];
            for (++i; i < out.size() && out[i] != quote && out[i] != '\n'; ++i) {
                if (out[i] == '\\') out[i++] = ' ';
                if (i < out.size()) out[i] = ' ';
            }
        }
    }
    return out;
}

// Whether the code names one of the pattern's words: `A|B*` is the word A alone, or any word
// that starts with B. A word met as a member (`.A`, `->A`) or under another scope (`X::A`) is
// another thing of the same name, unless the pattern's word is itself qualified (`X::A`, or
// `::A` for A under any scope). A plain search, since a regular expression over the whole tree
// is slow.
bool names_word(const std::string& code, const std::string& pattern) {
    for (std::string word : split_on(pattern, '|')) {
        const bool prefix = word.ends_with('*');
        if (prefix) word.pop_back();
        const bool qualified = word.find("::") != std::string::npos;
        for (std::size_t at = code.find(word); at != std::string::npos; at = code.find(word, at + 1)) {
            const std::size_t after = at + word.size();
            if (at > 0 && identifier_char(code[at - 1]) && !word.starts_with("::")) continue;
            if (!qualified && at > 0 && (code[at - 1] == '.' || code[at - 1] == ':' || code[at - 1] == '>')) continue;
            if (!prefix && after < code.size() && identifier_char(code[after])) continue;
            return true;
        }
    }
    return false;
}

std::string snake_case(const std::string& kind) {
    std::string out;
    for (std::size_t i = 0; i < kind.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(kind[i]);
        if (std::isupper(c) && i > 0) out += '_';
        out += static_cast<char>(std::tolower(c));
    }
    return out;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The kinds of an errand's family, read from the code that declares them.
std::vector<std::string> family_kinds(const Errand& errand, const fs::path& root) {
    std::vector<std::string> kinds;
    if (errand.kinds_file.empty()) return kinds;
    const std::string text = code_of(read_all(root / "src" / errand.kinds_file));
    const std::regex declared(errand.kinds_regex);
    static const std::regex identifier(R"([A-Za-z_][A-Za-z0-9_]*)");
    for (std::sregex_iterator it(text.begin(), text.end(), declared), end; it != end; ++it) {
        const std::string group = (*it)[1];
        for (std::sregex_iterator id(group.begin(), group.end(), identifier); id != end; ++id) {
            if (std::ranges::find(kinds, id->str()) == kinds.end()) kinds.push_back(id->str());
        }
    }
    return kinds;
}

// What is wrong with one errand against a tree: listed files that do not exist, files of src/
// that name the example kind and that the list leaves out, and files that tell two kinds of the
// family apart (naming both) that the list leaves out: each of those is a place where a new kind
// of the family may have to be decided.
std::vector<std::string> errand_problems(const Errand& errand, const fs::path& root) {
    std::vector<std::string> problems;
    for (const std::string& file : errand.files)
        if (!fs::exists(root / file)) problems.push_back("listed but missing: " + file);
    const std::vector<std::string> kinds = family_kinds(errand, root);
    if (!errand.kinds_file.empty() && kinds.size() < 2)
        problems.push_back("the family has fewer than two kinds in " + errand.kinds_file);
    std::vector<std::string> patterns;
    for (const std::string& kind : kinds)
        patterns.push_back(replaced(replaced(errand.each, "{Kind}", kind), "{kind}", snake_case(kind)));
    const auto listed = [&](const std::string& rel) {
        fs::path twin = rel;
        twin.replace_extension(rel.ends_with(".h") ? ".cpp" : ".h");
        const std::string other = twin.generic_string();
        if (errand.files.contains(rel) || errand.files.contains(other)) return true;
        if (std::ranges::any_of(errand.files,
                                [&](const std::string& f) { return f.ends_with('/') && rel.starts_with(f); }))
            return true;
        return std::ranges::any_of(errand.shapes,
                                   [&](const std::string& s) { return has_shape(s, rel) || has_shape(s, other); });
    };
    std::vector<std::string> unnamed, apart;
    for (const auto& entry : fs::recursive_directory_iterator(root / "src")) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        const std::string rel = fs::relative(entry.path(), root).generic_string();
        const std::string below_src = rel.substr(4);
        if (std::ranges::any_of(errand.ignore, [&](const std::string& p) { return below_src.starts_with(p); }))
            continue;
        if (listed(rel)) continue;
        const std::string code = code_of(read_all(entry.path()));
        if (names_word(code, errand.pattern)) {
            unnamed.push_back(rel);
            continue;
        }
        std::vector<std::string> named;
        for (std::size_t k = 0; k < kinds.size(); ++k)
            if (names_word(code, patterns[k])) named.push_back(kinds[k]);
        if (named.size() < 2) continue;
        std::string which;
        for (const std::string& kind : named) which += (which.empty() ? "" : ", ") + kind;
        apart.push_back(rel + " (" + which + ")");
    }
    std::ranges::sort(unnamed);
    std::ranges::sort(apart);
    for (const std::string& file : unnamed) problems.push_back("names the kind but is not listed: " + file);
    for (const std::string& file : apart) problems.push_back("tells kinds apart but is not listed: " + file);
    return problems;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += "  " + line + "\n";
    return out;
}

TEST(HouseDocs, EveryErrandListsTheFilesThatNameItsKinds) {
    const fs::path root = tree_root();
    const std::vector<Errand> errands = read_errands(read_all(root / "docs/architecture.md"));
    // A feature kind, a mate kind, a drawing view kind, an export format, a command, a drawing tool.
    ASSERT_EQ(errands.size(), 6u);
    for (const Errand& errand : errands) {
        EXPECT_FALSE(errand.kinds_file.empty()) << errand.title << "… checks its example kind alone";
        const std::vector<std::string> problems = errand_problems(errand, root);
        EXPECT_TRUE(problems.empty()) << errand.title << "…\n" << joined(problems);
    }
}

TEST(HouseDocs, ACraftedErrandShowsAMissingAStaleAndAnExampleOnlyEntry) {
    const cad::test::TempDir dir;
    const fs::path root = dir.path();
    fs::create_directories(root / "src/mod");
    fs::create_directories(root / "src/eval");
    std::ofstream(root / "src/mod/kinds.h") << "using Kind = std::variant<Widget, Gadget, Sprocket>;";
    std::ofstream(root / "src/mod/a.cpp") << "Widget w;";
    std::ofstream(root / "src/mod/a.h") << "struct Widget;";
    std::ofstream(root / "src/mod/b.cpp") << "Widget other;";
    // Names two other kinds, so a new kind is decided here too; comments, texts, members and
    // other scopes do not count.
    std::ofstream(root / "src/mod/c.cpp") << "if (std::holds_alternative<Gadget>(k)) return Sprocket{};";
    std::ofstream(root / "src/mod/d.cpp") << "// Gadget or Sprocket\nauto s = \"Gadget\"; x.Sprocket = Other::Gadget;";
    // Covered by the list's shape.
    std::ofstream(root / "src/eval/gears_eval.cpp") << "Gadget g; Sprocket s;";
    const std::string page =
        "**A widget**\n"
        "<!-- errand-check: pattern=Widget kinds=mod/kinds.h:using\\sKind\\s=\\sstd::variant<([^>]*)> each={Kind} "
        "-->\n\n"
        "1. `mod/a.h` and `.cpp`, `mod/kinds.h`.\n2. `gone.cpp`.\n3. `eval/<kind>_eval.cpp`.\n";
    const std::vector<Errand> errands = read_errands(page);
    ASSERT_EQ(errands.size(), 1u);
    EXPECT_EQ(errands[0].files,
              (std::set<std::string>{"src/mod/a.h", "src/mod/a.cpp", "src/mod/kinds.h", "src/mod/gone.cpp"}));
    EXPECT_EQ(family_kinds(errands[0], root), (std::vector<std::string>{"Widget", "Gadget", "Sprocket"}));
    EXPECT_EQ(errand_problems(errands[0], root),
              (std::vector<std::string>{"listed but missing: src/mod/gone.cpp",
                                        "names the kind but is not listed: src/mod/b.cpp",
                                        "tells kinds apart but is not listed: src/mod/c.cpp (Gadget, Sprocket)"}));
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
