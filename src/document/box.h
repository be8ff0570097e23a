#pragma once
// An owned value on the heap with value semantics: copying a Box copies the value it holds, so
// recursive records (a plane built on another plane) stay trees and a copy never aliases the
// original. A Box always holds a value except after it has been moved from; a moved-from Box may
// only be assigned to or destroyed.

#include <compare>
#include <utility>

#include "cad_core/fatal.h"

namespace cad {

template <class T>
class Box {
public:
    Box() : ptr_(new T()) {}
    Box(const T& value) : ptr_(new T(value)) {}
    Box(T&& value) : ptr_(new T(std::move(value))) {}

    Box(const Box& other) : ptr_(new T(*other)) {}
    Box(Box&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}

    Box& operator=(const Box& other) {
        if (this != &other) {
            T* copy = new T(*other);
            delete ptr_;
            ptr_ = copy;
        }
        return *this;
    }
    // The old value goes only after the new one is in place: `other` may live inside it.
    Box& operator=(Box&& other) noexcept {
        if (this != &other) {
            T* old = std::exchange(ptr_, std::exchange(other.ptr_, nullptr));
            delete old;
        }
        return *this;
    }
    Box& operator=(const T& value) { return *this = Box(value); }
    Box& operator=(T&& value) { return *this = Box(std::move(value)); }

    ~Box() { delete ptr_; }

    T& operator*() { return *get(); }
    const T& operator*() const { return *get(); }
    T* operator->() { return get(); }
    const T* operator->() const { return get(); }

    friend bool operator==(const Box& a, const Box& b) { return *a == *b; }

private:
    T* get() const {
        if (ptr_ == nullptr) fatal("a moved-from Box was used");
        return ptr_;
    }

    T* ptr_;
};

}  // namespace cad
