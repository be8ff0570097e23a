/*
 * Holds values of any type in a map keyed by widget id and type, so one id can carry an int and a
 * string side by side and the any_cast always matches the stored type.
 */
#pragma once
// Per-widget storage that lives across frames: one value per (id, type).
#include <any>
#include <cstdint>
#include <map>
#include <typeindex>
#include <utility>

namespace cad::ui {

class TypedStorage {
public:
    template <class T>
    [[nodiscard]] T* get(std::uint32_t id) {
        auto it = values_.find({id, std::type_index(typeid(T))});
        return it == values_.end() ? nullptr : std::any_cast<T>(&it->second);
    }
    // `initial` is used only when the key is new; an existing value wins.
    template <class T>
    T& get_or_insert(std::uint32_t id, T initial = T{}) {
        auto [it, inserted] = values_.try_emplace({id, std::type_index(typeid(T))}, std::move(initial));
        return *std::any_cast<T>(&it->second);
    }
    // Replaces an existing value, so pointers from an earlier get of this id and type must not be
    // used afterwards.
    template <class T>
    void insert(std::uint32_t id, T value) {
        values_[{id, std::type_index(typeid(T))}] = std::move(value);
    }
    template <class T>
    bool remove(std::uint32_t id) {
        return values_.erase({id, std::type_index(typeid(T))}) > 0;
    }
    void clear() { values_.clear(); }
    [[nodiscard]] std::size_t size() const { return values_.size(); }

private:
    std::map<std::pair<std::uint32_t, std::type_index>, std::any> values_;
};

}  // namespace cad::ui
