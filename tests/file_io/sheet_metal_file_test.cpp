#include <gtest/gtest.h>

#include <cstdio>

#include "document/document.h"
#include "file_io/part_file.h"
#include "file_io/rebuilt_part.h"
#include "geometry/occt/occt_kernel.h"
#include "support/sheet_part.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

TEST(SheetMetalFileProbe, Prefixes) {
    Document full = new_part_document("Sheet");
    test::add_every_fold(full);
    for (std::size_t k = 1; k <= full.features.size(); ++k) {
        Document part = full;
        part.features.resize(k);
        auto kernel = new_occt_kernel();
        auto built = test::rebuild(part, *kernel);
        std::printf("%zu %s errors=%zu", k, part.features.back().name.c_str(), built.report.errors.size());
        for (auto& e : built.report.errors) std::printf(" [%s]", e.message.c_str());
        std::printf(" vol=%.6f", test::total_volume(*kernel, built.state));
        for (auto& sh : built.state.body_shapes) {
            auto b = kernel->conservative_bounds(sh);
            auto t = kernel->topology(sh);
            if (b) std::printf(" box=(%.4f %.4f %.4f)-(%.4f %.4f %.4f)", b->min[0], b->min[1], b->min[2], b->max[0], b->max[1], b->max[2]);
            if (t) std::printf(" faces=%zu edges=%zu", t->faces.size(), t->edges.size());
        }
        std::printf(" bends=%zu\n", part.bends.size());
        if (k == 3) {
            auto t = kernel->topology(built.state.body_shapes.front());
            for (auto& e : t->edges) if (e.length > 50) std::printf("   edge mid=(%.4f %.4f %.4f) len=%.4f\n", e.midpoint[0], e.midpoint[1], e.midpoint[2], e.length);
        }
    }
}

}  // namespace
}  // namespace cad
