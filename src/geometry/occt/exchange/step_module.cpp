#include "geometry/occt/exchange/step_module.h"

#include <IFSelect_ReturnStatus.hxx>
#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <TopoDS_Shape.hxx>

namespace cad::step_module {
namespace {

class LibraryReader final : public Reader {
public:
    int read_file(const char* path) override { return reader_.ReadFile(path); }
    int read_stream(const char* name, std::istream& in) override { return reader_.ReadStream(name, in); }
    int transfer_roots() override { return reader_.TransferRoots(); }
    TopoDS_Shape one_shape() override { return reader_.OneShape(); }

private:
    STEPControl_Reader reader_;
};

class LibraryWriter final : public Writer {
public:
    int transfer(const TopoDS_Shape& shape, bool build_graph) override {
        return writer_.Transfer(shape, STEPControl_AsIs, build_graph);
    }
    int write(const char* path) override { return writer_.Write(path); }

private:
    STEPControl_Writer writer_;
};

const Api kApi{[]() -> Reader* { return new LibraryReader; }, []() -> Writer* { return new LibraryWriter; }};

}  // namespace
}  // namespace cad::step_module

extern "C" __attribute__((visibility("default"))) const cad::step_module::Api* korvex_step_module_api() {
    return &cad::step_module::kApi;
}
