/*
 * Maps each sheet format to its paper width and height through one switch, the landscape cases
 * giving the longer side first.
 */
#include "drawing/sheet_paper.h"

namespace cad {

std::pair<double, double> sheet_format_size_mm(SheetFormat format) {
    switch (format) {
        case SheetFormat::A4Landscape: return {297, 210};
        case SheetFormat::A4Portrait: return {210, 297};
        case SheetFormat::A3Landscape: return {420, 297};
        case SheetFormat::A3Portrait: return {297, 420};
        case SheetFormat::AnsiALandscape: return {279.4, 215.9};
        case SheetFormat::AnsiAPortrait: return {215.9, 279.4};
        case SheetFormat::AnsiBLandscape: return {431.8, 279.4};
        case SheetFormat::AnsiBPortrait: return {279.4, 431.8};
    }
    // Reached only by a value that is none of the cases above; it gets the A4 landscape size.
    return {297, 210};
}

}  // namespace cad
