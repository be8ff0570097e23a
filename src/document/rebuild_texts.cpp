/*
 * Composes the text that reports a rebuild and takes such text apart again. Messages about
 * features pass through feature_problem_text, which puts the feature's name in front and has
 * replace_id_tokens turn identifier tokens into names, in passes built on one scanner,
 * rewrite_after. worker_result_messages chooses between errors, warnings and plain counts, while
 * split_rebuild_status parses the counts line by the same literal wording, so the two must change
 * together. The functions hold no state of their own and look names up in the document at the time
 * of the call.
 */
#include "document/rebuild_texts.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include <fmt/format.h>

#include "document/feature_deps.h"
#include "document/history.h"
#include "document/item_labels.h"
#include "document/message_texts.h"

namespace cad {

std::string feature_name_or(const Document& document, const FeatureId& id, std::string_view missing) {
    const FeatureNode* node = find_feature(document, id);
    return node ? node->name : std::string(missing);
}

namespace {

// ---- identifier tokens

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The 8 hexadecimal digits of a token starting at `pos`, when ")" follows them.
std::optional<std::string_view> token_at(std::string_view text, std::size_t pos) {
    // Nine characters are needed, 8 digits and the ")". Checking the length first keeps every
    // index below in range.
    if (pos + 9 > text.size()) return std::nullopt;
    for (std::size_t i = 0; i < 8; ++i)
        if (!is_hex(text[pos + i])) return std::nullopt;
    if (text[pos + 8] != ')') return std::nullopt;
    return text.substr(pos, 8);
}

// One left-to-right pass over `text`: at each `prefix`, `rewrite(text, end of prefix)` answers
// the replacement of the prefix and what follows it together with where scanning resumes, or
// nothing, which keeps the prefix and resumes just after it. The rest is copied.
struct Rewrite {
    std::string replacement;
    // An offset into the scanned text, not into the output built so far.
    std::size_t resume = 0;
};
template <class F>
std::string rewrite_after(std::string_view text, std::string_view prefix, const F& rewrite) {
    std::string out;
    std::size_t at = 0;
    while (true) {
        const std::size_t found = text.find(prefix, at);
        if (found == std::string_view::npos) break;
        out.append(text.substr(at, found - at));
        const std::size_t after = found + prefix.size();
        if (std::optional<Rewrite> r = rewrite(text, after)) {
            // The replacement goes straight to the output and is not scanned again in this pass,
            // so a name that happens to contain the prefix cannot set off another rewrite here.
            out += r->replacement;
            at = r->resume;
        } else {
            out.append(prefix);
            at = after;
        }
    }
    // After a match at the very end `at` equals the size and this appends nothing. A larger offset
    // would make substr throw, so a rewrite must not resume beyond the end of the text.
    out.append(text.substr(at));
    return out;
}

// Each `prefix` followed by a valid token becomes what `name` gives for the token.
template <class F>
std::string replace_tokens(std::string_view text, std::string_view prefix, const F& name) {
    return rewrite_after(text, prefix, [&](std::string_view t, std::size_t pos) -> std::optional<Rewrite> {
        const auto token = token_at(t, pos);
        if (!token) return std::nullopt;
        // Resumes past the 8 digits and the ")".
        return Rewrite{name(*token), pos + 9};
    });
}

// The "feature FeatureId(…) failed: " lead of a feature's failure text names the feature the
// status line names already.
std::string drop_failed_feature_leads(std::string_view text) {
    constexpr std::string_view failed = " failed: ";
    return rewrite_after(text, "feature FeatureId(",
                         [&](std::string_view t, std::size_t pos) -> std::optional<Rewrite> {
                             // The order of the two tests matters: token_at proves that pos + 9
                             // lies within the text, without which substr could throw. "feature
                             // FeatureId(1a2b3c4d) failed: no face" becomes "no face"; with other
                             // words after the token the lead stays, and its token is left for
                             // replace_id_tokens.
                             if (!token_at(t, pos) || t.substr(pos + 9, failed.size()) != failed) return std::nullopt;
                             return Rewrite{"", pos + 9 + failed.size()};
                         });
}

// A token holds only the first 8 digits of an id, so this is a prefix match and callers take the
// first item that fits. The comparison respects letter case.
bool id_text_begins_with(const UuidBytes& bytes, std::string_view token) {
    return uuid_to_string(bytes).starts_with(token);
}

// ---- rebuild text fields

// An unsigned decimal: an optional "+", at least one digit, nothing else, no overflow.
std::optional<std::uint64_t> parse_count(std::string_view text) {
    // std::from_chars does not accept a leading "+", so it is removed here. Only one is: "++5"
    // still fails.
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // `ec` catches overflow and text without a leading digit; the `end` test catches leftovers, as
    // in "12a", where parsing stops after 12.
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Byte offset of the first `count` characters of UTF-8 text.
std::size_t byte_offset_of_char(std::string_view text, std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character, so only lead bytes are counted and the
        // returned offset never splits a character. For "é1" and a count of 1 the result is 2, as
        // "é" takes two bytes.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (seen == count) return i;
        ++seen;
    }
    // Reached when the text has no more than `count` characters.
    return text.size();
}

// Counts by the same lead-byte rule as byte_offset_of_char, so a count from here can serve as a
// position there.
std::size_t char_count(std::string_view text) {
    std::size_t n = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

std::string join_texts(std::span<const std::string> texts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i) out += separator;
        out += texts[i];
    }
    return out;
}

std::string count_phrase(std::uint64_t count, std::string_view singular, std::string_view plural) {
    return fmt::format("{} {}", count, count == 1 ? singular : plural);
}

std::string feature_count_phrase(std::uint64_t count) { return count_phrase(count, "feature", "features"); }

std::optional<std::string> worker_result_messages(const Document& document, const RebuildReport& report, bool quiet) {
    const auto named = [&](const FeatureId& id, std::string_view message) {
        return feature_problem_text(document, id, message);
    };
    // Errors of either kind replace the counts line entirely; warnings and files read again are
    // then not added.
    if (!report.errors.empty() || !report.equation_errors.empty()) {
        std::vector<std::string> problems;
        for (const FeatureError& e : report.errors) problems.push_back(named(e.feature, e.message));
        return rebuild_errors_line(problems, equation_error_lines(document, report.equation_errors));
    }
    // split_rebuild_status looks for these literal pieces, so a change of wording here must be
    // made there too.
    std::string text =
        fmt::format("Rebuilt {} feature(s) in {:.1f} ms ({} reused)", report.executed, report.ms, report.skipped);
    // A body that changed because its file did is said even in a quiet moment: nothing the user
    // did here explains it.
    const auto read_again = sources_read_again_text(document, report);
    if (read_again) text += " \u2014 " + *read_again;
    if (!report.sheet_metal_warnings.empty()) {
        std::vector<std::string> warnings;
        for (const TableMessage& w : report.sheet_metal_warnings) warnings.push_back(named(w.feature, w.text));
        return text + " \u2014 Warning: " + join_texts(warnings, " | ");
    }
    // Comes before the quiet test, so a file read again is reported even when `quiet` is set or
    // nothing was executed.
    if (read_again) return text;
    if (quiet || report.executed == 0) return std::nullopt;
    return text;
}

std::optional<std::string> sketch_edit_rebuild_errors(const Document& document, const RebuildReport& report,
                                                      const SketchId& sketch) {
    // Equation errors alone give nothing here; they only add to the count of further errors below.
    if (report.errors.empty()) return std::nullopt;
    std::vector<std::string> shown;
    for (const FeatureError& e : report.errors) {
        // A feature gone from the history has no definition to ask for its sketches, so its error
        // is not matched to the sketch.
        const FeatureNode* node = find_feature(document, e.feature);
        if (node && std::ranges::count(feature_sketch_ids(node->def), sketch) > 0)
            shown.push_back(feature_problem_text(document, e.feature, e.message));
    }
    // The early return above guarantees a first error to fall back on.
    if (shown.empty())
        shown.push_back(feature_problem_text(document, report.errors.front().feature, report.errors.front().message));
    std::string line = rebuild_errors_line(shown, {});
    // `shown` holds at most one entry per feature error, so the unsigned subtraction cannot wrap.
    // With 3 feature errors, 1 of them on this sketch, and 1 equation error, 3 + 1 - 1 leaves "3
    // more errors after it".
    const std::size_t rest = report.errors.size() + report.equation_errors.size() - shown.size();
    if (rest > 0)
        line += fmt::format(" \u2014 {} after {}, listed in Whats Wrong",
                            count_phrase(rest, "more error", "more errors"), shown.size() == 1 ? "it" : "them");
    return line;
}

std::optional<std::string> sources_read_again_text(const Document& document, const RebuildReport& report) {
    // Nothing, rather than an empty string, matters to worker_result_messages, which speaks even
    // when quiet once this holds a value.
    if (report.sources_read_again.empty()) return std::nullopt;
    std::vector<std::string> parts;
    for (const SourceReadAgain& again : report.sources_read_again) {
        parts.push_back(fmt::format("{} changed on disk: {} read again", again.path.string(),
                                    feature_name_or_deleted(document, again.feature)));
    }
    return join_texts(parts, "; ");
}

std::optional<RebuildStatusSplit> split_rebuild_status(std::string_view text) {
    constexpr std::string_view start = "Rebuilt ";
    constexpr std::string_view count_end = " feature(s) in ";
    constexpr std::string_view time_end = " ms (";
    constexpr std::string_view reused_end = " reused)";
    if (!text.starts_with(start)) return std::nullopt;
    // Each search starts where the previous piece ended, so the pieces must come in this order. In
    // "Rebuilt 3 feature(s) in 41.2 ms (0 reused)" the count is the text from 8 to a = 9, the time
    // runs from t0 = 24 to b = 28, and the reused count from r0 = 33 to c = 34.
    const std::size_t a = text.find(count_end, start.size());
    if (a == std::string_view::npos) return std::nullopt;
    const auto count = parse_count(text.substr(start.size(), a - start.size()));
    if (!count) return std::nullopt;
    const std::size_t t0 = a + count_end.size();
    const std::size_t b = text.find(time_end, t0);
    if (b == std::string_view::npos) return std::nullopt;
    // The time is carried over as written and not checked to be a number, unlike the two counts.
    const std::string_view time = text.substr(t0, b - t0);
    const std::size_t r0 = b + time_end.size();
    const std::size_t c = text.find(reused_end, r0);
    if (c == std::string_view::npos) return std::nullopt;
    const auto reused = parse_count(text.substr(r0, c - r0));
    if (!reused) return std::nullopt;
    // Whatever follows the counts, such as a warning, stays in the headline; it is empty for a
    // plain line.
    const std::string_view tail = text.substr(c + reused_end.size());
    return RebuildStatusSplit{fmt::format("Rebuilt {}{}", feature_count_phrase(*count), tail),
                              fmt::format("{} ms, {} reused", time, *reused)};
}

ShortenedText shorten_status_text(std::string_view text) {
    const std::size_t n = char_count(text);
    if (n <= 60) return {std::string(text), std::nullopt};
    // Cuts are placed by character, not by byte. At n = 61 the head is characters 0 to 29 and the
    // tail starts at 61 - 29 = 32, so two characters give way to the "…" and 30 + 1 + 29 = 60
    // remain.
    std::string display(text.substr(0, byte_offset_of_char(text, 30)));
    display += "\u2026";
    display += text.substr(byte_offset_of_char(text, n - 29));
    return {std::move(display), std::string(text)};
}

std::string replace_id_tokens(const Document& document, std::string_view text) {
    // Must run before the FeatureId pass, which would replace the token this lead is recognised
    // by.
    std::string out = drop_failed_feature_leads(text);
    out = replace_tokens(out, "FeatureId(", [&](std::string_view token) {
        // Features in the history are tried before the deleted names, so a present feature wins
        // when both fit the token.
        for (const FeatureNode& f : document.features)
            if (id_text_begins_with(f.id.bytes(), token)) return f.name;
        // A feature deleted in this session keeps the name the user knew it by rather than "(deleted)".
        for (const auto& [id, name] : document.deleted_feature_names.names)
            if (id_text_begins_with(id.bytes(), token)) return name;
        // Spelled as std::string because the returns of a lambda without a declared type must all
        // agree.
        return std::string("(deleted)");
    });
    out = replace_tokens(out, "SketchId(", [&](std::string_view token) {
        for (const auto& [id, node] : document.sketches)
            if (id_text_begins_with(id.bytes(), token)) return node.name;
        // Both kinds of sketch share the one token form, so the 3D sketches are searched when no
        // other sketch fits.
        for (const auto& [id, node] : document.sketches_3d)
            if (id_text_begins_with(id.bytes(), token)) return node.name;
        return std::string("(deleted)");
    });
    // Constraints are not looked up: any valid token becomes the plain word, whether or not the
    // constraint still exists.
    return replace_tokens(out, "ConstraintId(", [](std::string_view) { return std::string("dimension"); });
}

// Only the message is rewritten; the feature's name goes in as it stands.
std::string feature_problem_text(const Document& document, const FeatureId& feature, std::string_view message) {
    return fmt::format("{}: {}", feature_name_or_deleted(document, feature), replace_id_tokens(document, message));
}

}  // namespace cad
