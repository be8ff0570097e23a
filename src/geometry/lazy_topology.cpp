/*
 * Lets copies share one recipe, which the first read runs under a once-flag and publishes through
 * an atomic flag.
 */
#include "geometry/lazy_topology.h"

#include <utility>

namespace cad {

LazyTopology LazyTopology::deferred(std::shared_ptr<TopologySource> source) {
    LazyTopology lazy;
    if (!source) return lazy;
    lazy.pending_ = std::make_shared<Pending>();
    lazy.pending_->source = std::move(source);
    return lazy;
}

const std::shared_ptr<const TopologyDescription>& LazyTopology::shared_ref() const {
    if (!pending_) return described_;
    Pending& pending = *pending_;
    // Pairs with the release store below: a reader that sees true also sees `described`.
    if (pending.made.load(std::memory_order_acquire)) return pending.described;
    std::call_once(pending.once, [&pending] {
        // If this throws, the once-flag stays unset and the source is kept, so a later read tries
        // again.
        pending.described = pending.source->describe();
        // The recipe holds the shape and whatever was kept to describe it: let them go.
        pending.source.reset();
        pending.made.store(true, std::memory_order_release);
    });
    return pending.described;
}

bool LazyTopology::ready() const { return !pending_ || pending_->made.load(std::memory_order_acquire); }

}  // namespace cad
