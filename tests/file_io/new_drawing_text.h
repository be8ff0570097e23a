#pragma once
// The exact text of a new drawing as the drawing file layer writes it (version 1: nothing in it
// needs a later one).

#include <string_view>

namespace cad::test {

inline constexpr std::string_view kNewDrawingText = R"({
  "format_version": 1,
  "sheets": [
    {
      "name": "Sheet1",
      "format": "A4Landscape",
      "format_style": "Legacy",
      "pdf_options": {
        "format": null,
        "scale": 1.0
      },
      "sheet": {
        "layers": []
      },
      "views": [],
      "title_block": {
        "project": "",
        "part": "",
        "author": "",
        "date": "",
        "scale": "",
        "drawing_number": "",
        "description": "",
        "revision": "",
        "material": "",
        "finish": "",
        "tolerances": "",
        "general_notes": ""
      },
      "revision_table": [],
      "dimensions": [],
      "annotations": {
        "annotations": []
      },
      "bom": null,
      "source_stale": false,
      "source": null,
      "projection_convention": "ThirdAngle"
    }
  ],
  "active_sheet": 0
})";

}  // namespace cad::test
