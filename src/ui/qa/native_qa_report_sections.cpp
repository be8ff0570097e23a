// The item objects of the state report: one JSON object per feature, rebuilt body, selection item
// and recovery offer, the bounds records and the small names the report uses. Each builder reads
// one item and the document around it; none changes anything.
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "cad_core/bounded_read.h"
#include "document/history.h"
#include "ui/qa/native_qa_report.h"

namespace cad::ui {

namespace {

// The feature a selection item names: the body's maker, the owner of a face, edge or vertex,
// or the feature itself. Sketches and planes name none.
std::optional<FeatureId> item_feature(const SelectionItem& item) {
    // The switch has no default, so a compiler that warns about unhandled enumerators points here
    // when a kind is added. The return after it serves only a value outside the enumeration.
    switch (item.kind) {
        case SelectionKind::Body:
        case SelectionKind::Face:
        case SelectionKind::Edge:
        case SelectionKind::Vertex:
        case SelectionKind::Feature: return FeatureId(item.id);
        case SelectionKind::Sketch:
        case SelectionKind::SketchEntity:
        case SelectionKind::ReferencePlane:
        case SelectionKind::None: return std::nullopt;
    }
    return std::nullopt;
}

// Tells for which kinds the item's index field means something. For the rest,
// qa_selection_item_json reports null, so a stale or zero index is not mistaken for face 0.
bool has_index(SelectionKind kind) {
    return kind == SelectionKind::Face || kind == SelectionKind::Edge || kind == SelectionKind::Vertex;
}

}  // namespace

// Each coordinate is converted by itself, so one bad number does not spoil the others: (1, NaN, 3)
// gives [1, null, 3].
json::JsonValue qa_point_json(const Vec3& p) {
    return json::JsonValue::array({json::float_value(p[0]), json::float_value(p[1]), json::float_value(p[2])});
}

json::JsonValue qa_bounds_json(const Vec3& min, const Vec3& max) {
    json::JsonValue out = json::JsonValue::object();
    out["min"] = qa_point_json(min);
    out["max"] = qa_point_json(max);
    // The size is computed from the raw numbers, not from the converted ones. With min x = -1 and
    // max x = 4 it is 5; if both are the same infinity, the difference is NaN and that entry
    // becomes null.
    out["size"] = qa_point_json({max[0] - min[0], max[1] - min[1], max[2] - min[2]});
    return out;
}

std::optional<std::pair<Vec3, Vec3>> qa_mesh_bounds(std::span<const std::shared_ptr<const BodyMesh>> meshes) {
    // Stays empty until the first position turns up, so a set of empty or null meshes yields no
    // box instead of a false one at the origin.
    std::optional<std::pair<Vec3, Vec3>> box;
    for (const auto& mesh : meshes) {
        if (!mesh) continue;
        for (const Vec3f& p : mesh->positions) {
            if (!box) {
                // The first position seeds both corners, even when it holds a NaN. The loop below
                // repairs that later: a seed x of NaN followed by a position with x = 2 gives
                // fmin(NaN, 2) = 2. An axis that has only NaN coordinates stays NaN.
                const Vec3 first{p[0], p[1], p[2]};
                box.emplace(first, first);
            }
            // fmin and fmax keep the number when the other side is a NaN.
            for (std::size_t i = 0; i < 3; ++i) {
                box->first[i] = std::fmin(box->first[i], double{p[i]});
                box->second[i] = std::fmax(box->second[i], double{p[i]});
            }
        }
    }
    return box;
}

std::string_view qa_feature_state_name(const FeatureStatus& status) {
    return std::visit(
        [](const auto& s) -> std::string_view {
            using S = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<S, feature_status::Ok>) {
                return "ok";
            } else if constexpr (std::is_same_v<S, feature_status::Dirty>) {
                return "dirty";
            } else if constexpr (std::is_same_v<S, feature_status::Suppressed>) {
                return "suppressed";
            } else {
                // The last branch is meant for Error alone. A status type added to the variant
                // would land here and stop the build, instead of being reported as "other"
                // unnoticed.
                static_assert(std::is_same_v<S, feature_status::Error>, "a new status needs its name");
                return "other";
            }
        },
        status);
}

std::string_view selection_kind_name(SelectionKind kind) {
    switch (kind) {
        case SelectionKind::Body: return "Body";
        case SelectionKind::Face: return "Face";
        case SelectionKind::Edge: return "Edge";
        case SelectionKind::Vertex: return "Vertex";
        case SelectionKind::Sketch: return "Sketch";
        case SelectionKind::SketchEntity: return "SketchEntity";
        case SelectionKind::Feature: return "Feature";
        case SelectionKind::ReferencePlane: return "ReferencePlane";
        case SelectionKind::None: break;
    }
    return "None";
}

std::string selection_item_debug_text(const SelectionItem& item) {
    // The same id bytes are read as a feature id here and as a sketch id in the two sketch cases;
    // the kind decides which reading is valid. A plane item uses neither.
    const std::string feature = FeatureId(item.id).debug();
    switch (item.kind) {
        case SelectionKind::Body:
        case SelectionKind::Feature:
            return fmt::format("{} {{ feature: {} }}", selection_kind_name(item.kind), feature);
        case SelectionKind::Face: return fmt::format("Face {{ feature: {}, face: {} }}", feature, item.index);
        case SelectionKind::Edge: return fmt::format("Edge {{ feature: {}, edge: {} }}", feature, item.index);
        case SelectionKind::Vertex: return fmt::format("Vertex {{ feature: {}, vertex: {} }}", feature, item.index);
        case SelectionKind::Sketch: return fmt::format("Sketch {{ sketch: {} }}", SketchId(item.id).debug());
        case SelectionKind::SketchEntity:
            return fmt::format("SketchEntity {{ sketch: {}, entity: {} }}", SketchId(item.id).debug(),
                               SketchEntityId(item.entity).debug());
        case SelectionKind::ReferencePlane: {
            // The plane byte is 0 XY, 1 YZ, 2 XZ; anything else cannot be picked and reads as XY.
            constexpr std::array<std::string_view, 3> kPlanes{"XY", "YZ", "XZ"};
            // The range test keeps a byte of 3 or more from indexing past the three names.
            return fmt::format("ReferencePlane {{ plane: {} }}", kPlanes[item.plane < 3 ? item.plane : 0]);
        }
        case SelectionKind::None: break;
    }
    return "None";
}

json::JsonValue qa_selection_item_json(const Document& part, const SelectionItem& item) {
    json::JsonValue out = json::JsonValue::object();
    out["kind"] = selection_kind_name(item.kind);
    out["debug"] = selection_item_debug_text(item);
    // The three optional fields start as null so that the keys are present for each kind. A
    // reference plane keeps all three nulls, a body fills in only the feature fields, and a face
    // also gets its index.
    out["feature"] = nullptr;
    out["feature_id"] = nullptr;
    out["index"] = nullptr;
    if (const auto feature = item_feature(item)) {
        out["feature_id"] = feature->debug();
        // The id was written before this lookup, so an item whose feature has left the history
        // still reports feature_id while feature stays null.
        if (const FeatureNode* node = find_feature(part, *feature)) out["feature"] = node->name;
    }
    if (has_index(item.kind)) out["index"] = std::uint64_t{item.index};
    return out;
}

json::JsonValue qa_feature_json(const FeatureNode& node) {
    json::JsonValue out = json::JsonValue::object();
    out["name"] = node.name;
    out["kind"] = feature_def_label(node.def);
    // Error is handled first because it carries a message. That leaves Ok, Dirty and Suppressed
    // for qa_feature_state_name, so "other" never appears in this object.
    if (const auto* error = std::get_if<feature_status::Error>(&node.status)) {
        out["state"] = "error";
        out["error"] = error->message;
    } else {
        out["state"] = qa_feature_state_name(node.status);
        out["error"] = nullptr;
    }
    return out;
}

std::optional<double> qa_body_volume(GeometryKernel& kernel, ShapeHandle shape) {
    const auto props = kernel.mass_properties(shape);
    // The kernel's result must be tested before its volume is read; the order of the two
    // conditions matters.
    if (!props || !std::isfinite(props->volume)) return std::nullopt;
    return props->volume;
}

json::JsonValue qa_body_json(const BodyEntry& body, std::optional<double> volume) {
    json::JsonValue out = json::JsonValue::object();
    // The body's id bytes are wrapped as a feature id and printed by the same debug() call as a
    // selection item's feature_id, so the two texts can be compared directly.
    out["source_feature"] = FeatureId(body.body.bytes()).debug();
    out["volume"] = volume ? json::float_value(*volume) : json::JsonValue(nullptr);
    return out;
}

std::string_view document_kind_name(DocumentKind kind) {
    switch (kind) {
        case DocumentKind::Part: return "Part";
        case DocumentKind::Assembly: return "Assembly";
        case DocumentKind::Drawing: return "Drawing";
    }
    // Reached only by a value outside the three kinds, which then reads as a part, the same
    // fallback that recovery_backup_kind uses.
    return "Part";
}

DocumentKind recovery_backup_kind(const std::filesystem::path& backup) {
    std::string name = backup.filename().string();
    // Clearing a malformed name leaves no dot to find, so the extension is empty and the result is
    // Part.
    if (valid_utf8_prefix(name) != name.size()) name.clear();
    constexpr std::string_view kSuffix = ".autosave";
    // "gear.cadasm.autosave" has 20 bytes and is cut to the 11 of "gear.cadasm", whose extension
    // gives Assembly. A file named just ".autosave" is not longer than the suffix, so it is kept
    // whole and ends as Part.
    if (name.size() > kSuffix.size() && name.ends_with(kSuffix)) name.resize(name.size() - kSuffix.size());
    const auto dot = name.rfind('.');
    // This view points into the local name, so the name must not be changed from here on.
    const std::string_view extension =
        dot == std::string::npos ? std::string_view() : std::string_view(name).substr(dot + 1);
    if (ascii_equal_ignore_case(extension, document_extension(DocumentKind::Assembly))) return DocumentKind::Assembly;
    if (ascii_equal_ignore_case(extension, document_extension(DocumentKind::Drawing))) return DocumentKind::Drawing;
    return DocumentKind::Part;
}

json::JsonValue qa_recovery_offer_json(const RecoveryCandidate& offer) {
    json::JsonValue out = json::JsonValue::object();
    // The kind is read from the backup's path, which each offer has, and not from the original's,
    // which may be absent.
    out["kind"] = document_kind_name(recovery_backup_kind(offer.autosave_path));
    out["original"] = offer.document_path ? json::JsonValue(lossy_path_text(*offer.document_path)) : json::JsonValue();
    out["sidecar"] = lossy_path_text(offer.autosave_path);
    return out;
}

}  // namespace cad::ui
