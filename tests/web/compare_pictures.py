#!/usr/bin/python3
"""Compares two screenshots of the same moment: the mean absolute difference
per channel over the whole picture, and the worst 32 x 32 region.

    compare_pictures.py A.png B.png [--limit 3]

Exit status 0 when both are within the limit (of 255), 1 otherwise."""

import argparse
import sys

from PIL import Image, ImageChops, ImageStat

REGION = 32


def differences(a, b):
    diff = ImageChops.difference(a, b)
    whole = sum(ImageStat.Stat(diff).mean) / 3
    worst, where = 0.0, (0, 0)
    for y in range(0, a.height, REGION):
        for x in range(0, a.width, REGION):
            box = (x, y, min(x + REGION, a.width), min(y + REGION, a.height))
            mean = sum(ImageStat.Stat(diff.crop(box)).mean) / 3
            if mean > worst:
                worst, where = mean, (x, y)
    return whole, worst, where


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("a")
    parser.add_argument("b")
    parser.add_argument("--limit", type=float, default=3.0)
    args = parser.parse_args()
    a = Image.open(args.a).convert("RGB")
    b = Image.open(args.b).convert("RGB")
    if a.size != b.size:
        print("the pictures differ in size: %r and %r" % (a.size, b.size))
        return 1
    whole, worst, where = differences(a, b)
    print("mean difference %.2f, worst region %.2f at %r (limit %g)" % (whole, worst, where, args.limit))
    return 0 if whole <= args.limit and worst <= args.limit else 1


if __name__ == "__main__":
    sys.exit(main())
