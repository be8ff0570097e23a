#pragma once
// Drawing files (.caddraw): UTF-8 JSON holding one envelope {format_version, sheets,
// active_sheet} in the part files' text form. The writer writes the lowest version that holds the
// content and proves the text opens again, through the same checks as reading, before anyone
// writes it to disk. Model paths are absolute in memory and relative to the drawing's folder on
// disk when the model lies inside it. Every drawing save and open goes through here.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "cad_core/error.h"
#include "drawing/drawing_ir.h"

namespace cad {

inline constexpr std::uint32_t kNewestReadableDrawingVersion = 4;

// 4 when a view has a model-view definition or a section line, or a BOM names its source; 3
// when a dimension has a Fit tolerance; 2 when standard views record their frames (Eye); else 1.
std::uint32_t choose_drawing_format_version(const DrawingDocument& drawing);

// The file text (no line feed after the last "}") with the version chosen from the content, or:
// "unsupported drawing format_version {} (this build reads <= 4)" for an in-memory version
// outside 1 to 4, the writer's message (both Serialization), or the error of reading the text
// back (a sheet that does not compose is no such error). The drawing is not changed.
std::expected<std::string, CadError> serialize_drawing_file(const DrawingDocument& drawing);

// A sheet whose composition fails: its index, its name and the composer's error.
struct SheetCompositionProblem {
    std::size_t sheet = 0;
    std::string name;
    CadError error;
};

// The drawing of a whole text, held as version 4: a newer version is refused before the full
// read; a text of another document kind is named as such (diagnose_wrong_kind); then "drawing
// has no valid active sheet" (Serialization) for no sheets or an active index past them, and
// "PDF scale must be between 1:100 and 100:1" (Other) for a sheet whose PDF scale is not finite
// or lies outside 0.01 to 100. Every sheet is then composed once. A sheet that does not compose
// does not refuse the file (the drawing must still open and save, so that the user can mend the
// page): each one is logged and listed in `problems` when given, in sheet order.
// A number the file holds as null reads as its member's default; `defaulted` counts them.
std::expected<DrawingDocument, CadError> parse_drawing_file(std::string_view text,
                                                            std::vector<SheetCompositionProblem>* problems = nullptr,
                                                            std::size_t* defaulted = nullptr);

// The drawing at `path` (read whole, at most 1 GiB; a FIFO or folder is refused at once), with
// every model path absolute again. A read failure is "drawing load failed ({path}): {error}"
// (Other); parse errors pass through unchanged; sheets that do not compose as in
// parse_drawing_file.
std::expected<DrawingDocument, CadError> load_drawing_file(const std::filesystem::path& path,
                                                           std::vector<SheetCompositionProblem>* problems = nullptr,
                                                           std::size_t* defaulted = nullptr);

// The file text of the drawing to be written at `target`, with the model paths that lie inside
// the target's folder made relative to it; the drawing itself is not changed.
std::expected<std::string, CadError> prepare_drawing_for_save(const DrawingDocument& drawing,
                                                              const std::filesystem::path& target);

}  // namespace cad
