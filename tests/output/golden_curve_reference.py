#!/usr/bin/env python3
"""Works out the expected plot path of the curve case in test_plot_golden_marks.cpp on its own,
from the flattening and path-encoding rules, without the code under test. With two numbers (mm
from the page's left and top edges) it measures from that origin instead of the first circle
mark: 5 5 gives Quenrix's frame corner of the default right-angle marks. Prints the path text,
how far the chord decisions lie from the tolerance and how far the coordinates lie from a
rounding boundary (both must stay far above a double's error for the golden text to hold)."""
import math
import sys

PAGE_HEIGHT_MM = 297.0
FIRST_MARK_MM = (9.0, 9.0)
ORIGIN_MM = tuple(map(float, sys.argv[1:3])) if len(sys.argv) > 2 else FIRST_MARK_MM
STEP = 0.0125
TOLERANCE = 0.0125 / 25.4
# (kind, points in mm from the page's left and top edges)
SHAPE = [("line", (20, 50), (30, 50)),
         ("cubic", (30, 50), (34, 44), (44, 46), (50, 50)),
         ("line", (50, 50), (60, 50))]


def plot_frame(p):
    # Into the host (y up from the bottom, inches) and back into the plot frame, as the reader does.
    host_y = (PAGE_HEIGHT_MM - p[1]) / 25.4
    return (p[0] / 25.4, PAGE_HEIGHT_MM / 25.4 - host_y)


def lerp(p, q, t):
    return (p[0] + (q[0] - p[0]) * t, p[1] + (q[1] - p[1]) * t)


def bezier(c, t):
    a, b, d = lerp(c[0], c[1], t), lerp(c[1], c[2], t), lerp(c[2], c[3], t)
    return lerp(lerp(a, b, t), lerp(b, d, t), t)


def flatten(c, margins):
    if c[1] == c[0] and c[2] == c[3]:
        return [(c[0], c[3])]
    chords, t, s = [], 0.0, 0.0
    while True:
        tn = t + STEP
        m, p, q = bezier(c, (t + s + STEP) * 0.5), bezier(c, s), bezier(c, min(tn, 1.0))
        length = math.hypot(q[0] - p[0], q[1] - p[1])
        d = abs((p[0] - m[0]) * (q[1] - m[1]) - (p[1] - m[1]) * (q[0] - m[0])) / length if length else math.nan
        if not math.isnan(d):
            margins.append(abs(d - TOLERANCE) / TOLERANCE)
        if math.isnan(d) or d >= TOLERANCE:
            chords.append((p, bezier(c, t if tn < 1 else 1.0)))
            s = t
        elif tn >= 1:
            chords.append((p, bezier(c, 1.0)))
        t = tn
        if not t < 1:
            return chords


def main():
    margins, boundaries = [], []

    def units(v):
        x = v * 1016 + 0.5
        boundaries.append(abs(x - round(x)))
        return int(x)

    segments = []
    for kind, *points in SHAPE:
        p = [plot_frame(q) for q in points]
        segments += flatten((p[0], p[0], p[1], p[1]) if kind == "line" else tuple(p), margins)
    segments = [(a, b) for a, b in segments
                if int(a[0] * 1016) != int(b[0] * 1016) or int(a[1] * 1016) != int(b[1] * 1016)]
    mx, my = plot_frame(ORIGIN_MM)
    segments = [((a[0] - mx, a[1] - my), (b[0] - mx, b[1] - my)) for a, b in segments]
    # One joined run: every segment starts where the one before it ends.
    text = "PU%d,%d;PD" % (units(segments[0][0][1]), units(segments[0][0][0]))
    text += ",".join("%d,%d" % (units(b[1]), units(b[0])) for _, b in segments) + ";"
    print(text)
    print("chords:", len(segments))
    print("nearest chord decision to the tolerance (relative):", min(margins))
    print("nearest coordinate to a rounding boundary (units):", min(boundaries))


main()
