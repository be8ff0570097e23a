#pragma once
// The place a wing keeps its own state in a tab or in the application, without this floor knowing
// what it is. The session and the application state hold one slot per wing (`WingSlots`); the
// wing names the type it keeps there and reaches it through an accessor of its own
// (`sketch_tab_state(session)`), so a lower wing, or this floor, cannot read or depend on it.
//
// A slot is empty until its wing first asks to change its state; a reader of an empty slot gets the
// defaults. Moving the owner moves the state; a slot moved from is empty again. The live tab's
// slots keep their states where they lie while tabs come and go or a tab's session is replaced
// (take_state, bring_back, exchange_states, restore_defaults): the command that switches tabs or
// takes a document in may run from a panel still holding its state further up the frame, as the
// application's own fields always allowed.
// Interface thread only.

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace cad::ui {

// The wings that keep per-tab or application state of their own, bottom up.
enum class Wing : std::uint8_t { View3d = 0, Sketch = 1, Part = 2, Assembly = 3, Drawing = 4, Commands = 5, Shell = 6 };
inline constexpr std::size_t kWingCount = 7;

// Stops the program: a wing read its slot as a type other than the one it keeps there.
[[noreturn]] void wing_slot_kind_mismatch();

class WingSlot {
public:
    WingSlot() = default;
    WingSlot(const WingSlot&) = delete;
    WingSlot& operator=(const WingSlot&) = delete;
    WingSlot(WingSlot&& other) noexcept
        : held_(std::exchange(other.held_, nullptr)), ops_(std::exchange(other.ops_, nullptr)) {}
    WingSlot& operator=(WingSlot&& other) noexcept {
        if (this != &other) {
            reset();
            held_ = std::exchange(other.held_, nullptr);
            ops_ = std::exchange(other.ops_, nullptr);
        }
        return *this;
    }
    ~WingSlot() { reset(); }

    // The wing's state, made with its defaults on first use.
    template <class T>
    T& get() {
        if (!held_) {
            held_ = new T();
            ops_ = &kOps<T>;
        }
        return *checked<T>();
    }
    // The wing's state, or its defaults while the wing never changed it.
    template <class T>
    [[nodiscard]] const T& get() const {
        if (held_) return *checked<T>();
        static const T none{};
        return none;
    }
    void reset() {
        if (held_) ops_->drop(held_);
        held_ = nullptr;
        ops_ = nullptr;
    }
    // The wing's state back to its defaults at the same address: what a caller holds of it stays
    // valid and reads the defaults. An empty slot stays empty.
    void restore_defaults() {
        if (held_) ops_->renew(held_);
    }
    // The state moved out into a slot of its own, this one left holding the defaults where the
    // state lay; an empty slot gives an empty one.
    [[nodiscard]] WingSlot take_state() {
        WingSlot out;
        if (held_) {
            out.held_ = ops_->move_new(held_);
            out.ops_ = ops_;
            ops_->renew(held_);
        }
        return out;
    }
    // `from`'s state moved in where this slot's lies (defaults for an empty `from`); `from` is left
    // as take_state leaves a slot.
    void bring_back(WingSlot& from) {
        if (!from.held_) return restore_defaults();
        if (!held_) {
            held_ = std::exchange(from.held_, nullptr);
            ops_ = std::exchange(from.ops_, nullptr);
            return;
        }
        if (ops_ != from.ops_) wing_slot_kind_mismatch();
        ops_->move_assign(held_, from.held_);
        from.reset();
    }

    // The two states exchanged, this one's staying where it lies and `other` taking this one's in
    // an allocation of its own (or this one's taking over `other`'s when it had none).
    void exchange_states(WingSlot& other) {
        WingSlot mine = take_state();
        bring_back(other);
        other = std::move(mine);
    }

private:
    // What the slot does with the type it holds; the table's address also names the type.
    struct Ops {
        void (*drop)(void*);
        void (*renew)(void*);
        void* (*move_new)(void*);
        void (*move_assign)(void*, void*);
    };
    template <class T>
    static constexpr Ops kOps{
        [](void* held) { delete static_cast<T*>(held); },
        [](void* held) { *static_cast<T*>(held) = T{}; },
        [](void* held) -> void* { return new T(std::move(*static_cast<T*>(held))); },
        [](void* to, void* from) { *static_cast<T*>(to) = std::move(*static_cast<T*>(from)); },
    };

    template <class T>
    T* checked() const {
        if (ops_ != &kOps<T>) wing_slot_kind_mismatch();
        return static_cast<T*>(held_);
    }

    void* held_ = nullptr;
    const Ops* ops_ = nullptr;
};

// One slot per wing.
struct WingSlots {
    WingSlot& operator[](Wing wing) { return slots[static_cast<std::size_t>(wing)]; }
    const WingSlot& operator[](Wing wing) const { return slots[static_cast<std::size_t>(wing)]; }
    // Every wing's state moved out (WingSlot::take_state), moved back in (WingSlot::bring_back) or
    // exchanged (WingSlot::exchange_states).
    [[nodiscard]] WingSlots take_states() {
        WingSlots out;
        for (std::size_t i = 0; i < kWingCount; ++i) out.slots[i] = slots[i].take_state();
        return out;
    }
    void bring_back(WingSlots& from) {
        for (std::size_t i = 0; i < kWingCount; ++i) slots[i].bring_back(from.slots[i]);
    }
    void exchange_states(WingSlots& other) {
        for (std::size_t i = 0; i < kWingCount; ++i) slots[i].exchange_states(other.slots[i]);
    }
    std::array<WingSlot, kWingCount> slots;
};

}  // namespace cad::ui
