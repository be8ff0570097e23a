/*
 * Appends a name and, in table order, its members to a string, calling each entry's function
 * pointer with the member's untyped address to render the value.
 */
#include "json/debug_text.h"

namespace cad::json::detail {

void append_debug_members(std::string& out, std::string_view name, std::span<const DebugMember> members) {
    out.append(name);
    if (members.empty()) return;
    out.append(" { ");
    bool first = true;
    for (const DebugMember& m : members) {
        if (!first) out.append(", ");
        first = false;
        out.append(m.key);
        out.append(": ");
        m.append(out, m.member);
    }
    out.append(" }");
}

}  // namespace cad::json::detail
