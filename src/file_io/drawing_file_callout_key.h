#pragma once
// One step of reading a drawing file, in a unit of its own: it works on the parsed JSON tree, whose
// parser is a large instantiation that the rest of the drawing file layer does without.

#include <optional>
#include <string>
#include <string_view>

namespace cad {

// Earlier versions stored a hole callout's text under another member name. Such a text, which the
// reader refuses for the missing "callout", is read again with the name put back: a record named
// "HoleCallout" anywhere in the tree that has no "callout" and, beside its position, anchor and
// feature, exactly one member, a text, takes that text as its callout. None when there is nothing
// to put back.
std::optional<std::string> with_hole_callout_key_restored(std::string_view text);

}  // namespace cad
