// The page object of Reference Axis: no value rules or checks of its own (what it is built from is
// checked as it is picked). The page command (pm_reference_axis.cpp, pm_reference_pages.cpp)
// draws its pages and takes its picks.

#include "document/feature_def.h"
#include "ui/part/feature_kind_page.h"

namespace cad::ui {

namespace {

class ReferenceAxisKindPage final : public KindPageOf<ReferenceAxis, CommandKindPage> {};

}  // namespace

const FeatureKindPage& kind_page(KindTag<ReferenceAxis>) {
    static const ReferenceAxisKindPage page;
    return page;
}

}  // namespace cad::ui
