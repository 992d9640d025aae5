#!/usr/bin/env python3
"""check_world.py DRAW_LOG SKY: the world of a level as drawn in a run's
screenshots, from the world's lines of the draw log ("world ...", "hud ...")
and the pixels inside the boxes they give.

  - the sky is the chosen one (SKY: day or night) in every level screenshot,
    and a night sky is dark on screen;
  - the car is the vehicle's shape: its body colour and its cabin's windows
    inside its box, the box clear of the drive controls and the banner;
  - a crash zone under a gap shows as a bed of spikes, the finish as a gate
    with its red board, seen only when the car is near the finish;
  - the progress HUD grows from the start to the finish;
  - the nitro flame shows, and a landing's dust is seen above the drive
    controls and the banner;
  - in the finish cut-scene the crowd stands behind and in front of the car,
    which stays in view (car-coloured pixels in its box)."""
import os
import re
import sys

HEADING = re.compile(r'^# screenshot (\S+) at ([0-9.]+) s in scene "([^"]*)"')
BOX = re.compile(r'^(world .+?|hud .+?) @ (-?\d+),(-?\d+) (\d+)x(\d+)$')
WIDGET = re.compile(r'^\w+ (\S+) "[^"]*" @ (-?\d+),(-?\d+) (\d+)x(\d+)$')
CONTROLS = re.compile(r'^Canvas/Gameplay/(Gas|Brake|LeanBack|LeanForward|Nitro)Button$')
CAR = (232, 32, 40)
WINDOW = (170, 220, 255)
SPIKE = (205, 210, 222)
BOARD = (206, 40, 46)
NIGHT_TOP = (7, 11, 33)
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import check_png  # noqa: E402
# Pixels are counted on this many shots of each kind, spread over the run.
SAMPLES = 4


def sections(path):
    shot = None
    for line in open(path):
        line = line.rstrip("\n")
        if line.startswith("# "):
            if shot:
                yield shot
            m = HEADING.match(line)
            shot = {"png": m.group(1), "at": float(m.group(2)), "scene": m.group(3), "lines": []} if m else None
        elif shot:
            shot["lines"].append(line)
    if shot:
        yield shot


def boxes(shot, prefix):
    found = []
    for line in shot["lines"]:
        m = BOX.match(line)
        if m and m.group(1).startswith(prefix):
            x, y, w, h = (int(v) for v in m.groups()[1:])
            found.append((m.group(1), (x, y, x + w, y + h)))
    return found


def widgets(shot, pattern):
    found = []
    for line in shot["lines"]:
        m = WIDGET.match(line)
        if m and pattern.match(m.group(1)):
            x, y, w, h = (int(v) for v in m.groups()[1:])
            found.append((x, y, x + w, y + h))
    return found


def banner_top(shot):
    for line in shot["lines"]:
        m = re.match(r'^ad banner "[^"]*" @ (-?\d+),(-?\d+) (\d+)x(\d+)$', line)
        if m:
            return int(m.group(2))
    return None


def overlaps(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


_decoded = {}


def pixels(png, colour, minimum, box):
    """At least `minimum` pixels within 12 of `colour` inside `box` of `png`
    (each picture decoded once: decoding is the slow part)."""
    if png not in _decoded:
        _decoded.clear()
        _decoded[png] = check_png.read_png(png)
    width, height, channels, rows = _decoded[png]
    x0, y0, x1, y1 = max(0, box[0]), max(0, box[1]), min(width, box[2]), min(height, box[3])
    r, g, b = colour
    count = 0
    for y in range(y0, y1):
        row = rows[y]
        for i in range(x0 * channels, x1 * channels, channels):
            if abs(row[i] - r) <= 12 and abs(row[i + 1] - g) <= 12 and abs(row[i + 2] - b) <= 12:
                count += 1
    if count < minimum:
        return False, f"{count} pixels of colour {r},{g},{b} in {x0},{y0}-{x1},{y1}, wanted {minimum}"
    return True, ""


def on_screen(box):
    return box[0] >= 0 and box[1] >= 0 and box[2] <= 1280 and box[3] <= 720


def progress(shot):
    for name, _ in boxes(shot, "hud progress "):
        return int(name.split()[2].rstrip("%"))
    return None


def main(path, sky):
    failures = []
    level = [s for s in sections(path) if s["scene"] in ("FinalScene", "ImpossibleTracks")]
    if not level:
        return fail([f"no screenshot of a level in {path}"])
    seen = set()
    values = []
    looked = {}  # kind: how many shots of it had their pixels counted

    def sample(kind, every=1):
        looked[kind] = looked.get(kind, 0) + 1
        n = looked[kind] - 1
        return n % every == 0 and n // every < SAMPLES

    for shot in level:
        where = f"{os.path.basename(shot['png'])} at {shot['at']} s"
        lines = shot["lines"]
        if f"world sky {sky}" not in lines:
            failures.append(f"{where}: the sky is not the {sky} sky")
        elif sky == "night" and "night-pixels" not in seen:
            ok, why = pixels(shot["png"], NIGHT_TOP, 1500, (250, 0, 480, 10))
            seen.add("night-pixels")
            if not ok:
                failures.append(f"{where}: the night sky is not dark at the top: {why}")
        # Pixels are checked on shots of the drive and of the cut-scene as they
        # stand: not under a panel, a full-window flash or cut, or a fade.
        plain = not any(l.startswith("panel Canvas/") or l.startswith("text Canvas/CounterPanelStart") or
                        re.search(r'" @ 0,0 1280x7[0-9][0-9]$', l) for l in lines)
        controls = widgets(shot, CONTROLS)
        banner = banner_top(shot)
        for name, box in boxes(shot, "world car "):
            if not plain or not on_screen(box):
                continue
            seen.add("car")
            for colour, minimum, what in ((CAR, 800, "body colour"), (WINDOW, 40, "cabin windows")) if sample("car", 5) else ():
                ok, why = pixels(shot["png"], colour, minimum, box)
                if not ok:
                    failures.append(f"{where}: {name} shows too little of its {what}: {why}")
            centre = ((box[0] + box[2]) // 2, (box[1] + box[3]) // 2, (box[0] + box[2]) // 2 + 1, (box[1] + box[3]) // 2 + 1)
            if controls and any(overlaps(centre, c) for c in controls) or (banner is not None and centre[1] >= banner):
                failures.append(f"{where}: the car {box} lies under the drive controls or the banner")
        for name, box in boxes(shot, "world hazard spikes "):
            if not plain or not on_screen(box) or not sample("spikes"):
                continue
            ok, why = pixels(shot["png"], SPIKE, 100, box)
            seen.add("spikes")
            if not ok:
                failures.append(f"{where}: {name} shows no spikes: {why}")
        value = progress(shot)
        if value is not None:
            values.append((shot["at"], value))
        for name, box in boxes(shot, "world finish-gate "):
            if "gate" not in seen and value is not None and value < 75:
                failures.append(f"{where}: the finish gate is in view with the car only {value}% along")
            seen.add("gate")
            if not plain or not on_screen(box) or not sample("gate"):
                continue
            ok, why = pixels(shot["png"], BOARD, 200, box)
            if not ok:
                failures.append(f"{where}: the finish gate has no red board: {why}")
        if boxes(shot, "world effect nitro"):
            seen.add("nitro")
        for name, box in boxes(shot, "world effect dust"):
            seen.add("dust")
            if banner is not None and box[3] > banner or any(overlaps(box, c) for c in controls):
                failures.append(f"{where}: the landing's dust {box} is hidden by the drive controls or the banner")
        order = [name.split()[1] + (" " + name.split()[2] if name.startswith("world spectators") else "")
                 for name, _ in boxes(shot, "world ") if name.startswith(("world spectators", "world car-model"))]
        if any(o.startswith("spectators") for o in order):
            seen.add("crowd")
            if order != ["spectators back", "car-model", "spectators front"]:
                failures.append(f"{where}: the crowd and the car are not drawn back row, car, front row: {order}")
            for name, box in boxes(shot, "world car-model "):
                if not plain or not on_screen(box) or not sample("model"):
                    continue
                ok, why = pixels(shot["png"], CAR, 600, box)
                if not ok:
                    failures.append(f"{where}: the cut-scene car is hidden: {why}")
    if len(values) < 3 or values[0][1] > 20 or max(v for _, v in values) < 90:
        failures.append(f"the progress HUD did not go from the start to the finish: {values}")
    for (t0, v0), (t1, v1) in zip(values, values[1:]):
        if v1 < v0 - 2:
            failures.append(f"the progress HUD went back from {v0}% at {t0} s to {v1}% at {t1} s")
    for what in ("car", "spikes", "gate", "nitro", "dust", "crowd"):
        if what not in seen:
            failures.append(f"no screenshot shows the {what}")
    return fail(failures)


def fail(failures):
    for f in failures:
        print("FAIL world: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
