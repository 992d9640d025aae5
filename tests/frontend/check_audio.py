#!/usr/bin/env python3
"""Checks on what the window sent to the speaker, as SDL's disk audio driver
wrote it (signed 16-bit mono samples at 48 kHz).

  check_audio.py FILE sound MIN_PEAK MIN_SECONDS
      at least MIN_SECONDS of output, and somewhere a sample of at least MIN_PEAK
  check_audio.py FILE silent MIN_SECONDS
      at least MIN_SECONDS of output, every sample 0
  check_audio.py FILE silent-tail SECONDS
      the last SECONDS of the output are all 0, and something sounded before them
"""
import array
import sys

RATE = 48000


def main():
    path, mode, *args = sys.argv[1:]
    samples = array.array("h")
    try:
        with open(path, "rb") as f:
            samples.frombytes(f.read())
    except OSError as e:
        sys.exit(f"FAIL {path}: no sound output was written ({e.strerror})")
    if sys.byteorder == "big":
        samples.byteswap()
    seconds = len(samples) / RATE
    peak = max((abs(s) for s in samples), default=0)
    if mode == "sound":
        min_peak, min_seconds = int(args[0]), float(args[1])
        if seconds < min_seconds or peak < min_peak:
            sys.exit(f"FAIL {path}: {seconds:.2f} s of output, peak {peak} (wanted {min_seconds} s, peak {min_peak})")
    elif mode == "silent":
        min_seconds = float(args[0])
        if seconds < min_seconds or peak != 0:
            sys.exit(f"FAIL {path}: {seconds:.2f} s of output, peak {peak} (wanted {min_seconds} s of silence)")
    elif mode == "silent-tail":
        tail = int(float(args[0]) * RATE)
        if len(samples) <= tail:
            sys.exit(f"FAIL {path}: only {seconds:.2f} s of output")
        before = max(abs(s) for s in samples[:-tail])
        after = max(abs(s) for s in samples[-tail:])
        if before == 0 or after != 0:
            sys.exit(f"FAIL {path}: peak {before} before the last {args[0]} s and {after} in them")
    else:
        sys.exit(f"unknown check '{mode}'")


if __name__ == "__main__":
    main()
