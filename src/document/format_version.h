#pragma once
// The predicates that choose a part file's format version: each answers whether the part uses
// a kind, option or reference that a given version introduced. Every feature counts, suppressed
// and rolled-back ones included. The rules are asked from the newest version down; the first
// that holds decides, and a part that needs none of them is version 1.

#include <array>
#include <cstdint>
#include <string_view>

#include "document/document.h"

namespace cad {

bool part_uses_reference_ranks(const Document& document);
bool part_uses_reference_origins(const Document& document);
bool part_uses_weldment(const Document& document);
bool part_uses_datum_references(const Document& document);
bool part_uses_vertex_links(const Document& document);
bool part_uses_convert_sheet(const Document& document);
bool part_uses_constructed_planes(const Document& document);
bool part_uses_flange_options(const Document& document);
bool part_uses_pattern_options(const Document& document);
bool part_uses_new_extrude_ends(const Document& document);
bool part_uses_open_profile_flange(const Document& document);
bool part_uses_sketched_jog(const Document& document);
bool part_uses_sketch_plane_origin(const Document& document);
bool part_uses_one_way_through_all(const Document& document);
bool part_uses_flange_length_reference(const Document& document);
bool part_uses_split_line(const Document& document);
bool part_uses_body_operations(const Document& document);
bool part_uses_reference_points(const Document& document);
bool part_uses_dome(const Document& document);
bool part_uses_advanced_patterns(const Document& document);
bool part_uses_face_fillets(const Document& document);
bool part_uses_wrap(const Document& document);
bool part_uses_revolve_option(const Document& document);
bool part_uses_hole_kinds(const Document& document);
bool part_uses_edge_flange(const Document& document);
bool part_uses_jog(const Document& document);
bool part_uses_sketch_plane_basis(const Document& document);

struct PartFormatRule {
    std::uint32_t version;
    std::string_view name;
    bool (*holds)(const Document&);
};

// In the order they are asked.
inline constexpr std::array<PartFormatRule, 27> kPartFormatRules{{
    {15, "part_uses_reference_ranks", part_uses_reference_ranks},
    {14, "part_uses_reference_origins", part_uses_reference_origins},
    {13, "part_uses_weldment", part_uses_weldment},
    {12, "part_uses_datum_references", part_uses_datum_references},
    {12, "part_uses_vertex_links", part_uses_vertex_links},
    {12, "part_uses_convert_sheet", part_uses_convert_sheet},
    {11, "part_uses_constructed_planes", part_uses_constructed_planes},
    {11, "part_uses_flange_options", part_uses_flange_options},
    {10, "part_uses_pattern_options", part_uses_pattern_options},
    {10, "part_uses_new_extrude_ends", part_uses_new_extrude_ends},
    {10, "part_uses_open_profile_flange", part_uses_open_profile_flange},
    {10, "part_uses_sketched_jog", part_uses_sketched_jog},
    {10, "part_uses_sketch_plane_origin", part_uses_sketch_plane_origin},
    {9, "part_uses_one_way_through_all", part_uses_one_way_through_all},
    {9, "part_uses_flange_length_reference", part_uses_flange_length_reference},
    {8, "part_uses_split_line", part_uses_split_line},
    {7, "part_uses_body_operations", part_uses_body_operations},
    {7, "part_uses_reference_points", part_uses_reference_points},
    {7, "part_uses_dome", part_uses_dome},
    {7, "part_uses_advanced_patterns", part_uses_advanced_patterns},
    {7, "part_uses_face_fillets", part_uses_face_fillets},
    {7, "part_uses_wrap", part_uses_wrap},
    {6, "part_uses_revolve_option", part_uses_revolve_option},
    {5, "part_uses_hole_kinds", part_uses_hole_kinds},
    {4, "part_uses_edge_flange", part_uses_edge_flange},
    {3, "part_uses_jog", part_uses_jog},
    {2, "part_uses_sketch_plane_basis", part_uses_sketch_plane_basis},
}};

inline constexpr std::uint32_t kLatestPartFormatVersion = 15;

// The lowest format version that can hold the part (1 to 15). Changes nothing.
std::uint32_t choose_part_format_version(const Document& document);

}  // namespace cad
