#!/usr/bin/env python3
"""check_wheel.py DRAW_LOG_FRAME: after a spin, the lit prize segment is the one
under the pointer (the segment label nearest the pointer's tip) and the coins
won are that segment's prize."""
import re
import sys

WIDGET = re.compile(r'^(\w+) (\S+) "([^"]*)" @ (-?\d+),(-?\d+) (\d+)x(\d+)$')


def main(path):
    items, lit, arrow, won = {}, None, None, None
    for line in open(path):
        m = WIDGET.match(line.strip())
        if not m:
            continue
        kind, path_, label = m.group(1), m.group(2), m.group(3)
        x, y, w, h = (int(v) for v in m.groups()[3:])
        centre = (x + w / 2, y + h / 2)
        item = re.search(r'/Spinner/(Item\d+)$', path_)
        if item:
            items[item.group(1)] = (label, centre)
        lit_item = re.search(r'/Spinner/(Item\d+)/Highlight$', path_)
        if lit_item:
            lit = lit_item.group(1)
        if path_.endswith('/Arrow'):
            arrow = (x + w / 2, y + h)
        if path_.endswith('/WinText'):
            won = label.split()[0]
    if not items or not arrow or not lit or won is None:
        print(f"FAIL {path}: no finished spin drawn (segments, pointer, lit segment and win text)")
        return 1
    under = min(items, key=lambda k: (items[k][1][0] - arrow[0]) ** 2 + (items[k][1][1] - arrow[1]) ** 2)
    if under != lit:
        print(f"FAIL {path}: the pointer is on {under} ({items[under][0]}) but {lit} ({items[lit][0]}) is lit")
        return 1
    if items[lit][0] != won:
        print(f"FAIL {path}: {lit} ({items[lit][0]}) is lit but the win says {won}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
