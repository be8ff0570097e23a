#pragma once
// What the part commands keep between calls: the body colour being edited (from its first
// preview to the editor's close) and the reference meshes loaded so far, with the ones that
// failed to load and the file state they failed with, and the loads and the watches on failed
// files running on threads of their own. Kept in the part wing's slot of the tab (part_tab_state.h); UI thread only.
// Not saved.

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "cad_core/ids.h"
#include "document/members.h"
#include "geometry/kernel_values.h"
#include "ui/worker/background_job.h"

namespace cad::ui {

// The body colour editor's session: the look the body had when the editing started, which the
// one undo step of the close restores before it records.
struct AppearanceEdit {
    bool active = false;
    BodyId body;
    Appearance initial_look;
};

// What a mesh file looked like on disk: none while it cannot be found.
struct MeshFileStamp {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified{};
    friend bool operator==(const MeshFileStamp&, const MeshFileStamp&) = default;
};

// A mesh that failed to load, and the path and file state it failed with: it is tried again
// only once either differs, not on every scene build. `changed` watches the file's folder (off the
// frame) and answers true once the file no longer has that state.
struct MeshLoadFailure {
    std::filesystem::path path;
    std::optional<MeshFileStamp> stamp;
    BackgroundJob<bool> changed;
};

// A mesh file read off the frame: the file's state when it was read and the mesh, or the reader's
// text.
struct MeshLoad {
    std::filesystem::path path;
    std::optional<MeshFileStamp> stamp;
    std::expected<BodyMesh, std::string> mesh;
};

struct ReferenceMeshCache {
    std::map<MeshRefId, std::shared_ptr<const BodyMesh>> loaded;
    std::map<MeshRefId, MeshLoadFailure> failed;
    std::map<MeshRefId, BackgroundJob<MeshLoad>> loading;
};

}  // namespace cad::ui
