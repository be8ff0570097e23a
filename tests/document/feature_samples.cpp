/*
 * Builds one list with a filled-in FeatureDef per feature kind, in the order of the push_back
 * calls. The small numbers passed to fid, sid, bid, face_ref and edge_ref fix the identifiers and
 * hints, so each call returns the same data. The value tests compare the list's length with
 * kFeatureKindCount, each entry's JSON value with the golden file named after its kind, and each
 * entry with its neighbour. A member changed here therefore has to change in that kind's golden
 * file too.
 */
#include "feature_samples.h"

namespace cad::test {

// Returns a fresh list on each call, so a test may alter its copy without touching another's. When
// kFeatureKindCount grows, the new kind needs an entry here and a golden file under its kind name,
// or EveryKindIsTheValueOfItsGoldenFile fails.
std::vector<FeatureDef> feature_samples() {
    std::vector<FeatureDef> out;
    // Sets capacity only; the length still comes from the push_back calls below.
    out.reserve(kFeatureKindCount);
    // sheet metal
    out.push_back(BaseFlange{sid(1), FlangeDirection::Mid, OpenProfileFlange{25, true}});
    // Options equal to a default FlangeOptions are left out of the file, so setting them here is
    // what brings the options record and its members into the compared value.
    out.push_back(EdgeFlange{edge_ref(1, 5), 135, 30, EdgeFlangePosition::BendFromVirtualSharp, FlangeRelief::None,
                             FlangeLengthReference::OuterVirtualSharp, FlangeOptions{2.0, true, Relief::Obround}});
    out.push_back(MiterFlange{{edge_ref(1, 0), edge_ref(1, 40)},
                              90,
                              15,
                              FlangeRelief::FromSheet,
                              FlangeLengthReference::TangentBend,
                              EdgeFlangePosition::MaterialInside,
                              2.0});
    out.push_back(Hem{edge_ref(2, 10), 8, 0.25, hem_type::TearDrop{200, 1.5}, HemPosition::MaterialInside});
    out.push_back(Jog{edge_ref(2, 20), 60, 4, 12});
    out.push_back(SketchedJog{sid(2), JogFixedSide::Left, 5, JogOffsetMeasure::Overall, JogPosition::MaterialOutside,
                              45, true, false});
    out.push_back(SketchedBend{sid(3), 120, FlangeRelief::None,
                               SketchedBendOptions{JogFixedSide::Left, JogPosition::MaterialInside, true, 1.0}});
    out.push_back(ConvertToSheetMetal{face_ref(3, 0), {edge_ref(3, 1), edge_ref(3, 2)}, true, 0.2});
    out.push_back(InsertBends{face_ref(4, 0), {edge_ref(4, 9)}, 0.15});
    out.push_back(Rip{{edge_ref(5, 3)}, 0.3});
    // solids from sketches
    out.push_back(ExtrudeBoss{sid(4), 20, true, false, std::vector<ContourFingerprint>{{{1.5, -2}, 3}, {{10, 10}, 100}},
                              false, extrude_start::Offset{5}, extrude_end::UpToFace{face_ref(6, 1)}, true, 12.5,
                              extrude_end::ThroughAllOneWay{}});
    // Takes the forms the boss above does not: no contour list, a start on the sketch plane and a
    // blind second end. A start without data is written as the bare string "SketchPlane", while
    // the boss's offset becomes the object {"Offset": 5.0}.
    out.push_back(ExtrudeCut{sid(5), 8, false, true, std::nullopt, extrude_start::SketchPlane{},
                             extrude_end::OffsetFromSurface{face_ref(6, 2), 2}, false, 10, extrude_end::Blind{}});
    out.push_back(Loft{{sid(6), sid(7), sid(8)}, true});
    // The two angles are the doubles nearest to pi/2 and pi/4. Keep all their digits: 1.5708 would
    // be a different double and would no longer equal the golden file's number.
    out.push_back(Revolve{sid(9),
                          {0, 0},
                          {0, 1},
                          1.5707963267948966,
                          false,
                          true,
                          revolve_direction::TwoDirections{0.7853981633974483},
                          fid(40)});
    out.push_back(Sweep{sid(10), sid(11), std::nullopt, false});
    out.push_back(Helix{RefPlane::XZ, 10, 2.5, 7.25, Handedness::Left});
    out.push_back(Weldment{sid(12), WeldmentProfile{WeldmentProfileKind::Channel, 40, 20, 3}});
    // faces and edges
    out.push_back(Fillet{{edge_ref(7, 1), edge_ref(7, 2)}, 2, std::vector<double>{2, 3}, 4.5});
    out.push_back(FaceFillet{{face_ref(8, 1)}, {face_ref(8, 2), face_ref(8, 3)}, 1.25});
    out.push_back(FullRoundFillet{face_ref(9, 1), face_ref(9, 2), face_ref(9, 3)});
    out.push_back(Chamfer{{edge_ref(10, 4)}, 1, std::nullopt});
    out.push_back(MoveFace{face_ref(11, 0), -0.5});
    out.push_back(Dome{face_ref(12, 0), 6, true, false});
    // The last member nests one plane reference in another: an Offset of 10 from the standard XY
    // plane. The inner PlaneRef sits in a Box because a type cannot contain itself by value.
    out.push_back(Draft{{face_ref(13, 1)},
                        {0, 0, 1},
                        0.05235987755982988,
                        {0, 0, 0},
                        {0, 0, 1},
                        PlaneRef(plane_ref::Offset{Box<PlaneRef>(standard_plane(RefPlane::XY)), 10})});
    out.push_back(Shell{{face_ref(14, 0)}, 1.5, true});
    out.push_back(
        Hole{sid(13),
             hole_kind::Tapped{6.8, ThreadSpec{HoleStandard::IsoMetric, ThreadForm::Straight, "M8x1.25", 8, 1.25}, 16,
                               std::nullopt, true},
             HoleWizardSpec{HoleStandard::IsoMetric, "M8", ClearanceFit::Normal, ThreadSeries::Coarse}});
    // The struct is WrapFeature but the kind is Wrap: its debug text opens with "Wrap(WrapFeature
    // {", where other kinds open with the struct's name and a brace.
    out.push_back(WrapFeature{sid(14), face_ref(15, 0), WrapMode::Deboss, 0.8});
    // patterns
    out.push_back(LinearPattern{fid(20),
                                {1, 0, 0},
                                std::nullopt,
                                bid(1),
                                4,
                                25,
                                {2},
                                {fid(21)},
                                PatternDirection2{{0, 1, 0}, 3, 15, std::nullopt}});
    out.push_back(
        CircularPattern{fid(22), {0, 0, 0}, {0, 0, 1}, 6, 6.283185307179586, fid(41), std::nullopt, {2, 5}, {}});
    out.push_back(Mirror{{fid(23), fid(24)}, RefPlane::YZ, std::nullopt, std::nullopt, face_ref(16, 0)});
    out.push_back(SketchPattern{fid(25), sid(15)});
    out.push_back(CurvePattern{fid(26), {0, 0, 0}, {100, 50, 0}, 5, 10, true, false, bid(2)});
    out.push_back(FillPattern{
        fid(27), {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 200, 100, 12, 5, FillPatternLayout::Hex, 0.5, std::nullopt});
    // The text holds the same two points as the list, one row each. Its line break must come
    // through JSON escaping unchanged.
    out.push_back(TablePattern{fid(28), {{{0, 0, 0}}, {{10, 20, 0}}}, "0,0,0\n10,20,0", std::nullopt});
    // bodies and surfaces
    out.push_back(ImportedBody{"parts/bracket.step", "Bracket"});
    EmbeddedStep step;
    step.label = "Embedded";
    // Mixes line breaks, single quotes and double quotes: a JSON string must escape the first and
    // the last, while single quotes stand as they are.
    step.step_text = std::string("ISO-10303-21;\nHEADER;\nFILE_NAME('a \"b\" c');\nENDSEC;\nEND-ISO-10303-21;\n");
    out.push_back(step);
    // Sample paths have to be valid UTF-8. For any other path feature_def_to_json returns an
    // error, and the golden-file test would stop at this entry.
    out.push_back(DerivedBody{"../base.cadpart", RefPlane::XZ, "Mirrored base"});
    out.push_back(Combine{CombineOp::Subtract, bid(3), {bid(4), bid(5)}});
    out.push_back(SplitBody{bid(6), PlaneRef(plane_ref::Datum{fid(42)})});
    out.push_back(SplitLine{bid(7), {face_ref(17, 0)}, split_line_mode::Projection{sid(16), {0, 0, -1}}});
    // The contour list is present but empty, a third case beside the boss's two contours and the
    // cut's absent list.
    out.push_back(SurfaceExtrude{sid(17), 30, false, true, std::vector<ContourFingerprint>{}});
    out.push_back(SurfaceRevolve{sid(18), {5, 0}, {0, 1}, 3.141592653589793});
    out.push_back(OffsetSurface{face_ref(18, 0), 2});
    out.push_back(TrimSurface{bid(8), standard_plane(RefPlane::YZ), true});
    out.push_back(Knit{{bid(9), bid(10)}, 0.01});
    out.push_back(Thicken{bid(11), 2, true});
    out.push_back(MoveCopyBody{{bid(12)}, {10, 0, 0}, {0, 0, 0}, {0, 0, 1}, 90, 2, {bid(13), bid(14)}});
    out.push_back(DeleteKeepBody{{bid(15), bid(16)}, true});
    out.push_back(Rib{sid(19), 3, 12, true});
    // reference geometry
    out.push_back(ReferenceAxis{axis_source::TwoPoints{axis_point::SketchPoint{sid(20), id_n<SketchEntityId>(1, 0xe0)},
                                                       axis_point::Vertex{edge_ref(19, 0)}}});
    // Another nested plane reference, this time with a face inside and the tilt taken about a
    // reference axis.
    out.push_back(ReferencePlane{PlaneRef(plane_ref::AtAngle{Box<PlaneRef>(PlaneRef(plane_ref::Face{face_ref(20, 0)})),
                                                             line_ref::ReferenceAxis{fid(43)}, 30})});
    out.push_back(ReferencePoint{reference_point_source::AlongCurve{edge_ref(21, 0), curve_position::Percent{50}}});
    out.push_back(CoordinateSystem{CoordinateSystemDef{
        point_ref::ReferencePoint{fid(44)}, line_ref::Edge{edge_ref(22, 0)}, line_ref::ReferenceAxis{fid(45)}}});
    return out;
}

}  // namespace cad::test
