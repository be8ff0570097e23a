#pragma once
// The place a wing keeps its own state in a tab or in the application, without this floor knowing
// what it is. The session and the application state hold one slot per wing (`WingSlots`); the
// wing names the type it keeps there and reaches it through an accessor of its own
// (`sketch_tab_state(session)`), so a lower wing, or this floor, cannot read or depend on it.
//
// A slot is empty until its wing first asks to change its state; a reader of an empty slot gets the
// defaults. Moving the owner moves the state; a slot moved from is empty again. A tab's states
// travel with its session: the commands that switch, open, close or replace a tab run after the
// frame's panels, so no panel holds a state while its tab changes.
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

private:
    // What the slot does with the type it holds; the table's address also names the type.
    struct Ops {
        void (*drop)(void*);
    };
    template <class T>
    static constexpr Ops kOps{
        [](void* held) { delete static_cast<T*>(held); },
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
    std::array<WingSlot, kWingCount> slots;
};

}  // namespace cad::ui
