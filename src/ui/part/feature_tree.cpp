/*
 * Turns the rebuilt bodies, the feature history and the filter text into one flat list of row
 * keys, and updates selection, anchor and rename slots in answer to clicks and rename requests. A
 * Shift click takes its range from that same list, so what it selects follows the list's order and
 * filter. The selection lives in the session, while the anchor, the current key, the last click
 * and the rename slots live in the live tab's tree state. Selected rows pass the filter, so the
 * list depends on the selection as well as on the text.
 */
#include "ui/part/feature_tree.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "cad_core/unicode.h"
#include "document/bodies.h"
#include "document/feature_deps.h"
#include "document/history.h"
#include "document/sketch_order.h"
#include "ui/part/feature_tree_model.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/state/app_state.h"
#include "ui/state/part_context.h"
#include "ui/state/part_mode_state.h"
#include "ui/state/session_results.h"

namespace cad::ui {

namespace {

// The characters of a text once lower-cased (full Unicode lower-casing, no locale).
std::u32string lower_code_points(std::string_view s) {
    // Lower-casing comes before decoding because it can change the number of characters.
    const std::string lowered = unicode_lowercase(s);
    std::u32string out;
    out.reserve(lowered.size());
    // The loop has no step of its own: decode_utf8 moves pos forward. A sequence that does not
    // decode becomes U+FFFD, so it still takes up one character.
    for (std::size_t pos = 0; pos < lowered.size();) out.push_back(decode_utf8(lowered, pos).value_or(U'\uFFFD'));
    return out;
}

// A selected row stays listed whatever the filter says, so typing a filter does not hide the
// selection.
bool passes(const DocumentSession& session, std::string_view filter, std::string_view name, TreeKeyKind kind,
            const UuidBytes& id) {
    return filter_text_matches(filter, name) || tree_item_selected(session.selection, kind, id);
}

// Run after each selection change made here: the hover and the panel's accepted and requested
// marks are dropped so that they do not outlive the selection they were set under.
void recompute_primary(PartContext context) {
    context.session.hovered.reset();
    context.part_mode.panel_edit.last_accepted.reset();
    context.part_mode.panel_edit.page_requested.reset();
}

}  // namespace

// Greedy scan: each filter character takes the first match after the previous one. "fl2" matches
// "Fillet2" at positions 0, 2 and 6. Trimming serves only the blank test, so a space inside a
// non-blank filter has to be found in the label too.
bool filter_text_matches(std::string_view filter, std::string_view label) {
    if (trim_unicode_whitespace(filter).empty()) return true;
    const std::u32string f = lower_code_points(filter), l = lower_code_points(label);
    std::size_t at = 0;
    for (char32_t want : f) {
        while (at < l.size() && l[at] != want) ++at;
        if (at == l.size()) return false;
        // Steps past the matched character, so a doubled letter in the filter needs two in the
        // label.
        ++at;
    }
    return true;
}

// The id has to match first, then the item's kind decides which row kinds light up. A sketch
// entity counts for the row of the sketch whose id it carries, and a face, edge or vertex for the
// body and feature rows with its id.
bool tree_item_selected(std::span<const SelectionItem> selection, TreeKeyKind kind, const UuidBytes& id) {
    return std::any_of(selection.begin(), selection.end(), [&](const SelectionItem& item) {
        if (item.id != id) return false;
        switch (item.kind) {
            case SelectionKind::Sketch:
            case SelectionKind::SketchEntity: return kind == TreeKeyKind::Sketch;
            case SelectionKind::Body:
            case SelectionKind::Face:
            case SelectionKind::Edge:
            case SelectionKind::Vertex: return kind == TreeKeyKind::Body || kind == TreeKeyKind::Feature;
            case SelectionKind::Feature: return kind == TreeKeyKind::Feature;
            case SelectionKind::ReferencePlane:
            case SelectionKind::None: return false;
        }
        return false;
    });
}

std::vector<TreeBody> tree_bodies(const DocumentSession& session, bool surface) {
    std::vector<TreeBody> out;
    for (const BodyEntry& entry : session.rebuild_result().bodies) {
        if (is_surface_body(session.part, entry.body) != surface) continue;
        // Counted over listed bodies of the wanted kind, before any filter: for solid, surface,
        // solid the solids get 1 and 2. Filtering therefore does not renumber the rows.
        const std::uint64_t ordinal = out.size() + 1;
        out.push_back({entry.body, body_name(session.part, entry.body, ordinal), ordinal});
    }
    return out;
}

void visible_body_keys(const DocumentSession& session, std::string_view filter, std::vector<TreeKey>& out,
                       bool surface) {
    for (const TreeBody& body : tree_bodies(session, surface))
        if (passes(session, filter, body.name, TreeKeyKind::Body, body.id.bytes()))
            out.push_back(TreeKey::body(body.id));
}

std::vector<TreeKey> visible_tree_keys(ConstPartContext context, std::string_view filter) {
    std::vector<TreeKey> keys;
    visible_body_keys(context.session, filter, keys, false);
    visible_body_keys(context.session, filter, keys, true);
    const Document& doc = context.session.part;
    const FeatureTreeState& tree = part_live_tab(context.session.wings).tree;
    const std::vector<std::pair<std::size_t, SketchId>> loose = loose_sketches_in_place(doc, rollback_position(doc));
    auto next_loose = loose.begin();
    // Emits the loose sketches placed at or before a history position. The cursor only moves
    // forward, so the pairs have to come in ascending position; a sketch at position 2 lands just
    // before doc.features[2].
    const auto loose_keys_up_to = [&](std::size_t position) {
        for (; next_loose != loose.end() && next_loose->first <= position; ++next_loose)
            if (passes(context.session, filter, doc.sketches.at(next_loose->second).name, TreeKeyKind::Sketch,
                       next_loose->second.bytes()))
                keys.push_back(TreeKey::sketch(next_loose->second));
    };
    for (std::size_t j = 0; j < doc.features.size(); ++j) {
        const FeatureNode& f = doc.features[j];
        loose_keys_up_to(j);
        // A filtered-out feature hides its sketches with it.
        const bool shown = passes(context.session, filter, f.name, TreeKeyKind::Feature, f.id.bytes());
        if (shown) keys.push_back(TreeKey::feature(f.id));
        if (shown && tree.expanded_features.contains(f.id)) {
            for (const SketchId& s : feature_sketch_ids(f.def)) {
                // An id that is not among the 2D sketches adds no row.
                auto it = doc.sketches.find(s);
                if (it != doc.sketches.end() &&
                    passes(context.session, filter, it->second.name, TreeKeyKind::Sketch, s.bytes()))
                    keys.push_back(TreeKey::sketch(s));
            }
        }
        // Tested after the row and its sketches are added, so the collapse point itself stays
        // visible.
        if (tree.collapse_point == f.id) break;
    }
    // Also runs after an early break: loose sketches placed among the collapsed features are still
    // listed.
    loose_keys_up_to(doc.features.size());
    for (const SketchId& s : sorted_3d_sketch_ids(doc))
        if (passes(context.session, filter, doc.sketches_3d.at(s).name, TreeKeyKind::Sketch, s.bytes()))
            keys.push_back(TreeKey::sketch(s));
    return keys;
}

void select_tree_key(PartContext context, const TreeKey& key) {
    context.session.selection = {tree_key_item(key)};
    recompute_primary(context);
    part_live_tab(context.session.wings).tree.anchor = key;
}

bool tree_row_click(PartContext context, const TreeKey& key, const Modifiers& modifiers, bool secondary) {
    FeatureTreeState& tree = part_live_tab(context.session.wings).tree;
    // Set on every path, including those that leave the selection alone.
    tree.current_key = key;
    const SelectionItem item = tree_key_item(key);
    auto& sel = context.session.selection;
    const auto found =
        std::find_if(sel.begin(), sel.end(), [&](const SelectionItem& s) { return same_selection_item(s, item); });
    if (secondary) {
        // Keeps a multiple selection whole when the secondary click falls on one of its rows.
        if (sel.size() > 1 && found != sel.end()) return false;
    } else if (modifiers.command) {
        if (found != sel.end()) sel.erase(found);
        else sel.push_back(item);
        recompute_primary(context);
        // The anchor moves here even when the click took the row out of the selection.
        tree.anchor = key;
        return false;
    } else if (modifiers.shift) {
        // Listed before the selection is cleared, since selected rows pass the filter and clearing
        // first could drop the anchor's row.
        const std::vector<TreeKey> rows = visible_tree_keys(context, tree.filter_text);
        const auto at = std::find(rows.begin(), rows.end(), key);
        const auto from = tree.anchor ? std::find(rows.begin(), rows.end(), *tree.anchor) : rows.end();
        sel.clear();
        if (at != rows.end() && from != rows.end()) {
            // Ordering the two ends lets the range run upwards: anchor at row 5 and click at row 2
            // select rows 2 to 5. The anchor stays put, so the next Shift click measures from the
            // same row. If either end is not listed, only the clicked row is selected.
            for (auto it = std::min(at, from); it <= std::max(at, from); ++it) sel.push_back(tree_key_item(*it));
        } else {
            sel.push_back(item);
        }
        recompute_primary(context);
        return false;
    }
    select_tree_key(context, key);
    return true;
}

bool tree_row_double_clicked(FeatureTreeState& tree, const TreeKey& key, double now, bool clicked,
                             bool toolkit_double_click) {
    if (!clicked) return false;
    if (tree.last_click_key == key && now - tree.last_click_time <= 0.3) {
        // Forgetting the key keeps a third quick click from pairing with the second. Clicks at
        // 10.0 and 10.25 pair up; one at 10.4 starts a new pair. The toolkit also has to report a
        // double click for the answer to be true.
        tree.last_click_key.reset();
        tree.last_click_time = now;
        return toolkit_double_click;
    }
    tree.last_click_key = key;
    tree.last_click_time = now;
    return false;
}

void begin_rename(FeatureTreeState& tree, RenameKind kind, const UuidBytes& id, std::string name) {
    // Clearing every slot's id first leaves at most one rename active.
    for (RenameSlot& slot : tree.rename) slot.id.reset();
    RenameSlot& slot = tree.rename_slot(kind);
    slot.id = id;
    slot.buffer = std::move(name);
}

bool begin_body_rename(PartContext context, const BodyId& body) {
    for (bool surface : {false, true})
        for (const TreeBody& b : tree_bodies(context.session, surface))
            if (b.id == body) {
                // The buffer starts with the name as the tree numbers it, which is why the body is
                // looked up through tree_bodies.
                begin_rename(part_live_tab(context.session.wings).tree, RenameKind::Body, body.bytes(), b.name);
                return true;
            }
    return false;
}

void begin_rename_of_selection(PartContext context) {
    if (context.session.selection.empty()) return;
    const SelectionItem& first = context.session.selection.front();
    const Document& doc = context.session.part;
    switch (first.kind) {
        case SelectionKind::Feature:
            if (const FeatureNode* f = find_feature(doc, FeatureId(first.id)))
                begin_rename(part_live_tab(context.session.wings).tree, RenameKind::Feature, first.id, f->name);
            return;
        case SelectionKind::Sketch:
            // Sketch items cover 2D and 3D sketches alike; the map that holds the id decides the
            // rename slot. An id in neither map starts nothing.
            if (auto it = doc.sketches.find(SketchId(first.id)); it != doc.sketches.end())
                begin_rename(part_live_tab(context.session.wings).tree, RenameKind::Sketch, first.id, it->second.name);
            else if (auto it3 = doc.sketches_3d.find(SketchId(first.id)); it3 != doc.sketches_3d.end())
                begin_rename(part_live_tab(context.session.wings).tree, RenameKind::Sketch3d, first.id,
                             it3->second.name);
            return;
        case SelectionKind::Body: begin_body_rename(context, BodyId(first.id)); return;
        default: return;
    }
}

// ---- keys and items ----------------------------------------------------------------------------

}  // namespace cad::ui
