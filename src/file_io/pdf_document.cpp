/*
 * Builds a complete PDF file as one string in memory. pdf_document fixes all object numbers from
 * the page count before it writes anything, so an object can refer to one that comes later in the
 * file. PdfWriter appends the objects and records the byte offset at which each one starts. Its
 * finish step turns those offsets into the cross-reference table, so it has to come last. The
 * other helpers format floats, UTF-16 code units and the character map.
 */
#include "file_io/pdf_document.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "file_io/drafting_font.h"

namespace cad {

namespace {

// Goes into the Type0 font, the CID font and the descriptor. PDF expects these names to agree, so
// all three take it from here.
constexpr std::string_view kFontName = "KorvexDraftingSymbols-Regular";

// Writes numbered objects and remembers where each starts, for the cross-reference table.
class PdfWriter {
public:
    PdfWriter() {
        // The comment of high bytes tells transfer tools that the file is binary.
        out_ = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    }

    void object(std::uint64_t number, std::string_view dictionary) {
        begin(number);
        out_ += dictionary;
        out_ += "\nendobj\n";
    }

    // `extra` goes into the stream dictionary after /Length.
    void stream(std::uint64_t number, std::string_view extra, std::string_view data) {
        begin(number);
        // The length counts the data alone. The line break added before endstream is not part of
        // it, so the data should not bring one of its own.
        out_ += fmt::format("<< /Length {}{} >>\nstream\n", data.size(), extra);
        out_ += data;
        out_ += "\nendstream\nendobj\n";
    }

    std::string finish(std::uint64_t root) {
        const std::size_t xref = out_.size();
        // The count is one more than the number of objects because entry 0, the head of the free
        // list, is listed too. Each entry must be exactly 20 bytes long, which is why a space
        // stands before the line break.
        out_ += fmt::format("xref\n0 {}\n0000000000 65535 f \n", offsets_.size() + 1);
        for (std::size_t i = 0; i < offsets_.size(); ++i) out_ += fmt::format("{:010} 00000 n \n", offsets_[i]);
        out_ += fmt::format("trailer\n<< /Size {} /Root {} 0 R >>\nstartxref\n{}\n%%EOF\n", offsets_.size() + 1, root,
                            xref);
        // Moves the text out, so the writer cannot be used after this call.
        return std::move(out_);
    }

private:
    void begin(std::uint64_t number) {
        // Objects may be written in any order: the list grows to the highest number seen and
        // leaves 0 in the gaps. Numbers start at 1, and each gap must be filled before finish,
        // which lists every slot as an object in use.
        if (offsets_.size() < number) offsets_.resize(number, 0);
        offsets_[number - 1] = out_.size();
        out_ += fmt::format("{} 0 obj\n", number);
    }

    std::string out_;
    std::vector<std::size_t> offsets_;
};

std::string real(float v) {
    std::string s;
    append_pdf_real(s, v);
    return s;
}

void append_utf16be_hex(std::string& out, char32_t c) {
    if (c >= 0x10000) {
        // Code points above U+FFFF become a surrogate pair. For U+1F600, v is F600, its upper bits
        // give D83D and its low ten bits give DE00, so D83DDE00 is written.
        const char32_t v = c - 0x10000;
        out += fmt::format("{:04X}{:04X}", 0xD800 + (v >> 10), 0xDC00 + (v & 0x3FF));
    } else {
        out += fmt::format("{:04X}", static_cast<std::uint32_t>(c));
    }
}

std::string to_unicode_cmap(const std::vector<DraftingUnicodePair>& pairs) {
    std::string s =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> def\n"
        "/CMapName /Korvex-Drafting-UTF16 def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    // A bfchar block holds at most 100 entries.
    for (std::size_t from = 0; from < pairs.size(); from += 100) {
        // With 250 pairs the blocks hold 100, 100 and 50 entries; with no pairs no block is
        // written.
        const std::size_t to = std::min(pairs.size(), from + 100);
        s += fmt::format("{} beginbfchar\n", to - from);
        for (std::size_t i = from; i < to; ++i) {
            // The source code is the glyph index itself, because the font is used with Identity-H
            // and an identity CID-to-glyph map.
            s += fmt::format("<{:04X}> <", pairs[i].glyph);
            append_utf16be_hex(s, pairs[i].code_point);
            s += ">\n";
        }
        s += "endbfchar\n";
    }
    s += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend";
    return s;
}

}  // namespace

void append_pdf_real(std::string& out, float value) {
    // The comparison with 0 also holds for negative zero, so its sign is never written.
    if (value == 0 || !std::isfinite(value)) {
        out += '0';
        return;
    }
    char buffer[64];
    // Fixed notation without a precision gives the shortest digits that read back exactly. Even
    // the smallest floats need only about fifty characters, so the buffer suffices and the error
    // code is not examined.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    out.append(buffer, result.ptr);
    // Digits without a point are an integer to a reader, and PDF integers end at 2^31 - 1 (a
    // reader may keep them in 32 or 64 bits); a larger whole value is a real, whose range holds
    // every finite float.
    if (std::fabs(value) > kPdfIntegerLimit) out += ".0";
}

std::vector<std::uint32_t> pdf_page_refs(std::size_t page_count) {
    std::vector<std::uint32_t> refs(page_count);
    for (std::size_t k = 0; k < page_count; ++k) refs[k] = static_cast<std::uint32_t>(k + 3);
    return refs;
}

std::vector<std::uint32_t> pdf_content_refs(std::size_t page_count, std::uint32_t first) {
    std::vector<std::uint32_t> refs(page_count);
    for (std::size_t k = 0; k < page_count; ++k) refs[k] = static_cast<std::uint32_t>(first + k);
    return refs;
}

std::string pdf_document(const std::vector<PdfPage>& pages) {
    const std::uint64_t n = pages.size();
    // For two pages the pages are 3 and 4, their contents 5 and 6, and the font objects 7 to 11.
    // These sums must stay in step with the reference lists below.
    const std::uint64_t type0 = 2 * n + 3, cid = type0 + 1, descriptor = type0 + 2, file = type0 + 3,
                        to_unicode = type0 + 4;
    const std::vector<std::uint32_t> page_refs = pdf_page_refs(n);
    const std::vector<std::uint32_t> content_refs = pdf_content_refs(n, static_cast<std::uint32_t>(n + 3));
    PdfWriter w;
    w.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    for (std::uint64_t i = 0; i < n; ++i) kids += fmt::format("{}{} 0 R", i ? " " : "", page_refs[i]);
    w.object(2, fmt::format("<< /Type /Pages /Kids [{}] /Count {} >>", kids, n));

    // This dictionary is repeated inside each page object. The two standard fonts are spelled out
    // in it, while F3 is a reference, so the embedded font is stored once.
    const std::string fonts = fmt::format(
        "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >> "
        "/F2 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >> "
        "/F3 {} 0 R >> >>",
        type0);
    for (std::uint64_t i = 0; i < n; ++i) {
        const PdfPage& page = pages[i];
        w.object(page_refs[i], fmt::format("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 {} {}] /Contents {} 0 R "
                                           "/Resources {} >>",
                                           real(page.width), real(page.height), content_refs[i], fonts));
        w.stream(content_refs[i], "", page.content);
    }

    const DraftingFontMetrics m = drafting_font_pdf_metrics();
    w.object(type0, fmt::format("<< /Type /Font /Subtype /Type0 /BaseFont /{} /Encoding /Identity-H "
                                "/DescendantFonts [{} 0 R] /ToUnicode {} 0 R >>",
                                kFontName, cid, to_unicode));
    // The /W array starts at CID 0, so the position in this list is the glyph index. A glyph past
    // its end would get the default width 0.
    std::string widths;
    for (std::size_t g = 0; g < m.widths.size(); ++g) {
        if (g) widths += ' ';
        append_pdf_real(widths, m.widths[g]);
    }
    w.object(cid, fmt::format("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /{} "
                              "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> "
                              "/FontDescriptor {} 0 R /DW 0 /CIDToGIDMap /Identity /W [0 [{}]] >>",
                              kFontName, descriptor, widths));
    w.object(descriptor,
             fmt::format("<< /Type /FontDescriptor /FontName /{} /Flags 4 /FontBBox [{} {} {} {}] /ItalicAngle 0 "
                         "/Ascent {} /Descent {} /CapHeight {} /StemV 80 /FontFile2 {} 0 R >>",
                         kFontName, real(m.bbox[0]), real(m.bbox[1]), real(m.bbox[2]), real(m.bbox[3]), real(m.ascent),
                         real(m.descent), real(m.cap_height), file));
    const std::span<const std::uint8_t> font = drafting_font_bytes();
    // A view of the font bytes, not a copy; the stream call below appends them to the output. With
    // no filter applied, /Length and /Length1 are the same number.
    const std::string_view font_bytes(reinterpret_cast<const char*>(font.data()), font.size());
    w.stream(file, fmt::format(" /Length1 {}", font.size()), font_bytes);
    w.stream(to_unicode,
             " /Type /CMap /CMapName /Korvex-Drafting-UTF16 "
             "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>",
             to_unicode_cmap(drafting_font_unicode_pairs()));
    return w.finish(1);
}

}  // namespace cad
