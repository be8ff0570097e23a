#pragma once
// The texts of the status bar that speak of the interface: why a command waits for the active
// one, the labels of selected items and the selection summary, and the "Saved … ago" line. The
// rebuild's own texts (the line it leaves, its split, the 60-character cut, identifier tokens
// as names) are document/rebuild_texts.h.
//
// Plain functions over the part document and plain values, user-interface thread; none keeps
// state and none fails: a vanished feature or sketch gives a placeholder name.

#include <cstdint>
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

}  // namespace cad::ui
