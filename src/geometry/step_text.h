#pragma once
// STEP physical files as text. The kernel's STEP writer knows nothing of body names and colours,
// so the program writes them into the file's text itself (the PRODUCT's id and name and a chain of
// presentation records per body) and reads them back from the text on import, both over the
// instances the scanner (step_scanner.h) reads. Everything here is plain text work: no kernel
// object is involved, and every function is safe on any thread.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/kernel_values.h"
#include "geometry/step_scanner.h"

namespace cad {

// A STEP read failure in words: the reader ends its text with the library's status name ("STEP
// read failed for 'a.step': IFSelect_RetFail"); this keeps what failed and says instead what the
// status means ("…: it is not STEP data that can be read"). Any other error as it is.
KernelError step_read_error_in_words(KernelError error);

// ---------------------------------------------------------------------------------------------
// Products and their shape representations.

// A SHAPE_DEFINITION_REPRESENTATION followed to its PRODUCT.
struct ProductChain {
    std::uint32_t representation = 0;  // the shape representation
    std::uint32_t product = 0;         // the PRODUCT it describes
    std::uint32_t definition = 0;      // the PRODUCT_DEFINITION passed on the way
    friend bool operator==(const ProductChain&, const ProductChain&) = default;
};

// Every chain, in the file order of the SHAPE_DEFINITION_REPRESENTATION instances.
std::vector<ProductChain> find_product_chains(std::span<const StepEntity> entities);

// The chains that stand for the bodies written: one per top-level product, in file order. The
// kernel's writer turns a body of several solids into an assembly, a product whose parts are
// products of their own (joined by NEXT_ASSEMBLY_USAGE_OCCURRENCE); those part products are not
// bodies, so a chain whose PRODUCT_DEFINITION is the child end of an occurrence is left out. A
// product met again in a later chain keeps its first chain. Files without assemblies keep every
// chain.
std::vector<ProductChain> top_level_product_chains(std::span<const StepEntity> entities,
                                                   std::span<const ProductChain> chains);

// ---------------------------------------------------------------------------------------------
// Writing names and colours.

struct TextReplacement {
    std::size_t start = 0;
    std::size_t end = 0;
    std::string text;
};

// 'text' with every apostrophe doubled; backslashes and non-ASCII bytes are copied unchanged.
std::string quote_step_string(std::string_view text);

// Why a written file could not be given its names and colours.
enum class StepPatchFailure : std::uint8_t {
    NotParseable,      // the scanner rejects the text
    NumbersExhausted,  // the colour records would need instance numbers past 4294967295
};

// The text with chain i's PRODUCT renamed to names[i] (when present and not empty: its id and,
// when that is a plain string or $, its name attribute, which other programs label the product
// from) and, for each present colours[i], presentation records giving chain i's representation
// that colour, numbered from the first free instance number and placed together directly before
// `data_end`. Chains beyond the names and colours stay as written; bodies beyond the chains get
// nothing. A product that cannot be renamed is logged and passed over. Text without any change
// comes back unchanged. NumbersExhausted, and no text, when the records would be numbered past
// the largest instance number a file can hold.
std::expected<std::string, StepPatchFailure> patch_step_products_and_colours(
    std::string_view text, std::span<const StepEntity> entities, std::size_t data_end,
    std::span<const ProductChain> chains, std::span<const std::optional<std::string>> names,
    std::span<const std::optional<Rgb>> colours);

// True when any body has a name (even an empty one) or a colour, so the written file needs the
// patch at all.
bool step_bodies_have_metadata(std::span<const StepExportBody> bodies);

// The whole patch of a file the kernel's writer made for `bodies` (in the order written): scans the
// text, maps the bodies to their top-level products and writes names and colours. NotParseable when
// the text is not a parseable STEP file; NumbersExhausted as above.
std::expected<std::string, StepPatchFailure> patch_step_text_for_bodies(std::string text,
                                                                        std::span<const StepExportBody> bodies);

// ---------------------------------------------------------------------------------------------
// Reading names and colours back.

struct StepMetadata {
    std::optional<std::string> name;
    std::optional<Rgb> colour;  // each component within 0 to 1
    friend bool operator==(const StepMetadata&, const StepMetadata&) = default;
};

// The name and colour of the first body: the first top-level product chain's PRODUCT name and its
// representation's colour; without chains, the first PRODUCT's name and the first colour anywhere.
StepMetadata read_step_metadata(std::span<const StepEntity> entities);

// The colour of the first STYLED_ITEM whose item is the representation, found depth-first.
std::optional<Rgb> colour_of_representation(std::span<const StepEntity> entities, std::uint32_t representation);

// The first string of the first PRODUCT numbered `product`.
std::optional<std::string> product_name_by_id(std::span<const StepEntity> entities, std::uint32_t product);

// The first instance that counts as a colour: COLOUR_RGB with more than three parameters whose
// parameters 1 to 3 are reals (not NaN), clamped to 0..1.
std::optional<Rgb> first_colour_rgb(std::span<const StepEntity> entities);

// read_step_metadata of a file's text; no name and no colour when the text does not scan.
StepMetadata read_step_metadata_from_text(std::string text);

}  // namespace cad
