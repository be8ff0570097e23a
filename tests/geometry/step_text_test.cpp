/*
 * Pins down how STEP exchange text is tokenized, parsed, scanned, patched and read back. Small
 * bodies are wrapped by step_file() into a complete file, and scan_ok() turns that into instances
 * with numbers, parameters and offsets. The later tests follow those instances from shape
 * representation to product, pair the resulting chains with export bodies by position, and let the
 * patcher rewrite product names and append colour records. Patched text is usually scanned or read
 * again, so writer and reader are held to the same rules. Expected numbers and offsets are
 * literal, so changing a shared body such as kTwoBodies shifts values in several tests.
 */
#include "geometry/step_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "support/fixtures.h"

namespace cad {
namespace {

using Kind = StepTokenKind;

// All tokens of a body at once.
std::vector<StepToken> tokenize_step_body(std::string_view body) {
    // The loop ends at the first empty result, which comes at the end of the body and also at a
    // string or comment left open. A caller can't tell the two apart from the returned tokens.
    std::vector<StepToken> tokens;
    StepTokenizer tokenizer(body);
    while (auto token = tokenizer.next()) tokens.push_back(std::move(*token));
    return tokens;
}

// Drops the texts and offsets so that a whole token sequence can be compared in one assertion.
std::vector<Kind> kinds_of(const std::vector<StepToken>& tokens) {
    std::vector<Kind> kinds;
    for (const auto& t : tokens) kinds.push_back(t.kind);
    return kinds;
}

// One parameter from its text; it must use every token.
std::optional<StepParam> param_of(std::string_view text) {
    // The parser reads from pos and moves it past what it used, so pos ends up equal to the token
    // count when nothing is left over.
    const auto tokens = tokenize_step_body(text);
    std::size_t pos = 0;
    auto param = parse_step_param(tokens, pos, 0);
    // Without this check an input such as "1 2" would pass on its first value alone. Leftover
    // tokens count as failure here, although the parser itself accepts them.
    if (param && pos != tokens.size()) return std::nullopt;
    return param;
}

// Wraps a body into a complete file. The header closes with its own ENDSEC;, so a scan that took
// the first one as the end of the data would fail throughout. The body must bring its own final
// newline, because ENDSEC; is appended directly after it.
std::string step_file(std::string_view body) {
    return "ISO-10303-21;\nHEADER;\nFILE_NAME('x.step');\nENDSEC;\nDATA;\n" + std::string(body) +
           "ENDSEC;\nEND-ISO-10303-21;\n";
}

// Uses EXPECT because ASSERT needs a function returning void. On failure the caller goes on with
// an empty section, so tests that index into entities mostly assert the size or use known numbers
// first.
StepDataSection scan_ok(std::string text) {
    auto section = scan_step_data_section(std::move(text));
    EXPECT_TRUE(section.has_value());
    return section ? std::move(*section) : StepDataSection{};
}

// Finds an instance by its number, not by its position. The pointer refers into s.entities and is
// valid only while that section lives unchanged; a number that doesn't occur gives null.
const StepEntity* entity(const StepDataSection& s, std::uint32_t id) {
    for (const auto& e : s.entities)
        if (e.id == id) return &e;
    return nullptr;
}

// The instance's own parentheses come on top of the count: nested(2) gives "#1=A(((1)));", which
// is two lists inside the parameter list of A.
std::string nested(int lists) {
    return "#1=A(" + std::string(static_cast<std::size_t>(lists), '(') + "1" +
           std::string(static_cast<std::size_t>(lists), ')') + ");\n";
}

// ------------------------------------------------------------------------------------------------

TEST(StepTokenizer, GivesKindsTextsAndBodyOffsets) {
    // The string starts at offset 14, after the "(" at 13. Its length of 10 covers both outer
    // quotes and the doubled apostrophe, while text() gives the 7 decoded characters. The
    // patcher's replacements depend on such raw extents.
    const auto tokens = tokenize_step_body("#12 = PRODUCT('O''Brien',$) ;");
    EXPECT_EQ(kinds_of(tokens),
              (std::vector<Kind>{Kind::Hash, Kind::Word, Kind::Equals, Kind::Word, Kind::OpenParen, Kind::Text,
                                 Kind::Comma, Kind::Word, Kind::CloseParen, Kind::Semicolon}));
    EXPECT_EQ(tokens[1].chars, "12");
    EXPECT_EQ(tokens[3].chars, "PRODUCT");
    EXPECT_EQ(tokens[5].text(), "O'Brien");
    EXPECT_EQ(tokens[5].offset, 14u);
    EXPECT_EQ(tokens[5].length, 10u);
    EXPECT_EQ(tokens[9].offset, 28u);
}

// Checks where words end and which of comment and string wins when the marks of one occur inside
// the other.
TEST(StepTokenizer, CommentsStringsAndWordEnds) {
    struct Case {
        std::string_view body;
        std::vector<std::string> expected;  // words as W:..., texts as T:..., others by character
    };
    const std::vector<Case> cases = {
        {"A/*x*/B", {"W:A", "W:B"}},
        {"a/b c", {"W:a/b", "W:c"}},
        {"/* it's */ 'x'", {"T:x"}},
        {"'a /* b'", {"T:a /* b"}},
        {"'''' 'it''s'''", {"T:'", "T:it's'"}},
        {"1.E-07,.T.=", {"W:1.E-07", ",", "W:.T.", "="}},
        // A string or comment still open at the end stops the tokens; the earlier ones stand.
        {"#1 'abc", {"#", "W:1"}},
        {"#1 /* abc", {"#", "W:1"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> got;
        for (const auto& t : tokenize_step_body(c.body)) {
            if (t.kind == Kind::Word) got.push_back("W:" + std::string(t.chars));
            else if (t.kind == Kind::Text) got.push_back("T:" + t.text());
            else got.push_back(std::string(1, c.body[t.offset]));
        }
        EXPECT_EQ(got, c.expected) << c.body;
    }
}

// Each text must give exactly the listed value with no token left over, since param_of() rejects
// remainders.
TEST(StepParam, ParsesEveryKindOfValue) {
    struct Case {
        std::string_view text;
        StepParam expected;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // The choice of type depends on form and range. A number without point or exponent is an
    // integer if it fits 64 signed bits, otherwise a real. Reals beyond the range of double become
    // infinity, and those too small become zero. Text that is not a complete number, such as "1e"
    // or "-", is kept raw instead of failing. ".." is an empty enumeration, but a lone "." is raw.
    // One trailing comma in a list adds no element.
    const std::vector<Case> cases = {
        {"#12", {StepRef{12}}},
        {"#+3", {StepRef{3}}},
        {"#4294967295", {StepRef{4294967295u}}},
        {"'it''s'", {StepText{"it's"}}},
        {".BOTH.", {StepEnum{"BOTH"}}},
        {"..", {StepEnum{""}}},
        {"42", {StepInteger{42}}},
        {"+5", {StepInteger{5}}},
        {"-9223372036854775808", {StepInteger{std::numeric_limits<std::int64_t>::min()}}},
        {"99999999999999999999", {StepReal{1e20}}},  // too large for an integer
        {"1.", {StepReal{1.0}}},
        {".5", {StepReal{0.5}}},
        {"-0.25", {StepReal{-0.25}}},
        {"1.E-07", {StepReal{1e-7}}},
        {"+2e+3", {StepReal{2000.0}}},
        {"1e400", {StepReal{inf}}},
        {"-1e400", {StepReal{-inf}}},
        {"1e-400", {StepReal{0.0}}},
        {"Infinity", {StepReal{inf}}},
        {"-INF", {StepReal{-inf}}},
        {"$", {StepRaw{"$"}}},
        {"*", {StepRaw{"*"}}},
        {"1e", {StepRaw{"1e"}}},
        {".", {StepRaw{"."}}},
        {"-", {StepRaw{"-"}}},
        {"()", {StepList{}}},
        {"(1,#2,)", {StepList{{{StepInteger{1}}, {StepRef{2}}}}}},
        {"LENGTH_MEASURE(2.5)", {StepTyped{"LENGTH_MEASURE", {{StepReal{2.5}}}}}},
        {"A ( ( .T. ) , )", {StepTyped{"A", {{StepList{{{StepEnum{"T"}}}}}}}}},
    };
    for (const auto& c : cases) {
        auto got = param_of(c.text);
        ASSERT_TRUE(got.has_value()) << c.text;
        EXPECT_EQ(*got, c.expected) << c.text;
    }
    // Kept out of the table because NaN compares unequal to itself, so the equality check above
    // could not succeed for it.
    auto nan = param_of("nan");
    ASSERT_TRUE(nan && nan->get<StepReal>());
    EXPECT_TRUE(std::isnan(nan->get<StepReal>()->value));
}

// Separates malformed values from odd ones that are kept raw: a bad reference, a bare punctuation
// mark or a broken list gives no parameter at all.
TEST(StepParam, RejectsMalformedValues) {
    // "#4294967296" is one past the largest 32-bit number. "#-1" fails although "#+3" is accepted.
    // "(,)" and "(1,,2)" fail because a comma needs a value before it, whereas the trailing comma
    // in "(1,#2,)" is allowed.
    for (std::string_view text :
         {"#", "#-1", "#x", "#4294967296", "#1.5", ")", ",", "=", ";", "(1 2)", "(,)", "(1,,2)", "FOO(1", "(1"}) {
        const auto tokens = tokenize_step_body(text);
        std::size_t pos = 0;
        // Calls the parser directly, not through param_of(), so a rejection must come from the
        // parser and not from the check for leftover tokens.
        EXPECT_FALSE(parse_step_param(tokens, pos, 0).has_value()) << text;
    }
}

// The limit counts lists inside a parameter and leaves out the parentheses of the instance itself:
// 64 levels scan, 65 reject the whole text.
TEST(StepParam, NestsSixtyFourListsBelowTheInstance) {
    EXPECT_TRUE(scan_step_data_section(step_file(nested(64))).has_value());
    EXPECT_FALSE(scan_step_data_section(step_file(nested(65))).has_value());
    // The same bound holds for typed parameters.
    std::string typed = "#1=A(";
    // Builds 65 typed parameters around the 1. The 65 closing parentheses match them, and the one
    // in ");" closes the list of A, so depth is the sole reason for rejection.
    for (int i = 0; i < 65; ++i) typed += "T(";
    typed += "1" + std::string(65, ')') + ");\n";
    EXPECT_FALSE(scan_step_data_section(step_file(typed)).has_value());
}

// The two helpers differ in depth. list_refs() takes the direct elements #1 and #5, while
// collect_param_refs() also goes into the inner list and the typed value, in the order written.
// '#4' is a string, so neither reports it.
TEST(StepParam, RefsDirectlyInAListAndEverywhereInsideAParameter) {
    auto param = param_of("(#1,(#2,T(#3)),'#4',#5)");
    ASSERT_TRUE(param && param->get<StepList>());
    EXPECT_EQ(list_refs(param->get<StepList>()->items), (std::vector<std::uint32_t>{1, 5}));
    // Starts with a 9 to show that the references are appended: the vector is not cleared first,
    // so results of several calls can be gathered in one.
    std::vector<std::uint32_t> all{9};
    collect_param_refs(*param, all);
    EXPECT_EQ(all, (std::vector<std::uint32_t>{9, 1, 2, 3, 5}));
}

// ------------------------------------------------------------------------------------------------

TEST(StepScan, FindsTheSectionAndEveryInstanceWithItsExtent) {
    // The header has its own ENDSEC;.
    const std::string text =
        "ISO-10303-21;\nHEADER;\nFILE_NAME('x.step');\nENDSEC;\nDATA;\n"
        "#1 = PRODUCT('a','b','',(#2));\n"
        "#2=PRODUCT_CONTEXT('',#3,'mechanical')  ;\n"
        "#3 = ( LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.MILLI.,.METRE.) );\n"
        "ENDSEC;\nEND-ISO-10303-21;\n";
    auto s = scan_ok(text);
    // data_start is the offset just behind "DATA;", hence the 5 added for its length. data_end is
    // the offset where the last ENDSEC; begins, which is the place where colour records are
    // inserted.
    EXPECT_EQ(s.data_start, text.find("DATA;") + 5);
    EXPECT_EQ(s.data_end, text.rfind("ENDSEC;"));
    // The section holds the whole file text, not just the data part, and the offsets of section
    // and instances count from the start of the file.
    EXPECT_EQ(s.text, text);
    ASSERT_EQ(s.entities.size(), 3u);
    // The extent is half open: it starts at the "#" and ends just behind the ";", including any
    // blanks before the semicolon, as the second instance shows.
    const auto extent = [&](const StepEntity& e) { return text.substr(e.start, e.end - e.start); };
    EXPECT_EQ(extent(s.entities[0]), "#1 = PRODUCT('a','b','',(#2));");
    EXPECT_EQ(extent(s.entities[1]), "#2=PRODUCT_CONTEXT('',#3,'mechanical')  ;");
    EXPECT_EQ(extent(s.entities[2]), "#3 = ( LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.MILLI.,.METRE.) );");
    EXPECT_EQ(s.entities[0].name, "PRODUCT");
    EXPECT_EQ(s.entities[0].params.size(), 4u);
    EXPECT_EQ(s.entities[1].params[1], StepParam{StepRef{3}});
    // A complex instance has no single name or parameter list. It still takes an entry with its
    // number and extent, so its number counts when free ones are sought, but its inner values are
    // not reachable through params.
    EXPECT_EQ(s.entities[2].name, "(composite)");
    EXPECT_TRUE(s.entities[2].params.empty());
}

// Between instances, tokens are skipped until the next "#", so loose words, a bare number or extra
// semicolons do no harm. Inside an instance the same tokens would reject the text.
TEST(StepScan, CommentsAndStrayTokensBetweenInstancesChangeNothing) {
    const auto plain = scan_ok(step_file("#1=A('x',(1.,2.));\n#2=B(#1,);\n#3=C();\n"));
    // Both comments contain one apostrophe. If comments were not passed over first, it would open
    // a string and swallow the instances behind it.
    const auto busy =
        scan_ok(step_file("/* Bob's part */\n#1=A('x',(1.,2.));\nstray words ; 12 ;\n#2=B(#1,);/* it's */#3=C();\n"));
    // Must be an ASSERT, because the loop indexes busy by the size of plain. Extents are left out
    // of the comparison, since the added text shifts them.
    ASSERT_EQ(busy.entities.size(), plain.entities.size());
    for (std::size_t i = 0; i < plain.entities.size(); ++i) {
        EXPECT_EQ(busy.entities[i].id, plain.entities[i].id);
        EXPECT_EQ(busy.entities[i].name, plain.entities[i].name);
        EXPECT_EQ(busy.entities[i].params, plain.entities[i].params);
    }
    // The trailing comma leaves the parameters before it.
    EXPECT_EQ(plain.entities[1].params, (std::vector<StepParam>{{StepRef{1}}}));
}

// The open string yields no token, so the scan sees a complete #1 followed by the end of the
// tokens. An instance that is itself cut short rejects the text instead.
TEST(StepScan, AStringOpenAtTheEndKeepsTheInstancesBeforeIt) {
    auto s = scan_ok(step_file("#1=A();\n'dangling\n"));
    ASSERT_EQ(s.entities.size(), 1u);
    EXPECT_EQ(s.entities[0].name, "A");
}

// One bad instance rejects the whole text, even where others before or after it are complete.
// Callers therefore get either all instances or none, not a partial list.
TEST(StepScan, RejectsTextsItCannotParse) {
    const std::vector<std::string> cases = {
        "ISO-10303-21;\nDATA;\n#1=A();\n",      // no ENDSEC;
        "ISO-10303-21;\nHEADER;\nENDSEC;\n",    // no DATA; before it
        "ENDSEC;\nDATA;\n#1=A();\n",            // DATA; only after the last ENDSEC;
        step_file("#1 A();\n"),                 // no equals sign
        step_file("#1=A;\n"),                   // no parameter list
        step_file("#1=A(1;\n#2=B();\n"),        // ";" inside the list
        step_file("#1=A(1) X;\n"),              // something before the ";"
        step_file("#1=A(1)\n"),                 // no ";"
        step_file("#1=(A(1) B(2)) #2=C();\n"),  // complex instance without ";"
        step_file("#1=(A(1) B(2);\n"),          // complex instance never closed
        step_file("#x=A();\n"),                 // number not a number
        step_file("#-1=A();\n"),                // negative number
        step_file("#4294967296=A();\n"),        // number too large
        step_file("#1='A'();\n"),               // a string as entity name
        step_file("#1=A();\n#2=B(#3\n"),        // the last instance unfinished
        step_file("#1=A(#2);\n#2=B(#);\n"),     // "#" without a number
    };
    for (const auto& text : cases) EXPECT_FALSE(scan_step_data_section(text).has_value()) << text;
}

// ------------------------------------------------------------------------------------------------

TEST(StepChains, FollowDefinitionsToTheirProducts) {
    // A chain runs from a SHAPE_DEFINITION_REPRESENTATION through an optional
    // PRODUCT_DEFINITION_SHAPE to the definition, its formation and the PRODUCT. With three
    // parameters the reference to the definition is the second one, otherwise the first. The
    // remaining instances each break one link or the parameter count.
    auto s = scan_ok(
        step_file("#1=SHAPE_DEFINITION_REPRESENTATION(#2,#10);\n"  // two parameters
                  "#2=PRODUCT_DEFINITION_SHAPE('','',#3);\n"
                  "#3=PRODUCT_DEFINITION('design','',#4,#9);\n"
                  "#4=PRODUCT_DEFINITION_FORMATION('','',#5);\n"
                  "#5=PRODUCT('p5','p5','',());\n"
                  "#11=SHAPE_DEFINITION_REPRESENTATION('sdr',#12,#20);\n"  // three parameters, a definition
                  "#12=PRODUCT_DEFINITION('design','',#13,#9);\n"          // given directly
                  "#13=PRODUCT_DEFINITION_FORMATION('','',#14);\n"
                  "#21=SHAPE_DEFINITION_REPRESENTATION((#2,#99,#12),#30);\n"  // a list: each reference a candidate
                  "#31=SHAPE_DEFINITION_REPRESENTATION(#32,#40);\n"           // a formation of another type
                  "#32=PRODUCT_DEFINITION('design','',#33,#9);\n"
                  "#33=PRODUCT_DEFINITION_FORMATION_WITH_SPECIFIED_SOURCE('','',#5,.MADE.);\n"
                  "#41=SHAPE_DEFINITION_REPRESENTATION(#42,#50);\n"  // shape definitions in a cycle
                  "#42=PRODUCT_DEFINITION_SHAPE('','',#43);\n"
                  "#43=PRODUCT_DEFINITION_SHAPE('','',#42);\n"
                  "#51=SHAPE_DEFINITION_REPRESENTATION(#2,'rep');\n"  // representation not a reference
                  "#52=SHAPE_DEFINITION_REPRESENTATION(#2);\n"        // wrong parameter count
                  "#53=SHAPE_DEFINITION_REPRESENTATION('a',#2,#54,#55);\n"));
    // A chain is listed as representation, product, definition. #1 goes #2, #3, #4, #5 and gives
    // {10, 5, 3}. #21 gives two chains for representation 30, one through #2 and one through #12;
    // #99 does not exist and adds nothing. The cycle between #42 and #43 must end without a chain.
    EXPECT_EQ(find_product_chains(s.entities),
              (std::vector<ProductChain>{{10, 5, 3}, {20, 14, 12}, {30, 5, 3}, {30, 14, 12}}));
}

// The plain search returns four chains, two of which belong to parts inside the assembly. The
// top-level filter must drop these, because bodies are paired with chains by position: otherwise
// the second body would be matched with a part instead of the box.
TEST(StepChains, AssemblyPartsAreNotBodies) {
    auto s = scan_ok(test::read_fixture("step/assembly_and_box.step"));
    const auto chains = find_product_chains(s.entities);
    EXPECT_EQ(chains, (std::vector<ProductChain>{{10, 7, 5}, {36, 33, 31}, {52, 49, 47}, {68, 65, 63}}));
    EXPECT_EQ(top_level_product_chains(s.entities, chains), (std::vector<ProductChain>{{10, 7, 5}, {68, 65, 63}}));
}

// Two representations may lead to the same product. The third chain repeats product 5 and is
// dropped, while the others keep their order. The entity list is empty, so the repetition alone
// causes the removal.
TEST(StepChains, AProductKeepsItsFirstChain) {
    const std::vector<ProductChain> chains = {{10, 5, 3}, {20, 6, 4}, {30, 5, 3}};
    EXPECT_EQ(top_level_product_chains({}, chains), (std::vector<ProductChain>{{10, 5, 3}, {20, 6, 4}}));
}

// ------------------------------------------------------------------------------------------------

TEST(QuoteStepString, DoublesApostrophesOnly) {
    // An empty string is still written as a pair of quotes.
    EXPECT_EQ(quote_step_string(""), "''");
    EXPECT_EQ(quote_step_string("O'Brien"), "'O''Brien'");
    // Two apostrophes become four, and the surrounding quotes make six. Reading undoes exactly
    // this doubling.
    EXPECT_EQ(quote_step_string("''"), "''''''");
    // Backslashes and non-ASCII bytes pass through unescaped, so the text between the quotes
    // equals the name here.
    EXPECT_EQ(quote_step_string("C:\\parts\\Grüße"), "'C:\\parts\\Grüße'");
}

// The twelve records expected for one coloured body when the file has a context. Numbers run on
// from 101, and just two references leave the block: #10 is the representation being styled and #2
// the context. The colour is reached from #102 by way of 103, 104, 105, 107, 109 and 111 to 112.
// Components have six decimals.
const char* const kOneBodyRecords =
    "#101=MECHANICAL_DESIGN_GEOMETRIC_PRESENTATION_REPRESENTATION('',(#102),#106);\n"
    "#102=STYLED_ITEM('',(#103),#10);\n"
    "#103=PRESENTATION_STYLE_ASSIGNMENT((#104));\n"
    "#104=SURFACE_STYLE_USAGE(.BOTH.,#105);\n"
    "#105=SURFACE_SIDE_STYLE('',(#107));\n"
    "#106=PRESENTATION_CONTEXT('',(#108));\n"
    "#107=SURFACE_STYLE_FILL_AREA(#109);\n"
    "#108=GEOMETRIC_PRESENTATION_CONTEXT('',#110);\n"
    "#109=FILL_AREA_STYLE('',(#111));\n"
    "#110=GLOBAL_ASSIGNED_CONTEXT((#2));\n"
    "#111=FILL_AREA_STYLE_COLOUR('',#112);\n"
    "#112=COLOUR_RGB('',0.620000,0.640000,0.680000);\n";

// Compares the complete patched text with a hand-built expectation, so a change to any byte
// outside the product's two strings and the inserted block shows up.
TEST(StepPatch, OneNamedColouredBodyGetsItsNameAndTwelveRecords) {
    const std::string original = test::read_fixture("step/one_body.step");
    const std::vector<StepExportBody> bodies = {{ShapeHandle(1), "O'Brien", Rgb{0.62f, 0.64f, 0.68f}}};
    ASSERT_TRUE(step_bodies_have_metadata(bodies));
    auto patched = patch_step_text_for_bodies(original, bodies);
    ASSERT_TRUE(patched.has_value());

    // The PRODUCT's id and name both change (the line break between them stays); its description
    // and context stay as written.
    std::string expected = original;
    const std::string old_product =
        "#7 = PRODUCT('Open CASCADE STEP translator 7.6 1',\n"
        "  'Open CASCADE STEP translator 7.6 1','',(#8));";
    // Guards the replace below, which would throw on npos if the fixture's wording were ever
    // changed.
    ASSERT_NE(expected.find(old_product), std::string::npos);
    expected.replace(expected.find(old_product), old_product.size(),
                     "#7 = PRODUCT('O''Brien',\n  'O''Brien','',(#8));");
    // The position is searched after the product was replaced, since the shorter name has moved
    // everything behind it. rfind is needed to skip the header's ENDSEC;.
    expected.insert(expected.rfind("ENDSEC;"), kOneBodyRecords);
    EXPECT_EQ(*patched, expected);

    // Closes the loop from writer to reader. Exact float equality holds because these components
    // need no more than the six decimals written.
    auto back = read_step_metadata_from_text(*patched);
    EXPECT_EQ(back.name, "O'Brien");
    EXPECT_EQ(back.colour, (Rgb{0.62f, 0.64f, 0.68f}));
}

// With neither name nor colour the result must equal the input byte for byte, not merely parse to
// the same instances.
TEST(StepPatch, BodiesWithoutNamesOrColoursLeaveTheTextAsWritten) {
    const std::string original = test::read_fixture("step/one_body.step");
    const std::vector<StepExportBody> bodies = {{ShapeHandle(1), std::nullopt, std::nullopt}};
    EXPECT_FALSE(step_bodies_have_metadata(bodies));
    EXPECT_EQ(patch_step_text_for_bodies(original, bodies), original);
}

// An empty name is treated like no name at all when patching, so the product keeps its strings
// instead of becoming ''. The colour is independent of that and still adds its twelve records.
TEST(StepPatch, AnEmptyNameRenamesNothingButItsColourIsWritten) {
    const std::string original = test::read_fixture("step/one_body.step");
    const std::vector<StepExportBody> bodies = {{ShapeHandle(1), "", Rgb{0.62f, 0.64f, 0.68f}}};
    EXPECT_TRUE(step_bodies_have_metadata(bodies));
    std::string expected = original;
    expected.insert(expected.rfind("ENDSEC;"), kOneBodyRecords);
    EXPECT_EQ(patch_step_text_for_bodies(original, bodies), expected);
    // Without a colour there is nothing left to write, and the text comes back unchanged.
    const std::vector<StepExportBody> name_only = {{ShapeHandle(1), "", std::nullopt}};
    EXPECT_EQ(patch_step_text_for_bodies(original, name_only), original);
}

// Two single-solid bodies in a file with a context; #100 is the largest number but not the last.
const char* const kTwoBodies =
    "#1=APPLICATION_CONTEXT('core data');\n"
    "#3=SHAPE_DEFINITION_REPRESENTATION(#4,#10);\n"
    "#4=PRODUCT_DEFINITION_SHAPE('','',#5);\n"
    "#5=PRODUCT_DEFINITION('design','',#6,$);\n"
    "#6=PRODUCT_DEFINITION_FORMATION('','',#7);\n"
    "#7=PRODUCT('first','first','',());\n"
    "#10=ADVANCED_BREP_SHAPE_REPRESENTATION('',(),$);\n"
    "#100=PRODUCT_RELATED_PRODUCT_CATEGORY('part',$,(#7));\n"
    "#23=SHAPE_DEFINITION_REPRESENTATION(#24,#30);\n"
    "#24=PRODUCT_DEFINITION_SHAPE('','',#25);\n"
    "#25=PRODUCT_DEFINITION('design','',#26,$);\n"
    "#26=PRODUCT_DEFINITION_FORMATION('','',#27);\n"
    "#27=PRODUCT('second','second','',());\n"
    "#30=ADVANCED_BREP_SHAPE_REPRESENTATION('',(),$);\n";

// Bodies are matched to chains by position. Numbering starts at 101 because #100 is the largest
// number in the text, although it isn't the last instance.
TEST(StepPatch, ColourRecordsOfSeveralBodiesStandTogetherInChainOrder) {
    const std::string original = step_file(kTwoBodies);
    const std::vector<StepExportBody> bodies = {{ShapeHandle(1), "A", Rgb{1.0f, 0.0f, 0.0f}},
                                                {ShapeHandle(2), "B", Rgb{0.0f, 0.0f, 1.0f}}};
    auto patched = patch_step_text_for_bodies(original, bodies);
    ASSERT_TRUE(patched.has_value());
    auto s = scan_ok(*patched);
    EXPECT_EQ(product_name_by_id(s.entities, 7), "A");
    EXPECT_EQ(product_name_by_id(s.entities, 27), "B");

    // Records 101 to 112 colour the first body's representation, 113 to 124 the second's, and all
    // of them stand directly before the closing ENDSEC;.
    const std::size_t records_start = patched->find("#101=");
    ASSERT_NE(records_start, std::string::npos);
    // The first record starts on a line of its own, directly after the newline of the last
    // original instance.
    EXPECT_EQ(patched->substr(records_start - 1, 1), "\n");
    // Collects by offset, not by number, so the comparison also proves that no original instance
    // stands among or behind the records.
    std::vector<std::uint32_t> ids;
    for (const auto& e : s.entities)
        if (e.start >= records_start) ids.push_back(e.id);
    std::vector<std::uint32_t> expected_ids;
    for (std::uint32_t id = 101; id <= 124; ++id) expected_ids.push_back(id);
    EXPECT_EQ(ids, expected_ids);
    // The last record ends behind its ";". Adding 1 for the newline reaches ENDSEC;, so nothing
    // lies between them.
    EXPECT_EQ(entity(s, 124)->end + 1, s.data_end);
    // The styled item is the second record of a block: 101 + 1 for the first body, and 113 + 1 =
    // 114 for the second.
    EXPECT_EQ(entity(s, 102)->params[2], StepParam{StepRef{10}});
    EXPECT_EQ(entity(s, 114)->params[2], StepParam{StepRef{30}});
    // The context reference sits in the tenth record of a block, here 113 + 9 = 122. Both bodies
    // share the one context of the file.
    EXPECT_EQ(entity(s, 122)->params[0], (StepParam{StepList{{{StepRef{1}}}}}));  // the context
    EXPECT_NE(patched->find("#112=COLOUR_RGB('',1.000000,0.000000,0.000000);\n"
                            "#113=MECHANICAL_DESIGN_GEOMETRIC_PRESENTATION_REPRESENTATION('',(#114),#118);\n"),
              std::string::npos);
    EXPECT_NE(patched->find("#124=COLOUR_RGB('',0.000000,0.000000,1.000000);\nENDSEC;"), std::string::npos);

    // Reading gives the first body.
    const auto back = read_step_metadata(s.entities);
    EXPECT_EQ(back.name, "A");
    EXPECT_EQ(back.colour, (Rgb{1.0f, 0.0f, 0.0f}));
}

// Without an APPLICATION_CONTEXT the four records that lead to it are left out, 12 - 4 = 8, and
// the block starts with the styled item. A reference to any of the omitted records would dangle.
TEST(StepPatch, WithoutAContextEightRecordsReferOnlyToEachOther) {
    std::string body = kTwoBodies;
    // Replaces the first line including its newline. #1 stays in use under a type that is not
    // accepted as a context, so the numbering of the rest is unaffected.
    body.replace(0, body.find('\n') + 1, "#1=PRODUCT_CONTEXT('',$,'mechanical');\n");
    const std::string original = step_file(body);
    const std::vector<StepExportBody> bodies = {{ShapeHandle(1), std::nullopt, Rgb{1.5f, -0.2f, 0.0f}}};
    auto patched = patch_step_text_for_bodies(original, bodies);
    ASSERT_TRUE(patched.has_value());
    auto s = scan_ok(*patched);
    std::vector<const StepEntity*> records;
    for (const auto& e : s.entities)
        if (e.id > 100) records.push_back(&e);
    ASSERT_EQ(records.size(), 8u);
    EXPECT_EQ(records.front()->name, "STYLED_ITEM");
    EXPECT_EQ(records.front()->params[2], StepParam{StepRef{10}});
    for (std::size_t i = 0; i < records.size(); ++i) EXPECT_EQ(records[i]->id, 101 + i);
    // The sole reference out of the block is the styled item's third parameter, which must name
    // the original representation #10. It is skipped here and checked above.
    for (const StepEntity* e : records) {
        std::vector<std::uint32_t> refs;
        for (std::size_t i = 0; i < e->params.size(); ++i) {
            if (e == records.front() && i == 2) continue;  // the representation styled
            collect_param_refs(e->params[i], refs);
        }
        for (std::uint32_t r : refs) EXPECT_TRUE(r >= 101 && r <= 108) << e->name << " refers to #" << r;
    }
    // Components are written as given, never clamped; reading clamps them.
    EXPECT_NE(patched->find("#108=COLOUR_RGB('',1.500000,-0.200000,0.000000);\n"), std::string::npos);
    // 1.5 reads back as 1 and -0.2 as 0, so a colour outside the range does not survive a round
    // trip unchanged.
    EXPECT_EQ(read_step_metadata(s.entities).colour, (Rgb{1.0f, 0.0f, 0.0f}));
}

// The scanner gives #140 no parameters, but its number is taken. Records must therefore start at
// 141, and the twelfth is 141 + 11 = 152. Starting at 101 would run into #140 once enough bodies
// were coloured.
TEST(StepPatch, AComplexInstanceCountsForTheFirstFreeNumber) {
    const std::string original =
        step_file(std::string(kTwoBodies) + "#140=( NAMED_UNIT(*) SI_UNIT($,.RADIAN.) PLANE_ANGLE_UNIT() );\n");
    auto patched = patch_step_text_for_bodies(
        original, std::vector<StepExportBody>{{ShapeHandle(1), std::nullopt, Rgb{0.5f, 0.5f, 0.5f}}});
    ASSERT_TRUE(patched.has_value());
    EXPECT_NE(patched->find("#141=MECHANICAL_DESIGN"), std::string::npos);
    EXPECT_NE(patched->find("#152=COLOUR_RGB('',0.500000,0.500000,0.500000);\nENDSEC;"), std::string::npos);
}

// Pairing stops at the shorter of the two lists. Extra chains keep their text, and extra bodies
// are dropped without an error, together with their colour.
TEST(StepPatch, ChainsAndBodiesOfDifferentCounts) {
    const std::string original = step_file(kTwoBodies);
    // One body for two chains: the second product stays as written.
    auto one = patch_step_text_for_bodies(original, std::vector<StepExportBody>{{ShapeHandle(1), "A", std::nullopt}});
    ASSERT_TRUE(one.has_value());
    auto s1 = scan_ok(*one);
    EXPECT_EQ(product_name_by_id(s1.entities, 7), "A");
    EXPECT_EQ(product_name_by_id(s1.entities, 27), "second");
    // Three bodies for two chains: the third gets nothing, and no records are numbered for it.
    auto three =
        patch_step_text_for_bodies(original, std::vector<StepExportBody>{{ShapeHandle(1), "A", std::nullopt},
                                                                         {ShapeHandle(2), "B", std::nullopt},
                                                                         {ShapeHandle(3), "C", Rgb{1.0f, 1.0f, 1.0f}}});
    ASSERT_TRUE(three.has_value());
    auto s3 = scan_ok(*three);
    EXPECT_EQ(product_name_by_id(s3.entities, 27), "B");
    EXPECT_EQ(three->find("'C'"), std::string::npos);
    EXPECT_EQ(three->find("COLOUR_RGB"), std::string::npos);
}

// Calls the lower-level patch function with hand-made chains, which allows combinations that the
// chain search would not deliver, such as a missing product.
TEST(StepPatch, AProductThatCannotBeRenamedIsPassedOver) {
    // Chain 0 leads nowhere, chain 1 to a PRODUCT without any string, chain 2 is fine, chain 3
    // repeats chain 2's product: every colour is written, and #27 is renamed once.
    const std::string original = step_file(std::string(kTwoBodies) + "#40=PRODUCT($,$,$,());\n");
    auto s = scan_ok(original);
    const std::vector<ProductChain> chains = {{10, 999, 5}, {10, 40, 5}, {30, 27, 25}, {30, 27, 25}};
    const std::vector<std::optional<std::string>> names = {"X", "Y", "Z", "W"};
    const std::vector<std::optional<Rgb>> colours = {Rgb{0.1f, 0.1f, 0.1f}, std::nullopt, Rgb{0.2f, 0.2f, 0.2f},
                                                     std::nullopt};
    // value() throws if patching is refused, which fails the test at this point.
    const std::string patched =
        patch_step_products_and_colours(s.text, s.entities, s.data_end, chains, names, colours).value();
    auto back = scan_ok(patched);
    // Chains 2 and 3 both name product 27. The first name wins, so "W" must not appear anywhere in
    // the text.
    EXPECT_EQ(product_name_by_id(back.entities, 27), "Z");
    EXPECT_EQ(patched.find("'W'"), std::string::npos);
    EXPECT_EQ(patched.find("'X'"), std::string::npos);
    EXPECT_EQ(patched.find("'Y'"), std::string::npos);
    // Renaming and colouring are independent: chain 0 has no product but still gets records 101 to
    // 112. Chains 1 and 3 have no colour and use no numbers, so chain 2 follows at 113 to 124 and
    // #125 does not exist.
    EXPECT_NE(patched.find("#101=MECHANICAL_DESIGN"), std::string::npos);
    EXPECT_NE(patched.find("#113=MECHANICAL_DESIGN"), std::string::npos);
    EXPECT_EQ(patched.find("#125="), std::string::npos);
}

// The id (first attribute) is what our reader takes; the name (second) is what other programs
// label the product with. Both get the body's name when they are plain: a string or $.
TEST(StepPatch, TheBodysNameGoesIntoTheProductsIdAndName) {
    struct Case {
        const char* product;
        const char* renamed;
        bool id_renamed = true;  // our reader reads the new name back
    };
    // Just the string literals or the $ are exchanged; blanks and comments around them stay. A $
    // in second place is replaced when the first attribute is a string. When the first is $, it
    // stays and the string after it takes the name, which the reader then doesn't see.
    const Case cases[] = {
        {"#7=PRODUCT('old','old','',());", "#7=PRODUCT('new','new','',());"},
        {"#7=PRODUCT('old',$,'',());", "#7=PRODUCT('new','new','',());"},
        {"#7=PRODUCT('old' , 'o''ld' ,'',());", "#7=PRODUCT('new' , 'new' ,'',());"},
        // Comments are passed over, also one holding an apostrophe.
        {"#7=PRODUCT(/* Bob's */ 'old',/* x, 'y' */'old','',());",
         "#7=PRODUCT(/* Bob's */ 'new',/* x, 'y' */'new','',());"},
        // The first string is not the first attribute: only that string changes.
        {"#7=PRODUCT($,'old','',());", "#7=PRODUCT($,'new','',());", false},
        // A second attribute that is neither a string nor $ stays.
        {"#7=PRODUCT('old',(#9),'',());", "#7=PRODUCT('new',(#9),'',());"},
        {"#7=PRODUCT('old');", "#7=PRODUCT('new');"},
    };
    const std::string chain =
        "#3=SHAPE_DEFINITION_REPRESENTATION(#4,#10);\n#4=PRODUCT_DEFINITION_SHAPE('','',#5);\n"
        "#5=PRODUCT_DEFINITION('design','',#6,$);\n#6=PRODUCT_DEFINITION_FORMATION('','',#7);\n";
    for (const Case& c : cases) {
        // #9 gives the reference in one of the cases a target. It also puts text behind the
        // product, so a replacement that reached too far would be noticed.
        const std::string original = step_file(chain + c.product + "\n#9=X();\n");
        auto patched = patch_step_text_for_bodies(original, std::vector<StepExportBody>{{ShapeHandle(1), "new", {}}});
        ASSERT_TRUE(patched.has_value()) << c.product;
        EXPECT_EQ(*patched, step_file(chain + c.renamed + "\n#9=X();\n")) << c.product;
        if (c.id_renamed) {
            EXPECT_EQ(read_step_metadata_from_text(*patched).name, "new") << c.product;
        }
    }
}

// End to end check of the top-level filter. Body 1 goes to the assembly's product 7 and body 2 to
// the box's product 65, while the part products 33 and 49 keep their names and the part
// representation 36 gets no colour.
TEST(StepPatch, AnAssemblyBodyAndABoxEachGetTheirOwnProduct) {
    const std::string original = test::read_fixture("step/assembly_and_box.step");
    const std::vector<StepExportBody> bodies = {{ShapeHandle(1), "A", Rgb{1.0f, 0.0f, 0.0f}},
                                                {ShapeHandle(2), "B", Rgb{0.0f, 0.5f, 1.0f}}};
    auto patched = patch_step_text_for_bodies(original, bodies);
    ASSERT_TRUE(patched.has_value());
    auto s = scan_ok(*patched);
    EXPECT_EQ(product_name_by_id(s.entities, 7), "A");
    EXPECT_EQ(product_name_by_id(s.entities, 65), "B");  // the box
    EXPECT_EQ(product_name_by_id(s.entities, 33), "Open CASCADE STEP translator 7.6 1.1");
    EXPECT_EQ(product_name_by_id(s.entities, 49), "Open CASCADE STEP translator 7.6 1.2");
    EXPECT_EQ(colour_of_representation(s.entities, 10), (Rgb{1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(colour_of_representation(s.entities, 68), (Rgb{0.0f, 0.5f, 1.0f}));
    EXPECT_FALSE(colour_of_representation(s.entities, 36).has_value());

    // The first body reads back, not the first part of its assembly.
    const auto back = read_step_metadata(s.entities);
    EXPECT_EQ(back.name, "A");
    EXPECT_EQ(back.colour, (Rgb{1.0f, 0.0f, 0.0f}));
}

// The failure is reported as a value and no partly patched text is returned. The first text has an
// ENDSEC; but no DATA; before it, the second has a semicolon inside an open list.
TEST(StepPatch, UnparseableTextGivesNothing) {
    const std::vector<StepExportBody> bodies = {{ShapeHandle(1), "A", std::nullopt}};
    EXPECT_EQ(patch_step_text_for_bodies("ISO-10303-21;\nHEADER;\nENDSEC;\n", bodies),
              std::unexpected(StepPatchFailure::NotParseable));
    EXPECT_EQ(patch_step_text_for_bodies(step_file("#1=A(;\n"), bodies),
              std::unexpected(StepPatchFailure::NotParseable));
}

// Instance numbers end at 4294967295. Colour records that would pass it are refused as a whole
// (never wrapped, never written out of range for the scanner to reject on the next read); the
// last number itself may be used.
TEST(StepPatch, ColourRecordsNeverPassTheLargestInstanceNumber) {
    // Appends one instance with the given number, which becomes the largest in the text because
    // kTwoBodies ends at 100.
    auto with_largest = [](std::uint64_t largest) {
        return step_file(std::string(kTwoBodies) + "#" + std::to_string(largest) + "=DRAUGHTING_MODEL('',(),$);\n");
    };
    const Rgb red{1.0f, 0.0f, 0.0f};
    const std::vector<StepExportBody> one = {{ShapeHandle(1), "A", red}};
    const std::vector<StepExportBody> two = {{ShapeHandle(1), "A", red}, {ShapeHandle(2), "B", red}};
    const std::vector<StepExportBody> names_only = {{ShapeHandle(1), "A", std::nullopt}};
    struct Case {
        std::uint64_t largest;
        // A pointer, so that several cases share one list and the loop can recognise names_only by
        // its address.
        const std::vector<StepExportBody>* bodies;
        bool fits;
    };
    // A coloured body takes 12 numbers and two take 24. 4294967271 + 24 = 4294967295 just fits,
    // and one more does not. Names alone need no numbers, so they go through even when the last
    // one is already in use.
    const Case cases[] = {
        {4294967283, &one, true},   // records 4294967284 .. 4294967295
        {4294967284, &one, false},  // the twelfth record would be 4294967296
        {4294967295, &one, false},       {4294967271, &two, true},
        {4294967272, &two, false},  // the first body's records fit, the second's do not
        {4294967295, &names_only, true},
    };
    for (const Case& c : cases) {
        auto patched = patch_step_text_for_bodies(with_largest(c.largest), *c.bodies);
        if (!c.fits) {
            // The refusal covers the whole patch: not even the name, or the records of a first
            // body that would have fitted, are returned.
            EXPECT_EQ(patched, std::unexpected(StepPatchFailure::NumbersExhausted)) << c.largest;
            continue;
        }
        ASSERT_TRUE(patched.has_value()) << c.largest;
        auto s = scan_ok(*patched);
        EXPECT_EQ(product_name_by_id(s.entities, 7), "A");
        if (c.bodies != &names_only) {
            // The colour is the final record of a block and the block is the final part of the
            // section, so the last instance must carry the last number.
            EXPECT_EQ(s.entities.back().id, 4294967295u);
            EXPECT_EQ(s.entities.back().name, "COLOUR_RGB");
            EXPECT_EQ(read_step_metadata(s.entities).colour, red) << c.largest;
        }
    }
}

// ------------------------------------------------------------------------------------------------

TEST(StepMetadata, ColourInstancesCountOnlyWithThreeRealComponents) {
    struct Case {
        std::string_view params;
        std::optional<Rgb> expected;
    };
    // Components must be reals, so "1" and "0" disqualify the instance while "1." counts. Values
    // outside 0 to 1 are clamped: 1.2 gives 1 and -0.5 gives 0. The first parameter may be $ and
    // further parameters are ignored, but NaN is refused.
    const std::vector<Case> cases = {
        {"('',1.2,-0.5,0.25)", Rgb{1.0f, 0.0f, 0.25f}},
        {"('',.5,1.,1.E-1)", Rgb{0.5f, 1.0f, 0.1f}},
        {"($,0.5,0.5,0.5,'extra')", Rgb{0.5f, 0.5f, 0.5f}},
        {"('',1,0,0.5)", std::nullopt},      // integers
        {"('',0.5,0.5)", std::nullopt},      // too few parameters
        {"('',nan,0.5,0.5)", std::nullopt},  // not a number
        {"('',0.5,$,0.5)", std::nullopt},
    };
    for (const auto& c : cases) {
        auto s = scan_ok(step_file("#1=COLOUR_RGB" + std::string(c.params) + ";\n"));
        EXPECT_EQ(first_colour_rgb(s.entities), c.expected) << c.params;
    }
    // The type name must match completely; a longer name with the same beginning is not a colour.
    auto other_name = scan_ok(step_file("#1=COLOUR_RGB_X('',0.5,0.5,0.5);\n"));
    EXPECT_FALSE(first_colour_rgb(other_name.entities).has_value());
}

// Without a chain the reader falls back to the order in the file. Colours that don't count are
// passed over, so #1 with its integers gives way to #4.
TEST(StepMetadata, WithoutChainsTheFirstProductAndTheFirstColourThatCounts) {
    auto s =
        scan_ok(step_file("#1=COLOUR_RGB('',1,1,1);\n"
                          "#2=PRODUCT('first','x','',());\n"
                          "#3=PRODUCT('second','y','',());\n"
                          "#4=COLOUR_RGB('',0.25,0.5,0.75);\n"
                          "#5=COLOUR_RGB('',1.,1.,1.);\n"));
    EXPECT_EQ(read_step_metadata(s.entities), (StepMetadata{"first", Rgb{0.25f, 0.5f, 0.75f}}));
    // Products are treated differently from colours: the first PRODUCT decides. Its id is $, so
    // there is no name, and #3 is not tried.
    auto no_text = scan_ok(step_file("#2=PRODUCT($,'x','',());\n#3=PRODUCT('later','y','',());\n"));
    EXPECT_EQ(read_step_metadata(no_text.entities), StepMetadata{});
}

// Once a chain exists, the search is confined to it. There is no falling back to other styled
// items or to the first colour in the file.
TEST(StepMetadata, OnlyTheFirstStyledItemOfTheFirstChainIsSearched) {
    const std::string chain =
        "#3=SHAPE_DEFINITION_REPRESENTATION(#4,#10);\n#4=PRODUCT_DEFINITION_SHAPE('','',#5);\n"
        "#5=PRODUCT_DEFINITION('design','',#6,$);\n#6=PRODUCT_DEFINITION_FORMATION('','',#7);\n"
        "#10=SHAPE_REPRESENTATION('',(),$);\n";
    // The first STYLED_ITEM of #10 leads to no colour; a later one does.
    auto s = scan_ok(step_file(chain + "#7=PRODUCT(42,'x','',());\n"
                                       "#20=STYLED_ITEM('',(#21),#10);\n#21=PRESENTATION_STYLE_ASSIGNMENT(());\n"
                                       "#30=STYLED_ITEM('',(#31),#10);\n#31=COLOUR_RGB('',0.5,0.5,0.5);\n"));
    // #20 leads to an empty style list and ends the search, although #30 would reach the colour in
    // #31. The product's id is the integer 42, not a string, so the name is missing as well.
    EXPECT_EQ(read_step_metadata(s.entities), StepMetadata{});

    // The item (#10 and what it refers to) is searched before the styles, and the reference from
    // #10 back to the styled item ends there.
    auto below_item =
        scan_ok(step_file("#3=SHAPE_DEFINITION_REPRESENTATION(#4,#10);\n#4=PRODUCT_DEFINITION_SHAPE('','',#5);\n"
                          "#5=PRODUCT_DEFINITION('design','',#6,$);\n#6=PRODUCT_DEFINITION_FORMATION('','',#7);\n"
                          "#7=PRODUCT('p','x','',());\n#10=SHAPE_REPRESENTATION('',(#11,#20),$);\n"
                          "#20=STYLED_ITEM('',(#21),#10);\n#21=PRESENTATION_STYLE_ASSIGNMENT((#22));\n"
                          "#22=COLOUR_RGB('',0.,0.,1.);\n#11=COLOUR_RGB('',1.,0.,0.);\n"));
    // Red comes from #11 through the item and wins over the blue in #22 that the styles lead to.
    // #10 and #20 refer to each other, so the search must remember what it has visited to finish.
    EXPECT_EQ(colour_of_representation(below_item.entities, 10), (Rgb{1.0f, 0.0f, 0.0f}));
}

// Reading reports no error. Text that can't be scanned gives the same empty result as a valid file
// without name and colour, so a caller who needs the difference must scan the text itself.
TEST(StepMetadata, UnreadableTextGivesNoNameAndNoColour) {
    EXPECT_EQ(read_step_metadata_from_text("not a STEP file"), StepMetadata{});
    EXPECT_EQ(read_step_metadata_from_text(step_file("#1=PRODUCT('a';\n")), StepMetadata{});
}

}  // namespace
}  // namespace cad
