#!/usr/bin/python3
"""Reads a DXF file with ezdxf, audits it and prints what a reader sees as one JSON object:
the audit's errors and fixes, the header values, the layer and line-type tables, the
model-space entities in file order and their handles in the order a viewer redraws them. Used by the DXF export tests as an independent reader of our files."""
import json
import sys

import ezdxf


def entity(e):
    t = e.dxftype()
    d = {"type": t, "layer": e.dxf.layer, "lineweight": e.dxf.lineweight, "handle": e.dxf.handle}
    if t == "LINE":
        d["start"] = list(e.dxf.start)
        d["end"] = list(e.dxf.end)
    elif t in ("CIRCLE", "ARC"):
        d["center"] = list(e.dxf.center)
        d["radius"] = e.dxf.radius
        d["extrusion"] = list(e.dxf.extrusion)
        if t == "ARC":
            d["angles"] = [e.dxf.start_angle, e.dxf.end_angle]
    elif t == "LWPOLYLINE":
        d["points"] = [list(p) for p in e.get_points("xyseb")]
        d["closed"] = e.closed
    elif t == "TEXT":
        d["insert"] = list(e.dxf.insert)
        d["height"] = e.dxf.height
        d["text"] = e.dxf.text
        d["rotation"] = e.dxf.rotation
        d["style"] = e.dxf.style
    elif t == "HATCH":
        d["solid"] = e.dxf.solid_fill
        d["rgb"] = list(e.rgb) if e.rgb else None
        d["loops"] = [[list(v) for v in path.vertices] for path in e.paths]
        d["loop_flags"] = [path.path_type_flags for path in e.paths]
    return d


doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
msp = doc.modelspace()
out = {
    "errors": [str(x.message) for x in auditor.errors],
    "fixes": [str(x.message) for x in auditor.fixes],
    "version": doc.dxfversion,
    "insunits": doc.header.get("$INSUNITS"),
    "handseed": doc.header.get("$HANDSEED"),
    "layers": {l.dxf.name: [l.dxf.color, l.dxf.linetype, l.dxf.lineweight] for l in doc.layers},
    "linetypes": {lt.dxf.name: [lt.dxf.description, [float(x) for x in lt.simplified_line_pattern()]]
                  for lt in doc.linetypes},
    "entities": [entity(e) for e in msp],
    "redraw_order": [e.dxf.handle for e in msp.entities_in_redraw_order()],
}
print(json.dumps(out))
