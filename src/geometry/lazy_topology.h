#pragma once
// A shape's topology description that is made the first time something reads it.
//
// A rebuild records the description of every result, but most results are never asked for one
// before the next edit replaces them. The description is therefore held as a recipe until the
// first read; every copy shares one state, so it is made at most once whichever copy asks first,
// and reads from several threads at once are safe. Once made, it is shared and read-only like
// any other description.

#include <atomic>
#include <concepts>
#include <cstddef>
#include <memory>
#include <mutex>

#include "geometry/kernel_values.h"

namespace cad {

// Makes one shape's description. Called at most once per LazyTopology state; never while the
// caller holds a lock the kernel takes.
class TopologySource {
public:
    virtual ~TopologySource() = default;
    // The description, or none when the shape cannot be described.
    virtual std::shared_ptr<const TopologyDescription> describe() = 0;
};

class LazyTopology {
public:
    LazyTopology() = default;
    LazyTopology(std::nullptr_t) {}
    template <class T>
    requires std::convertible_to<T*, const TopologyDescription*> LazyTopology(std::shared_ptr<T> described)
        : described_(std::move(described)) {}

    // A description that `source` makes on the first read.
    static LazyTopology deferred(std::shared_ptr<TopologySource> source);

    // The description, made now if it was not yet; none when there is none.
    const TopologyDescription* get() const { return shared_ref().get(); }
    std::shared_ptr<const TopologyDescription> shared() const { return shared_ref(); }
    operator std::shared_ptr<const TopologyDescription>() const { return shared_ref(); }
    explicit operator bool() const { return get() != nullptr; }
    const TopologyDescription& operator*() const { return *get(); }
    const TopologyDescription* operator->() const { return get(); }
    void reset() { *this = LazyTopology(); }

    // True when reading it costs nothing: made already, or nothing to make.
    bool ready() const;

    // The same description (by identity), as shared_ptr compares.
    friend bool operator==(const LazyTopology& a, const LazyTopology& b) { return a.get() == b.get(); }
    friend bool operator==(const LazyTopology& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    struct Pending {
        std::once_flag once;
        std::shared_ptr<TopologySource> source;
        std::shared_ptr<const TopologyDescription> described;
        std::atomic<bool> made{false};
    };
    const std::shared_ptr<const TopologyDescription>& shared_ref() const;

    std::shared_ptr<const TopologyDescription> described_;  // when it was made up front
    std::shared_ptr<Pending> pending_;                      // otherwise, when there is a recipe
};

}  // namespace cad
