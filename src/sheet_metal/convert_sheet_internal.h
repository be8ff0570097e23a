#pragma once
// The working state of one sheet classification and its later stages: the panel search in
// convert_sheet.cpp fills the panels and bend candidates, convert_sheet_bends.cpp turns them
// into bends and rips, convert_sheet_outlines.cpp builds each panel's flat region. Everything
// here lives for one call of find_bend_and_rip_edges on the caller's thread.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "sheet_metal/convert_sheet.h"
#include "sheet_metal/convert_sheet_panels.h"

namespace cad::convert_sheet_detail {

// A bend found by the panel search. A listed one keeps the 1-based position of its edge in the
// feature's bend edges, which names it in messages.
struct BendCandidate {
    std::optional<std::size_t> listed_position;
    std::size_t parent = 0;
    std::size_t child = 0;
    std::uint32_t edge = 0;
};

struct Classification {
    Classification(const TopologyDescription& topology_in, const ConvertSheetSpec& request_in)
        : topology(topology_in), request(request_in), cache(topology_in) {}

    const TopologyDescription& topology;
    const ConvertSheetSpec& request;
    PanelFaceCache cache;
    double thickness = 0;

    std::vector<std::uint32_t> panel_faces;                   // face id per panel, discovery order
    std::unordered_map<std::uint32_t, std::size_t> panel_of;  // face id -> panel index
    std::vector<std::optional<std::size_t>> parent_bend;      // per panel
    std::vector<BendCandidate> candidates;
    std::vector<PanelFace> faces;  // per panel, filled once the search is over

    std::vector<ConvertedBend> bends;
    std::vector<ConvertedRip> rips;
    // (panel, ripped edge) -> how far the edge moves out past the rip corner, mm.
    std::unordered_map<std::uint64_t, double> rip_clearance;

    std::optional<std::size_t> panel_index(std::uint32_t face) const {
        auto it = panel_of.find(face);
        if (it == panel_of.end()) return std::nullopt;
        return it->second;
    }
};

inline std::uint64_t panel_edge_key(std::size_t panel, std::uint32_t edge) {
    return (static_cast<std::uint64_t>(panel) << 32) | edge;
}

// Faces are numbered from 1 in messages.
inline std::uint64_t face_number(std::uint32_t face) { return static_cast<std::uint64_t>(face) + 1; }

template <class... Args>
CadError refusal(fmt::format_string<Args...> text, Args&&... args) {
    return CadError::other(fmt::format(text, std::forward<Args>(args)...));
}

// "bend edge {}" for a listed bend, "the bend between faces {} and {}" for a found one.
std::string bend_label(const Classification& work, const BendCandidate& candidate);

// The bends from the candidates, the rips, their clearances and the check of meeting bends.
std::expected<void, CadError> classify_bends_and_rips(Classification& work);

// The panels with their frames and flat regions.
std::expected<std::vector<ConvertedPanel>, CadError> converted_panels(const Classification& work);

}  // namespace cad::convert_sheet_detail
