#pragma once
// The one reader of typed values: the text a user types into a sketch dimension's editor and into
// the length, angle, count and ratio fields, boxes and table cells of the pages, panes and
// windows. A bare number is in the document's unit (degrees for an angle) and a length may carry
// a unit suffix ("2 in", "12.5 mm"), an angle one of its own ("30 deg", "30°", "0.5 rad"); a text
// that starts with "=" is an expression over the document's globals ("=W/2"). Then the field's
// rule: its range, and whether a value outside it is refused or brought into it, with the words
// the field shows beside itself. Pure functions, UI thread callers.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "cad_core/units.h"
#include "document/equations.h"

namespace cad {
struct Document;
}

namespace cad::ui {

// Length: millimetres; Angle: degrees; Count: a whole number; Ratio: a plain number (a factor, a
// fraction), which may be typed as a percentage ("35%"); Number: a plain number without a unit
// (a pitch's count, a direction's component).
enum class TypedQuantity : std::uint8_t { Length, Angle, Count, Ratio, Number };

// Whether an angle's text may name its unit. The sketch's dimension editor takes bare degrees
// only and says so; every other angle field reads "deg", "°" and "rad".
enum class AngleSuffixes : std::uint8_t { Read, Refused };

struct TypedValue {
    // Millimetres for a length; degrees for an angle; a whole number for a count. An
    // expression's value stands as it comes out, in the field's own unit.
    double value = 0.0;
    std::optional<std::string> equation;  // the trimmed text after "="
    friend bool operator==(const TypedValue&, const TypedValue&) = default;
};

// The values of the document's globals, with the active configuration's replacements, or why
// they cannot be had.
using ValueScope = std::expected<EquationValues, std::string>;
ValueScope document_value_scope(const Document& document);

// Reads typed text. The errors: "enter a value", "enter an expression after '='", "'…' is not a
// number" (also for a number followed by more of a number: an exponent, a decimal comma,
// arithmetic without "="; "'…' is not a whole number" in a count), "unknown unit '…'", "angles are entered in degrees;
// no unit suffix" (suffixes refused), "unknown angle unit '…'", "a count is a whole number; no unit suffix", "'…' is
// not a whole number", "a ratio is a plain number or a percentage; no unit suffix", "a plain number takes no unit
// suffix", an equation error, "value is not a number", "value must be finite" (a number too large for a double, too: it
// reads as a number, only not as a finite one).
std::expected<TypedValue, std::string> read_typed_value(std::string_view text, UnitSystem units, TypedQuantity quantity,
                                                        const ValueScope& scope,
                                                        AngleSuffixes angles = AngleSuffixes::Read);

// What a field does with a value outside its range.
enum class OutOfRange : std::uint8_t { Refuse, Clamp };

struct FieldRule {
    TypedQuantity quantity = TypedQuantity::Length;
    UnitSystem units = UnitSystem::Millimeters;  // of a length's bare numbers and of the texts
    double lo = 0.0;                             // millimetres, degrees, a count or a ratio;
    double hi = 0.0;                             // an infinite end leaves that side open
    OutOfRange outside = OutOfRange::Refuse;
};

struct FieldReading {
    double value = 0.0;                   // what the field takes, when it takes anything
    std::optional<std::string> refusal;   // why it takes nothing
    std::optional<std::string> note;      // what it made of a value it brought into its range
    std::optional<std::string> equation;  // the expression the value came from, when one was typed
};

// The typed text read and held to the rule: "'abc' is not a number", "-1 mm is outside 0 mm to
// 1000000 mm", "0 is below 0.000001"; a clamping field takes the nearest end and notes "400° is
// outside 0° to 360°; 360° is used". A count that is not a whole number in the range says so
// with the range: "'1e300' is not a whole number from 1 to 500".
FieldReading read_field_value(std::string_view text, const FieldRule& rule, const ValueScope& scope);

// A value as the field's messages write it: "12.5 mm", "2 in", "90°", "4", "0.35".
std::string field_value_text(double value, const FieldRule& rule);

// Whether the text is an expression (a "=" after any leading blanks): only then the scope is
// needed.
bool is_expression_text(std::string_view text);

// Why a field whose value no equation can drive refuses an expression typed into it, rather than
// taking its value once and dropping it: "=W/4 cannot follow the globals in this field; type a
// number". `equation` is the text after "=".
std::string unbound_expression_refusal(std::string_view equation);

}  // namespace cad::ui
