#pragma once
// The documents of a due tab turned into autosave backup jobs, on the user-interface thread; the
// writer thread (file_io/autosave_writer.h) then writes the bytes without touching a document.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "file_io/autosave_writer.h"
#include "ui/state/document_session.h"

namespace cad::ui {

struct SerializedAutosave {
    std::vector<AutosaveJob> jobs;
    std::vector<std::string> failures;  // "Autosave failed: {}", one per kind that did not serialise
};

using AutosaveIdSource = std::function<std::uint64_t()>;

// The kinds of the tab's documents that have unsaved changes, in backup order; empty: clean.
// A document restored from a backup counts as unsaved until it is saved.
std::vector<DocumentKind> unsaved_document_kinds(const DocumentSession& session);

// The tab's unsaved documents as backup jobs: beside the document when it has a file, into the
// backup it was restored from while it has none, else into the untitled backup it wrote before
// in this autosave folder or a new "unsaved-{id}.{ext}" there. Changes nothing in the session.
SerializedAutosave serialize_autosave_jobs(const DocumentSession& session, const std::filesystem::path& autosave_folder,
                                           const AutosaveIdSource& next_id);

}  // namespace cad::ui
