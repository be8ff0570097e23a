#include "file_io/drawing_file_callout_key.h"

#include <utility>

#include "json/value.h"

namespace cad {

std::optional<std::string> with_hole_callout_key_restored(std::string_view text) {
    if (text.find("\"HoleCallout\"") == std::string_view::npos) return std::nullopt;
    json::JsonValue tree = json::JsonValue::parse(text, nullptr, false);
    if (tree.is_discarded()) return std::nullopt;
    // The member that holds the callout's text under its earlier name, or none.
    const auto earlier_text_member = [](const json::JsonValue& record) -> std::optional<std::string> {
        if (!record.is_object() || record.contains("callout")) return std::nullopt;
        std::optional<std::string> found;
        for (auto it = record.begin(); it != record.end(); ++it) {
            if (it.key() == "position" || it.key() == "anchor" || it.key() == "feature") continue;
            if (found || !it.value().is_string()) return std::nullopt;
            found = it.key();
        }
        return found;
    };
    bool changed = false;
    const auto walk = [&](auto& self, json::JsonValue& value) -> void {
        if (value.is_array()) {
            for (json::JsonValue& item : value) self(self, item);
            return;
        }
        if (!value.is_object()) return;
        for (auto it = value.begin(); it != value.end(); ++it) {
            json::JsonValue& member = it.value();
            if (it.key() == "HoleCallout") {
                if (const std::optional<std::string> earlier = earlier_text_member(member)) {
                    member["callout"] = std::move(member[*earlier]);
                    member.erase(*earlier);
                    changed = true;
                }
            }
            self(self, member);
        }
    };
    walk(walk, tree);
    if (!changed) return std::nullopt;
    return json::to_compact_text(tree);
}

}  // namespace cad
