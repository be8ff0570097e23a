# The anchor of the plate benchmarks in plate_rebuild_bench.cpp: FreeCAD's recompute of the same
# history (a pad of 10, the four vertical edges rounded with r5, a Hole feature of N through holes
# of diameter 4 on the dense plate's grid, ten a row 16/3 mm apart, 10 mm of plate round them),
# the whole history and the Hole alone after its diameter changes between 4 and 4.5 mm. Run with
#   freecadcmd -c "import sys; sys.argv = ['x', '20', '50']; exec(open('bench/features/freecad_plate_recompute.py').read())"
# It prints, per hole count, the solid's faces and volume (to check it is the same plate) and the
# five timed rounds of each in milliseconds with their median. `KORVEX_HAND_TOOLS=1 scripts/setup`
# installs freecadcmd (package freecad-python3).
import sys, time, statistics
import FreeCAD as App
import Part, Sketcher
import PartDesign

def build(n):
    doc = App.newDocument("Plate%d" % n)
    body = doc.addObject('PartDesign::Body', 'Body')
    pitch = 16.0 / 3
    rows = (n + 9) // 10
    L = 20 + 9 * pitch
    W = 20 + (rows - 1) * pitch
    sk = body.newObject('Sketcher::SketchObject', 'Outline')
    sk.Support = (doc.getObject('XY_Plane'), [''])
    sk.MapMode = 'FlatFace'
    pts = [App.Vector(0, 0, 0), App.Vector(L, 0, 0), App.Vector(L, W, 0), App.Vector(0, W, 0)]
    for i in range(4):
        sk.addGeometry(Part.LineSegment(pts[i], pts[(i + 1) % 4]))
    for i in range(4):
        sk.addConstraint(Sketcher.Constraint('Coincident', i, 2, (i + 1) % 4, 1))
    pad = body.newObject('PartDesign::Pad', 'Pad')
    pad.Profile = sk
    pad.Length = 10
    doc.recompute()
    edges = []
    for i, e in enumerate(pad.Shape.Edges):
        v = e.Vertexes
        if len(v) == 2 and abs(v[0].X - v[1].X) < 1e-9 and abs(v[0].Y - v[1].Y) < 1e-9:
            edges.append('Edge%d' % (i + 1))
    fil = body.newObject('PartDesign::Fillet', 'Fillet')
    fil.Base = (pad, edges)
    fil.Radius = 5
    doc.recompute()
    hs = body.newObject('Sketcher::SketchObject', 'HoleSketch')
    hs.Support = (doc.getObject('XY_Plane'), [''])
    hs.MapMode = 'FlatFace'
    hs.AttachmentOffset = App.Placement(App.Vector(0, 0, 10), App.Rotation())
    for i in range(n):
        x = 10 + pitch * (i % 10)
        y = 10 + pitch * (i // 10)
        hs.addGeometry(Part.Circle(App.Vector(x, y, 0), App.Vector(0, 0, 1), 2))
    doc.recompute()
    hole = body.newObject('PartDesign::Hole', 'Hole')
    hole.Profile = hs
    hole.Diameter = 4
    hole.DepthType = 'ThroughAll'
    hole.Threaded = False
    hole.DrillPoint = 'Flat'
    hole.Reversed = False
    doc.recompute()
    return doc, pad, fil, hole

def timed(f):
    t = time.perf_counter(); f(); return (time.perf_counter() - t) * 1000

counts = [int(a) for a in sys.argv[1:]] if len(sys.argv) > 1 else [20, 50, 100, 200]
for n in counts:
    doc, pad, fil, hole = build(n)
    vol = hole.Shape.Volume
    nf = len(hole.Shape.Faces)
    def full():
        for o in doc.Objects: o.touch()
        doc.recompute()
    state = {'wide': False}
    def edit():
        state['wide'] = not state['wide']
        hole.Diameter = 4.5 if state['wide'] else 4
        doc.recompute()
    full(); edit(); edit()
    fulls = [timed(full) for _ in range(5)]
    edits = [timed(edit) for _ in range(5)]
    print("holes %d faces %d volume %.3f full_ms %s median %.1f edit_ms %s median %.1f" % (
        n, nf, vol, ' '.join('%.0f' % x for x in fulls), statistics.median(fulls),
        ' '.join('%.0f' % x for x in edits), statistics.median(edits)), flush=True)
    App.closeDocument(doc.Name)
