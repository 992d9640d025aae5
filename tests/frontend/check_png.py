#!/usr/bin/env python3
"""Checks on a screenshot of the window, without a golden image.

  check_png.py FILE not-blank
      the picture has many colours (something was drawn, not one fill)
  check_png.py FILE colour R G B MIN_PIXELS [X0 Y0 X1 Y1]
      at least MIN_PIXELS pixels within 12 of the colour, inside the box if given
  check_png.py FILE shade R G B MIN_PIXELS
      at least MIN_PIXELS pixels of the colour at any shade from a quarter to
      full (the colour under a fade to black)
  check_png.py FILE same X1 Y1 X2 Y2
      the pixels at the two points are within 12 of each other (two buttons
      of one kind, one chosen, drawn with the same face)
"""
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"{path}: not a PNG")
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                raise SystemExit(f"{path}: only 8-bit RGB/RGBA is read")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, cur = line[0], bytearray(line[1:])
        for i in range(stride):
            a = cur[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                cur[i] = (cur[i] + a) & 0xFF
            elif kind == 2:
                cur[i] = (cur[i] + b) & 0xFF
            elif kind == 3:
                cur[i] = (cur[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                cur[i] = (cur[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append(cur)
        prev = cur
    return width, height, channels, rows


def main(argv):
    path, check = argv[1], argv[2]
    width, height, channels, rows = read_png(path)
    if check == "not-blank":
        colours = set()
        for y in range(0, height, 4):
            row = rows[y]
            for x in range(0, width, 4):
                colours.add(bytes(row[x * channels:x * channels + 3]))
        if len(colours) < 50:
            print(f"FAIL {path}: only {len(colours)} colours: the window looks blank")
            return 1
        return 0
    if check == "colour":
        r, g, b, minimum = (int(v) for v in argv[3:7])
        x0, y0, x1, y1 = (int(v) for v in argv[7:11]) if len(argv) >= 11 else (0, 0, width, height)
        count = 0
        for y in range(max(0, y0), min(height, y1)):
            row = rows[y]
            for x in range(max(0, x0), min(width, x1)):
                i = x * channels
                if abs(row[i] - r) <= 12 and abs(row[i + 1] - g) <= 12 and abs(row[i + 2] - b) <= 12:
                    count += 1
        if count < minimum:
            print(f"FAIL {path}: {count} pixels of colour {r},{g},{b} in {x0},{y0}-{x1},{y1}, wanted {minimum}")
            return 1
        return 0
    if check == "same":
        x1, y1, x2, y2 = (int(v) for v in argv[3:7])
        a = rows[y1][x1 * channels:x1 * channels + 3]
        b = rows[y2][x2 * channels:x2 * channels + 3]
        if any(abs(p - q) > 12 for p, q in zip(a, b)):
            print(f"FAIL {path}: {tuple(a)} at {x1},{y1} differs from {tuple(b)} at {x2},{y2}")
            return 1
        return 0
    if check == "shade":
        r, g, b, minimum = (int(v) for v in argv[3:7])
        count = 0
        for y in range(height):
            row = rows[y]
            for x in range(width):
                i = x * channels
                k = row[i] / r
                if 0.25 <= k <= 1.05 and abs(row[i + 1] - g * k) <= 10 and abs(row[i + 2] - b * k) <= 10:
                    count += 1
        if count < minimum:
            print(f"FAIL {path}: {count} pixels of colour {r},{g},{b} at any shade, wanted {minimum}")
            return 1
        return 0
    raise SystemExit(f"unknown check {check}")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
