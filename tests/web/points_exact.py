#!/usr/bin/env python3
"""Holds the browser's points against Mesa's, pixel for pixel.

    points_exact.py MESA_DIR WEB_DIR

compare_images.py forgives an edge moved by one pixel; a point moved by one
pixel is what it must not forgive. The "points" scene of gl_scenes.cpp
draws only points, so its lit pixels must be the same in both images.
Prints what differs and a closing "N passed, N failed" line.
"""
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "e2e"))
from drive import parse_ppm  # noqa: E402

LIT = 128


def lit_pixels(path):
    with open(path, "rb") as f:
        width, height, pixels = parse_ppm(f.read(), path)
    return {(i % width, height - 1 - i // width)
            for i in range(width * height) if pixels[i * 3 + 1] >= LIT}


def main():
    mesa_dir, web_dir = sys.argv[1:3]
    mesa = lit_pixels(os.path.join(mesa_dir, "points.ppm"))
    web = lit_pixels(os.path.join(web_dir, "points.ppm"))
    if mesa == web and mesa:
        print(f"passed points: the same {len(mesa)} pixels lit")
        print("1 passed, 0 failed")
        return 0
    print(f"FAILED points: {len(mesa - web)} pixels lit only by Mesa, "
          f"{len(web - mesa)} only by the browser")
    for name, only in (("Mesa", mesa - web), ("browser", web - mesa)):
        print(f"  only {name} (x, y from the bottom): {sorted(only)[:12]}")
    print("0 passed, 1 failed")
    return 1


if __name__ == "__main__":
    sys.exit(main())
