#pragma once
// The texts a rebuild leaves for the user: the status line of an applied rebuild, its split into
// a short headline and a hover detail, the 60-character cut, what a sketch's edit says of the
// features built on it, and the rewriting of the identifier tokens other subsystems put in their
// texts into the names a user knows.
//
// Plain functions over the part document and plain values, any thread; none keeps state and
// none fails: a vanished feature or sketch gives a placeholder name.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "document/document.h"
#include "document/rebuild_records.h"

namespace cad {

// The feature's name, or `missing` when the history holds no such feature.
std::string feature_name_or(const Document& document, const FeatureId& id, std::string_view missing);

// "Rebuild errors — a: x | Equation: y" when the report has errors; else "Rebuilt N feature(s) in
// T ms (R reused)", followed by " — Warning: …" when it has warnings. Without warnings nothing
// is said when `quiet` or when nothing was rebuilt. Feature names are looked up now
// ("(deleted feature)" when gone) and every text goes through replace_id_tokens.
std::optional<std::string> worker_result_messages(const Document& document, const RebuildReport& report, bool quiet);

// While `sketch` is edited, a rebuild's errors as the line shows them: "Rebuild errors — " and
// the errors of the features built on the sketch (the first error when none is), then " — 2 more
// errors after it, listed in Whats Wrong" for the rest of the part. Nothing without feature
// errors.
std::optional<std::string> sketch_edit_rebuild_errors(const Document& document, const RebuildReport& report,
                                                      const SketchId& sketch);

// "{file} changed on disk: {feature} read again" for each feature the rebuild built again
// because its file changed, joined by "; "; none when there is none. `worker_result_messages`
// adds it after the counts, quiet or not.
std::optional<std::string> sources_read_again_text(const Document& document, const RebuildReport& report);

// "Rebuilt 3 feature(s) in 41.2 ms (0 reused)…" as {headline "Rebuilt 3 features…", detail
// "41.2 ms, 0 reused"}; nothing for any other text.
struct RebuildStatusSplit {
    std::string headline;
    std::string detail;
    friend bool operator==(const RebuildStatusSplit&, const RebuildStatusSplit&) = default;
};
std::optional<RebuildStatusSplit> split_rebuild_status(std::string_view text);

// Up to 60 characters (Unicode scalar values) the text itself and no full text; longer, the first
// 30, "…" and the last 29, with the whole text for a hover.
struct ShortenedText {
    std::string display;
    std::optional<std::string> full;
    friend bool operator==(const ShortenedText&, const ShortenedText&) = default;
};
ShortenedText shorten_status_text(std::string_view text);

// Rewrites the identifier tokens other subsystems put into their texts ("FeatureId(1a2b3c4d)",
// "SketchId(…)", "ConstraintId(…)") into names (a feature deleted since the part was opened by
// the name it had, any other gone item as "(deleted)"); "feature FeatureId(…) failed: " is
// dropped whole, since the line already names the feature. Invalid tokens stay as they are.
std::string replace_id_tokens(const Document& document, std::string_view text);

// "{feature name}: {message}" of one feature's problem, "(deleted feature)" naming a feature that
// is gone, the message through replace_id_tokens.
std::string feature_problem_text(const Document& document, const FeatureId& feature, std::string_view message);

// The texts with `separator` between them.
std::string join_texts(std::span<const std::string> texts, std::string_view separator);

// "1 feature" or "3 features": the count phrases of the rebuild texts.
std::string feature_count_phrase(std::uint64_t count);
// The count and the singular noun for exactly 1, the plural otherwise: "1 dimension", "0 dimensions".
std::string count_phrase(std::uint64_t count, std::string_view singular, std::string_view plural);

}  // namespace cad
