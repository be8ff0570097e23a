#include "file_io/drawing_file_callout_key.h"

#include <utility>

#include "json/reader.h"
#include "json/value.h"

namespace cad {

namespace {

constexpr const char* kKey = "specification";
constexpr const char* kKeyWrittenForAWhile = "callout";

}  // namespace

std::optional<std::string> with_hole_callout_key_restored(std::string_view text) {
    if (text.find("\"HoleCallout\"") == std::string_view::npos) return std::nullopt;
    // The layer's own reader, whose nesting budget bounds the walk below as it bounds every
    // reader of the file: a text nested deeper than that is no drawing and is left to the typed
    // reader's refusal.
    auto parsed = json::parse_json_value(text);
    if (!parsed) return std::nullopt;
    json::JsonValue& tree = *parsed;
    bool changed = false;
    const auto walk = [&](auto& self, json::JsonValue& value) -> void {
        if (value.is_array()) {
            for (json::JsonValue& item : value) self(self, item);
            return;
        }
        if (!value.is_object()) return;
        for (auto it = value.begin(); it != value.end(); ++it) {
            json::JsonValue& member = it.value();
            if (it.key() == "HoleCallout" && member.is_object() && member.contains(kKeyWrittenForAWhile) &&
                !member.contains(kKey)) {
                member[kKey] = std::move(member[kKeyWrittenForAWhile]);
                member.erase(kKeyWrittenForAWhile);
                changed = true;
            }
            self(self, member);
        }
    };
    walk(walk, tree);
    if (!changed) return std::nullopt;
    return json::to_compact_text(tree);
}

}  // namespace cad
