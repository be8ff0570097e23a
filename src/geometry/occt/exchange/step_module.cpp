#include "geometry/occt/exchange/step_module.h"

#include <IFSelect_ReturnStatus.hxx>
#include <Interface_CheckIterator.hxx>
#include <OSD_FileSystem.hxx>
#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <StepData_Protocol.hxx>
#include <StepData_StepModel.hxx>
#include <StepData_StepWriter.hxx>
#include <TopoDS_Shape.hxx>
#include <XSControl_WorkSession.hxx>

#include <cerrno>
#include <memory>
#include <ostream>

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
    int transfer(const TopoDS_Shape& shape) override {
        return writer_.Transfer(shape, STEPControl_AsIs, Standard_False);
    }

    // What Write does once it has its graph: the model's text through the library's own STEP
    // text writer into a stream the library's file system opens, the outcome judged as Write
    // judges it. A file not made, or not written whole, is the send's main failure, which Write
    // answers with RetStop; a failure recorded by the text writer is an error.
    int write(const char* path) override {
        const Handle(StepData_StepModel) model = writer_.Model();
        const Handle(StepData_Protocol) protocol = Handle(StepData_Protocol)::DownCast(writer_.WS()->Protocol());
        if (model.IsNull() || protocol.IsNull() || model->NbEntities() == 0) return IFSelect_RetVoid;
        std::shared_ptr<std::ostream> out =
            OSD_FileSystem::DefaultFileSystem()->OpenOStream(path, std::ios::out | std::ios::binary | std::ios::trunc);
        if (!out || !out->good()) return IFSelect_RetStop;
        StepData_StepWriter text(model);
        text.SendModel(protocol);
        bool whole = text.Print(*out);
        errno = 0;
        out->flush();
        whole = whole && out->good() && errno == 0;
        out.reset();
        if (!whole) return IFSelect_RetStop;
        return text.CheckList().IsEmpty(Standard_True) ? IFSelect_RetDone : IFSelect_RetError;
    }

private:
    STEPControl_Writer writer_;
};

const Api kApi{[]() -> Reader* { return new LibraryReader; }, []() -> Writer* { return new LibraryWriter; }};

}  // namespace
}  // namespace cad::step_module

extern "C" __attribute__((visibility("default"))) const cad::step_module::Api* korvex_step_module_api() {
    return &cad::step_module::kApi;
}
