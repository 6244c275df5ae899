#!/usr/bin/python3
"""Checks the encoded sounds against the WAVs they were made from.

usage: check_sounds.py ROOT WORKDIR
For every file: decoded length (FFmpeg) equals the rendered length to the sample, peak and
loudness are printed. For the three loops the seam is checked: the step from the last sample
to the first must look like any other step of the signal, not like a click.
"""
import pathlib
import subprocess
import sys
import wave

import numpy as np

LOOPS = {"sounds/BGM/OST_tovira_minusOne.mp3", "sounds/BGM/OST_CartoonJourney.mp3", "sounds/SFX/river.mp3"}


def decode(path, channels):
    raw = subprocess.run(["ffmpeg", "-v", "error", "-i", str(path), "-f", "f32le", "-ac", str(channels), "-"],
                         check=True, capture_output=True).stdout
    return np.frombuffer(raw, dtype="<f4").reshape(-1, channels).astype(np.float64)


def main():
    root, work = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    sys.path.insert(0, str(root / "assets/src/sound"))
    sys.path.insert(0, str(root / "tools/sound"))
    import effects
    names = list(effects.EFFECTS) + list(effects.MUSIC)
    bad = 0
    for rel in names:
        wav = work / (rel.replace("/", "_").replace(" ", "_") + ".wav")
        with wave.open(str(wav)) as w:
            want, ch = w.getnframes(), w.getnchannels()
        x = decode(root / "assets/app" / rel, ch)
        peak = 20 * np.log10(np.abs(x).max() + 1e-12)
        rms = 20 * np.log10(np.sqrt(np.mean(x ** 2)) + 1e-12)
        line = f"{rel}: {len(x)} samples ({len(x) / 44100:.3f} s), peak {peak:.1f} dBFS, rms {rms:.1f} dBFS"
        ok = len(x) == want
        if not ok:
            line += f"  LENGTH WRONG: rendered {want}"
        if rel in LOOPS:
            steps = np.abs(np.diff(x, axis=0))
            seam = np.abs(x[0] - x[-1])
            ratio = float(np.max(seam / (np.percentile(steps, 99.9, axis=0) + 1e-9)))
            line += f", seam step {ratio:.2f} of the 99.9th percentile step"
            if ratio > 1.0:
                ok = False
                line += "  SEAM"
        print(("ok   " if ok else "FAIL ") + line)
        bad += not ok
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
