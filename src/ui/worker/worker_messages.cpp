/*
 * Reads the kind, generation and job out of a worker request, whichever alternative the variant
 * holds, and compares the keys of clipped bodies. The readers choose their branch at compile time
 * for each alternative and leave the request unchanged. Both key operators look at the same four
 * fields, so equal keys are also unordered, as an ordered container needs.
 */
#include "ui/worker/worker_messages.h"

#include <bit>
#include <tuple>

namespace cad::ui {

namespace {

std::uint64_t offset_bits(double offset) { return std::bit_cast<std::uint64_t>(offset); }

}  // namespace

bool operator==(const SectionClipKey& a, const SectionClipKey& b) {
    return a.shape == b.shape && offset_bits(a.offset) == offset_bits(b.offset) && a.plane == b.plane &&
           a.flip == b.flip;
}

// The offset orders by its bit pattern, not its value: -1.0 sorts after 2.0 because its sign bit
// is set. A NaN offset still has a fixed place.
bool operator<(const SectionClipKey& a, const SectionClipKey& b) {
    return std::tuple(a.shape, offset_bits(a.offset), a.plane, a.flip) <
           std::tuple(b.shape, offset_bits(b.offset), b.plane, b.flip);
}

WorkerRequestKind request_kind(const WorkerRequest& request) {
    return std::visit([]<class Request>(const Request&) { return worker_request_kind<Request>(); }, request);
}

std::uint64_t request_generation(const WorkerRequest& request) {
    return std::visit(
        []<class Request>(const Request& r) -> std::uint64_t {
            if constexpr (std::is_same_v<Request, std::unique_ptr<RebuildRequest>> ||
                          std::is_same_v<Request, std::unique_ptr<PreviewRequest>>) {
                // The pointer is followed unchecked, so the request must still hold its object and
                // not have been moved from.
                return r->generation;
            } else if constexpr (std::is_same_v<Request, LodRequest> || std::is_same_v<Request, SectionClipRequest>) {
                return r.generation;
            } else if constexpr (std::is_same_v<Request, ShutdownRequest> || std::is_same_v<Request, ForgetRequest>) {
                return 0;
            } else {
                // The condition depends on Request, so it fails only when some alternative reaches
                // this branch.
                static_assert(sizeof(Request) == 0, "a new worker request needs its generation");
            }
        },
        request);
}

JobHandle request_job(const WorkerRequest& request) {
    return std::visit(
        []<class Request>(const Request& r) -> JobHandle {
            if constexpr (std::is_same_v<Request, std::unique_ptr<RebuildRequest>> ||
                          std::is_same_v<Request, std::unique_ptr<PreviewRequest>>) {
                return r->job;
            } else if constexpr (std::is_same_v<Request, LodRequest> || std::is_same_v<Request, SectionClipRequest>) {
                return r.job;
            } else if constexpr (std::is_same_v<Request, ShutdownRequest> || std::is_same_v<Request, ForgetRequest>) {
                return nullptr;
            } else {
                static_assert(sizeof(Request) == 0, "a new worker request needs its job");
            }
        },
        request);
}

}  // namespace cad::ui
