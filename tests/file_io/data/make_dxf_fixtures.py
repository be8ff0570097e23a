#!/usr/bin/python3
"""Writes the DXF fixture files of the sketch import tests (run once; the files are committed)."""
import ezdxf


def drawing():
    doc = ezdxf.new("R2000")
    doc.layers.add("dimensions")
    doc.layers.add("Engineering_Title")
    msp = doc.modelspace()
    msp.add_line((0, 0, 0), (10, 0, 50))                                  # 0
    msp.add_arc((5, 5), 2, 0, 90)                                         # 1
    msp.add_circle((-3, 4), 1.5)                                          # 2
    msp.add_lwpolyline([(0, 0), (4, 0), (4, 3)])                          # 3 open: two lines
    msp.add_lwpolyline([(10, 0), (14, 0), (14, 3)], close=True)           # 4 closed: three lines
    msp.add_text("note", dxfattribs={"insert": (1, 1)})                   # 5
    msp.add_arc((0, 0), 1, 10, 20, dxfattribs={"layer": "dimensions"})    # 6 annotation layer
    msp.add_text("dim", dxfattribs={"layer": "dimensions"})               # 7
    msp.add_line((0, 0), (1, 1), dxfattribs={"layer": "Engineering_Title"})  # 8 paper
    msp.add_arc((20, 20), 10, 0, 360)                                     # 9 a full turn
    msp.add_ellipse((0, 0), major_axis=(3, 0), ratio=0.5)                 # 10
    msp.add_lwpolyline([(0, 0, 0, 0, 0.5), (5, 0), (5, 5)])               # 11 bulged: skipped
    return doc


doc = drawing()
doc.saveas("sketch_ascii.dxf")
doc.saveas("sketch_binary.dxf", fmt="bin")
