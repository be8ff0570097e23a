#pragma once
// The worker's names that a session's state holds or passes on: the services a worker runs on, the
// request and result types as names only, the repaint target, the rebuild function, and the two
// small keys a session's caches use. The application state reads this in nearly every interface
// unit; the worker's handle (rebuild_worker.h, with its thread), the messages, the mailbox and
// the jobs are defined in their own headers (worker_messages.h, worker_mailbox.h, worker_jobs.h),
// which only the units that hold, build, send or take them include.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <variant>

#include "cad_core/ids.h"
#include "geometry/kernel_values.h"

namespace cad {
class FeatureBuilder;
class GeometryKernel;
struct Document;
struct RebuildReport;
struct RebuildState;
}  // namespace cad

namespace cad::ui {

// worker_messages.h
struct RebuildRequest;
struct PreviewRequest;
struct LodRequest;
struct SectionClipRequest;
struct ShutdownRequest;
struct ForgetRequest;
struct RebuildResult;
struct PreviewResult;
struct LodResult;
struct SectionClipResult;
struct MeshRefineResult;
struct WorkerFailure;

// The two large requests travel behind an owned pointer so that a slot stays small.
using WorkerRequest = std::variant<std::unique_ptr<RebuildRequest>, std::unique_ptr<PreviewRequest>, LodRequest,
                                   SectionClipRequest, ShutdownRequest, ForgetRequest>;
using WorkerResult =
    std::variant<RebuildResult, PreviewResult, LodResult, SectionClipResult, MeshRefineResult, WorkerFailure>;

// worker_mailbox.h, background_job.h
class WorkerMailbox;
class RepaintContext;
class ResultChannel;
struct ThreadEnding;

// Whatever the worker asks to repaint the window through; any thread may call it.
class RepaintTarget {
public:
    virtual ~RepaintTarget() = default;
    virtual void request_repaint() = 0;
};
using RepaintHandle = std::shared_ptr<RepaintTarget>;

// The one call through which the worker rebuilds a part, a seam for tests.
using RebuildPartFunction = std::function<RebuildReport(Document&, GeometryKernel&, RebuildState&)>;

// What names one clipped body in the section-view cache. The offset compares by its bits (a
// negative zero is made positive where keys are made), so keys order and compare exactly.
struct SectionClipKey {
    ShapeHandle shape;
    double offset = 0.0;
    std::uint8_t plane = 0;  // 0 XY, 1 YZ, 2 XZ
    bool flip = false;       // keep the other side of the plane
    friend bool operator==(const SectionClipKey& a, const SectionClipKey& b);
    friend bool operator<(const SectionClipKey& a, const SectionClipKey& b);
};

// What a worker needs: the shared kernel and the rebuild. With `rebuild` empty the worker uses
// the rebuild engine's rebuild_part with `builder`.
struct WorkerServices {
    std::shared_ptr<GeometryKernel> kernel;
    std::shared_ptr<const FeatureBuilder> builder;
    RebuildPartFunction rebuild;
};

struct UuidBytesHash {
    std::size_t operator()(const UuidBytes& bytes) const noexcept { return hash_uuid(bytes); }
};

}  // namespace cad::ui
