#pragma once
// Ready-made metric bolts, nuts and washers as ordinary part documents: the size table, the
// names and file paths of the toolbox, and the part of one fastener built from sketches and
// extrudes so that it rebuilds like any part a user drew. Plain values; callable from any
// thread. Writing the part file into the toolbox folder needs the part reader, which sits above
// this module: see file_io/fastener_files.h.

#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "document/document.h"

namespace cad {

enum class FastenerKind : std::uint8_t { Bolt, Nut, Washer };
enum class FastenerSize : std::uint8_t { M3, M4, M5, M6, M8, M10, M12 };

inline constexpr std::size_t kFastenerSizeCount = 7;

struct FastenerSpec {
    FastenerKind kind = FastenerKind::Bolt;
    FastenerSize size = FastenerSize::M8;
    double length_mm = 0;  // bolts only
    friend bool operator==(const FastenerSpec&, const FastenerSpec&) = default;
};

// One row of the size table, in millimetres: the nominal diameter, the hexagon's width across
// flats, the height of a bolt head and of a nut, the washer's outer radius and thickness.
struct FastenerDims {
    double d = 0;
    double s = 0;
    double k = 0;
    double washer_radius = 0;
    double washer_thickness = 0;
};

// The row of a size.
const FastenerDims& fastener_dims(FastenerSize size);

// "M3" ... "M12".
std::string_view fastener_size_name(FastenerSize size);
// "Bolt", "Nut", "Washer".
std::string_view fastener_kind_name(FastenerKind kind);

// A length or diameter as names and properties show it: three decimals, then the trailing
// zeros and a trailing decimal point dropped (30 -> "30", 25.5 -> "25.5", 12.3456 -> "12.346").
std::string fastener_number_text(double value);

// "bolt-M8x30", "nut-M8", "washer-M10": the length only for bolts, in number text, so lengths
// that print alike share one file.
std::string fastener_file_name(const FastenerSpec& fastener);

// The folder the fastener files of an assembly saved at `base` go to: "toolbox" beside the
// assembly, or, for a path without a folder (an assembly never saved), "toolbox" in the per-user
// data folder; never the current folder, which is wherever the program happened to start.
std::filesystem::path toolbox_folder(const std::filesystem::path& base);
// toolbox_folder(base) / "{fastener_file_name}.cadpart".
std::filesystem::path toolbox_part_path(const std::filesystem::path& base, const FastenerSpec& fastener);

// The part document of the fastener, named by fastener_file_name, or the refusal "bolt length
// must be finite and positive" (bolts only; nuts and washers ignore the length).
std::expected<Document, std::string> fastener_part(const FastenerSpec& fastener);

}  // namespace cad
