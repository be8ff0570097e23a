#pragma once
// The place a wing keeps its own state in a tab or in the application, without this floor knowing
// what it is. The session and the application state hold one slot per wing (`WingSlots`); the
// wing names the type it keeps there and reaches it through an accessor of its own
// (`sketch_tab_state(session)`), so a lower wing, or this floor, cannot read or depend on it.
//
// A slot is empty until its wing first asks to change its state; a reader of an empty slot gets the
// defaults. Moving the owner moves the state; a slot moved from is empty again. A document the tab
// takes in puts the state back to its defaults where it lies (restore_defaults), since the command
// that took it in may run from a panel still holding that state further up the frame. Interface
// thread only.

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
        : held_(std::exchange(other.held_, nullptr)),
          drop_(std::exchange(other.drop_, nullptr)),
          renew_(std::exchange(other.renew_, nullptr)),
          kind_(std::exchange(other.kind_, nullptr)) {}
    WingSlot& operator=(WingSlot&& other) noexcept {
        if (this != &other) {
            reset();
            held_ = std::exchange(other.held_, nullptr);
            drop_ = std::exchange(other.drop_, nullptr);
            renew_ = std::exchange(other.renew_, nullptr);
            kind_ = std::exchange(other.kind_, nullptr);
        }
        return *this;
    }
    ~WingSlot() { reset(); }

    // The wing's state, made with its defaults on first use.
    template <class T>
    T& get() {
        if (!held_) {
            held_ = new T();
            drop_ = [](void* held) { delete static_cast<T*>(held); };
            renew_ = [](void* held) { *static_cast<T*>(held) = T{}; };
            kind_ = &kind_of<T>;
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
        if (held_) drop_(held_);
        held_ = nullptr;
        drop_ = nullptr;
        renew_ = nullptr;
        kind_ = nullptr;
    }
    // The wing's state back to its defaults at the same address: what a caller holds of it stays
    // valid and reads the defaults. An empty slot stays empty.
    void restore_defaults() {
        if (held_) renew_(held_);
    }

private:
    // One address per kept type names what the slot holds.
    template <class T>
    static constexpr char kind_of = 0;

    template <class T>
    T* checked() const {
        if (kind_ != &kind_of<T>) wing_slot_kind_mismatch();
        return static_cast<T*>(held_);
    }

    void* held_ = nullptr;
    void (*drop_)(void*) = nullptr;
    void (*renew_)(void*) = nullptr;
    const char* kind_ = nullptr;
};

// One slot per wing.
struct WingSlots {
    WingSlot& operator[](Wing wing) { return slots[static_cast<std::size_t>(wing)]; }
    const WingSlot& operator[](Wing wing) const { return slots[static_cast<std::size_t>(wing)]; }
    void restore_defaults() {
        for (WingSlot& slot : slots) slot.restore_defaults();
    }
    std::array<WingSlot, kWingCount> slots;
};

}  // namespace cad::ui
