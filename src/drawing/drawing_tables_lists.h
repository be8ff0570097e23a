#pragma once
// Element-wise list mappings the drawing model and its views share: view edges as polylines and
// standard-view extents, with the records of the list steps the tests check alone. Each keeps
// the order of its input and never fails. Pure functions; any thread.

#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "cad_core/error.h"
#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "document/assembly_doc.h"
#include "document/bom.h"
#include "document/document.h"
#include "drawing/drawing_ir.h"
#include "geometry/kernel.h"
#include "sketch/sketch.h"

namespace cad {

// Loaded part documents by resolved path and configuration (none: the part's default).
using LoadedPartKey = std::pair<std::filesystem::path, std::optional<std::string>>;
using LoadedParts = std::map<LoadedPartKey, Document>;

struct ComponentPart {
    ComponentId id;
    const Document* part = nullptr;  // none: suppressed, or not loaded
    friend bool operator==(const ComponentPart&, const ComponentPart&) = default;
};

struct ViewTriangle {
    std::array<Vec2, 3> corners;  // (u, v) in the view plane
    std::array<double, 3> depths;
    friend bool operator==(const ViewTriangle&, const ViewTriangle&) = default;
};

// Each edge as the layer entity that stands for it on the sheet (`edge_polyline`): its points as an
// open polyline without fill or loop starts, whatever the edge was.
std::vector<DrawingEntity> edges_to_polyline_entities(std::span<const ViewEdge> edges);

struct BomRowKey {
    std::filesystem::path resolved_part_path;
    std::optional<std::string> configuration;
    std::uint64_t index = 0;
    friend bool operator==(const BomRowKey&, const BomRowKey&) = default;
};

struct FlaggedNumber {
    bool flag = false;
    std::uint64_t number = 0;
};

// One standard view to project: its name and the direction the model is seen from.
struct StandardViewRequest {
    std::string name;
    HlrView view;
    friend bool operator==(const StandardViewRequest&, const StandardViewRequest&) = default;
};
struct ProjectedStandardView {
    std::string name;
    std::vector<HlrPolyline> polylines;
    friend bool operator==(const ProjectedStandardView&, const ProjectedStandardView&) = default;
};

// The box of a projected view's finite points, with the layout cell its name gives it.
struct StandardViewBounds {
    std::uint32_t cell = 0;  // 0 front, 1 right, 2 top, 3 isometric
    Vec2 min{};
    Vec2 max{};
    friend bool operator==(const StandardViewBounds&, const StandardViewBounds&) = default;
};

// Every extent divided by the sheet scale, the isometric one (key 3) by scale × the isometric
// factor.
std::map<std::uint32_t, Vec2> standard_view_extents(const std::map<std::uint32_t, Vec2>& extents, double scale,
                                                    double isometric_factor);

}  // namespace cad
