#pragma once
// The holed plate and its standard drawing as New Drawing makes it, written through the libraries
// for the window tests that start from a saved drawing: the four views, the default dimensions,
// centre marks and the "Ø10 THRU" callouts, the plate's saved file as the sheet's source.
#include <filesystem>
#include <string>

namespace cad::test {

struct PlateDrawing {
    std::filesystem::path part;     // plate.cadpart
    std::filesystem::path drawing;  // plate.caddraw, its source the part above
    std::string part_name;          // the part as its file names it, which the title block shows
};

// Saves both in `dir`; the part is rebuilt on the real kernel and drawn headless.
PlateDrawing saved_plate_drawing(const std::filesystem::path& dir);

// The saved plate made `thickness` thick (its Extrude1's distance), as the Edit Feature page
// would make it, and saved over its file: its drawing is then stale.
void save_plate_thickness(const std::filesystem::path& part, double thickness);

}  // namespace cad::test
