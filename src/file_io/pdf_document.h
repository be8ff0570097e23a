#pragma once
// The PDF file around finished pages: catalog, page tree, one page object and content stream per
// page, the standard fonts Helvetica (F1) and Helvetica-Bold (F2) named by every page, and the
// drafting symbol font (F3) embedded once as a CID TrueType font with its ToUnicode map, shared
// by all pages. Streams are written uncompressed. Pure; any thread.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cad {

struct PdfPage {
    float width = 0;      // points
    float height = 0;     // points
    std::string content;  // the content stream, without a final line break
};

// The largest integer a PDF reader must take.
inline constexpr double kPdfIntegerLimit = 2147483647.0;

// A 32-bit float in PDF number syntax: the shortest digits that read back to the same float,
// plain notation (PDF has no exponents), whole values without a decimal point up to
// kPdfIntegerLimit and with ".0" beyond it, never "-0". A non-finite value is written 0.
void append_pdf_real(std::string& out, float value);

// The object numbers of the pages, 3 onwards, and of their content streams, `first` onwards
// (the document uses n + 3), in page order.
std::vector<std::uint32_t> pdf_page_refs(std::size_t page_count);
std::vector<std::uint32_t> pdf_content_refs(std::size_t page_count, std::uint32_t first);

// The bytes of a PDF of the pages in order (at least one). Object numbers for n pages: catalog
// 1, page tree 2, pages 3.., contents n + 3.., then the Type0 font, CID font, descriptor, font
// file and ToUnicode map from 2n + 3.
std::string pdf_document(const std::vector<PdfPage>& pages);

}  // namespace cad
