#pragma once
// The test mode's state report: what the state verb answers about the application (the part,
// its bodies and features, the selection, dialogs and modal flags, recovery offers, rendering
// and the viewport), as a generic JSON object whose keys come out in byte order.
//
// Everything here runs on the user-interface thread inside the frame update and reads the
// application state without changing it; the one shared object touched is the file-dialog
// answers' mutex, held for the single read of its flag. The per-item objects of the report's
// lists (features, bodies, selection items, recovery offers) are built in
// native_qa_report_sections.cpp; the builders below are also what other reports reuse.

#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cad_core/vec.h"
#include "document/document.h"
#include "document/rebuild_outcome.h"
#include "geometry/kernel.h"
#include "json/value.h"
#include "platform/user_files.h"
#include "ui/qa/native_qa_access.h"
#include "ui/state/selection_item.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;  // ui/state/document_session.h

// The application state is only read; `nodes` is this answer's accessibility snapshot (empty
// when the frame produced none) and `viewport` the 3D viewport's bounds when known. Never fails:
// what cannot be computed is null or empty.
json::JsonValue qa_state_snapshot(const AppState& app, std::span<const UiQaNode> nodes,
                                  std::optional<UiQaBounds> viewport);

// ---- builders shared with the other reports ---------------------------------------------------

// [x, y, z]; a non-finite number is null.
json::JsonValue qa_point_json(const Vec3& p);
// {"max": [x, y, z], "min": [x, y, z], "size": max - min}; a non-finite number is null.
json::JsonValue qa_bounds_json(const Vec3& min, const Vec3& max);

// The box of every vertex position of the meshes, in their own coordinates (widened to double);
// a NaN coordinate never replaces a number already found. None when no mesh has a position (a
// null mesh has none).
std::optional<std::pair<Vec3, Vec3>> qa_mesh_bounds(std::span<const std::shared_ptr<const BodyMesh>> meshes);

// "ok", "dirty", "suppressed"; "other" for an Error (the feature object writes "error" itself).
std::string_view qa_feature_state_name(const FeatureStatus& status);

// ---- the report's items ----------------------------------------------------------------------

// "Face { feature: FeatureId(1a2b3c4d), face: 3 }", "ReferencePlane { plane: XY }", ... The
// owner of a face, edge or vertex is the feature whose instance holds it; a body's id is the
// feature that made it.
std::string selection_item_debug_text(const SelectionItem& item);
// "Body", "Face", ..., "ReferencePlane"; None (never in a selection) gives "None".
std::string_view selection_kind_name(SelectionKind kind);
// {debug, feature, feature_id, index, kind}: `feature` names the first history entry with the
// item's feature id, null when none has it and for items that name no feature.
json::JsonValue qa_selection_item_json(const Document& part, const SelectionItem& item);

// {error, kind, name, state} of one history entry.
json::JsonValue qa_feature_json(const FeatureNode& node);

// A body's volume: the kernel's mass properties, none on a kernel error or a non-finite number.
std::optional<double> qa_body_volume(GeometryKernel& kernel, ShapeHandle shape);
// {source_feature, volume} of one rebuilt body.
json::JsonValue qa_body_json(const BodyEntry& body, std::optional<double> volume);

// "Part", "Assembly", "Drawing".
std::string_view document_kind_name(DocumentKind kind);
// The kind a backup belongs to, read from its file name alone: a ".autosave" suffix (on a name
// longer than 9 bytes) is dropped and the rest's extension compared without ASCII case; anything
// but "cadasm" and "caddraw" (a name that is not UTF-8 included) is a part.
DocumentKind recovery_backup_kind(const std::filesystem::path& backup);
// {kind, original, sidecar}: paths as display texts, original null for a never-saved document.
json::JsonValue qa_recovery_offer_json(const RecoveryCandidate& offer);

// The names of the open modal surfaces, in the report's fixed order.
std::vector<std::string> qa_modal_flags(const AppState& app);

// The data of the mate_entities answer for a component label: {component, component_id, entities}
// (defined with the assembly report). The errors are "component name {} is ambiguous ({}
// components)" and "no assembly component is named {}".
std::expected<json::JsonValue, std::string> qa_mate_entities_data(const DocumentSession& session,
                                                                  std::string_view component);

}  // namespace cad::ui
