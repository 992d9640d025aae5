#!/usr/bin/env python3
"""check_layout.py DRAW_LOG PREFIX[,PREFIX...] [ALLOW_REGEX...]: at every
screenshot of the draw log that shows PREFIX (at least one must), no two
widgets on screen overlap: those drawn under any PREFIX and the banner and
rectangle ads. A full-window panel covers what was drawn before it, so only
what is drawn over it counts (the panel itself is a backdrop). A button's
label is checked at its drawn extent against everything, its own button's
children included. A ring (a glow, a highlight) and a dialog's card draw
round what they frame: they overlap only what is not wholly inside them; a
card also keeps its size while its dialog is up and stays clear of the banner
(a rectangle ad may stand on it; its widgets stay clear of that). Pairs where one holds the
other (a parent and its child), or where one matches an ALLOW_REGEX (a
backing picture, a hint drawn on purpose over a button), are left alone."""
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
    drawn = [f for f in found if any(f[1].startswith(p + "/") for p in prefix.split(","))]
    return drawn + (ads if drawn else [])


def overlap(a, b):
    return min(a[2], b[2]) - max(a[0], b[0]) > SLACK and min(a[3], b[3]) - max(a[1], b[1]) > SLACK


def inside(inner, outer):
    return (inner[0] >= outer[0] - SLACK and inner[1] >= outer[1] - SLACK and inner[2] <= outer[2] + SLACK
            and inner[3] <= outer[3] + SLACK)


FRAMES = ("ring", "card")


def covers(a, b):
    """Whether widget a and widget b lie over each other as drawn."""
    if a[0] in FRAMES and inside(b[3], a[3]) or b[0] in FRAMES and inside(a[3], b[3]):
        return False
    # A rectangle ad stands on a dialog's card by design (the pause panel's); only
    # the widgets on the card must stay clear of it.
    if {a[0], b[0]} == {"card", "ad"} and "rectangle" in (a[1], b[1]):
        return False
    return overlap(a[3], b[3])


def owner(name):
    """A button's label and a dialog's card belong to the widget they are logged under."""
    return name.rsplit("/", 1)[0] if name.endswith(("/(label)", "/(card)")) else name


def main(path, prefix, allow):
    failures, shown, cards = 0, False, {}
    for heading, lines in screens(path):
        drawn = on_screen(lines, prefix)
        shown = shown or bool(drawn)
        for kind, name, _, box in drawn:
            if kind == "card" and cards.setdefault(name, (heading, box))[1] != box:
                print(f"FAIL {heading}: the card of {owner(name)} is {box}, at {cards[name][0]} it was {cards[name][1]}")
                failures += 1
        for i, a in enumerate(drawn):
            for b in drawn[i + 1:]:
                # A label is checked against its own button's children; only its button and what
                # holds the button hold it.
                if a[0] == "label" or b[0] == "label":
                    label, other = (a, b) if a[0] == "label" else (b, a)
                    held_by = owner(label[1])
                    if other[0] != "label" and (held_by == other[1] or held_by.startswith(other[1] + "/")):
                        continue
                elif b[1].startswith(owner(a[1]) + "/") or a[1].startswith(owner(b[1]) + "/"):
                    continue
                if any(re.search(p, owner(a[1])) or re.search(p, owner(b[1])) for p in allow):
                    continue
                if covers(a, b):
                    print(f"FAIL {heading}: {a[0]} {a[1]} \"{a[2]}\" {a[3]} overlaps {b[0]} {b[1]} \"{b[2]}\" {b[3]}")
                    failures += 1
    if not shown:
        print(f"FAIL {path}: no screenshot shows {prefix}")
        return 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3:]))
