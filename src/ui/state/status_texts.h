#pragma once
// The texts of the status bar: the line an applied rebuild leaves, its split into a short headline
// and a hover detail, the 60-character cut, the rewriting of identifier tokens in error texts into
// names a user knows, the labels of selected items and the selection summary, and the "Saved …
// ago" line.
//
// Plain functions over the part document and plain values, called on the user-interface thread
// by the worker results, the status bar and the What's Wrong window; none of them keeps state and
// none fails: a vanished feature or sketch gives a placeholder name.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "document/document.h"
#include "document/rebuild_records.h"
#include "ui/state/selection_item.h"

namespace cad::ui {

// "{command}: finish or cancel the active {active} before starting another {starting}": why a
// command does not start while another activity holds the page or the sketch ("feature",
// "sketch").
std::string finish_active_first(std::string_view command, std::string_view active, std::string_view starting);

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

// The label of one selected or hovered item: "Body1", "Face 3 of Boss-Extrude1", "Sketch
// Sketch1", "Reference plane XY". `bodies` are the part's result bodies, whose order numbers the
// unnamed ones.
std::string selection_entity_label(const Document& document, std::span<const BodyEntry> bodies,
                                   const SelectionItem& item);

// "Selection: none", "Selected: <label>", "Selected: 2 faces" or "Selected: 3 items".
std::string selection_summary_text(const Document& document, std::span<const BodyEntry> bodies,
                                   std::span<const SelectionItem> selection);

// "Saved just now" below a minute, "Saved 5 min ago" below an hour, else "Saved 2 h ago".
std::string saved_ago_text(std::uint64_t seconds);

// The texts with `separator` between them.
std::string join_texts(std::span<const std::string> texts, std::string_view separator);

// "1 feature" or "3 features": the count phrases of the rebuild texts.
std::string feature_count_phrase(std::uint64_t count);
// The count and the singular noun for exactly 1, the plural otherwise: "1 dimension", "0 dimensions".
std::string count_phrase(std::uint64_t count, std::string_view singular, std::string_view plural);

// The sketch holds nothing but its origin point.
bool sketch_is_empty(const sketch::Sketch& sketch);

}  // namespace cad::ui
