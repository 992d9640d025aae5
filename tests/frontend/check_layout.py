#!/usr/bin/env python3
"""check_layout.py DRAW_LOG PREFIX [ALLOW_REGEX...]: at every screenshot of the
draw log that shows PREFIX (at least one must), no two widgets on screen
overlap: those drawn under PREFIX and the banner and rectangle ads. A full-window panel covers
what was drawn before it, so only what is drawn over it counts (the panel
itself is a backdrop). Pairs where one
holds the other (a parent and its child), or where one matches an ALLOW_REGEX
(a backing picture, a hint drawn on purpose over a button), are left alone."""
import re
import sys

WIDGET = re.compile(r'^(\w+) (\S+) "([^"]*)" @ (-?\d+),(-?\d+) (\d+)x(\d+)$')
SLACK = 2  # pixels of touching edges that are not an overlap


def screens(path):
    heading, lines = None, []
    for line in open(path):
        if line.startswith("# "):
            if heading and heading.startswith("# screenshot"):
                yield heading.strip(), lines
            heading, lines = line, []
        else:
            lines.append(line.strip())
    if heading and heading.startswith("# screenshot"):
        yield heading.strip(), lines


def on_screen(lines, prefix):
    parsed = []
    for line in lines:
        m = WIDGET.match(line)
        if m:
            x, y, w, h = (int(v) for v in m.groups()[3:])
            parsed.append((m.group(1), m.group(2), m.group(3), (x, y, x + w, y + h)))
    full = max((b[3] for b in parsed if b[3][:2] == (0, 0)), default=None, key=lambda r: r[2] * r[3])
    found, ads = [], []
    for widget in parsed:
        kind, name, _, box = widget
        if kind == "ad" and name in ("banner", "rectangle"):
            ads.append(widget)
            continue
        if kind == "panel" and box == full:
            found = [f for f in found if name.startswith(f[1] + "/")]
            continue
        found.append(widget)
    drawn = [f for f in found if f[1].startswith(prefix + "/")]
    return drawn + (ads if drawn else [])


def overlap(a, b):
    return min(a[2], b[2]) - max(a[0], b[0]) > SLACK and min(a[3], b[3]) - max(a[1], b[1]) > SLACK


def main(path, prefix, allow):
    failures, shown = 0, False
    for heading, lines in screens(path):
        drawn = on_screen(lines, prefix)
        shown = shown or bool(drawn)
        for i, a in enumerate(drawn):
            for b in drawn[i + 1:]:
                if b[1].startswith(a[1] + "/") or a[1].startswith(b[1] + "/"):
                    continue
                if any(re.search(p, a[1]) or re.search(p, b[1]) for p in allow):
                    continue
                if overlap(a[3], b[3]):
                    print(f"FAIL {heading}: {a[0]} {a[1]} \"{a[2]}\" {a[3]} overlaps {b[0]} {b[1]} \"{b[2]}\" {b[3]}")
                    failures += 1
    if not shown:
        print(f"FAIL {path}: no screenshot shows {prefix}")
        return 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3:]))
