#!/usr/bin/env python3
"""Every speed figure beside its goal and its floor, in one run, on a build that exists.

    bench/speed_goals.py BUILD_DIR [--runs N] [--hour] [--store-seconds S] [--no-simulate]

BUILD_DIR is a Release build with -DSTUNT_BENCH=ON (stunt_game, bench/stunt_bench and
bench/store_frame_bench). Each figure comes from the command bench/README.md names for it:

- scene loads and the menus' speed from `stunt_game --profile` on the built-in first session
  (--seed 7), the fastest of RUNS runs (default 5) for each figure;
- the driving frame beside a plain Box2D copy of its world, the shipped gameplay scene's fixed
  steps beside Box2D's own step, and dispatch at 100,000 components over 1,000, from
  stunt_bench (the median of 3 repetitions);
- the worst store-caused frame from store_frame_bench: a short run by default (--store-seconds,
  60 s), the whole hour with --hour;
- 10,000 ten-minute simulated sessions on 15 workers (capped at the cores there are) from
  bench/simulate_speed.sh, and how long the first workers waited for the last.

The machine these run on is usually shared, so the load average is printed before and after;
a wall-time figure that misses its goal under load says little on its own. Builds nothing;
exits 0 whether or not the goals are met, 2 when a program is missing, 1 when one fails.
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

DRIVING_SCENES = {"Tutorial Scene", "FinalScene", "ImpossibleTracks"}
HERE = os.path.dirname(os.path.abspath(__file__))


def fail(message, code=1):
    print(f"speed_goals.py: {message}", file=sys.stderr)
    sys.exit(code)


def run(command, **kwargs):
    done = subprocess.run(command, capture_output=True, text=True, **kwargs)
    if done.returncode != 0:
        fail(f"{' '.join(command)} failed ({done.returncode}):\n{done.stdout}{done.stderr}")
    return done


def load_average():
    with open("/proc/loadavg") as f:
        return f.read().split()[0]


def profile_runs(game, runs, work):
    """Per run: {scene: fields} from the --profile summary of the built-in first session."""
    scene_line = re.compile(r'^profile: scene "([^"]*)" (.*)$')
    results = []
    for index in range(runs):
        save = os.path.join(work, f"save-{index}")
        done = run([game, "--quiet", "--profile", "--seed", "7", "--save", save])
        scenes = {}
        for line in (done.stdout + done.stderr).splitlines():
            match = scene_line.match(line)
            if not match:
                continue
            words = match.group(2).split()
            fields = {}
            for i in range(0, len(words) - 1):
                try:
                    fields[words[i]] = float(words[i + 1])
                except ValueError:
                    pass
            scenes[match.group(1)] = fields
        if not scenes:
            fail("stunt_game --profile printed no scene figures")
        results.append(scenes)
        shutil.rmtree(save, ignore_errors=True)
    return results


def load_figures(runs):
    """(worst gameplay scene's ms per load, worst menu scene's ms per load, menus' x real time)."""
    best_per_load = {}
    for scenes in runs:
        for name, fields in scenes.items():
            if name == "(all scenes)" or not fields.get("loads"):
                continue
            per_load = 1000.0 * fields["load_wall"] / fields["loads"]
            best_per_load[name] = min(per_load, best_per_load.get(name, per_load))
    gameplay = {n: v for n, v in best_per_load.items() if n in DRIVING_SCENES}
    menus = {n: v for n, v in best_per_load.items() if n not in DRIVING_SCENES}
    best_factor = 0.0
    for scenes in runs:
        played = sum(f["played"] for n, f in scenes.items() if n != "(all scenes)" and n not in DRIVING_SCENES)
        wall = sum(f["wall"] for n, f in scenes.items() if n != "(all scenes)" and n not in DRIVING_SCENES)
        if wall > 0:
            best_factor = max(best_factor, played / wall)
    worst = lambda table: max(table.items(), key=lambda kv: kv[1]) if table else ("-", float("nan"))
    return worst(gameplay), worst(menus), best_factor


def benchmarks(stunt_bench, pattern):
    done = run([stunt_bench, f"--benchmark_filter={pattern}", "--benchmark_repetitions=3",
                "--benchmark_report_aggregates_only=true", "--benchmark_format=json"])
    return {b["name"]: b for b in json.loads(done.stdout)["benchmarks"] if b.get("aggregate_name") == "median"}


def store_figures(store_bench, hour, seconds, work):
    command = [store_bench, "--folder", os.path.join(work, "store")]
    command += ["--hour"] if hour else ["--seconds", str(seconds)]
    out = run(command).stdout
    caused = re.search(r"^store-caused .*?p50 (\S+) us .*?max (\S+) ms\s+over 1 ms: (\d+)", out, re.M)
    if not caused:
        fail(f"store_frame_bench printed no store-caused line:\n{out}")
    return float(caused.group(1)), float(caused.group(2)), int(caused.group(3))


def simulate_figures(build, sessions, workers):
    out = run([os.path.join(HERE, "simulate_speed.sh"), build, str(sessions), str(workers)]).stdout
    wall = re.search(r"^simulate: .*?: (\S+) s wall", out, re.M)
    idle = re.search(r"^workers: .*?most (\S+) s \((\S+) % of the wall time\)", out, re.M)
    if not wall:
        fail(f"simulate_speed.sh printed no speed line:\n{out}")
    return float(wall.group(1)), (float(idle.group(2)) if idle else float("nan"))


def main():
    parser = argparse.ArgumentParser(description="Every speed figure beside its goal and floor.")
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--hour", action="store_true", help="run the store for the whole hour")
    parser.add_argument("--store-seconds", type=int, default=60)
    parser.add_argument("--no-simulate", action="store_true", help="leave out the 10,000 simulated sessions")
    args = parser.parse_args()

    game = os.path.join(args.build, "stunt_game")
    stunt_bench = os.path.join(args.build, "bench", "stunt_bench")
    store_bench = os.path.join(args.build, "bench", "store_frame_bench")
    for program in (game, stunt_bench, store_bench):
        if not os.access(program, os.X_OK):
            fail(f"no {program} (build with -DSTUNT_BENCH=ON)", 2)

    before = load_average()
    rows = []

    def row(figure, measured, goal, floor, met):
        rows.append((figure, measured, goal, floor, "met" if met else "NOT MET"))

    with tempfile.TemporaryDirectory() as work:
        (gameplay_scene, gameplay_ms), (menu_scene, menu_ms), factor = load_figures(
            profile_runs(game, args.runs, work))
        row(f"Gameplay scene load (slowest: {gameplay_scene})", f"{gameplay_ms:.3f} ms", "<= 0.2 ms",
            "the teardown of the scene before", gameplay_ms <= 0.2)
        row(f"Menu scene load (slowest: {menu_scene})", f"{menu_ms:.3f} ms", "<= 0.4 ms",
            "the teardown of the scene before", menu_ms <= 0.4)
        row("Menus and loading screens, built-in first session", f"{factor:,.0f} x real time", ">= 20,000 x", "-",
            factor >= 20000)

        driving = benchmarks(stunt_bench, "DrivingFrameBesideBox2D")
        ratio = next(iter(driving.values()))["ratio"] if driving else float("nan")
        row("Driving frame over a plain Box2D copy of its world", f"{ratio:.3f}", "<= 1.15", "1.0", ratio <= 1.15)
        gameplay = benchmarks(stunt_bench, "GameplayFixedStepsBesideBox2D")
        steps = next(iter(gameplay.values()))["ratio"] if gameplay else float("nan")
        row("Fixed steps of the gameplay scene over Box2D's own step", f"{steps:.3f}", "<= 1.15", "1.0",
            steps <= 1.15)

        dispatch = benchmarks(stunt_bench, "FrameWithComponents/(1000|100000)$")
        small = next((b for n, b in dispatch.items() if "/1000_" in n), None)
        large = next((b for n, b in dispatch.items() if "/100000_" in n), None)
        spread = large["ns_per_component"] / small["ns_per_component"] if small and large else float("nan")
        row("Dispatch per component, 100,000 over 1,000", f"{spread:.2f} x", "<= 2 x", "1 x", spread <= 2.0)

        p50_us, worst_ms, over = store_figures(store_bench, args.hour, args.store_seconds, work)
        span = "an hour" if args.hour else f"{args.store_seconds} s (--hour for the goal's hour)"
        row(f"Worst store-caused frame over {span}", f"{worst_ms:.3f} ms ({over} over 1 ms)", "<= 1 ms",
            f"a frame's own share: p50 {p50_us:.0f} us", worst_ms <= 1.0)

        if not args.no_simulate:
            workers = min(15, os.cpu_count() or 1)
            wall, idle_share = simulate_figures(args.build, 10000, workers)
            row(f"10,000 ten-minute simulated sessions, {workers} workers", f"{wall:.2f} s", "<= 15 s on 15 cores", "-",
                wall <= 15.0)
            row("Longest wait of a worker for the last one", f"{idle_share:.1f} % of the wall time", "< 10 %", "0",
                idle_share < 10.0)

    after = load_average()
    widths = [max(len(r[i]) for r in rows + [("Figure", "Measured", "Goal", "Floor", "")]) for i in range(5)]
    line = lambda cells: "  ".join(c.ljust(w) for c, w in zip(cells, widths)).rstrip()
    print(line(("Figure", "Measured", "Goal", "Floor", "")))
    for r in rows:
        print(line(r))
    print(f"load average {before} before, {after} after, on {os.cpu_count()} cores")


if __name__ == "__main__":
    main()
