#!/usr/bin/env python3
"""check_shots.py DRAW_LOG: the screenshots of a level's countdown and of its
finish cut-scene each show the car on its track.

A countdown screenshot is one whose drawn widgets include the countdown panel;
a finish screenshot is one in the level with no live vehicle and no panel up
(the cut-scene, between the finish line and the result). Each must hold
car-coloured pixels, at any shade (a cut between shots dims it), and the run
must have screenshots of both kinds."""
import os
import re
import subprocess
import sys

HEADING = re.compile(r'^# screenshot (\S+) at ([0-9.]+) s in scene "([^"]*)"')
CAR = ("232", "32", "40")
MIN_PIXELS = "600"


def sections(path):
    shot = None
    for line in open(path):
        if line.startswith("# "):
            if shot:
                yield shot
            m = HEADING.match(line)
            shot = {"png": m.group(1), "at": m.group(2), "scene": m.group(3), "lines": []} if m else None
        elif shot:
            shot["lines"].append(line.rstrip("\n"))
    if shot:
        yield shot


def kind(shot):
    lines = shot["lines"]
    if shot["scene"] != "FinalScene":
        return None
    if any("Canvas/CounterPanelStart" in l for l in lines):
        return "countdown"
    # The win sequence's own cut holds the black screen for 2 s (0.5 s before the
    # cut-scene starts, 1.5 s into it); a shot that lands there, as shot times
    # move with the SDKs' answer times, is that cut, not a frame of the shot.
    if any(l.startswith("image Canvas/BlankScreen ") for l in lines):
        return None
    if not any(l.startswith("vehicle ") for l in lines) and not any(l.startswith("panel Canvas/") for l in lines):
        return "finish"
    return None


def main(path):
    check_png = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_png.py")
    seen, failures = set(), 0
    for shot in sections(path):
        what = kind(shot)
        if not what:
            continue
        seen.add(what)
        result = subprocess.run([sys.executable, check_png, shot["png"], "shade", *CAR, MIN_PIXELS],
                                capture_output=True, text=True)
        if result.returncode != 0:
            print(f"FAIL {what} shot at {shot['at']} s shows no car: {result.stdout.strip()}")
            failures += 1
    for what in ("countdown", "finish"):
        if what not in seen:
            print(f"FAIL no screenshot of the {what} was taken ({path})")
            failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
