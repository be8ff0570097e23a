#pragma once
// What the 3D view draws and picks while an assembly is shown: one placed instance per body of
// every visible component, and per body of the seed for every component pattern instance, each
// sharing the mesh its component's model holds. The scene is rebuilt every frame on the UI
// thread from the state the assembly refresh leaves (`component_meshes`); nothing is copied but
// the placement and the colour. Beside each instance the scene records which component (and
// pattern instance) it shows, so that a pick names a component rather than a mesh.
//
// Other assembly tools (mates, drags, the move gizmo, interference) use the small queries at
// the end: the world placement the scene gives a component, and the component under a point
// of the view.

#include <optional>
#include <set>
#include <span>
#include <vector>

#include "assembly/assembly_explode.h"
#include "cad_core/ids.h"
#include "document/assembly_doc.h"
#include "geometry/kernel_values.h"
#include "ui/kit/geometry.h"
#include "ui/state/assembly_context.h"
#include "ui/view3d/zoom_fit.h"
#include "viewport/pick.h"
#include "viewport/scene.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;

// Tints of the assembly scene: selected, found interfering by the last check, under the pointer.
inline constexpr Vec3f kSelectedComponentColor{0.95f, 0.55f, 0.10f};
inline constexpr Vec3f kInterferingComponentColor{0.88f, 0.18f, 0.16f};
inline constexpr Vec3f kHoveredComponentColor{1.0f, 0.75f, 0.45f};

// The component one scene instance shows. For a pattern instance `component` is the pattern's
// seed and `pattern_instance` names the occurrence.
struct AssemblyInstanceOwner {
    ComponentId component;
    std::optional<PatternInstanceId> pattern_instance;
    UuidBytes body{};  // the body key inside the component's model
    friend bool operator==(const AssemblyInstanceOwner&, const AssemblyInstanceOwner&) = default;
};

struct AssemblyScene {
    std::vector<SceneInstance> instances;
    std::vector<AssemblyInstanceOwner> owners;  // owners[i] is what instances[i] shows
};

// The scene of the active assembly, components in document order, then the pattern instances
// in pattern order. Hidden components (under the active display state) are left out, and so are
// suppressed ones, which the refresh gives no meshes, and while isolating every component outside
// the isolated set. Tints, the first that applies: selected; involved in an interference of the
// check made at the assembly's current revision; hovered, unless the mate editor is picking
// faces. Pattern instances take the selected or hovered tint of their seed only. A component's
// faces that stand for a mate's entities (mate_highlight_faces: the open editor's sides, else
// the faces the component clicks collected for the next Mate) are drawn selected.
AssemblyScene build_assembly_scene(ConstAssemblyContext context);

// The components the last interference check found overlapping, when it was made at the
// assembly's current revision; empty otherwise.
std::set<ComponentId> interfering_components(const DocumentSession& session);

// What one instance shows; none for a key the scene does not hold.
std::optional<AssemblyInstanceOwner> assembly_instance_owner(const AssemblyScene& scene, const InstanceKey& key);

// Whether the key is that of a component pattern instance's copy of a seed body, as the scene
// keys those copies (the seed mesh's pick id mixed with the instance's own key).
bool is_pattern_instance_key(const DocumentSession& session, const InstanceKey& key);

// A component face under the pointer, the pointer relative to the view's top-left corner in a
// view of `view_size` points, within the face pick tolerance.
struct ComponentUnderPointer {
    AssemblyInstanceOwner owner;
    PickHit hit;
};
std::optional<ComponentUnderPointer> component_at_point(const DocumentSession& session, const AssemblyScene& scene,
                                                        Pos2 pointer, Pos2 view_size);

// Zoom to Fit in an assembly: the part tab's own meshes as they are, and every mesh of every
// component that is still in the assembly moved by the component's placement.
FitBox assembly_fit_box(const DocumentSession& session);
// Frames that box with the view's aspect ratio; the camera stays when there is nothing to frame.
void fit_view_to_assembly(AssemblyContext context);

}  // namespace cad::ui
