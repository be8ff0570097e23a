#pragma once
// An assembly save under way for one tab: the file being written on a thread of its own from a
// copy of the assembly, so that the frame does not wait for the write and its sync, with what the
// tab takes on once the file is there (app_save.cpp starts and finishes it). Parked with its tab;
// dropping it leaves the write to end on its own thread.
//
// Interface thread only.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "cad_core/error.h"
#include "document/assembly_doc.h"
#include "platform/atomic_file.h"
#include "ui/worker/background_job.h"

namespace cad::ui {

struct PendingAssemblySave {
    std::filesystem::path target;
    std::shared_ptr<const AssemblyDoc> written;  // the copy that is written
    std::string old_name;                        // given back when the write fails
    std::string name;                            // the name the file gives the assembly
    std::uint64_t revision = 0;                  // the assembly's undo revision that is written
    // The component paths that follow the file to a new folder, moved from `old_folder`.
    std::optional<AssemblyDoc> rebased;
    std::filesystem::path old_folder;
    std::filesystem::path new_folder;
    BackgroundJob<std::expected<CheckedSave, CadError>> write;  // held: another version was found there
};

}  // namespace cad::ui
