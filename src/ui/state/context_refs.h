#pragma once
// The parts every mode's context is made of. A context is one template over constness,
// `BasicXContext<Const>`: the writer (`XContext`, Const false) holds `T&` where the reader
// (`ConstXContext`, Const true) holds `const T&`, both made from the application state by the
// same constructor, and a writer converts to a reader. What only the writer may hold (a request
// that changes the application) is a `WriterOnly` member, an empty placeholder in the reader.
//
// Nothing but <type_traits> here: every context header of the state floor reads it.

#include <type_traits>

namespace cad::ui {

template <bool Const, class T>
using ContextRef = std::conditional_t<Const, const T, T>&;

template <bool Const, class T>
using ContextPtr = std::conditional_t<Const, const T, T>*;

// What a reader holds in place of a writer's request.
struct ReaderHasNone {};

template <bool Const, class T>
using WriterOnly = std::conditional_t<Const, ReaderHasNone, T>;

}  // namespace cad::ui
