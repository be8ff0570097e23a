// The title-block constructors of the sheets composed from scratch (a model exported as a sheet,
// the flat-pattern sheet).

#include "drawing/drawing_ir.h"

#include <type_traits>
#include <utility>

namespace cad {

namespace {

template <class Record, class Member>
Member member_type(Member Record::*);

// Whether every listed member moves without throwing: a page's and a document's moves are declared
// noexcept (vectors of pages and views move their elements when they grow only then), so a member
// that could throw on a move has to be noticed here rather than end the program.
template <auto... Members>
constexpr bool members_move_without_throwing() {
    return ((std::is_nothrow_move_constructible_v<decltype(member_type(Members))> &&
             std::is_nothrow_move_assignable_v<decltype(member_type(Members))>)&&...);
}

using P = DrawingSheetPage;
static_assert(members_move_without_throwing<
              &P::name, &P::format, &P::format_style, &P::pdf_options, &P::sheet, &P::views, &P::title_block,
              &P::revision_table, &P::dimensions, &P::annotations, &P::bom, &P::source_stale, &P::source,
              &P::source_properties, &P::standard_views, &P::projection_convention, &P::view_shading,
              &P::flat_pattern_view, &P::view_origins, &P::hole_table>());
static_assert(members_move_without_throwing<&DrawingDocument::format_version, &DrawingDocument::sheets,
                                            &DrawingDocument::active_sheet>());

}  // namespace

// The page's copy constructor and both comparisons are in drawing_ir_copy.cpp and
// drawing_ir_compare.cpp: each instantiates every record of a page.
DrawingSheetPage::DrawingSheetPage() = default;
DrawingSheetPage::DrawingSheetPage(DrawingSheetPage&&) noexcept = default;
DrawingSheetPage::~DrawingSheetPage() = default;
DrawingSheetPage& DrawingSheetPage::operator=(DrawingSheetPage&&) noexcept = default;
// A copy and a move rather than the memberwise copy assignment, which would instantiate every
// member's copy assignment as well: the value is the same, and a copy that throws leaves the
// target as it was.
DrawingSheetPage& DrawingSheetPage::operator=(const DrawingSheetPage& other) { return *this = DrawingSheetPage(other); }

DrawingDocument::DrawingDocument() = default;
DrawingDocument::DrawingDocument(const DrawingDocument&) = default;
DrawingDocument::DrawingDocument(DrawingDocument&&) noexcept = default;
DrawingDocument::~DrawingDocument() = default;
DrawingDocument& DrawingDocument::operator=(DrawingDocument&&) noexcept = default;
DrawingDocument& DrawingDocument::operator=(const DrawingDocument& other) { return *this = DrawingDocument(other); }

TitleBlock title_block_from_texts(std::string project, std::string part, std::string author, std::string date,
                                  std::string scale) {
    TitleBlock t;
    t.project = std::move(project);
    t.part = std::move(part);
    t.author = std::move(author);
    t.date = std::move(date);
    t.scale = std::move(scale);
    return t;
}

TitleBlock title_block_full_scale(std::string project, std::string part, std::string author, std::string date) {
    return title_block_from_texts(std::move(project), std::move(part), std::move(author), std::move(date), "1:1");
}

}  // namespace cad
