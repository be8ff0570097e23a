// Names and colours in STEP text: the product chains found among the scanned instances
// (step_scanner.h), the patch that writes the bodies' names and colour records into a written
// file, and the reading of them back.
#include "geometry/step_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <fmt/format.h>

#include "cad_core/format.h"
#include "cad_core/log.h"

namespace cad {

// Only an Io error whose text opens with "STEP read failed for " and closes with one of the four
// status words is reworded; anything else comes back as it was given.
KernelError step_read_error_in_words(KernelError error) {
    constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kMeanings{{
        {"IFSelect_RetVoid", "it holds no STEP data"},
        {"IFSelect_RetError", "it is not STEP data that can be read"},
        {"IFSelect_RetFail", "it is not STEP data that can be read"},
        {"IFSelect_RetStop", "reading it was stopped"},
    }};
    const std::string& text = error.text();
    if (error.kind() != KernelError::Kind::Io || !text.starts_with("STEP read failed for ")) return error;
    // The match includes the ": " before the status, but only the status is cut off, so the rest
    // of the message survives. "STEP read failed for a.stp: IFSelect_RetVoid" becomes "STEP read
    // failed for a.stp: it holds no STEP data".
    for (const auto& [status, meaning] : kMeanings)
        if (text.ends_with(": " + std::string(status)))
            return KernelError::io(text.substr(0, text.size() - status.size()) + std::string(meaning));
    return error;
}

namespace {

using EntityIndex = std::unordered_map<std::uint32_t, const StepEntity*>;

// Instance number to instance; a later instance with the same number wins.
EntityIndex index_by_id(std::span<const StepEntity> entities) {
    EntityIndex index;
    index.reserve(entities.size());
    // The index points into the caller's instances, so it is good only while they stay where they
    // are.
    for (const StepEntity& e : entities) index[e.id] = &e;
    return index;
}

// Null when no instance carries the number. A file may refer to a number it does not define, so
// callers test the result before use.
const StepEntity* find_entity(const EntityIndex& index, std::uint32_t id) {
    auto it = index.find(id);
    return it == index.end() ? nullptr : it->second;
}

// Nothing both when the list is too short and when the parameter is of another kind, such as $. A
// composite instance has no params and so gives nothing at any position.
std::optional<std::uint32_t> ref_at(const StepEntity& e, std::size_t i) {
    if (i >= e.params.size()) return std::nullopt;
    if (const auto* r = e.params[i].get<StepRef>()) return r->id;
    return std::nullopt;
}

// The colour of an instance that counts as one. A NaN component makes it not count: it would
// reach the document as a colour outside 0..1.
std::optional<Rgb> colour_of_instance(const StepEntity& e) {
    // Parameter 0 is the colour's name and 1 to 3 are its components, so at least four are needed:
    // COLOUR_RGB('',1.,0.5,0.).
    if (e.name != "COLOUR_RGB" || e.params.size() <= 3) return std::nullopt;
    Rgb rgb{};
    for (std::size_t i = 0; i < 3; ++i) {
        // Each component must have been read as a real; one held as StepInteger makes the instance
        // not count. NaN is tested here because clamp would let it through, while 1.2 simply
        // becomes 1.0 below.
        const auto* real = e.params[i + 1].get<StepReal>();
        if (!real || std::isnan(real->value)) return std::nullopt;
        rgb[i] = static_cast<float>(std::clamp(real->value, 0.0, 1.0));
    }
    return rgb;
}

// An empty literal '' comes back as an empty string, which is not the same as nothing: nothing
// means no first parameter, or one that is not text.
std::optional<std::string> first_text_param(const StepEntity& e) {
    if (e.params.empty()) return std::nullopt;
    if (const auto* t = e.params[0].get<StepText>()) return t->value;
    return std::nullopt;
}

// Where the first string literal of an instance's text lies (comments passed over).
enum class NameSearch { Found, NoName, Unterminated };
// Offsets are into the whole text. With NoName both stay 0 and mean nothing; with Unterminated the
// end is the limit of the search. next_attribute_span also returns a bare word in this form, and
// then there are no apostrophes at either end.
struct NameSpan {
    NameSearch result = NameSearch::NoName;
    std::size_t start = 0;  // the opening apostrophe
    std::size_t end = 0;    // just after the closing apostrophe
};

// Searches the raw text because the parsed parameters keep no offsets, and the patch must know
// which bytes to replace. The range is half open, normally one instance's start and end.
NameSpan first_string_span(std::string_view text, std::size_t start, std::size_t end) {
    end = std::min(end, text.size());
    std::size_t i = start;
    while (i < end) {
        if (text[i] == '/' && i + 1 < end && text[i + 1] == '*') {
            std::size_t close = text.find("*/", i + 2);
            if (close == std::string_view::npos || close + 2 > end) return {};
            i = close + 2;
            continue;
        }
        if (text[i] == '\'') break;
        ++i;
    }
    if (i >= end) return {};
    const std::size_t open = i;
    for (std::size_t j = open + 1; j < end; ++j) {
        if (text[j] != '\'') continue;
        // Two apostrophes together are content, so both are stepped over. In 'a''b' the pair is at
        // offsets 2 and 3, the closing one at 5, and the returned end is 6.
        if (j + 1 < end && text[j + 1] == '\'') {
            ++j;  // an escaped apostrophe
            continue;
        }
        return {NameSearch::Found, open, j + 1};
    }
    return {NameSearch::Unterminated, open, end};
}

// Skips blanks and comments from i; the offset of the next character that is neither, or `end`.
std::size_t skip_blanks(std::string_view text, std::size_t i, std::size_t end) {
    // Blanks and comments may alternate in any number, so the loop goes on until neither is found.
    while (i < end) {
        if (is_step_space(text[i])) {
            ++i;
        } else if (text[i] == '/' && i + 1 < end && text[i + 1] == '*') {
            const std::size_t close = text.find("*/", i + 2);
            // Returning the end for an open comment lets callers treat it like a list that has run
            // out.
            if (close == std::string_view::npos || close + 2 > end) return end;
            i = close + 2;
        } else {
            break;
        }
    }
    return i;
}

// The attribute that follows the one ending at `after` (its comma passed over): a string literal
// or a single word such as $. Nothing when the list ends there or the attribute is anything else.
std::optional<NameSpan> next_attribute_span(std::string_view text, std::size_t after, std::size_t end) {
    // The caller must pass the offset just after a whole attribute; from inside a literal, a comma
    // in the content would be taken for the separator.
    end = std::min(end, text.size());
    std::size_t i = skip_blanks(text, after, end);
    if (i >= end || text[i] != ',') return std::nullopt;
    i = skip_blanks(text, i + 1, end);
    if (i >= end) return std::nullopt;
    if (text[i] == '\'') {
        const NameSpan span = first_string_span(text, i, end);
        if (span.result != NameSearch::Found) return std::nullopt;
        return span;
    }
    // A word runs up to a stop character or the start of a comment. For "PRODUCT('1', $ ,'')" with
    // the search starting after '1', the comma and blank are passed and the span covers just the
    // $.
    std::size_t j = i;
    while (j < end && !kStepWordStops[static_cast<unsigned char>(text[j])] &&
           !(text[j] == '/' && j + 1 < end && text[j + 1] == '*'))
        ++j;
    // A zero-length word means the attribute begins with a stop character: "(" for a list, "#" for
    // a reference, or a comma where nothing was written. None of these can be replaced as a simple
    // value.
    if (j == i) return std::nullopt;
    return NameSpan{NameSearch::Found, i, j};
}

// Instance numbers are unsigned 32-bit: a record numbered past this could not be read back.
constexpr std::uint64_t kLargestInstanceNumber = std::numeric_limits<std::uint32_t>::max();

// Appends one block of records that gives the representation a colour, numbered consecutively from
// g: twelve with an application context, eight without. The caller reserves the numbers, so a
// change in the count here must be matched by per_colour in patch_step_products_and_colours.
void append_colour_records(std::string& out, std::uint64_t g, std::uint32_t rep, std::optional<std::uint32_t> context,
                           const Rgb& colour) {
    // The components have to read back as reals, since colour_of_instance accepts no other kind.
    const std::string r = format_fixed(static_cast<double>(colour[0]), 6);
    const std::string gr = format_fixed(static_cast<double>(colour[1]), 6);
    const std::string b = format_fixed(static_cast<double>(colour[2]), 6);
    auto it = std::back_inserter(out);
    if (context) {
        const std::uint32_t a = *context;
        // With g = 100 the style runs 101, 102, 103, 104, 106, 108, 110 to the colour at 111. The
        // context branch runs 105, 107, 109 to the file's own application context. Record 100 ties
        // the two together.
        fmt::format_to(it, "#{}=MECHANICAL_DESIGN_GEOMETRIC_PRESENTATION_REPRESENTATION('',(#{}),#{});\n", g, g + 1,
                       g + 5);
        fmt::format_to(it, "#{}=STYLED_ITEM('',(#{}),#{});\n", g + 1, g + 2, rep);
        fmt::format_to(it, "#{}=PRESENTATION_STYLE_ASSIGNMENT((#{}));\n", g + 2, g + 3);
        fmt::format_to(it, "#{}=SURFACE_STYLE_USAGE(.BOTH.,#{});\n", g + 3, g + 4);
        fmt::format_to(it, "#{}=SURFACE_SIDE_STYLE('',(#{}));\n", g + 4, g + 6);
        fmt::format_to(it, "#{}=PRESENTATION_CONTEXT('',(#{}));\n", g + 5, g + 7);
        fmt::format_to(it, "#{}=SURFACE_STYLE_FILL_AREA(#{});\n", g + 6, g + 8);
        fmt::format_to(it, "#{}=GEOMETRIC_PRESENTATION_CONTEXT('',#{});\n", g + 7, g + 9);
        fmt::format_to(it, "#{}=FILL_AREA_STYLE('',(#{}));\n", g + 8, g + 10);
        fmt::format_to(it, "#{}=GLOBAL_ASSIGNED_CONTEXT((#{}));\n", g + 9, a);
        fmt::format_to(it, "#{}=FILL_AREA_STYLE_COLOUR('',#{});\n", g + 10, g + 11);
        fmt::format_to(it, "#{}=COLOUR_RGB('',{},{},{});\n", g + 11, r, gr, b);
    } else {
        // With no context to refer to, the presentation records are left out and the styled item
        // leads straight down to the colour, each record pointing at the next number. Its third
        // parameter is the representation, which is what colour_of_representation looks for.
        fmt::format_to(it, "#{}=STYLED_ITEM('',(#{}),#{});\n", g, g + 1, rep);
        fmt::format_to(it, "#{}=PRESENTATION_STYLE_ASSIGNMENT((#{}));\n", g + 1, g + 2);
        fmt::format_to(it, "#{}=SURFACE_STYLE_USAGE(.BOTH.,#{});\n", g + 2, g + 3);
        fmt::format_to(it, "#{}=SURFACE_SIDE_STYLE('',(#{}));\n", g + 3, g + 4);
        fmt::format_to(it, "#{}=SURFACE_STYLE_FILL_AREA(#{});\n", g + 4, g + 5);
        fmt::format_to(it, "#{}=FILL_AREA_STYLE('',(#{}));\n", g + 5, g + 6);
        fmt::format_to(it, "#{}=FILL_AREA_STYLE_COLOUR('',#{});\n", g + 6, g + 7);
        fmt::format_to(it, "#{}=COLOUR_RGB('',{},{},{});\n", g + 7, r, gr, b);
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Products.

std::vector<ProductChain> find_product_chains(std::span<const StepEntity> entities) {
    // Each chain is followed by instance number from a shape definition representation through the
    // product definition shape, the product definition and its formation to the product. A link
    // that is absent or of another kind drops that candidate without an error.
    const EntityIndex index = index_by_id(entities);
    std::vector<ProductChain> chains;
    std::vector<std::uint32_t> candidates;
    for (const StepEntity& sdr : entities) {
        if (sdr.name != "SHAPE_DEFINITION_REPRESENTATION") continue;
        // Two layouts are accepted: with two parameters the definition and representation are at 0
        // and 1, with three they are at 1 and 2. Other counts are passed over.
        std::size_t def_at = 0;
        if (sdr.params.size() == 2) def_at = 0;
        else if (sdr.params.size() == 3) def_at = 1;
        else continue;
        auto rep = ref_at(sdr, def_at + 1);
        if (!rep) continue;
        const StepParam& definition = sdr.params[def_at];
        candidates.clear();
        // The definition may be one reference or a list of them. Each reference is walked
        // separately, so one record can yield several chains with the same representation.
        if (const auto* r = definition.get<StepRef>()) candidates.push_back(r->id);
        else if (const auto* list = definition.get<StepList>()) candidates = list_refs(list->items);
        else continue;

        for (std::uint32_t candidate : candidates) {
            std::uint32_t current = candidate;
            // A bound on the walk, so that shape definitions pointing at each other end.
            for (int lookup = 0; lookup < 8; ++lookup) {
                // The usual walk takes two lookups, the shape and then the product definition. Up
                // to seven shapes in a row can be passed before the eighth lookup must reach the
                // definition.
                const StepEntity* e = find_entity(index, current);
                if (!e) break;
                if (e->name == "PRODUCT_DEFINITION_SHAPE" && e->params.size() >= 3 && ref_at(*e, 2)) {
                    current = *ref_at(*e, 2);
                    continue;
                }
                if (e->name == "PRODUCT_DEFINITION" && e->params.size() >= 3 && ref_at(*e, 2)) {
                    const StepEntity* formation = find_entity(index, *ref_at(*e, 2));
                    if (formation && formation->name == "PRODUCT_DEFINITION_FORMATION" &&
                        formation->params.size() >= 3 && ref_at(*formation, 2))
                        chains.push_back({*rep, *ref_at(*formation, 2), current});
                }
                // Reached for a product definition, whether or not it gave a chain, and for any
                // other kind of instance; only a shape continues the walk.
                break;
            }
        }
    }
    return chains;
}

std::vector<ProductChain> top_level_product_chains(std::span<const StepEntity> entities,
                                                   std::span<const ProductChain> chains) {
    // The children are gathered in a pass of their own because a usage record may come after the
    // chains it concerns.
    std::unordered_set<std::uint32_t> child_definitions;
    for (const StepEntity& e : entities) {
        if (e.name != "NEXT_ASSEMBLY_USAGE_OCCURRENCE") continue;
        // The fifth parameter is the definition being used as a part; the one before it is the
        // assembly that uses it.
        if (auto related = ref_at(e, 4)) child_definitions.insert(*related);
    }
    std::vector<ProductChain> top;
    std::unordered_set<std::uint32_t> products;
    for (const ProductChain& chain : chains) {
        if (child_definitions.contains(chain.definition)) continue;
        // A product reached by several chains is kept once, with its first chain. Order is
        // preserved, which matters because patch_step_text_for_bodies pairs bodies with chains by
        // position.
        if (!products.insert(chain.product).second) continue;
        top.push_back(chain);
    }
    return top;
}

// ---------------------------------------------------------------------------------------------
// Writing names and colours.

std::string quote_step_string(std::string_view text) {
    // Only apostrophes are changed, each becoming two: O'Neil is written 'O''Neil'.
    // StepToken::text() undoes this on reading.
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('\'');
    for (char c : text) {
        out.push_back(c);
        if (c == '\'') out.push_back('\'');
    }
    out.push_back('\'');
    return out;
}

// Names and colours are matched to chains by index, and either may be shorter than the chains. The
// instances must come from a scan of this same text, since their start and end are used as offsets
// into it.
std::expected<std::string, StepPatchFailure> patch_step_products_and_colours(
    std::string_view text, std::span<const StepEntity> entities, std::size_t data_end,
    std::span<const ProductChain> chains, std::span<const std::optional<std::string>> names,
    std::span<const std::optional<Rgb>> colours) {
    const EntityIndex index = index_by_id(entities);
    auto log = log_target("geometry::step_text");

    std::vector<TextReplacement> replacements;
    std::unordered_set<std::uint32_t> renamed;
    for (std::size_t i = 0; i < chains.size(); ++i) {
        // An empty name counts as no name, so the product keeps what the file already says.
        if (i >= names.size() || !names[i] || names[i]->empty()) continue;
        const std::uint32_t product_id = chains[i].product;
        const StepEntity* product = find_entity(index, product_id);
        if (!product || product->name != "PRODUCT") {
            log->warn("STEP patch: no PRODUCT record for chain {} product={}", i, product_id);
            continue;
        }
        // Two chains of one product would replace the same span twice: the first name stands.
        if (renamed.contains(product_id)) continue;
        const NameSpan span = first_string_span(text, product->start, product->end);
        if (span.result == NameSearch::NoName) {
            log->warn("STEP patch: PRODUCT record has no name product={}", product_id);
            continue;
        }
        if (span.result == NameSearch::Unterminated) {
            log->warn("STEP patch: unterminated PRODUCT name product={}", product_id);
            continue;
        }
        renamed.insert(product_id);
        const std::string quoted = quote_step_string(*names[i]);
        replacements.push_back({span.start, span.end, quoted});
        // Other programs label a product from its second attribute, its name; our reader takes the
        // first, its id. Both get the body's name. The second is replaced only when the string
        // just replaced is the first attribute and the second is a string or a lone word ($).
        const bool first_is_text = !product->params.empty() && product->params[0].get<StepText>();
        // The parsed kind is checked as well because next_attribute_span sees only characters. It
        // would take the word of LENGTH_MEASURE(2.5) alone, and replacing that would leave the
        // list behind.
        const bool second_is_simple =
            product->params.size() >= 2 && (product->params[1].get<StepText>() || product->params[1].get<StepRaw>());
        if (first_is_text && second_is_simple) {
            if (auto second = next_attribute_span(text, span.end, product->end)) {
                replacements.push_back({second->start, second->end, quoted});
            }
        }
    }

    // Counting in 64 bits keeps the step past the highest 32-bit number from wrapping to 0. With
    // no instances the first free number is 1.
    std::uint64_t next_free = 1;
    for (const StepEntity& e : entities) next_free = std::max<std::uint64_t>(next_free, std::uint64_t{e.id} + 1);
    std::optional<std::uint32_t> context;
    for (const StepEntity& e : entities) {
        if (e.name == "APPLICATION_CONTEXT") {
            context = e.id;
            break;
        }
    }
    // The number of records append_colour_records writes in each of its two forms.
    const std::uint64_t per_colour = context ? 12 : 8;
    std::uint64_t coloured = 0;
    for (std::size_t i = 0; i < chains.size() && i < colours.size(); ++i) coloured += colours[i] ? 1 : 0;
    // The last number needed is tested before any record is made. With 101 free and two colours in
    // a file with a context, that is 101 + 24 - 1 = 124. On failure the names are not written
    // either.
    if (coloured > 0 && next_free + coloured * per_colour - 1 > kLargestInstanceNumber) {
        log->warn("STEP patch: colour records would be numbered past #{} first_free={} records={}",
                  kLargestInstanceNumber, next_free, coloured * per_colour);
        return std::unexpected(StepPatchFailure::NumbersExhausted);
    }
    std::string records;
    for (std::size_t i = 0; i < chains.size(); ++i) {
        if (i >= colours.size() || !colours[i]) continue;
        // Blocks follow one another without gaps: from 101 with a context, the first colour takes
        // 101 to 112 and the second 113 to 124.
        append_colour_records(records, next_free, chains[i].representation, context, *colours[i]);
        next_free += per_colour;
    }

    if (replacements.empty() && records.empty()) return std::string(text);

    // Replacements were gathered in chain order, which need not be text order. The copy below
    // moves only forwards, so they must be sorted by start. All offsets refer to the original
    // text, so an earlier replacement does not shift a later one.
    std::stable_sort(replacements.begin(), replacements.end(),
                     [](const TextReplacement& a, const TextReplacement& b) { return a.start < b.start; });
    // An upper bound, as the bytes being replaced are not subtracted; it only sizes the buffer.
    std::size_t growth = records.size();
    for (const TextReplacement& r : replacements) growth += r.text.size();
    std::string out;
    out.reserve(text.size() + growth);
    std::size_t copied = 0;
    for (const TextReplacement& r : replacements) {
        if (r.start < copied || r.end > data_end) continue;  // never overlapping, never past the section
        out.append(text, copied, r.start - copied);
        out.append(r.text);
        copied = r.end;
    }
    // The new records go just before the closing "ENDSEC;", inside the section. The split is held
    // within the text and never behind what has been copied, so nothing is written twice.
    const std::size_t split = std::max(copied, std::min(data_end, text.size()));
    out.append(text, copied, split - copied);
    out.append(records);
    out.append(text, split, text.size() - split);
    return out;
}

// A name that is present but empty counts here, although the patch would then leave the product's
// name alone.
bool step_bodies_have_metadata(std::span<const StepExportBody> bodies) {
    return std::any_of(bodies.begin(), bodies.end(),
                       [](const StepExportBody& b) { return b.name.has_value() || b.colour.has_value(); });
}

std::expected<std::string, StepPatchFailure> patch_step_text_for_bodies(std::string text,
                                                                        std::span<const StepExportBody> bodies) {
    // The text is moved into the section, so from here on section->text is the one to use; the
    // instances' offsets refer to it.
    auto section = scan_step_data_section(std::move(text));
    if (!section) return std::unexpected(StepPatchFailure::NotParseable);
    // Body 0 goes with the first top-level chain, body 1 with the second, and so on. Surplus
    // bodies or chains are left without a partner and nothing is reported.
    const auto chains = top_level_product_chains(section->entities, find_product_chains(section->entities));
    std::vector<std::optional<std::string>> names;
    std::vector<std::optional<Rgb>> colours;
    names.reserve(bodies.size());
    colours.reserve(bodies.size());
    for (const StepExportBody& body : bodies) {
        names.push_back(body.name);
        colours.push_back(body.colour);
    }
    return patch_step_products_and_colours(section->text, section->entities, section->data_end, chains, names, colours);
}

// ---------------------------------------------------------------------------------------------
// Reading names and colours back.

std::optional<std::string> product_name_by_id(std::span<const StepEntity> entities, std::uint32_t product) {
    // The first PRODUCT with this number decides: if its first parameter is not text the result is
    // nothing, and no later instance is tried.
    for (const StepEntity& e : entities)
        if (e.id == product && e.name == "PRODUCT") return first_text_param(e);
    return std::nullopt;
}

std::optional<Rgb> first_colour_rgb(std::span<const StepEntity> entities) {
    for (const StepEntity& e : entities)
        if (auto colour = colour_of_instance(e)) return colour;
    return std::nullopt;
}

std::optional<Rgb> colour_of_representation(std::span<const StepEntity> entities, std::uint32_t representation) {
    const StepEntity* styled = nullptr;
    for (const StepEntity& e : entities) {
        // The third parameter is the item being styled. Where it is not a reference ref_at gives
        // nothing, which equals no number. The first match in file order is the only one followed.
        if (e.name == "STYLED_ITEM" && e.params.size() == 3 && ref_at(e, 2) == representation) {
            styled = &e;
            break;
        }
    }
    if (!styled) return std::nullopt;

    const EntityIndex index = index_by_id(entities);
    // Depth first: the last reference pushed is followed first, so the styled item's item (the
    // representation) is searched before its style assignments.
    std::vector<std::uint32_t> stack{styled->id};
    std::unordered_set<std::uint32_t> visited;
    std::vector<std::uint32_t> refs;
    while (!stack.empty()) {
        const std::uint32_t id = stack.back();
        stack.pop_back();
        // References may form loops or meet again at a shared instance; following each number once
        // makes the search end.
        if (!visited.insert(id).second) continue;
        const StepEntity* e = find_entity(index, id);
        if (!e) continue;
        if (auto colour = colour_of_instance(*e)) return colour;
        refs.clear();
        for (const StepParam& p : e->params) collect_param_refs(p, refs);
        // For STYLED_ITEM('',(#11),#5) the references are pushed as 11, 5, so 5 is popped next.
        // Everything reachable from it is searched before 11, and a colour found there wins.
        stack.insert(stack.end(), refs.begin(), refs.end());
    }
    return std::nullopt;
}

StepMetadata read_step_metadata(std::span<const StepEntity> entities) {
    StepMetadata meta;
    const auto chains = find_product_chains(entities);
    if (!chains.empty()) {
        // The first body is the first top-level product; the parts of an assembly body are not.
        const auto top = top_level_product_chains(entities, chains);
        // When every chain's definition is used as a part, as in usages that form a circle, no
        // top-level one remains and the first chain found stands in.
        const ProductChain& chain = top.empty() ? chains.front() : top.front();
        meta.name = product_name_by_id(entities, chain.product);
        meta.colour = colour_of_representation(entities, chain.representation);
        // Once there is a chain its answer is final: a body without a styled colour gets none,
        // even if the file holds a COLOUR_RGB elsewhere.
        return meta;
    }
    // With no chain to follow, the first PRODUCT and the first usable colour in file order are
    // taken independently, so they need not belong together.
    for (const StepEntity& e : entities) {
        if (e.name == "PRODUCT") {
            meta.name = first_text_param(e);
            break;
        }
    }
    meta.colour = first_colour_rgb(entities);
    return meta;
}

StepMetadata read_step_metadata_from_text(std::string text) {
    auto section = scan_step_data_section(std::move(text));
    // A text that cannot be scanned gives the same empty result as one without a name or colour;
    // the caller cannot tell them apart.
    if (!section) return {};
    return read_step_metadata(section->entities);
}

}  // namespace cad
