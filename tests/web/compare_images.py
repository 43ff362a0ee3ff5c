#!/usr/bin/env python3
"""Compares the GL scenes as Mesa drew them with the browser's GL subset's.

    compare_images.py MESA_DIR WEB_DIR [DIFF_DIR]

Two renderers rasterise the same triangles and lines a little differently at
their edges (which pixel a line's end or a polygon's border covers), and
round lit colours a little differently. So the images are compared as:

  - a pixel matches when every channel differs by at most CHANNEL_TOLERANCE,
    or when the other image has a pixel within one pixel of it that does
    (an edge moved by one pixel);
  - a scene passes when at most MISMATCH_SHARE of its lit pixels (lit in
    either image) do not match.

Every scene of MESA_DIR must be in WEB_DIR. Prints one line per scene and a
closing "N passed, N failed" line; with DIFF_DIR writes an image of each
scene's mismatches (white) over the Mesa image (dimmed).
"""
import os
import sys

sys.dont_write_bytecode = True  # the source tree stays free of compiled files
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "e2e"))
from drive import parse_ppm  # noqa: E402

CHANNEL_TOLERANCE = 24
MISMATCH_SHARE = 0.01
LIT = 30


def read_ppm(path):
    with open(path, "rb") as f:
        return parse_ppm(f.read(), path)


def compare(a, b, width, height):
    """(mismatching pixels, lit pixels, mask of mismatches)."""
    def close(i, j):
        return (abs(a[i] - b[j]) <= CHANNEL_TOLERANCE and abs(a[i + 1] - b[j + 1]) <= CHANNEL_TOLERANCE
                and abs(a[i + 2] - b[j + 2]) <= CHANNEL_TOLERANCE)

    def near_match(src, dst_is_b, x, y):
        i = (y * width + x) * 3
        for dy in (-1, 0, 1):
            for dx in (-1, 0, 1):
                nx, ny = x + dx, y + dy
                if 0 <= nx < width and 0 <= ny < height:
                    j = (ny * width + nx) * 3
                    if (close(i, j) if dst_is_b else close(j, i)):
                        return True
        return False

    lit = mismatched = 0
    mask = bytearray(width * height)
    for y in range(height):
        row = y * width * 3
        if a[row:row + width * 3] == b[row:row + width * 3]:
            lit += sum(1 for x in range(width) if sum(a[row + 3 * x:row + 3 * x + 3]) > LIT)
            continue
        for x in range(width):
            i = row + 3 * x
            lit_a = a[i] + a[i + 1] + a[i + 2] > LIT
            lit_b = b[i] + b[i + 1] + b[i + 2] > LIT
            if lit_a or lit_b:
                lit += 1
            if close(i, i):
                continue
            # Either image's pixel may be the displaced one.
            if near_match(a, True, x, y) and near_match(b, False, x, y):
                continue
            mismatched += 1
            mask[y * width + x] = 1
    return mismatched, lit, mask


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    mesa_dir, web_dir = argv[0], argv[1]
    diff_dir = argv[2] if len(argv) == 3 else None
    names = sorted(n[:-4] for n in os.listdir(mesa_dir) if n.endswith(".ppm"))
    passed = failed = 0
    for name in names:
        web_path = os.path.join(web_dir, name + ".ppm")
        if not os.path.exists(web_path):
            print(f"FAILED {name}: the browser drew no such scene")
            failed += 1
            continue
        wa, ha, a = read_ppm(os.path.join(mesa_dir, name + ".ppm"))
        wb, hb, b = read_ppm(web_path)
        if (wa, ha) != (wb, hb):
            print(f"FAILED {name}: {wb}x{hb} in the browser, {wa}x{ha} with Mesa")
            failed += 1
            continue
        mismatched, lit, mask = compare(a, b, wa, ha)
        share = mismatched / lit if lit else 0.0
        ok = lit > 0 and share <= MISMATCH_SHARE
        print(f"{'passed' if ok else 'FAILED'} {name}: {mismatched} of {lit} lit pixels differ "
              f"({100 * share:.2f} %, at most {100 * MISMATCH_SHARE:.0f} % allowed)")
        if diff_dir:
            os.makedirs(diff_dir, exist_ok=True)
            out = bytearray(a[i] // 3 for i in range(len(a)))
            for p, bad in enumerate(mask):
                if bad:
                    out[3 * p:3 * p + 3] = b"\xff\xff\xff"
            with open(os.path.join(diff_dir, name + "-diff.ppm"), "wb") as f:
                f.write(f"P6\n{wa} {ha}\n255\n".encode() + bytes(out))
        passed += ok
        failed += not ok
    print(f"{passed} passed, {failed} failed")
    return 0 if failed == 0 and passed > 0 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
