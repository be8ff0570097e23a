/*
 * Builds the readable texts of shape handles and kernel errors, and implements a map from an index
 * to a list of indices. The map keeps its keys ascending and unique, with all lists end to end in
 * one array; ends_ holds where each key's list stops, and the previous end is where it starts.
 */
#include "geometry/kernel_values.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

namespace cad {

std::string ShapeHandle::debug() const { return fmt::format("ShapeHandle({})", raw_); }

KernelError KernelError::step_failed(std::string_view label) {
    return operation_failed(fmt::format("{} failed", label));
}

KernelError KernelError::empty_result(std::string_view label) {
    return operation_failed(fmt::format(
        "{} produced an empty result: the tool does not intersect the body, or removes it entirely", label));
}

std::string KernelError::to_string() const {
    switch (kind_) {
        case Kind::OperationFailed: return "operation failed: " + text_;
        case Kind::InvalidInput: return "invalid input: " + text_;
        case Kind::StaleShapeHandle: return "stale shape handle " + handle_.debug();
        case Kind::Unsupported: return "unsupported by this kernel: " + text_;
        case Kind::Io: return "io: " + text_;
    }
    return text_;
}

IndexListMap::IndexListMap(std::initializer_list<std::pair<std::uint32_t, std::vector<std::uint32_t>>> entries) {
    for (const auto& [key, list] : entries) emplace(key, list);
}

std::size_t IndexListMap::position(std::uint32_t key) const {
    // When the keys run 0, 1, 2 and so on, each sits at its own position and needs no search. An
    // absent key yields keys_.size().
    if (key < keys_.size() && keys_[key] == key) return key;
    const auto it = std::lower_bound(keys_.begin(), keys_.end(), key);
    return it != keys_.end() && *it == key ? static_cast<std::size_t>(it - keys_.begin()) : keys_.size();
}

bool IndexListMap::emplace(std::uint32_t key, List list) {
    const bool own =
        !targets_.empty() && list.data() >= targets_.data() && list.data() < targets_.data() + targets_.size();
    // A list that views this map's own targets would be invalidated by the insertions below, so it
    // is copied first.
    if (own) {
        const std::vector<std::uint32_t> copy(list.begin(), list.end());
        return emplace(key, copy);
    }
    if (keys_.empty() || key > keys_.back()) {
        keys_.push_back(key);
        targets_.insert(targets_.end(), list.begin(), list.end());
        ends_.push_back(static_cast<std::uint32_t>(targets_.size()));
        return true;
    }
    const auto at = std::lower_bound(keys_.begin(), keys_.end(), key);
    // `at` cannot be the end here, since key is at most the last key. A duplicate leaves the first
    // list in place.
    if (*at == key) return false;
    const auto slot = static_cast<std::size_t>(at - keys_.begin());
    const std::uint32_t first = slot == 0 ? 0 : ends_[slot - 1];
    keys_.insert(at, key);
    targets_.insert(targets_.begin() + first, list.begin(), list.end());
    // With ends {2, 3}, a two-element list at slot 1 starts at 2: ends become {2, 2, 3}, then {2,
    // 4, 5}.
    ends_.insert(ends_.begin() + static_cast<std::ptrdiff_t>(slot), first);
    for (std::size_t k = slot; k < ends_.size(); ++k) ends_[k] += static_cast<std::uint32_t>(list.size());
    return true;
}

void IndexListMap::reserve(std::size_t keys, std::size_t targets) {
    keys_.reserve(keys);
    ends_.reserve(keys);
    targets_.reserve(targets);
}

}  // namespace cad
