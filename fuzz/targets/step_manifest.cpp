// STEP assembly manifests: the reader of Import STEP Assembly over a manifest in a folder of its
// own whose one part file ("robot.part-A.step", a box written at start-up) the seeds name; the
// other names it may meet are missing there. A manifest it takes reads back the same from the
// writer's text, and each component it reads shares the shape of the part file it names.

#include <filesystem>

#include "features/eval_utils.h"
#include "file_io/step_manifest.h"
#include "fuzz_support.h"
#include "geometry/occt/occt_kernel.h"
#include "json/io.h"

namespace {

cad::GeometryKernel& kernel() {
    static const std::shared_ptr<cad::GeometryKernel> made = [] {
        std::shared_ptr<cad::GeometryKernel> k = cad::new_occt_kernel();
        cad::ExtrudeParams params;
        params.distance = 2;
        auto box = k->extrude(cad::rectangle_profile(cad::Plane{}, 0, 2, 0, 2), params);
        if (!box) cad::fuzz::property_failed("cannot make the part's box", __FILE__, __LINE__);
        if (!k->export_step({*box}, cad::fuzz::scratch_folder() / "robot.part-A.step"))
            cad::fuzz::property_failed("cannot write the part file", __FILE__, __LINE__);
        k->release_shape(*box);
        return k;
    }();
    return *made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    cad::GeometryKernel& k = kernel();
    const std::string_view text = cad::fuzz::as_text(data, size);
    if (auto read = cad::read_step_manifest(k, cad::fuzz::scratch_file("fuzz.json", text))) {
        KORVEX_FUZZ_CHECK(read->parts.size() <= read->components.size());
        for (const cad::LoadedStepComponent& component : read->components)
            KORVEX_FUZZ_CHECK(component.part < read->parts.size() &&
                              component.shape == read->parts[component.part].shape);
    }
    const auto manifest = cad::json::parse_text<cad::StepAssemblyManifest>(text);
    if (!manifest) return -1;
    const auto written = cad::json::to_pretty_text(*manifest);
    if (!written) return 0;
    const auto again = cad::json::parse_text<cad::StepAssemblyManifest>(*written);
    KORVEX_FUZZ_CHECK(again.has_value());
    KORVEX_FUZZ_CHECK(*again == *manifest);
    return 0;
}
