#pragma once
// What a part says about each of its result bodies and datum features besides geometry: the
// name the user gave a body, whether a body or a datum is shown, and which kind set (sheet metal,
// surface, curve) a body belongs to. The viewport, the selection labels and the exporters ask
// these for every body they show; the editors change names and visibility through the undo
// steps of part_edits.h. Everything runs on the thread that owns the document.
//
// Entries are keyed by id only: nothing here removes the entry of a body that no longer exists,
// and a lookup of an id without an entry gives the default (visible, default name).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "cad_core/ids.h"
#include "document/document.h"
#include "document/rebuild_records.h"

namespace cad {

// The body's `body_names` entry (an empty entry stays empty), else "Body" followed by `ordinal`
// in decimal: ordinal 12 gives "Body12", 0 gives "Body0". The ordinal is the 1-based position
// of the body in the list the caller shows.
std::string body_name(const Document& document, const BodyId& body, std::uint64_t ordinal);

// The 1-based position of the body among the part's result bodies, 1 when it is not among them:
// the ordinal of selection labels and of lists of all bodies.
std::uint64_t result_body_ordinal(std::span<const BodyEntry> bodies, const BodyId& body);

// body_name with the body's position among the part's result bodies.
std::string result_body_name(const Document& document, std::span<const BodyEntry> bodies, const BodyId& body);

// No `body_visibility` entry means shown.
bool is_body_visible(const Document& document, const BodyId& body);

// No `datum_visibility` entry means shown.
bool is_datum_visible(const Document& document, const FeatureId& datum);

// Showing removes the entry, hiding stores false: only hidden datums are ever stored.
void set_datum_visible(Document& document, const FeatureId& datum, bool visible);

// Membership of the kind sets; a body may be in several, and these do not arbitrate.
bool is_sheet_body(const Document& document, const BodyId& body);
bool is_surface_body(const Document& document, const BodyId& body);

// Stores `name` as the body's entry, replacing an earlier one.
void rename_body(Document& document, const BodyId& body, std::string name);

}  // namespace cad
