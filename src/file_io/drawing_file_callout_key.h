#pragma once
// One step of reading a drawing file, in a unit of its own: it works on the parsed JSON tree, whose
// parser is a large instantiation that the rest of the drawing file layer does without.

#include <optional>
#include <string>
#include <string_view>

namespace cad {

// Drawings saved for a while stored a hole callout's text under "callout" instead of its key
// "specification". Such a text, which the reader refuses for the missing key, is read again with
// the key put back: the records named "HoleCallout" anywhere in the tree that hold "callout" and
// no "specification". None when there is nothing to put back.
std::optional<std::string> with_hole_callout_key_restored(std::string_view text);

}  // namespace cad
