#!/usr/bin/env python3
"""Times the plot file of a label sheet two ways, side by side in one run: the `hostsim`
program with Velmora (Save Plt File, sorting, knife offset 0.3 mm, overcut 0.5 mm), through
bench_plot_text's WholeProgram benchmark, and Inkscape's HPGL export extension on the same
sheet's cut outlines with the same knife offset and overcut. Prints both times and the ratio.

Not run by CI. Needs a Release build with the benchmarks, and Debian's inkscape, python3-lxml,
python3-cssselect, python3-tinycss2 and python3-numpy on the measuring machine:

    python3 bench/inkscape_side_by_side.py build-bench
"""
import json
import os
import subprocess
import sys
import time

EXTENSIONS = "/usr/share/inkscape/extensions"
DEBIAN_PYTHON = "/usr/bin/python3"  # where the Debian packages the extension needs are installed
LABELS = (100, 1000)


def hostsim_seconds(build, labels):
    """WholeProgram's time for the grid sheet; it leaves the sheet's document in bench-work."""
    result = subprocess.run(
        [os.path.join(build, "bench", "bench_plot_text"),
         "--benchmark_filter=^WholeProgram/labels:%d/shuffled:0/" % labels,
         "--benchmark_format=json"],
        check=True, capture_output=True, text=True)
    runs = [b for b in json.loads(result.stdout)["benchmarks"] if b.get("run_type", "iteration") == "iteration"]
    if len(runs) != 1 or runs[0].get("error_occurred"):
        sys.exit("bench_plot_text did not run WholeProgram for %d labels: %s" % (labels, result.stdout))
    assert runs[0]["time_unit"] == "ms"
    return runs[0]["real_time"] / 1000.0, os.path.join(build, "bench-work", "%d-grid" % labels)


def point(p, height):
    return "%.6f,%.6f" % (p[0], height - p[1])  # the document's y grows upwards, SVG's downwards


def sheet_svg(document_file, svg_file):
    """The Cut Layer's curves of the document (millimetres) as SVG paths."""
    with open(document_file) as f:
        document = json.load(f)
    assert document["units"] == "mm"
    width, height = document["page"]["width"], document["page"]["height"]
    paths = []
    for layer in document["layers"]:
        if layer["name"] != "Cut Layer":
            continue
        for shape in layer["shapes"]:
            assert shape["kind"] == "curve"
            d = []
            for sub in shape["subPaths"]:
                d.append("M " + point(sub["start"], height))
                for s in sub["segments"]:
                    if "c1" in s:
                        d.append("C %s %s %s" % (point(s["c1"], height), point(s["c2"], height), point(s["to"], height)))
                    else:
                        d.append("L " + point(s["to"], height))
                if sub["closed"]:
                    d.append("Z")
            paths.append('<path d="%s" style="fill:none;stroke:#ff0000;stroke-width:0.1"/>' % " ".join(d))
    with open(svg_file, "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                '<svg xmlns="http://www.w3.org/2000/svg" width="%smm" height="%smm" viewBox="0 0 %s %s">\n'
                '<g id="cut">\n%s\n</g>\n</svg>\n' % (width, height, width, height, "\n".join(paths)))
    return len(paths)


def inkscape_seconds(svg_file, hpgl_file):
    """The extension as Inkscape runs it: a python3 process reading the SVG, writing HPGL."""
    env = dict(os.environ, PYTHONPATH=EXTENSIONS + os.pathsep + os.environ.get("PYTHONPATH", ""))
    start = time.monotonic()
    with open(hpgl_file, "wb") as out:
        subprocess.run([DEBIAN_PYTHON, os.path.join(EXTENSIONS, "hpgl_output.py"), "--toolOffset=0.3",
                        "--overcut=0.5", svg_file], check=True, stdout=out, env=env)
    return time.monotonic() - start


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: inkscape_side_by_side.py <Release build dir with the benchmarks>")
    build = sys.argv[1]
    print("%8s %8s %12s %12s %10s" % ("labels", "paths", "hostsim s", "inkscape s", "ratio"))
    for labels in LABELS:
        ours, folder = hostsim_seconds(build, labels)
        svg, hpgl = os.path.join(folder, "sheet.svg"), os.path.join(folder, "sheet-inkscape.hpgl")
        paths = sheet_svg(os.path.join(folder, "sheet.json"), svg)
        theirs = inkscape_seconds(svg, hpgl)
        if os.path.getsize(hpgl) == 0:
            sys.exit("Inkscape's export wrote nothing for %d labels" % labels)
        print("%8d %8d %12.3f %12.3f %9.0fx" % (labels, paths, ours, theirs, theirs / ours))


if __name__ == "__main__":
    main()
