#pragma once
// The loaded models behind the components of an assembly, as the tab keeps them.
//
// Every component of the active assembly is backed by one model of the file it references: a
// part rebuilt on the kernel by the rebuild engine and the feature evaluator (the same code the
// part tabs run) and tessellated for the view, or a sub-assembly flattened into one model that
// carries the placed meshes of everything below it and one kernel copy per body, with placements.
// The active tab keeps the models of its direct components in `component_model_cache`, one per
// resolved path and configuration, and one drawn mesh per body of each component with the errors of
// the last refresh; the assembly wing loads and refreshes them (ui/assembly/assembly_models.h,
// ui/assembly/assembly_refresh.h).
//
// A model owns the kernel shapes of its rebuild and of its placed copies: they go back to the
// kernel, once each, whenever the model is dropped (evicted, replaced, the cache emptied, the
// tab closed). UI thread.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "assembly/mate_entities.h"
#include "assembly/nested_references.h"
#include "cad_core/ids.h"
#include "document/assembly_doc.h"
#include "document/document.h"
#include "document/members.h"
#include "document/rebuild_records.h"
#include "document/rebuild_sources.h"
#include "geometry/kernel.h"
#include "geometry/kernel_values.h"

namespace cad {

// The references one drawn body offers, in the frame of the model that draws it.
struct MeshReferences {
    std::vector<NestedReference> planes;
    std::vector<NestedReference> axes;
    friend bool operator==(const MeshReferences&, const MeshReferences&) = default;
};

// Identifies one loaded model: the component file resolved against the folder of the assembly
// that references it, and the part configuration the component asks for (none: the part's own
// active state). Paths compare component by component.
struct ComponentModelKey {
    std::filesystem::path path;
    std::optional<std::string> configuration;
    friend bool operator==(const ComponentModelKey& a, const ComponentModelKey& b) {
        return a.path.compare(b.path) == 0 && a.configuration == b.configuration;
    }
};

// Paths component by component, then an absent configuration before any name, names byte-wise.
struct ComponentModelKeyLess {
    bool operator()(const ComponentModelKey& a, const ComponentModelKey& b) const {
        if (const int c = a.path.compare(b.path); c != 0) return c < 0;
        return a.configuration < b.configuration;
    }
};

// Where a model's document came from when it was loaded: a file, stamped as the rebuild stamps
// the files a part's features import, so that a file written over since is read again.
struct FileSource {
    std::optional<SourceFileStamp> stamp;  // none: the file's metadata could not be read
    friend bool operator==(const FileSource&, const FileSource&) = default;
};
// The live document of an open tab was used: its session number and undo revision then.
struct OpenSessionSource {
    std::uint64_t session_id = 0;
    std::uint64_t revision = 0;
    friend bool operator==(const OpenSessionSource&, const OpenSessionSource&) = default;
};
using ModelSourceStamp = std::variant<FileSource, OpenSessionSource>;

// One placed instance of a body of a sub-assembly: the kernel copy that every instance of that
// body shares, unmoved, and the placement that puts this instance in the sub-assembly's frame.
struct PlacedExactShape {
    ShapeHandle shape;
    Matrix4 placement;
};

// The kernel shapes a model owns: its rebuild's and its placed copies. Releases every distinct
// handle once when dropped or overwritten; moving hands the shapes on.
class ModelShapes {
public:
    // The constructors and the destructor are in the .cpp, and the rebuild is initialised there:
    // inline (or as a member initialiser), every unit that sees a model generates the making and
    // dropping of a whole rebuild state again.
    ModelShapes();
    explicit ModelShapes(std::shared_ptr<GeometryKernel> kernel);
    ModelShapes(const ModelShapes&) = delete;
    ModelShapes& operator=(const ModelShapes&) = delete;
    ModelShapes(ModelShapes&& other) noexcept;
    ModelShapes& operator=(ModelShapes&& other) noexcept;
    ~ModelShapes();

    // Gives every shape back now; both lists are empty afterwards.
    void release();

    RebuildState rebuild;                         // a part's rebuild; empty for a sub-assembly
    std::vector<PlacedExactShape> placed_shapes;  // a sub-assembly's body copies; empty for a part

private:
    std::shared_ptr<GeometryKernel> kernel_;  // shared: a model may outlive the state's services
};

// Releases every distinct shape the rebuild outputs name, once each.
void release_rebuild_shapes(GeometryKernel& kernel, const RebuildState& rebuild);
// Releases every distinct shape of the list, once each.
void release_placed_shapes(GeometryKernel& kernel, const std::vector<PlacedExactShape>& shapes);

// The drawn colour of a body when nothing else gives one.
inline constexpr Appearance kDefaultComponentColor{{0.62f, 0.64f, 0.68f}, 0.45f};

// The loaded model of one component file.
struct ComponentModel {
    ModelSourceStamp source;  // FileSource (the first alternative)
    // The rebuilt part; for a sub-assembly an empty part named after the file stem.
    Document document;
    // Every open-tab source the model depends on, each (session, revision) once; for a
    // sub-assembly the union over everything below it.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> open_sessions;
    ModelShapes shapes;
    // A sub-assembly: one entry per placed instance while every body below it was placed exactly and
    // nothing was hidden or stale; none otherwise and for a part.
    std::optional<std::vector<BodyEntry>> flat_bodies;
    std::optional<AssemblyDoc> assembly;  // a sub-assembly's document as read
    // One mesh per body: a part's keyed by the owning feature's id, a sub-assembly's by a new
    // random id per placed copy. Shared with every component and with the view.
    std::map<UuidBytes, std::shared_ptr<const BodyMesh>> body_meshes;
    std::map<UuidBytes, Appearance> body_colors;  // same keys as body_meshes
    bool is_assembly = false;
    // A sub-assembly: the planes and axes of the parts inside it, per body mesh and as the mate
    // entities its parent's mates may attach to (in its own frame, each under a key that finds
    // it again after a reload), and the entities each of its own components offers.
    std::map<UuidBytes, MeshReferences> nested_references;
    std::vector<MateEntityGeometry> reference_candidates;
    std::unordered_map<ComponentId, std::vector<MateEntityGeometry>> inner_candidates;
    // A sub-assembly: the own component each body mesh was placed for (its own copy only, not
    // the copies of the patterns it seeds), so a flexible instance can draw it elsewhere.
    std::map<UuidBytes, ComponentId> body_components;
    // A sub-assembly: who each placed shape is, in the same order, named as its own panel names
    // it: a component ("shaft", "Bracket<2>"), a pattern instance ("bushing (Pattern1, instance
    // 2)"), a body of a part of several ("shaft / Body 2") or, deeper, the component holding it
    // and its own name there ("frame / bolt").
    std::vector<std::string> placed_labels;
};

using ComponentModelCache = std::map<ComponentModelKey, ComponentModel, ComponentModelKeyLess>;

// One drawn body of one component: a reference to its model's mesh, never a copy.
struct ComponentMesh {
    std::shared_ptr<const BodyMesh> mesh;
    ComponentId pick_id;  // fresh at every refresh; picking reports it
    UuidBytes body{};     // the body key inside the component's model
    Appearance color = kDefaultComponentColor;
};

// A component the last refresh could not back with a model, or whose features failed.
struct ComponentError {
    std::filesystem::path path;  // the resolved component file
    std::string message;
    ComponentId component;
    friend bool operator==(const ComponentError&, const ComponentError&) = default;
};

}  // namespace cad
