#pragma once
// The scanner of STEP physical files: the tokens of the DATA section, the parameters and instances
// read from them, and the scan of a whole file's DATA section into its instances, each with its
// extent in the text. It reads and never judges what an instance means; step_text.h works on what
// it reads. Plain text work with no kernel object involved; every function is safe on any thread.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace cad {

// ---------------------------------------------------------------------------------------------
// Characters.

// The blanks between tokens.
constexpr bool is_step_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Characters that end a word (besides the start of a comment). The patcher finds attributes in
// the text by this same rule, so its words end where the tokenizer's do.
inline constexpr std::array<bool, 256> kStepWordStops = [] {
    std::array<bool, 256> stops{};
    for (char c : {' ', '\t', '\n', '\r', '#', '\'', '(', ')', ',', ';', '='})
        stops[static_cast<unsigned char>(c)] = true;
    return stops;
}();

// ---------------------------------------------------------------------------------------------
// Tokens of the DATA section body.

enum class StepTokenKind : std::uint8_t { Hash, Equals, OpenParen, CloseParen, Comma, Semicolon, Text, Word };

// A plain view into the tokenised body (so tokens copy cheaply): valid while the body lives.
struct StepToken {
    StepTokenKind kind = StepTokenKind::Word;
    std::size_t offset = 0;  // of the token's first character, within the body
    std::size_t length = 0;  // bytes of the token as written (a Text with both apostrophes)
    // Word: its characters unchanged. Text: the characters between the apostrophes, a doubled
    // apostrophe still doubled.
    std::string_view chars;
    // Text: the content, each doubled apostrophe turned into one.
    std::string text() const;
};

// Pulls tokens one at a time from a DATA section body, so that a large file never needs its whole
// token list in memory. Whitespace and /* comments */ are skipped. A string or comment still open
// at the end of the body ends the tokens there; the tokens before it stand.
class StepTokenizer {
public:
    explicit StepTokenizer(std::string_view body) : body_(body) {}
    // The next token, or nothing at the end.
    std::optional<StepToken> next();

private:
    std::string_view body_;
    std::size_t pos_ = 0;
    bool stopped_ = false;
};

// ---------------------------------------------------------------------------------------------
// Parameters and instances.

struct StepParam;

struct StepText {
    std::string value;
    friend bool operator==(const StepText&, const StepText&) = default;
};
struct StepRef {
    std::uint32_t id = 0;
    friend bool operator==(const StepRef&, const StepRef&) = default;
};
struct StepInteger {
    std::int64_t value = 0;
    friend bool operator==(const StepInteger&, const StepInteger&) = default;
};
struct StepReal {
    double value = 0.0;
    friend bool operator==(const StepReal&, const StepReal&) = default;
};
// ".BOTH." holds BOTH.
struct StepEnum {
    std::string value;
    friend bool operator==(const StepEnum&, const StepEnum&) = default;
};
struct StepList {
    std::vector<StepParam> items;
    friend bool operator==(const StepList&, const StepList&) = default;
};
// A word directly followed by a parenthesised list: LENGTH_MEASURE(2.5).
struct StepTyped {
    std::string name;
    std::vector<StepParam> params;
    friend bool operator==(const StepTyped&, const StepTyped&) = default;
};
// Any other word, such as $ or *.
struct StepRaw {
    std::string value;
    friend bool operator==(const StepRaw&, const StepRaw&) = default;
};

struct StepParam {
    std::variant<StepText, StepRef, StepInteger, StepReal, StepEnum, StepList, StepTyped, StepRaw> value;

    template <class T>
    const T* get() const {
        return std::get_if<T>(&value);
    }
    friend bool operator==(const StepParam&, const StepParam&) = default;
};

inline constexpr std::string_view kStepCompositeName = "(composite)";

struct StepEntity {
    std::uint32_t id = 0;
    // As written; a complex instance "#n=(A(..) B(..));" is named "(composite)" and has no params.
    std::string name;
    std::vector<StepParam> params;
    std::size_t start = 0;  // offset in the whole text of the instance's "#"
    std::size_t end = 0;    // offset in the whole text just after its ";"
};

struct StepDataSection {
    std::vector<StepEntity> entities;  // in file order
    std::string text;                  // the whole text scanned
    std::size_t data_start = 0;        // just after "DATA;"
    std::size_t data_end = 0;          // the "ENDSEC;" that closes the section
};

// Parameters nest at most this many lists below an instance's own list.
inline constexpr int kStepMaxParamDepth = 64;

// Scans the DATA section: the body between the first "DATA;" and the last "ENDSEC;". Nothing when
// either is missing or any instance is malformed (the scan never skips a bad instance: a
// half-understood file is not patched). Tokens outside instances are passed over.
std::optional<StepDataSection> scan_step_data_section(std::string text);

// One parameter at tokens[pos], parsed at nesting `depth` (an instance's own parameters are at
// depth 0); advances pos past it. Nothing on a malformed parameter or a depth beyond 64.
std::optional<StepParam> parse_step_param(std::span<const StepToken> tokens, std::size_t& pos, int depth);

// The instance numbers of the references directly in `params` (nested lists are not entered).
std::vector<std::uint32_t> list_refs(std::span<const StepParam> params);

// Appends every instance number referenced inside `param` to `out`, in order, through nested lists
// and typed parameters.
void collect_param_refs(const StepParam& param, std::vector<std::uint32_t>& out);

}  // namespace cad
