#pragma once
// The inside of OcctKernel shared by the files that implement its operations: the two locks, the
// shape store with the descriptions of its shapes, handle look-up and insertion, and the boundary
// that turns library exceptions into kernel errors. Every operation follows the same protocol:
// take the process-wide lock, then (when it reads stored shapes) the store lock and look its
// handles up in argument order, do the library work, release the store lock, insert the
// results, release the process-wide lock.

#include <TopoDS_Shape.hxx>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <Standard_Failure.hxx>

#include "geometry/occt/build_steps.h"
#include "geometry/occt/job_progress.h"
#include "geometry/occt/occt_kernel.h"
#include "geometry/occt/signals.h"
#include "geometry/occt/topology.h"

namespace cad {

struct ResultIndex;
struct CompactTwin;

// A mutex that becomes unusable when a holder was unwound by an exception: a later attempt to
// take it stops the process rather than work on state that may be half-changed.
//
// Waiters are served in arrival order. With a plain mutex a thread that releases and at once
// takes the lock again (a worker running operations back to back) can keep a UI-thread call
// waiting for seconds; in turn, a call waits at most for the operations queued before it.
class PoisonMutex {
public:
    explicit PoisonMutex(const char* name) : name_(name) {}
    void lock();
    void unlock();
    bool try_lock();
    void poison() { poisoned_.store(true); }
    bool poisoned() const { return poisoned_.load(); }

private:
    void check_poison();
    std::mutex mutex_;
    std::condition_variable turn_;
    std::uint64_t next_ticket_ = 0;
    std::uint64_t serving_ = 0;
    std::atomic<bool> poisoned_{false};
    const char* name_;
};

// Holds a PoisonMutex for a scope; poisons it when the scope is left by an exception.
class PoisonGuard {
public:
    explicit PoisonGuard(PoisonMutex& mutex) : mutex_(&mutex), exceptions_(std::uncaught_exceptions()) { mutex.lock(); }
    ~PoisonGuard() { unlock(); }
    PoisonGuard(const PoisonGuard&) = delete;
    PoisonGuard& operator=(const PoisonGuard&) = delete;
    void unlock() {
        if (!mutex_) return;
        if (std::uncaught_exceptions() > exceptions_) mutex_->poison();
        mutex_->unlock();
        mutex_ = nullptr;
    }
    bool owns() const { return mutex_ != nullptr; }

private:
    PoisonMutex* mutex_;
    int exceptions_;
};

// The one lock around all OpenCASCADE work of the process.
PoisonMutex& occt_process_lock();

struct OcctKernel::Impl {
    PoisonMutex& occt_lock = occt_process_lock();
    mutable PoisonMutex store_lock{"shape store lock"};
    std::unordered_map<std::uint64_t, TopoDS_Shape> shapes;
    std::atomic<std::uint64_t> next_handle{1};
    // A stored shape never changes, so it is described at most once: the description's recipe is
    // kept on the first request, made on the first read and dropped with the shape (a copy handed
    // out keeps its recipe, which holds the shape). Under the store lock.
    std::unordered_map<std::uint64_t, LazyTopology> descriptions;
    // The maps and look-ups a Boolean made of its result for its history, kept until that
    // result's description is first asked for (or the result released). Under the store lock.
    std::unordered_map<std::uint64_t, std::shared_ptr<const ResultIndex>> result_indexes;
    // The seams of a stored shape's curved faces, found on its first hidden-line projection and
    // kept for the other views of it, dropped with the shape. Under the store lock.
    std::unordered_map<std::uint64_t, std::shared_ptr<const std::vector<SeamPolyline>>> seam_lines;
    // What the operations found out about a stored shape, each fact made on the first request and
    // kept, since a long history of cuts and holes asks them of the same body at every rebuild of
    // the features after it. Under the store lock, dropped with the shape.
    struct ShapeFacts {
        // The sampled box of the shape's edges, as a cut asks it (none inside: no box could be made).
        std::optional<std::optional<SampledBox>> sampled_bounds;
        // The conservative box, as a Hole asks it of its target: it walks every face.
        std::optional<ShapeBounds> conservative_bounds;
        // The exact box, as the Measure panel asks it of each body whenever it reports.
        std::optional<ShapeBounds> exact_bounds;
        // Whether the shape holds an inverted solid: the library's own check classifies a point
        // against every face of each operand at each Boolean.
        std::optional<bool> inverted_solid;
        // How many Booleans took the shape as their body, and the twin they take once it is cut
        // again (booleans.cpp).
        std::uint32_t boolean_uses = 0;
        std::shared_ptr<const CompactTwin> twin;
        bool twin_tried = false;
        // Whether the shape is what a Boolean made: its faces meet one another only along the
        // edges the Boolean found, which the result check need not look for again.
        bool boolean_result = false;
    };
    std::unordered_map<std::uint64_t, ShapeFacts> facts;
    // The shapes holding a twin, oldest first: a twin is a whole copy, so only the last few stay.
    std::vector<std::uint64_t> twinned;
};

// The fact `member` of the stored shape `handle`, made by `make` on the first request and kept.
// Under the store lock. `make` may fail (a KernelResult): a failure is returned and not kept.
template <class T, class Make>
auto kept_fact(OcctKernel::Impl& impl, ShapeHandle handle, std::optional<T> OcctKernel::Impl::ShapeFacts::*member,
               Make&& make) -> decltype(make()) {
    std::optional<T>& slot = impl.facts[handle.raw()].*member;
    if (slot) return *slot;
    auto made = make();
    if constexpr (std::is_same_v<decltype(made), T>) {
        slot = made;
    } else if (made) {
        slot = *made;
    }
    return made;
}

// Access to the store for the files of the kernel and for tests that need shapes the
// operations cannot make (empty compounds, shells, faces).
class OcctKernelAccess {
public:
    static OcctKernel::Impl& impl(OcctKernel& kernel) { return *kernel.impl_; }
    // Takes the next number and stores the shape under it. The caller holds the process-wide lock
    // and not the store lock.
    static ShapeHandle insert_shape(OcctKernel& kernel, TopoDS_Shape shape);
    // The same, with what a Boolean's history matching made of the shape for its first
    // description (none is none).
    static ShapeHandle insert_shape(OcctKernel& kernel, TopoDS_Shape shape, std::shared_ptr<const ResultIndex> index);
    // The same for the result of one of the library's Booleans, which the result check knows by it.
    static ShapeHandle insert_boolean_result(OcctKernel& kernel, TopoDS_Shape shape,
                                             std::shared_ptr<const ResultIndex> index);
    // A copy of the stored shape (sharing its topology), or none.
    static std::optional<TopoDS_Shape> stored_shape(OcctKernel& kernel, ShapeHandle handle);
};

// The store lock held while an operation reads stored shapes.
class StoreView {
public:
    explicit StoreView(OcctKernel::Impl& impl) : impl_(impl), guard_(impl.store_lock) {}
    // The stored shape, valid while the view holds the lock, or StaleShapeHandle.
    std::expected<const TopoDS_Shape*, KernelError> get(ShapeHandle handle) const;
    void release() { guard_.unlock(); }

private:
    OcctKernel::Impl& impl_;
    PoisonGuard guard_;
};

// Runs library work; an exception raised inside, or a fault the library turned into one
// (signals.h), becomes OperationFailed "{label} failed". The work returns a
// KernelResult. Work for a job that was stopped does not start.
template <class F>
auto occt_guarded(std::string_view label, F&& work) -> std::invoke_result_t<F> {
    if (job_cancelled()) return std::unexpected(KernelError::stopped());
    try {
        OCC_CATCH_SIGNALS
        return work();
    } catch (const Standard_Failure& failure) {
        note_library_fault(failure, label);
        return std::unexpected(KernelError::step_failed(label));
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        return std::unexpected(KernelError::step_failed(label));
    }
}

}  // namespace cad
