// Exported STEP files as another program sees them: OpenCASCADE's document-level (XDE) STEP reader,
// which labels each product from its name attribute and reads the styled colours, stands in for
// the CAD programs our files go to. Covers: each body's name on its label, each body's colour on
// its shape, several bodies keeping their own name and colour, and a body without a name keeping
// the writer's own label.

#include <gtest/gtest.h>

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <Quantity_Color.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <TDF_Label.hxx>
#include <TDF_LabelSequence.hxx>
#include <TDataStd_Name.hxx>
#include <TDocStd_Document.hxx>
#include <TopoDS_Iterator.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <optional>
#include <string>
#include <vector>

#include "fixtures.h"
#include "geometry/occt/step_stl.h"
#include "kernel_shapes.h"
#include "support/temp_dir.h"

namespace cad::test {
namespace {

// One top-level product as the XDE reader labels it.
struct XdeBody {
    std::string name;
    std::optional<Rgb> colour;  // the surface colour of the shape or of its first solid
    double volume = 0;
};

std::optional<Rgb> surface_colour(const Handle(XCAFDoc_ColorTool) & colours, const TopoDS_Shape& shape) {
    Quantity_Color c;
    if (colours->GetColor(shape, XCAFDoc_ColorSurf, c) || colours->GetColor(shape, XCAFDoc_ColorGen, c)) {
        // The document holds linear RGB; the file's values are sRGB.
        Standard_Real r = 0, g = 0, b = 0;
        c.Values(r, g, b, Quantity_TOC_sRGB);
        return Rgb{static_cast<float>(r), static_cast<float>(g), static_cast<float>(b)};
    }
    for (TopoDS_Iterator it(shape); it.More(); it.Next()) {
        if (auto sub = surface_colour(colours, it.Value())) return sub;
    }
    return std::nullopt;
}

std::vector<XdeBody> read_with_xde(const std::filesystem::path& path) {
    PoisonGuard occt(occt_process_lock());
    Handle(XCAFApp_Application) app = XCAFApp_Application::GetApplication();
    Handle(TDocStd_Document) doc;
    app->NewDocument("MDTV-XCAF", doc);
    STEPCAFControl_Reader reader;
    reader.SetNameMode(true);
    reader.SetColorMode(true);
    std::vector<XdeBody> bodies;
    if (reader.ReadFile(path.string().c_str()) != IFSelect_RetDone || !reader.Transfer(doc)) {
        ADD_FAILURE() << "the XDE reader refused " << path;
        app->Close(doc);
        return bodies;
    }
    Handle(XCAFDoc_ShapeTool) shapes = XCAFDoc_DocumentTool::ShapeTool(doc->Main());
    Handle(XCAFDoc_ColorTool) colours = XCAFDoc_DocumentTool::ColorTool(doc->Main());
    TDF_LabelSequence free;
    shapes->GetFreeShapes(free);
    for (int i = 1; i <= free.Length(); ++i) {
        XdeBody body;
        Handle(TDataStd_Name) name;
        if (free(i).FindAttribute(TDataStd_Name::GetID(), name)) {
            body.name = TCollection_AsciiString(name->Get()).ToCString();  // as UTF-8
        }
        const TopoDS_Shape shape = XCAFDoc_ShapeTool::GetShape(free(i));
        body.colour = surface_colour(colours, shape);
        GProp_GProps props;
        BRepGProp::VolumeProperties(shape, props);
        body.volume = props.Mass();
        bodies.push_back(std::move(body));
    }
    app->Close(doc);
    return bodies;
}

void expect_colour(const std::optional<Rgb>& got, const Rgb& want) {
    ASSERT_TRUE(got.has_value());
    for (int k = 0; k < 3; ++k) EXPECT_NEAR((*got)[k], want[k], 1e-3) << "component " << k;
}

class StepXdeTest : public TempDirTest {
protected:
    OcctKernel kernel;
};

TEST_F(StepXdeTest, BodiesKeepTheirNamesAndColours) {
    const auto path = dir / "named.step";
    const std::vector<StepExportBody> bodies = {
        {store_cube(kernel, 2), std::string("O'Brien bracket"), Rgb{0.62f, 0.64f, 0.68f}},
        {store_box(kernel, {10, 0, 0}, {1, 2, 3}), std::string("Grüße plate"), Rgb{1.0f, 0.0f, 0.0f}},
    };
    ASSERT_TRUE(kernel.export_step_with_metadata(bodies, path).has_value());

    const auto read = read_with_xde(path);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].name, "O'Brien bracket");
    EXPECT_NEAR(read[0].volume, 8.0, 1e-6);
    expect_colour(read[0].colour, {0.62f, 0.64f, 0.68f});
    EXPECT_EQ(read[1].name, "Grüße plate");
    EXPECT_NEAR(read[1].volume, 6.0, 1e-6);
    expect_colour(read[1].colour, {1.0f, 0.0f, 0.0f});

    // Our own reader still takes the first attribute.
    const auto ours = ok(kernel.import_step_with_metadata(path));
    EXPECT_EQ(ours.name, std::optional<std::string>("O'Brien bracket"));
}

TEST_F(StepXdeTest, AnUnnamedBodyKeepsTheWritersLabel) {
    const auto path = dir / "mixed.step";
    const std::vector<StepExportBody> bodies = {
        {store_cube(kernel, 1), std::nullopt, Rgb{0.0f, 0.5f, 1.0f}},
        {store_cube(kernel, 3), std::string("second"), std::nullopt},
    };
    ASSERT_TRUE(kernel.export_step_with_metadata(bodies, path).has_value());
    const auto read = read_with_xde(path);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_NE(read[0].name, "second");
    EXPECT_FALSE(read[0].name.empty());
    expect_colour(read[0].colour, {0.0f, 0.5f, 1.0f});
    EXPECT_EQ(read[1].name, "second");
    EXPECT_FALSE(read[1].colour.has_value());
}

}  // namespace
}  // namespace cad::test
