// The debug texts of requests and steps: the lines the command log writes when a command starts
// and the steps its deadline texts name. Rust-like forms, `Name { field: value }` and
// `Name(value)`, with the JSON layer's debug spellings of numbers and quoted texts.

#include <type_traits>

#include "json/text.h"
#include "ui/qa/native_qa_request.h"

namespace cad::ui {

namespace {

// Appends requests and steps to one string as single-line text. qa_request_debug_text and
// qa_step_debug_text each create the string, and the private helpers write straight into it by
// reference, so the order of the calls is the order of the text. Fields supplies names, keys,
// separators and the closing brace, the small helpers spell single values, and request_text,
// settle_then_text and step_text choose the form for each alternative or kind. A step nests its
// follow-up by handing the same string on to the next writer.
template <class>
inline constexpr bool kAlwaysFalse = false;

// "Name", or "Name { a: 1.0, b: true }" once fields were added.
class Fields {
public:
    // The name goes out at once and the brace waits for the first key, so an object without fields
    // stays a bare name.
    Fields(std::string& out, std::string_view name) : out_(out) { out_.append(name); }
    // A copy made after the first key would also run the closing destructor and append a second "
    // }" to the same string.
    Fields(const Fields&) = delete;
    Fields& operator=(const Fields&) = delete;
    // Scope closes the object: a named Fields must end before anything that belongs after the
    // brace is written. A temporary lives until the end of its full expression, so in a call such
    // as f64(Fields(out, "Zoom")["notches"], v) the value is written first and the brace follows.
    ~Fields() {
        if (!first_) out_.append(" }");
    }
    // Writes the separator and key, then returns the shared output string itself, not a slot for
    // the field. The caller must append the value before asking for the next key, since a later
    // key cannot go back to fill an earlier one.
    std::string& operator[](std::string_view key) {
        out_.append(first_ ? " { " : ", ");
        first_ = false;
        out_.append(key);
        out_.append(": ");
        return out_;
    }

private:
    // Borrowed, so the string must outlive this object, whose destructor may still append to it.
    std::string& out_;
    // Decides both the separator before a key and whether the destructor has a brace to close.
    bool first_ = true;
};

void f64(std::string& out, double v) { json::append_debug_f64(out, v); }
void f32(std::string& out, float v) { json::append_debug_f32(out, v); }
void quoted(std::string& out, std::string_view text) { json::append_debug_quoted(out, text); }
void path(std::string& out, const std::filesystem::path& p) { json::append_debug_quoted(out, p.native()); }
void flag(std::string& out, bool v) { out.append(v ? "true" : "false"); }
void u64(std::string& out, std::uint64_t v) { json::append_u64(out, v); }

// Gives "[x, y, z]", with the separator written before each coordinate except the first.
void point(std::string& out, const QaPoint& p) {
    out.push_back('[');
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (i) out.append(", ");
        f64(out, p[i]);
    }
    out.push_back(']');
}

// The Some(...) wrapper keeps index 0 apart from no index: "Some(0)" against "None".
void optional_index(std::string& out, const std::optional<std::uint64_t>& index) {
    if (!index) {
        out.append("None");
        return;
    }
    out.append("Some(");
    u64(out, *index);
    out.push_back(')');
}

// 30s, 1.5s, 250ms.
void duration(std::string& out, std::chrono::milliseconds timeout) {
    const auto ms = static_cast<std::uint64_t>(timeout.count());
    // Below one second the count stays whole, so 0 gives "0ms" and 999 gives "999ms", while 1000
    // already gives "1s".
    if (ms < 1000) {
        u64(out, ms);
        out.append("ms");
        return;
    }
    u64(out, ms / 1000);
    if (std::uint64_t fraction = ms % 1000) {
        // Adding 1000 and dropping the leading 1 keeps the zeros in front of the fraction: for
        // 1050 ms the fraction 50 becomes "1050", then "050", then "05" once trailing zeros go,
        // giving "1.05s". The trimming loop stops before the string is empty because the fraction
        // is not zero here.
        std::string digits = std::to_string(fraction + 1000).substr(1);
        while (digits.back() == '0') digits.pop_back();
        out.push_back('.');
        out.append(digits);
    }
    out.push_back('s');
}

// The enumerator's value is the index into the table, with no range check, so the names must stay
// in the enumerators' order and a new view needs its name at the same position.
std::string_view view_name(StandardView view) {
    static constexpr std::string_view kNames[] = {"Front", "Back", "Left", "Right", "Top", "Bottom", "Isometric"};
    return kNames[static_cast<std::size_t>(view)];
}

// Indexed like view_name; the names follow the declaration order of QaExportFormat, and the two
// must change together.
std::string_view export_name(QaExportFormat format) {
    static constexpr std::string_view kNames[] = {"Step", "Stl", "Dxf", "Pdf", "FlatPatternDxf", "Glb", "StepAssembly"};
    return kNames[static_cast<std::size_t>(format)];
}

// Builds a nested object in the caller's string. Its brace is written when this function returns,
// before the caller adds its next key.
void modifiers(std::string& out, const Modifiers& m) {
    Fields f(out, "Modifiers");
    flag(f["alt"], m.alt);
    flag(f["ctrl"], m.ctrl);
    flag(f["shift"], m.shift);
    flag(f["mac_cmd"], m.mac_cmd);
    flag(f["command"], m.command);
}

void click_target(std::string& out, const ClickTarget& target) {
    out.append(target.kind == ClickTarget::Kind::Name ? "Name(" : "Value(");
    quoted(out, target.text);
    out.push_back(')');
}

void request_text(std::string& out, const QaRequest& request) {
    std::visit(
        [&](const auto& r) {
            using R = std::decay_t<decltype(r)>;
            // The tests are resolved at compile time for each alternative, so a branch may use
            // members that only its own type has. The final assertion depends on R and therefore
            // fires only when an alternative has no branch, which makes a new request without a
            // text a build error.
            if constexpr (std::is_same_v<R, qa::Ping>) out.append("Ping");
            else if constexpr (std::is_same_v<R, qa::Settle>) duration(Fields(out, "Settle")["timeout"], r.timeout);
            else if constexpr (std::is_same_v<R, qa::Screenshot>) {
                Fields f(out, "Screenshot");
                quoted(f["label"], r.label);
                // The flag is written only when it differs from the default, so a request that
                // waits as usual shows no settle field. Command, Click and SetValue do the same.
                if (!r.settle) f["settle"].append("false");
            } else if constexpr (std::is_same_v<R, qa::State>) out.append("State");
            else if constexpr (std::is_same_v<R, qa::StandardView>) {
                out.append("StandardView(");
                // A missing view is the Normal To case and gives "StandardView(NormalTo)", without
                // the inner "Standard(...)".
                if (r.target.standard) {
                    out.append("Standard(");
                    out.append(view_name(*r.target.standard));
                    out.push_back(')');
                } else {
                    out.append("NormalTo");
                }
                out.push_back(')');
            } else if constexpr (std::is_same_v<R, qa::Orbit> || std::is_same_v<R, qa::Pan>) {
                // Both types have the same two fields, so one branch serves them and only the name
                // differs.
                Fields f(out, std::is_same_v<R, qa::Orbit> ? "Orbit" : "Pan");
                f64(f["dx"], r.dx);
                f64(f["dy"], r.dy);
            } else if constexpr (std::is_same_v<R, qa::Zoom>) f64(Fields(out, "Zoom")["notches"], r.notches);
            else if constexpr (std::is_same_v<R, qa::Command>) {
                Fields f(out, "Command");
                quoted(f["name"], r.name);
                if (!r.settle) f["settle"].append("false");
            } else if constexpr (std::is_same_v<R, qa::Click>) {
                Fields f(out, "Click");
                f["role"].append(access_role_title(r.role));
                click_target(f["target"], r.target);
                f["button"].append(r.button == PointerButton::Secondary ? "Secondary" : "Primary");
                if (r.row) {
                    f["row"].append("Some(");
                    // Writing to out continues the row field, because f["row"] returned this very
                    // string.
                    quoted(out, *r.row);
                    out.push_back(')');
                } else {
                    f["row"].append("None");
                }
                if (!r.settle) f["settle"].append("false");
            } else if constexpr (std::is_same_v<R, qa::PickWorld>) {
                Fields f(out, "PickWorld");
                point(f["point"], r.point);
                modifiers(f["modifiers"], r.modifiers);
                // Clicks and button appear only when they differ from a single primary click; a
                // double click adds "clicks: 2".
                if (r.clicks != 1) u64(f["clicks"], r.clicks);
                if (r.button == PointerButton::Secondary) f["button"].append("Secondary");
            } else if constexpr (std::is_same_v<R, qa::HoverWorld>) point(Fields(out, "HoverWorld")["point"], r.point);
            else if constexpr (std::is_same_v<R, qa::DragViewport>) {
                Fields f(out, "DragViewport");
                point(f["point"], r.point);
                f64(f["dx"], r.dx);
                f64(f["dy"], r.dy);
            } else if constexpr (std::is_same_v<R, qa::DrawingClick>) {
                Fields f(out, "DrawingClick");
                f64(f["x_mm"], r.x_mm);
                f64(f["y_mm"], r.y_mm);
            } else if constexpr (std::is_same_v<R, qa::ProjectCircle>) {
                Fields f(out, "ProjectCircle");
                point(f["center"], r.center);
                point(f["normal"], r.normal);
                f64(f["radius"], r.radius);
            } else if constexpr (std::is_same_v<R, qa::ArmFileDialog>) {
                Fields f(out, "ArmFileDialog");
                path(f["path"], r.path);
                f["purpose"].append(r.purpose == FileDialogPurpose::Open ? "Open" : "Save");
            } else if constexpr (std::is_same_v<R, qa::MateEntities>)
                quoted(Fields(out, "MateEntities")["component"], r.component);
            else if constexpr (std::is_same_v<R, qa::SetPixelsPerPoint>)
                f32(Fields(out, "SetPixelsPerPoint")["value"], r.value);
            else if constexpr (std::is_same_v<R, qa::RollbackBar>)
                optional_index(Fields(out, "RollbackBar")["index"], r.index);
            else if constexpr (std::is_same_v<R, qa::ClickViewport>) {
                Fields f(out, "ClickViewport");
                f64(f["x"], r.x);
                f64(f["y"], r.y);
            } else if constexpr (std::is_same_v<R, qa::SetValue>) {
                Fields f(out, "SetValue");
                quoted(f["name"], r.name);
                // The key is written once here, and both cases continue through the reference.
                // Calling f["value"] again would write a second key.
                std::string& v = f["value"];
                if (const double* n = std::get_if<double>(&r.value.value)) {
                    v.append("Number(");
                    f64(v, *n);
                } else {
                    v.append("Text(");
                    quoted(v, std::get<std::string>(r.value.value));
                }
                v.push_back(')');
                if (!r.settle) f["settle"].append("false");
            } else if constexpr (std::is_same_v<R, qa::Open>) {
                Fields f(out, "Open");
                path(f["path"], r.path);
                flag(f["discard"], r.discard);
            } else if constexpr (std::is_same_v<R, qa::Sessions>) out.append("Sessions");
            else if constexpr (std::is_same_v<R, qa::SwitchSession>) {
                Fields f(out, "SwitchSession");
                std::string& v = f["target"];
                // The wrapper shows which alternative is held, so a session given by number cannot
                // be read as one given by path.
                if (const std::uint64_t* i = std::get_if<std::uint64_t>(&r.target.target)) {
                    v.append("Index(");
                    u64(v, *i);
                } else {
                    v.append("Path(");
                    path(v, std::get<std::filesystem::path>(r.target.target));
                }
                v.push_back(')');
            } else if constexpr (std::is_same_v<R, qa::CloseSession>) {
                Fields f(out, "CloseSession");
                optional_index(f["index"], r.index);
                flag(f["discard"], r.discard);
            } else if constexpr (std::is_same_v<R, qa::Save>) out.append("Save");
            else if constexpr (std::is_same_v<R, qa::SaveAs>) path(Fields(out, "SaveAs")["path"], r.path);
            else if constexpr (std::is_same_v<R, qa::Export>) {
                Fields f(out, "Export");
                f["format"].append(export_name(r.format));
                path(f["path"], r.path);
            } else if constexpr (std::is_same_v<R, qa::Resize>) {
                Fields f(out, "Resize");
                f32(f["width"], r.width);
                f32(f["height"], r.height);
            } else if constexpr (std::is_same_v<R, qa::AutosaveNow>) out.append("AutosaveNow");
            else if constexpr (std::is_same_v<R, qa::Quit>) flag(Fields(out, "Quit")["discard"], r.discard);
            else static_assert(kAlwaysFalse<R>, "every request needs its debug text");
        },
        request);
}

// Only ReportValue and MateEntities carry data into the text; for the other kinds the name is
// complete, and the target, expected and component members are ignored.
void settle_then_text(std::string& out, const SettleThen& then) {
    using K = SettleThen::Kind;
    switch (then.kind) {
        case K::Finish: out.append("Finish"); return;
        case K::Screenshot: out.append("Screenshot"); return;
        case K::State: out.append("State"); return;
        case K::ReportValue: {
            Fields f(out, "ReportValue");
            u64(f["target"], then.target);
            if (then.expected) {
                f["expected"].append("Some(");
                quoted(out, *then.expected);
                out.push_back(')');
            } else {
                f["expected"].append("None");
            }
            return;
        }
        case K::MateEntities: quoted(Fields(out, "MateEntities")["component"], then.component); return;
        case K::Rollback: out.append("Rollback"); return;
        case K::Sessions: out.append("Sessions"); return;
    }
}

// Only the members that belong to the step's kind are read. Calls itself for the follow-up of
// AwaitInput, so a chain of steps becomes nested text.
void step_text(std::string& out, const QaStep& step) {
    using K = QaStep::Kind;
    switch (step.kind) {
        case K::Begin: out.append("Begin"); return;
        case K::Finish: out.append("Finish"); return;
        case K::AwaitInput: {
            Fields f(out, "AwaitInput");
            std::string& then = f["then"];
            // The inner step closes its own braces before this call returns, and f closes the
            // outer one afterwards: an input wait followed by a plain settle gives "AwaitInput {
            // then: Settle { then: Finish } }".
            if (step.then_step) step_text(then, *step.then_step);
            else then.append("Finish");  // a step built without its follow-up answers at once
            return;
        }
        case K::Settle: settle_then_text(Fields(out, "Settle")["then"], step.then); return;
        case K::ScreenshotRequested: u64(Fields(out, "ScreenshotRequested")["token"], step.token); return;
        case K::Resize: {
            Fields f(out, "Resize");
            std::string& size = f["size"];
            size.push_back('[');
            f32(size, step.size[0]);
            size.append(", ");
            f32(size, step.size[1]);
            size.push_back(']');
            return;
        }
        case K::AwaitFiles: {
            Fields f(out, "AwaitFiles");
            std::string& paths = f["paths"];
            // The list brackets are written even when there are no paths, giving "AwaitFiles {
            // paths: [] }".
            paths.push_back('[');
            for (std::size_t i = 0; i < step.paths.size(); ++i) {
                if (i) paths.append(", ");
                path(paths, step.paths[i]);
            }
            paths.push_back(']');
            return;
        }
    }
}

}  // namespace

std::string qa_request_debug_text(const QaRequest& request) {
    std::string out;
    // Every Fields object lives and dies inside this call, so the closing braces are already in
    // the string when it is returned.
    request_text(out, request);
    return out;
}

std::string qa_step_debug_text(const QaStep& step) {
    std::string out;
    step_text(out, step);
    return out;
}

}  // namespace cad::ui
