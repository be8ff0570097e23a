/*
 * Builds the status bar's strings by value from the arguments alone. A summary of one item reuses
 * that item's label; several items of one kind get a count with a plural noun, and mixed kinds a
 * plain count. A lookup that finds no sketch or feature falls back to a generic word instead of
 * failing.
 */
#include "ui/state/status_texts.h"

#include <array>

#include <fmt/format.h>

#include "document/bodies.h"
#include "document/history.h"
#include "document/rebuild_texts.h"

namespace cad::ui {

std::string finish_active_first(std::string_view command, std::string_view active, std::string_view starting) {
    return fmt::format("{}: finish or cancel the active {} before starting another {}", command, active, starting);
}

namespace {

// The order must follow the numeric values of SelectionKind, because summary_kind uses the value
// itself as the index.
constexpr std::array<std::string_view, 8> kPluralNouns{"bodies",   "faces",           "edges",    "vertices",
                                                       "sketches", "sketch entities", "features", "reference planes"};

// Kinds the summary does not know count as bodies.
std::size_t summary_kind(SelectionKind kind) {
    const auto k = static_cast<std::size_t>(kind);
    return k < kPluralNouns.size() ? k : 0;
}

}  // namespace

std::string selection_entity_label(const Document& document, std::span<const BodyEntry> bodies,
                                   const SelectionItem& item) {
    // Indices are stored from zero and shown from one: index 2 reads "Face 3 of ...". The index is
    // widened before the 1 is added, so a narrower type at its maximum does not wrap to 0.
    const auto indexed = [&](std::string_view word) {
        // The owner of a face, edge or vertex is the feature whose result holds it.
        return fmt::format("{} {} of {}", word, std::uint64_t{item.index} + 1,
                           feature_name_or(document, FeatureId(item.id), "Feature"));
    };
    switch (item.kind) {
        case SelectionKind::Face: return indexed("Face");
        case SelectionKind::Edge: return indexed("Edge");
        case SelectionKind::Vertex: return indexed("Vertex");
        case SelectionKind::Sketch: {
            const auto it = document.sketches.find(SketchId(item.id));
            return it == document.sketches.end() ? std::string("Sketch") : "Sketch " + it->second.name;
        }
        case SelectionKind::SketchEntity: {
            const auto it = document.sketches.find(SketchId(item.id));
            return it == document.sketches.end() ? std::string("Sketch entity")
                                                 : fmt::format("Sketch entity ({})", it->second.name);
        }
        case SelectionKind::Feature: {
            const FeatureNode* node = find_feature(document, FeatureId(item.id));
            return node ? "Feature " + node->name : std::string("Feature");
        }
        case SelectionKind::ReferencePlane: {
            constexpr std::array<std::string_view, 3> planes{"XY", "YZ", "XZ"};
            // A plane number outside the table reads as XY, so 2 gives "XZ" and 3 gives "XY", and
            // the array is never read past its end.
            return fmt::format("Reference plane {}", planes[item.plane < 3 ? item.plane : 0]);
        }
        // Both kinds leave the switch for the body name below, which also answers a value that
        // matches no enumerator.
        case SelectionKind::Body:
        case SelectionKind::None: break;
    }
    return result_body_name(document, bodies, BodyId(item.id));
}

std::string selection_summary_text(const Document& document, std::span<const BodyEntry> bodies,
                                   std::span<const SelectionItem> selection) {
    if (selection.empty()) return "Selection: none";
    if (selection.size() == 1) return "Selected: " + selection_entity_label(document, bodies, selection.front());
    // The first item sets the kind the others must share. Two faces give "Selected: 2 faces"; a
    // face and an edge give "Selected: 2 items".
    const std::size_t kind = summary_kind(selection.front().kind);
    for (const SelectionItem& item : selection)
        if (summary_kind(item.kind) != kind) return fmt::format("Selected: {} items", selection.size());
    return fmt::format("Selected: {} {}", selection.size(), kPluralNouns[kind]);
}

std::string saved_ago_text(std::uint64_t seconds) {
    // Divisions round down: 59 s is "just now", 119 s is 1 min, 7199 s is 1 h. Hours are the
    // largest unit, so two days read as 48 h.
    if (seconds < 60) return "Saved just now";
    if (seconds < 3600) return fmt::format("Saved {} min ago", seconds / 60);
    return fmt::format("Saved {} h ago", seconds / 3600);
}

}  // namespace cad::ui
