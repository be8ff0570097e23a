// The title-block constructors of the sheets composed from scratch (a model exported as a sheet,
// the flat-pattern sheet).

#include "drawing/drawing_ir.h"

#include <utility>

namespace cad {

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
