#pragma once
// The library's own writers on an assembly of one 10 x 10 x 5 box at many placements, the anchor
// of the assembly exports: its glTF writer on an XCAF document holding the box once, meshed at
// 0.1 mm, as a component at every placement (binary), and its STEP writer on a compound of the
// box at every placement. Each call writes a new file and answers its time in milliseconds, or
// a negative number when the library failed.

#include <chrono>
#include <filesystem>
#include <vector>

#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Message_ProgressRange.hxx>
#include <RWGltf_CafWriter.hxx>
#include <STEPControl_Writer.hxx>
#include <TColStd_IndexedDataMapOfStringString.hxx>
#include <TDocStd_Document.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS_Compound.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <gp_Trsf.hxx>

namespace cad::bench {

class LibraryBoxWriters {
public:
    explicit LibraryBoxWriters(std::vector<gp_Trsf> placements) : placements_(std::move(placements)) {
        BRepMesh_IncrementalMesh mesh(box_, 0.1);
    }

    double glb_ms(const std::filesystem::path& path) const {
        const auto start = std::chrono::steady_clock::now();
        Handle(TDocStd_Document) doc = new TDocStd_Document("BinXCAF");
        const Handle(XCAFDoc_ShapeTool) shapes = XCAFDoc_DocumentTool::ShapeTool(doc->Main());
        const TDF_Label assembly = shapes->NewShape();
        const TDF_Label part = shapes->AddShape(box_, Standard_False);
        for (const gp_Trsf& t : placements_) shapes->AddComponent(assembly, part, TopLoc_Location(t));
        shapes->UpdateAssemblies();
        RWGltf_CafWriter writer(path.string().c_str(), Standard_True);
        const bool ok = writer.Perform(doc, TColStd_IndexedDataMapOfStringString(), Message_ProgressRange());
        return ok ? since(start) : -1;
    }

    double step_ms(const std::filesystem::path& path) const {
        const auto start = std::chrono::steady_clock::now();
        TopoDS_Compound placed;
        BRep_Builder builder;
        builder.MakeCompound(placed);
        for (const gp_Trsf& t : placements_) builder.Add(placed, box_.Moved(TopLoc_Location(t)));
        STEPControl_Writer writer;
        const bool ok = writer.Transfer(placed, STEPControl_AsIs) == IFSelect_RetDone &&
                        writer.Write(path.string().c_str()) == IFSelect_RetDone;
        return ok ? since(start) : -1;
    }

private:
    static double since(std::chrono::steady_clock::time_point start) {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }

    TopoDS_Shape box_ = BRepPrimAPI_MakeBox(10, 10, 5).Shape();
    std::vector<gp_Trsf> placements_;
};

}  // namespace cad::bench
