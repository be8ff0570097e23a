#include "features/import_eval.h"

#include <sys/stat.h>

#include <fmt/format.h>

#include "features/derived_source.h"
#include "features/eval_utils.h"
#include "geometry/owned_shape.h"
#include "geometry/step_text.h"

namespace cad {

namespace {

// A path that names something other than a regular file (a FIFO would hold the build until a
// writer comes) is refused before the kernel opens it.
std::optional<CadError> not_a_regular_file(const FeatureNode& node, const SourceFile& source) {
    if (!source.identity || source.regular) return std::nullopt;
    return CadError::feature(node.id, fmt::format("{} is not a regular file", source.written.string()));
}

// A file that is gone is said in those words: the reader's own text for it names only a status.
std::optional<CadError> missing_file(const FeatureNode& node, const SourceFile& source) {
    if (source.identity) return std::nullopt;
    return CadError::feature(node.id, fmt::format("STEP file {} was not found", source.written.string()));
}

}  // namespace

std::expected<ShapeHandle, CadError> import_step_body(const FeatureBuildContext& context, const FeatureNode& node,
                                                      std::vector<ShapeHandle> shapes) {
    if (shapes.empty()) return fail(node, "STEP import produced no shapes");
    GeometryKernel& kernel = context.kernel;
    // On a failure everything not yet consumed goes back, so the store is as it was.
    ShapeHandle accumulator = shapes.front();
    for (std::size_t i = 1; i < shapes.size(); ++i) {
        auto united = kernel.boolean(accumulator, shapes[i], BooleanOp::Union);
        if (!united) {
            kernel.release_shape(accumulator);
            for (std::size_t k = i; k < shapes.size(); ++k) kernel.release_shape(shapes[k]);
            return kernel_failure(node, std::move(united.error()));
        }
        kernel.release_shape(accumulator);
        kernel.release_shape(shapes[i]);
        accumulator = *united;
    }
    if (context.target_body) {
        auto united = kernel.boolean(*context.target_body, accumulator, BooleanOp::Union);
        kernel.release_shape(accumulator);
        if (!united) return kernel_failure(node, std::move(united.error()));
        accumulator = *united;
    }
    return accumulator;
}

namespace {

// The answer of a STEP import: the imported shapes fused into the body, or the kernel's refusal.
FeatureBuildResult step_shapes_body(const FeatureBuildContext& context, const FeatureNode& node,
                                    KernelResult<std::vector<ShapeHandle>> shapes) {
    if (!shapes) return kernel_failure(node, step_read_error_in_words(std::move(shapes.error())));
    // A file of faces or shells alone gives the part no body to show: refused, not "ok" with
    // nothing in the view.
    std::uint32_t solids = 0;
    for (ShapeHandle shape : *shapes) solids += context.kernel.solid_count(shape).value_or(0);
    if (!shapes->empty() && solids == 0) {
        for (ShapeHandle shape : *shapes) context.kernel.release_shape(shape);
        return fail(node, "STEP import produced no solid");
    }
    auto body = import_step_body(context, node, std::move(*shapes));
    if (!body) return std::unexpected(std::move(body.error()));
    return body_answer(*body);
}

}  // namespace

FeatureBuildResult imported_body_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                         const ImportedBody& def) {
    const SourceFile source =
        describe_source_file(def.path, context.part_folder ? *context.part_folder : std::filesystem::path());
    if (auto refused = not_a_regular_file(node, source)) return std::unexpected(std::move(*refused));
    if (auto refused = missing_file(node, source)) return std::unexpected(std::move(*refused));
    return step_shapes_body(context, node, context.kernel.import_step(source.resolved));
}

FeatureBuildResult embedded_step_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                         const EmbeddedStep& def) {
    return step_shapes_body(context, node, context.kernel.import_step_text(def.step_text.view()));
}

FeatureBuildResult derived_body_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                        const DerivedBody& def) {
    auto derived = derived_source_body(context, node, def);
    if (!derived) return std::unexpected(std::move(derived.error()));
    if (!context.target_body) return body_answer(*derived);
    const OwnedShape held(context.kernel, *derived);
    auto united = context.kernel.boolean_with_report(*context.target_body, held.get(), BooleanOp::Union);
    if (!united) return kernel_failure(node, std::move(united.error()));
    FeatureBuildOutput out;
    out.body = united->result;
    out.face_history = std::move(united->body);
    return out;
}

}  // namespace cad
