#pragma once
// The values of the page being drawn that equations may drive, and what was typed into them. A
// page offers them before it draws its fields, each by the address of the value a field edits and
// with the text it is bound to, and takes back after its fields what was typed into them: an
// equation binds the value, a plain number unbinds it. A field of an offered value shows its
// equation; any other field refuses an equation typed into it, which it could not follow. Owned
// by the UI context; UI thread only.

#include <optional>
#include <string>
#include <vector>

namespace cad::ui {

struct OfferedValue {
    const double* value = nullptr;
    std::optional<std::string> bound;  // the equation's text, without "="
};

struct TypedEquation {
    const double* value = nullptr;
    std::optional<std::string> equation;  // none: a plain number was typed
};

class FieldEquations {
public:
    // The page, before its fields: the values they may bind (replacing any earlier offer).
    void offer(std::vector<OfferedValue> values);
    // The page, after its fields: what was typed into the offered values; the offer ends.
    std::vector<TypedEquation> take();
    // The offer of one value, while a page offers its values.
    [[nodiscard]] const OfferedValue* offered(const double* value) const;
    // The field of an offered value: what it took.
    void typed(const double* value, std::optional<std::string> equation);

private:
    bool offering_ = false;
    std::vector<OfferedValue> offered_;
    std::vector<TypedEquation> typed_;
};

}  // namespace cad::ui
