/*
 * Turns a drawing document held in memory into the full text of an ASCII DXF file, or an error
 * text naming the first thing that does not fit. write_dxf_text drives it: check_document refuses
 * bad text and dangling names, number_handles fixes each object's handle, and the write functions
 * then append section after section to one shared DxfText. None of them goes back to patch earlier
 * text, so a reference to a later object works only because its number is already in Layout. The
 * write functions do no checking of their own and rely on check_document having passed.
 */
#include "file_io/dxf_writer.h"

#include <fmt/format.h>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <tuple>
#include <utility>

#include "cad_core/format.h"
#include "cad_core/unicode.h"
#include "cad_core/variant.h"
#include "json/text.h"

namespace cad {

namespace {

// The pairs of the file, written straight into one string.
class DxfText {
public:
    // The size is a hint that saves regrowth; the string still grows past it when the text is
    // longer.
    explicit DxfText(std::size_t reserve) { out_.reserve(reserve); }

    // Escapes the value so that it stays on one line: a line feed (0x0A) becomes ^J, since 0x0A +
    // 0x40 is the letter J, and a tab becomes ^I. A raw line break would shift the code and value
    // lines that follow.
    void str(int code, std::string_view value) {
        begin(code);
        for (char c : value) {
            // Without the cast, where char is signed, a UTF-8 byte such as 0xC3 would compare as
            // -61, fall below 0x20 and be escaped as if it were a control character.
            const auto b = static_cast<unsigned char>(c);
            if (b < 0x20) {
                out_ += '^';
                out_ += static_cast<char>(b + 0x40);
            } else if (c == '^') {
                // A caret in the text gets a space after it, so it cannot be taken for the start
                // of an escape.
                out_ += "^ ";
            } else {
                out_ += c;
            }
        }
        end();
    }
    void num(int code, double value) {
        begin(code);
        out_ += format_number(value);
        end();
    }
    void integer(int code, long long value) {
        begin(code);
        fmt::format_to(std::back_inserter(out_), "{}", value);
        end();
    }
    // Handles are upper-case hexadecimal with no prefix: 31 is written as 1F.
    void handle(int code, std::uint64_t h) {
        begin(code);
        fmt::format_to(std::back_inserter(out_), "{:X}", h);
        end();
    }
    // Several number pairs in order.
    void nums(std::initializer_list<std::pair<int, double>> pairs) {
        for (const auto& [code, value] : pairs) num(code, value);
    }
    // Spreads a point over three codes ten apart: code 10 gives 10, 20 and 30, and code 210 gives
    // 210, 220 and 230.
    void xyz(int code, const DxfXyz& p) {
        num(code, p.x);
        num(code + 10, p.y);
        num(code + 20, p.z);
    }
    // Moves the text out, so this is the last call on the writer.
    std::string take() { return std::move(out_); }

private:
    // Right-aligns the code to three characters, so 0 is written as two spaces and a 0, while 330
    // fills the width. Each begin needs a matching end after the value.
    void begin(int code) {
        fmt::format_to(std::back_inserter(out_), "{:>3}", code);
        out_ += "\r\n";
    }
    // Runs for an empty value too, which leaves an empty line and keeps code and value lines
    // alternating.
    void end() { out_ += "\r\n"; }
    std::string out_;
};

// Every handle of the file, numbered before anything is written so that `$HANDSEED` in the
// header and every owner reference can be written in one pass.
struct Handles {
    // Starts at 1 because 0 is what the file writes for an object with no owner.
    std::uint64_t next = 1;
    std::uint64_t take() { return next++; }
};

// The fixed objects have one field each. Line types, layers and entities have only their first
// handle here; element i has that handle plus i, so the writing loops must use the same index
// order as the document's vectors.
struct Layout {
    std::uint64_t vport_table, ltype_table, layer_table, style_table, view_table, ucs_table, appid_table,
        dimstyle_table, block_record_table;
    std::uint64_t active_vport, standard_style, acad_appid, standard_dimstyle;
    std::uint64_t model_record, paper_record, model_block, model_end, paper_block, paper_end;
    std::uint64_t root_dictionary, group_dictionary, layout_dictionary, model_layout, paper_layout;
    std::uint64_t first_line_type, first_layer, first_entity, seed;
};

// Gives the 24 fixed objects the handles 1 to 24, then reserves a run for each vector. For a
// document from new_dxf_document with two entities, the line types get 25 to 27, the layer 28, the
// entities 29 and 30, and the seed is 31.
Layout number_handles(const DxfDocument& d) {
    Handles h;
    // Zeroed first, so a field added to Layout but not to the list below would keep the handle 0.
    Layout l{};
    for (std::uint64_t* t :
         {&l.vport_table,      &l.ltype_table,       &l.layer_table,       &l.style_table,        &l.view_table,
          &l.ucs_table,        &l.appid_table,       &l.dimstyle_table,    &l.block_record_table, &l.active_vport,
          &l.standard_style,   &l.acad_appid,        &l.standard_dimstyle, &l.model_record,       &l.paper_record,
          &l.model_block,      &l.model_end,         &l.paper_block,       &l.paper_end,          &l.root_dictionary,
          &l.group_dictionary, &l.layout_dictionary, &l.model_layout,      &l.paper_layout})
        *t = h.take();
    l.first_line_type = h.next;
    h.next += d.line_types.size();
    l.first_layer = h.next;
    h.next += d.layers.size();
    l.first_entity = h.next;
    h.next += d.entities.size();
    // The seed is the first number not handed out, so it must be read after the last run is
    // reserved.
    l.seed = h.next;
    return l;
}

// Opens a section only; the caller writes the matching ENDSEC.
void section(DxfText& w, std::string_view name) {
    w.str(0, "SECTION");
    w.str(2, name);
}

// The count must equal the number of records the caller writes next, and the caller also closes
// the table with ENDTAB. The owner is 0 because a table belongs to no other object.
void table_head(DxfText& w, std::string_view name, std::uint64_t handle, std::size_t count) {
    w.str(0, "TABLE");
    w.str(2, name);
    w.handle(5, handle);
    w.str(330, "0");
    w.str(100, "AcDbSymbolTable");
    w.integer(70, static_cast<long long>(count));
}

// The code for the record's own handle is a parameter because DIMSTYLE records carry it under 105,
// where the other tables use 5.
void record_head(DxfText& w, std::string_view kind, int handle_code, std::uint64_t handle, std::uint64_t table,
                 std::string_view subclass) {
    w.str(0, kind);
    w.handle(handle_code, handle);
    w.handle(330, table);
    w.str(100, "AcDbSymbolTableRecord");
    w.str(100, subclass);
}

// Each variable is a name under code 9 followed by its value under the code that fits its type.
// The empty CLASSES section is written here as well, directly after the header.
void write_header(DxfText& w, const DxfDocument& d, const Layout& l) {
    section(w, "HEADER");
    w.str(9, "$ACADVER");
    w.str(1, d.version);
    w.str(9, "$DWGCODEPAGE");
    w.str(3, "ANSI_1252");
    w.str(9, "$HANDSEED");
    w.handle(5, l.seed);
    w.str(9, "$INSUNITS");
    w.integer(70, d.insunits);
    w.str(0, "ENDSEC");
    section(w, "CLASSES");
    w.str(0, "ENDSEC");
}

// The layer, line type and other records written here are the targets of names used later in the
// file, and their handles must agree with number_handles.
void write_tables(DxfText& w, const DxfDocument& d, const Layout& l) {
    section(w, "TABLES");

    table_head(w, "VPORT", l.vport_table, 1);
    record_head(w, "VPORT", 5, l.active_vport, l.vport_table, "AcDbViewportTableRecord");
    w.str(2, "*Active");
    w.integer(70, 0);
    w.nums({{10, 0}, {20, 0}, {11, 1}, {21, 1}, {12, 210}, {22, 148.5}, {40, 297}, {41, 1.414}});
    w.str(0, "ENDTAB");

    table_head(w, "LTYPE", l.ltype_table, d.line_types.size());
    for (std::size_t i = 0; i < d.line_types.size(); ++i) {
        const DxfLineTypeEntry& t = d.line_types[i];
        record_head(w, "LTYPE", 5, l.first_line_type + i, l.ltype_table, "AcDbLinetypeTableRecord");
        w.str(2, t.name);
        w.integer(70, 0);
        w.str(3, t.description);
        w.integer(72, 65);
        // Announces how many 49 and 74 pairs follow, so it has to come from the same vector as the
        // loop. A continuous line type has no elements and writes 0.
        w.integer(73, static_cast<long long>(t.elements.size()));
        w.num(40, t.total_length);
        for (double e : t.elements) {
            w.num(49, e);
            w.integer(74, 0);
        }
    }
    w.str(0, "ENDTAB");

    table_head(w, "LAYER", l.layer_table, d.layers.size());
    for (std::size_t i = 0; i < d.layers.size(); ++i) {
        const DxfLayerEntry& layer = d.layers[i];
        record_head(w, "LAYER", 5, l.first_layer + i, l.layer_table, "AcDbLayerTableRecord");
        w.str(2, layer.name);
        w.integer(70, 0);
        w.integer(62, layer.colour);
        w.str(6, layer.line_type);
        w.integer(370, layer.lineweight);
    }
    w.str(0, "ENDTAB");

    table_head(w, "STYLE", l.style_table, 1);
    record_head(w, "STYLE", 5, l.standard_style, l.style_table, "AcDbTextStyleTableRecord");
    // The one text style in the file, and the reason check_document accepts no other style name.
    w.str(2, "STANDARD");
    w.integer(70, 0);
    w.nums({{40, 0}, {41, 1}, {50, 0}});
    w.integer(71, 0);
    w.num(42, 2.5);
    w.str(3, "txt");
    w.str(4, "");
    w.str(0, "ENDTAB");

    table_head(w, "VIEW", l.view_table, 0);
    w.str(0, "ENDTAB");
    table_head(w, "UCS", l.ucs_table, 0);
    w.str(0, "ENDTAB");

    table_head(w, "APPID", l.appid_table, 1);
    record_head(w, "APPID", 5, l.acad_appid, l.appid_table, "AcDbRegAppTableRecord");
    w.str(2, "ACAD");
    w.integer(70, 0);
    w.str(0, "ENDTAB");

    table_head(w, "DIMSTYLE", l.dimstyle_table, 1);
    w.str(100, "AcDbDimStyleTable");
    w.integer(71, 0);
    record_head(w, "DIMSTYLE", 105, l.standard_dimstyle, l.dimstyle_table, "AcDbDimStyleTableRecord");
    w.str(2, "Standard");
    w.integer(70, 0);
    w.str(0, "ENDTAB");

    table_head(w, "BLOCK_RECORD", l.block_record_table, 2);
    // Each block record points to its layout through 340, and write_layout points back to the
    // record, so both ends must use the same pair of handles.
    for (const auto& [handle, name, layout] : {std::tuple{l.model_record, "*Model_Space", l.model_layout},
                                               std::tuple{l.paper_record, "*Paper_Space", l.paper_layout}}) {
        record_head(w, "BLOCK_RECORD", 5, handle, l.block_record_table, "AcDbBlockTableRecord");
        w.str(2, name);
        w.handle(340, layout);
        w.integer(70, 0);
        w.integer(280, 1);
        w.integer(281, 0);
    }
    w.str(0, "ENDTAB");
    w.str(0, "ENDSEC");
}

// Writes an empty BLOCK and ENDBLK pair for model space and for paper space. The drawing's shapes
// do not go here; write_entities lists them in their own section, owned by the model space record.
void write_blocks(DxfText& w, const Layout& l) {
    section(w, "BLOCKS");
    for (const auto& [record, begin, end, name] :
         {std::tuple{l.model_record, l.model_block, l.model_end, "*Model_Space"},
          std::tuple{l.paper_record, l.paper_block, l.paper_end, "*Paper_Space"}}) {
        w.str(0, "BLOCK");
        w.handle(5, begin);
        w.handle(330, record);
        w.str(100, "AcDbEntity");
        // The block markers sit on layer 0, which new_dxf_document puts in the layer table.
        w.str(8, "0");
        w.str(100, "AcDbBlockBegin");
        w.str(2, name);
        w.integer(70, 0);
        w.xyz(10, {});
        w.str(3, name);
        w.str(1, "");
        w.str(0, "ENDBLK");
        w.handle(5, end);
        w.handle(330, record);
        w.str(100, "AcDbEntity");
        w.str(8, "0");
        w.str(100, "AcDbBlockEnd");
    }
    w.str(0, "ENDSEC");
}

// The write_shape overloads add what is particular to one shape, after write_entities has written
// the common part. The marker under code 100 goes first, because the codes after it are read in
// its terms.
void write_shape(DxfText& w, const dxf_shape::Line& s) {
    w.str(100, "AcDbLine");
    w.xyz(10, s.start);
    w.xyz(11, s.end);
}
void write_shape(DxfText& w, const dxf_shape::Circle& s) {
    w.str(100, "AcDbCircle");
    w.xyz(10, s.center);
    w.num(40, s.radius);
}
// An arc is written as a circle followed by its own part: center, radius and extrusion under the
// circle marker, then the two angles in degrees under the arc marker.
void write_shape(DxfText& w, const dxf_shape::Arc& s) {
    w.str(100, "AcDbCircle");
    w.xyz(10, s.center);
    w.num(40, s.radius);
    w.xyz(210, s.extrusion);
    w.str(100, "AcDbArc");
    w.num(50, s.start_deg);
    w.num(51, s.end_deg);
}
void write_shape(DxfText& w, const dxf_shape::LwPolyline& s) {
    w.str(100, "AcDbPolyline");
    // Must match the number of vertices the loop writes.
    w.integer(90, static_cast<long long>(s.vertices.size()));
    w.integer(70, s.flags);
    w.num(43, s.constant_width);
    // Code 10 starts a new vertex, so the optional pairs after it belong to that vertex and must
    // not come before it. Widths, bulge and id are left out when zero; a width is written with its
    // partner even if just one of them is nonzero, so 0 and 2 give both 40 and 41.
    for (const DxfVertex& v : s.vertices) {
        w.num(10, v.x);
        w.num(20, v.y);
        if (v.start_width != 0 || v.end_width != 0) {
            w.num(40, v.start_width);
            w.num(41, v.end_width);
        }
        if (v.bulge != 0) w.num(42, v.bulge);
        if (v.id != 0) w.integer(91, v.id);
    }
}
void write_shape(DxfText& w, const dxf_shape::Text& s) {
    w.str(100, "AcDbText");
    w.xyz(10, s.location);
    w.num(40, s.height);
    w.str(1, s.value);
    w.num(50, s.rotation_deg);
    w.str(7, s.style);
    w.str(100, "AcDbText");
}

// Has to name each alternative of DxfShape; a new shape needs a case here and a write_shape
// overload, or the visits do not compile.
std::string_view kind_of(const DxfShape& shape) {
    return std::visit(Overloaded{[](const dxf_shape::Line&) { return std::string_view("LINE"); },
                                 [](const dxf_shape::Circle&) { return std::string_view("CIRCLE"); },
                                 [](const dxf_shape::Arc&) { return std::string_view("ARC"); },
                                 [](const dxf_shape::LwPolyline&) { return std::string_view("LWPOLYLINE"); },
                                 [](const dxf_shape::Text&) { return std::string_view("TEXT"); }},
                      shape);
}

void write_entities(DxfText& w, const DxfDocument& d, const Layout& l) {
    section(w, "ENTITIES");
    for (std::size_t i = 0; i < d.entities.size(); ++i) {
        const DxfEntityRecord& e = d.entities[i];
        w.str(0, kind_of(e.shape));
        w.handle(5, l.first_entity + i);
        w.handle(330, l.model_record);
        w.str(100, "AcDbEntity");
        w.str(8, e.layer);
        w.integer(370, e.lineweight);
        // The overload is picked by the alternative the shape holds, the same one that gave the
        // type name above.
        std::visit([&](const auto& s) { write_shape(w, s); }, e.shape);
    }
    w.str(0, "ENDSEC");
}

// Several codes appear twice with different meanings, such as 1, 70 and 76: once under the plot
// settings marker and once under the layout marker. Moving a pair across the second marker changes
// what it says.
void write_layout(DxfText& w, const Layout& l, std::uint64_t handle, std::string_view name, int tab,
                  std::uint64_t record) {
    w.str(0, "LAYOUT");
    w.handle(5, handle);
    w.handle(330, l.layout_dictionary);
    w.str(100, "AcDbPlotSettings");
    w.str(1, "");
    w.str(2, "none_device");
    // The sheet size agrees with the 420 and 297 written under codes 44 and 45.
    w.str(4, "ISO_A3_(420.00_x_297.00_MM)");
    w.str(6, "");
    w.nums({{40, 0},
            {41, 0},
            {42, 0},
            {43, 0},
            {44, 420},
            {45, 297},
            {46, 0},
            {47, 0},
            {48, 0},
            {49, 0},
            {140, 0},
            {141, 0},
            {142, 1},
            {143, 1}});
    w.integer(70, tab == 0 ? 1024 : 0);
    w.integer(72, 1);
    w.integer(73, 0);
    w.integer(74, 5);
    w.str(7, "");
    w.integer(75, 16);
    w.integer(76, 0);
    w.integer(77, 2);
    w.integer(78, 300);
    w.nums({{147, 1}, {148, 0}, {149, 0}});
    w.str(100, "AcDbLayout");
    w.str(1, name);
    w.integer(70, 1);
    w.integer(71, tab);
    w.nums({{10, 0}, {20, 0}, {11, 420}, {21, 297}});
    w.xyz(12, {});
    // The low corner is above the high corner written next, which makes an extents box that holds
    // no point yet.
    w.xyz(14, {1e20, 1e20, 1e20});
    w.xyz(15, {-1e20, -1e20, -1e20});
    w.num(146, 0);
    w.xyz(13, {});
    w.xyz(16, {1, 0, 0});
    w.xyz(17, {0, 1, 0});
    w.integer(76, 1);
    // This second 330 names the block record the layout shows; the first one, near the top, names
    // the owning dictionary.
    w.handle(330, record);
}

// Builds a small tree: the root dictionary owns the group and layout dictionaries, and the layout
// dictionary owns the two layouts. An entry is a name under code 3 followed directly by the handle
// it stands for, so the two must stay together.
void write_objects(DxfText& w, const Layout& l) {
    section(w, "OBJECTS");
    w.str(0, "DICTIONARY");
    w.handle(5, l.root_dictionary);
    w.str(330, "0");
    w.str(100, "AcDbDictionary");
    w.integer(281, 1);
    w.str(3, "ACAD_GROUP");
    w.handle(350, l.group_dictionary);
    w.str(3, "ACAD_LAYOUT");
    w.handle(350, l.layout_dictionary);

    w.str(0, "DICTIONARY");
    w.handle(5, l.group_dictionary);
    w.handle(330, l.root_dictionary);
    w.str(100, "AcDbDictionary");
    w.integer(281, 1);

    w.str(0, "DICTIONARY");
    w.handle(5, l.layout_dictionary);
    w.handle(330, l.root_dictionary);
    w.str(100, "AcDbDictionary");
    w.integer(281, 1);
    // The entry names repeat the names passed to write_layout below; change both together.
    w.str(3, "Model");
    w.handle(350, l.model_layout);
    w.str(3, "Layout1");
    w.handle(350, l.paper_layout);

    write_layout(w, l, l.model_layout, "Model", 0, l.model_record);
    write_layout(w, l, l.paper_layout, "Layout1", 1, l.paper_record);
    w.str(0, "ENDSEC");
}

std::expected<void, std::string> check_text(std::string_view what, std::string_view text) {
    if (!json::is_valid_utf8(text)) return std::unexpected(fmt::format("{} is not valid UTF-8", what));
    return {};
}

// Stops at the first problem, before any output exists, so a refused document leaves no partial
// file text. Each entity's layer is looked up by a scan over the layers, so the cost grows with
// entities times layers.
std::expected<void, std::string> check_document(const DxfDocument& d) {
    for (const DxfLineTypeEntry& t : d.line_types) {
        if (auto ok = check_text("line type name", t.name); !ok) return ok;
        if (auto ok = check_text("line type description", t.description); !ok) return ok;
    }
    for (const DxfLayerEntry& layer : d.layers) {
        if (auto ok = check_text("layer name", layer.name); !ok) return ok;
        // A layer's line type name needs no UTF-8 check of its own: it must equal a name in the
        // table, and those have been checked above.
        if (!d.has_line_type(layer.line_type))
            return std::unexpected(fmt::format("layer {} names the missing line type {}", layer.name, layer.line_type));
    }
    for (const DxfEntityRecord& e : d.entities) {
        if (d.find_layer(e.layer) == nullptr)
            return std::unexpected(fmt::format("an entity names the missing layer {}", e.layer));
        if (const auto* text = std::get_if<dxf_shape::Text>(&e.shape)) {
            if (auto ok = check_text("text value", text->value); !ok) return ok;
            if (!ascii_iequals(text->style, "STANDARD"))
                return std::unexpected(fmt::format("text style {} is missing", text->style));
        }
    }
    return {};
}

}  // namespace

// Returns the first layer whose name matches, ignoring ASCII case, or null. The pointer leads into
// the layers vector, so adding or removing layers can invalidate it.
const DxfLayerEntry* DxfDocument::find_layer(std::string_view name) const {
    auto it = std::ranges::find_if(layers, [&](const DxfLayerEntry& layer) { return ascii_iequals(layer.name, name); });
    return it == layers.end() ? nullptr : &*it;
}

// Compares exactly, unlike find_layer: Continuous does not match CONTINUOUS.
bool DxfDocument::has_line_type(std::string_view name) const {
    return std::ranges::find(line_types, name, &DxfLineTypeEntry::name) != line_types.end();
}

// The smallest starting document: its layer 0 uses CONTINUOUS, which is in the table, so it passes
// check_document as it stands.
DxfDocument new_dxf_document() {
    DxfDocument d;
    d.line_types = {{"BYBLOCK", "", {}, 0}, {"BYLAYER", "", {}, 0}, {"CONTINUOUS", "Solid line", {}, 0}};
    d.layers = {DxfLayerEntry{"0", 7, "CONTINUOUS", 0}};
    return d;
}

// Keeps the order of the points and zeroes the rest, so write_shape emits just codes 10 and 20 for
// each of them.
std::vector<DxfVertex> dxf_vertices(std::span<const Point2> points) {
    std::vector<DxfVertex> vertices;
    vertices.reserve(points.size());
    for (const Point2& p : points) vertices.push_back(DxfVertex{p.x, p.y, 0, 0, 0, 0});
    return vertices;
}

// The order of calls matters: the check comes first because the writers trust the names, and the
// numbering comes before the header because the header already holds the seed.
std::expected<std::string, std::string> write_dxf_text(const DxfDocument& document) {
    if (auto ok = check_document(document); !ok) return std::unexpected(ok.error());
    const Layout layout = number_handles(document);
    // A rough size for the reserve: 100 entities, one of them a polyline of 1000 vertices, give
    // 8192 + 6400 + 48000 = 62592 bytes. A wrong guess costs time or memory, not correctness.
    std::size_t estimate = 8192 + 64 * document.entities.size();
    for (const DxfEntityRecord& e : document.entities)
        if (const auto* p = std::get_if<dxf_shape::LwPolyline>(&e.shape)) estimate += 48 * p->vertices.size();
    DxfText w(estimate);
    write_header(w, document, layout);
    write_tables(w, document, layout);
    write_blocks(w, layout);
    write_entities(w, document, layout);
    write_objects(w, layout);
    w.str(0, "EOF");
    return w.take();
}

}  // namespace cad
