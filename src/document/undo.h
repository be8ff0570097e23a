#pragma once
// The undo history of one open document, and the one way the user interface edits a document.
//
// Every edit is recorded before it runs: the whole document is copied into an entry with a
// short label and the revision of the state it holds. Undo and redo move entries between the
// two lists and put the recorded copy back; there is no journal and no inverse operation. A
// state is named by its revision: a recorded edit gives the new state a number never used
// before, undo and redo give back the number the restored state had, so "unsaved" is "the
// current revision differs from the one saved" and needs no flag.
//
// The stack is one template for every document kind. A kind tunes two things through
// UndoTraits: how a snapshot is taken (a deep copy), and what a restored document needs (a part
// marks every feature for rebuild). The history lives on the user-interface thread with its
// document and takes no lock.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "document/document.h"

namespace cad {

inline constexpr std::size_t kUndoLimit = 128;

template <class Doc>
struct UndoEntry {
    Doc snapshot;                // the document as it stood before the edit, run-time state included
    std::string label;           // names the edit the entry undoes
    std::uint64_t revision = 0;  // the revision of the snapshot's state
};

template <class Doc>
struct UndoStack {
    std::vector<UndoEntry<Doc>> undo_entries;  // oldest first; the last is undone first
    std::vector<UndoEntry<Doc>> redo_entries;  // the last is redone first
    std::size_t limit = kUndoLimit;            // most undo entries kept after a recorded edit
    // Advanced by every recorded edit, undo, redo and jump; issues fresh revision numbers.
    std::uint64_t change_counter = 0;
    std::uint64_t current_revision = 0;  // the revision of the document's present state
};

// One row of the history panel.
struct HistoryListItem {
    std::string label;
    // The number of undo entries once the state after this row's edit is restored.
    std::size_t position = 0;
    bool is_current = false;
    friend bool operator==(const HistoryListItem&, const HistoryListItem&) = default;
};

// How a kind of document is snapshotted and what it needs after being restored.
template <class Doc>
struct UndoTraits {
    static Doc snapshot(const Doc& document) { return document; }
    static void restored(Doc&) {}
};

// The deep copy of a part taken by every undo step and every rebuild request. Nothing mutable
// is shared; large immutable texts (embedded STEP files) are shared read-only.
Document clone_part_document(const Document& document);

// After an undo, redo or jump the restored part rebuilds every feature from scratch.
void restored_part_document(Document& document);

// Out of line, as every inline function returning a document would make each unit including
// this header instantiate the copies and destructors of all the document's maps and variants.
template <>
struct UndoTraits<Document> {
    static Document snapshot(const Document& document);
    static void restored(Document& document);
};

using PartUndoStack = UndoStack<Document>;
using PartUndoEntry = UndoEntry<Document>;

struct AssemblyDoc;

// The deep copy of an assembly taken by every assembly undo step; shares nothing with the original.
AssemblyDoc clone_assembly_document(const AssemblyDoc& document);

// An assembly rebuilds nothing after an undo: its components' parts are files of their own.
template <>
struct UndoTraits<AssemblyDoc> {
    static AssemblyDoc snapshot(const AssemblyDoc& document);
    static void restored(AssemblyDoc&) {}
};

using AssemblyUndoStack = UndoStack<AssemblyDoc>;
using AssemblyUndoEntry = UndoEntry<AssemblyDoc>;

// Records the document's present state under `label`: appends the entry, drops the oldest one
// beyond the limit, empties the redo list and gives the coming state a fresh revision.
template <class Doc>
void record_undo(UndoStack<Doc>& stack, std::string_view label, const Doc& document) {
    stack.undo_entries.push_back(
        UndoEntry<Doc>{UndoTraits<Doc>::snapshot(document), std::string(label), stack.current_revision});
    if (stack.undo_entries.size() > stack.limit) stack.undo_entries.erase(stack.undo_entries.begin());
    stack.redo_entries.clear();
    stack.current_revision = ++stack.change_counter;
}

// The undo record wrapper around every document edit: records the step, then runs the edit on
// the live document and returns exactly what the edit returns. The step stays recorded whatever
// the edit does; a caller that must not leave an empty step checks the edit on a scratch copy
// first.
template <class Doc, class Edit>
requires std::invocable<Edit&, Doc&> std::invoke_result_t<Edit&, Doc&> record_undo_and_apply(UndoStack<Doc>& stack,
                                                                                             std::string_view label,
                                                                                             Doc& document,
                                                                                             Edit&& edit) {
    record_undo(stack, label, document);
    return std::invoke(edit, document);
}

namespace undo_detail {
// Moves the newest entry of `from` onto the document, the present state onto `to`.
template <class Doc>
bool swap_in(UndoStack<Doc>& stack, std::vector<UndoEntry<Doc>>& from, std::vector<UndoEntry<Doc>>& to, Doc& document) {
    if (from.empty()) return false;
    UndoEntry<Doc> entry = std::move(from.back());
    from.pop_back();
    // The present state is dropped right after, so it moves into the entry instead of being
    // copied: the entry still holds exactly the state it replaces.
    to.push_back(UndoEntry<Doc>{std::move(document), std::move(entry.label), stack.current_revision});
    document = std::move(entry.snapshot);
    stack.current_revision = entry.revision;
    UndoTraits<Doc>::restored(document);
    ++stack.change_counter;
    return true;
}
}  // namespace undo_detail

// Puts back the state before the newest recorded edit; false with nothing to undo.
template <class Doc>
bool undo(UndoStack<Doc>& stack, Doc& document) {
    return undo_detail::swap_in(stack, stack.undo_entries, stack.redo_entries, document);
}

// The mirror of undo; the limit does not apply (entries only move between the lists).
template <class Doc>
bool redo(UndoStack<Doc>& stack, Doc& document) {
    return undo_detail::swap_in(stack, stack.redo_entries, stack.undo_entries, document);
}

// Undoes or redoes until the undo list holds `position` entries. False, changing nothing, when
// the position lies beyond both lists or is the present one.
template <class Doc>
bool step_history(UndoStack<Doc>& stack, Doc& document, std::size_t position) {
    if (position > stack.undo_entries.size() + stack.redo_entries.size()) return false;
    bool stepped = false;
    while (stack.undo_entries.size() > position && undo(stack, document)) stepped = true;
    while (stack.undo_entries.size() < position && redo(stack, document)) stepped = true;
    return stepped;
}

// Reverts to the state recorded in undo entry `index` and forgets that entry, every newer one
// and the redo list: nothing reverted this way can be redone. False for an index beyond the list.
template <class Doc>
bool undo_jump_to(UndoStack<Doc>& stack, Doc& document, std::size_t index) {
    if (index >= stack.undo_entries.size()) return false;
    UndoEntry<Doc>& entry = stack.undo_entries[index];
    Doc restored = std::move(entry.snapshot);
    stack.current_revision = entry.revision;
    stack.undo_entries.erase(stack.undo_entries.begin() + static_cast<std::ptrdiff_t>(index), stack.undo_entries.end());
    stack.redo_entries.clear();
    document = std::move(restored);
    UndoTraits<Doc>::restored(document);
    ++stack.change_counter;
    return true;
}

// Reverts to the recorded state whose revision is `revision`, forgetting that entry, every newer
// one and the redo list, as undo_jump_to does. A checkpoint kept as a revision stays exact when
// the oldest entries have been dropped past the limit, where an entry count would point at the
// wrong state. False, changing nothing, when no undo entry holds that revision any more (dropped,
// or the present state).
template <class Doc>
bool undo_jump_to_revision(UndoStack<Doc>& stack, Doc& document, std::uint64_t revision) {
    for (std::size_t i = stack.undo_entries.size(); i-- > 0;)
        if (stack.undo_entries[i].revision == revision) return undo_jump_to(stack, document, i);
    return false;
}

// Folds every step recorded since the state `revision` into one: the undo entries from the one
// that holds that state on become a single entry holding it, labelled `label`, so that one Undo
// goes back past them all and one Redo forward again. For a command whose steps only make sense
// together. False, changing nothing, when no undo entry holds that revision any more.
template <class Doc>
bool fold_undo_since_revision(UndoStack<Doc>& stack, std::uint64_t revision, std::string_view label) {
    for (std::size_t i = stack.undo_entries.size(); i-- > 0;) {
        if (stack.undo_entries[i].revision != revision) continue;
        stack.undo_entries.erase(stack.undo_entries.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                 stack.undo_entries.end());
        stack.undo_entries.back().label = std::string(label);
        return true;
    }
    return false;
}

// The history panel's rows, newest state first: the redo entries in stored order, then the
// undo entries newest first, the newest undo entry marked current.
template <class Doc>
std::vector<HistoryListItem> undo_history_entries(const UndoStack<Doc>& stack) {
    const std::size_t u = stack.undo_entries.size();
    const std::size_t r = stack.redo_entries.size();
    std::vector<HistoryListItem> rows;
    rows.reserve(u + r);
    for (std::size_t i = 0; i < r; ++i) rows.push_back({stack.redo_entries[i].label, u + r - i, false});
    for (std::size_t i = 0; i < u; ++i) rows.push_back({stack.undo_entries[u - 1 - i].label, u - i, i == 0});
    return rows;
}

// The labels of the undo entries, newest first, as views into the entries.
template <class Doc>
std::vector<std::string_view> undo_labels_newest_first(const UndoStack<Doc>& stack) {
    std::vector<std::string_view> labels;
    labels.reserve(stack.undo_entries.size());
    for (auto it = stack.undo_entries.rbegin(); it != stack.undo_entries.rend(); ++it) labels.push_back(it->label);
    return labels;
}

// Calls `change` on the snapshot of every undo entry, oldest first, then of every redo entry:
// the one place where recorded entries are rewritten (component paths after a part is saved
// under a new path).
template <class Doc, class Change>
requires std::invocable<Change&, Doc&>
void for_each_snapshot(UndoStack<Doc>& stack, Change&& change) {
    for (auto& entry : stack.undo_entries) std::invoke(change, entry.snapshot);
    for (auto& entry : stack.redo_entries) std::invoke(change, entry.snapshot);
}

}  // namespace cad
