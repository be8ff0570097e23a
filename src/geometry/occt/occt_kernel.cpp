#include "geometry/occt/occt_kernel.h"

#include <fmt/format.h>

#include "cad_core/fatal.h"
#include "geometry/occt/occt_store.h"

namespace cad {

void PoisonMutex::check_poison() {
    if (!poisoned_.load()) return;
    unlock();
    fatal(fmt::format("geometry kernel: the {} is poisoned by an earlier fault", name_));
}

void PoisonMutex::lock() {
    {
        std::unique_lock guard(mutex_);
        const std::uint64_t ticket = next_ticket_++;
        turn_.wait(guard, [&] { return serving_ == ticket; });
    }
    check_poison();
}

void PoisonMutex::unlock() {
    {
        std::lock_guard guard(mutex_);
        ++serving_;
    }
    turn_.notify_all();
}

bool PoisonMutex::try_lock() {
    {
        std::lock_guard guard(mutex_);
        if (serving_ != next_ticket_) return false;
        ++next_ticket_;
    }
    check_poison();
    return true;
}

PoisonMutex& occt_process_lock() {
    static PoisonMutex lock("OpenCASCADE lock");
    return lock;
}

ShapeHandle OcctKernelAccess::insert_shape(OcctKernel& kernel, TopoDS_Shape shape) {
    return insert_shape(kernel, std::move(shape), {});
}

ShapeHandle OcctKernelAccess::insert_shape(OcctKernel& kernel, TopoDS_Shape shape,
                                           std::shared_ptr<const ResultIndex> index) {
    OcctKernel::Impl& impl = *kernel.impl_;
    // The number is taken before the store lock so that numbers stay unique under concurrent
    // inserts; it is never issued again even if this insert were abandoned.
    const std::uint64_t number = impl.next_handle.fetch_add(1);
    PoisonGuard guard(impl.store_lock);
    impl.shapes.insert_or_assign(number, std::move(shape));
    if (index) impl.result_indexes.insert_or_assign(number, std::move(index));
    return ShapeHandle(number);
}

ShapeHandle OcctKernelAccess::insert_boolean_result(OcctKernel& kernel, TopoDS_Shape shape,
                                                    std::shared_ptr<const ResultIndex> index) {
    const ShapeHandle handle = insert_shape(kernel, std::move(shape), std::move(index));
    OcctKernel::Impl& impl = *kernel.impl_;
    PoisonGuard guard(impl.store_lock);
    impl.facts[handle.raw()].boolean_result = true;
    return handle;
}

std::optional<TopoDS_Shape> OcctKernelAccess::stored_shape(OcctKernel& kernel, ShapeHandle handle) {
    OcctKernel::Impl& impl = *kernel.impl_;
    PoisonGuard guard(impl.store_lock);
    auto it = impl.shapes.find(handle.raw());
    if (it == impl.shapes.end()) return std::nullopt;
    return it->second;
}

std::expected<const TopoDS_Shape*, KernelError> StoreView::get(ShapeHandle handle) const {
    auto it = impl_.shapes.find(handle.raw());
    if (it == impl_.shapes.end()) return std::unexpected(KernelError::stale_handle(handle));
    return &it->second;
}

OcctKernel::OcctKernel() : impl_(std::make_unique<Impl>()) { install_kernel_fault_handlers(); }

// No other holder remains when the kernel goes away, so the shapes are freed without locks.
OcctKernel::~OcctKernel() = default;

std::shared_ptr<OcctKernel> new_occt_kernel() { return std::make_shared<OcctKernel>(); }

void OcctKernel::release_shape(ShapeHandle handle) {
    // Only the store lock: a release never waits for library work of other operations, only for
    // an operation that is reading stored shapes at this moment.
    PoisonGuard guard(impl_->store_lock);
    auto it = impl_->shapes.find(handle.raw());
    if (it == impl_->shapes.end()) return;
    impl_->shapes.erase(it);
    impl_->descriptions.erase(handle.raw());
    impl_->result_indexes.erase(handle.raw());
    impl_->seam_lines.erase(handle.raw());
    impl_->facts.erase(handle.raw());
    std::erase(impl_->twinned, handle.raw());
}

std::size_t OcctKernel::stored_shape_count() const {
    PoisonGuard guard(impl_->store_lock);
    return impl_->shapes.size();
}

}  // namespace cad
