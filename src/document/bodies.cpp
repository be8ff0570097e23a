/*
 * Answers questions about a part's bodies and datums from the document's name map, visibility maps
 * and kind sets, and writes back names and datum visibility. Result body labels are built in two
 * steps: the body's place in the list is found first, then serves as the number in the default
 * name if the user gave none.
 */
#include "document/bodies.h"

#include <fmt/format.h>

#include <utility>

namespace cad {

namespace {

template <class Map, class Key>
bool shown(const Map& entries, const Key& key) {
    // A missing entry counts as shown, so only a stored false hides the item.
    auto it = entries.find(key);
    return it == entries.end() || it->second;
}

}  // namespace

std::string body_name(const Document& document, const BodyId& body, std::uint64_t ordinal) {
    if (auto it = document.body_names.find(body); it != document.body_names.end()) return it->second;
    return fmt::format("Body{}", ordinal);
}

std::uint64_t result_body_ordinal(std::span<const BodyEntry> bodies, const BodyId& body) {
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        // A body third in the list gives 3; one that is absent gives 1, the same as the first.
        if (bodies[i].body == body) return i + 1;
    }
    return 1;
}

std::string result_body_name(const Document& document, std::span<const BodyEntry> bodies, const BodyId& body) {
    return body_name(document, body, result_body_ordinal(bodies, body));
}

bool is_body_visible(const Document& document, const BodyId& body) { return shown(document.body_visibility, body); }

bool is_datum_visible(const Document& document, const FeatureId& datum) {
    return shown(document.datum_visibility, datum);
}

void set_datum_visible(Document& document, const FeatureId& datum, bool visible) {
    if (visible) {
        // Erasing gives the same answer as storing true, and keeps the map down to hidden datums.
        document.datum_visibility.erase(datum);
    } else {
        document.datum_visibility.insert_or_assign(datum, false);
    }
}

bool is_sheet_body(const Document& document, const BodyId& body) { return document.sheet_bodies.contains(body); }
bool is_surface_body(const Document& document, const BodyId& body) { return document.surface_bodies.contains(body); }

void rename_body(Document& document, const BodyId& body, std::string name) {
    document.body_names.insert_or_assign(body, std::move(name));
}

}  // namespace cad
