#pragma once
// The STEP reader and writer of the kernel library, built into a module of their own that the
// kernel loads with its first STEP read or write: the data exchange toolkits are about a third of
// the kernel library's symbols, and resolving them at every start cost the program about 25 ms for
// runs that never touch a STEP file. Statuses are the library's IFSelect_ReturnStatus values; the
// library's exceptions pass through unchanged.
#include <istream>

class TopoDS_Shape;

namespace cad::step_module {

class Reader {
public:
    virtual ~Reader() = default;
    virtual int read_file(const char* path) = 0;
    virtual int read_stream(const char* name, std::istream& in) = 0;
    // The number of roots transferred.
    virtual int transfer_roots() = 0;
    virtual TopoDS_Shape one_shape() = 0;
};

class Writer {
public:
    virtual ~Writer() = default;
    // Adds the shape as it is to the model the file is written from.
    virtual int transfer(const TopoDS_Shape& shape) = 0;
    // Writes the model as the library's STEPControl_Writer::Write writes it, byte for byte, but
    // without the graph of every entity and the check of each that Write builds first and a
    // plain write never reads (a fifth of the whole write). IFSelect_RetVoid for an empty model,
    // IFSelect_RetStop, as Write, when the file cannot be made or is not written whole.
    virtual int write(const char* path) = 0;
};

struct Api {
    Reader* (*new_reader)();
    Writer* (*new_writer)();
};

// The name of the module's one entry, `const Api* korvex_step_module_api()`.
inline constexpr const char* kEntryName = "korvex_step_module_api";

}  // namespace cad::step_module
