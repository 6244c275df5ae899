#!/usr/bin/python3
"""Checks the encoded sounds against the WAVs they were made from.

usage: check_sounds.py ROOT WORKDIR [SDL_LENGTHS]
For every file: decoded length (FFmpeg, and the game's mixer through the SDL_LENGTHS program
when given) equals the rendered length to the sample, and its
loudness and peaks (tools/sound/loudness.py) are printed. A file fails when its integrated
loudness leaves its band or its true peak passes the ceiling; the wrong sound fails when it is
louder than the right one, integrated or at its loudest moment, and either fails when it does not
stand over the music it plays over. For the three loops the seam is
checked: the step from the last sample to the first must look like any other step of the
signal, not like a click.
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


def mixer_lengths(program, app, names):
    """name -> sample frames that SDL2_mixer decodes from it as a chunk."""
    out = subprocess.run([program] + names, cwd=app, check=True, capture_output=True, text=True).stdout
    found = {}
    for line in out.splitlines():
        name, _, rest = line.rpartition(": chunk ")
        found[name] = int(rest.split()[0])
    return found


def judge(figs, bands, right, wrong, true_peak_max, over=None):
    """figs: name -> loudness.Figures, bands: name -> (low, high) LUFS; over: (music, LU) that the
    right and wrong sounds must stand over. Returns name -> problems."""
    problems = {rel: [] for rel in figs}
    if over and over[0] in figs:
        floor = figs[over[0]].integrated + over[1]
        for rel in (right, wrong):
            if rel in figs and figs[rel].integrated < floor:
                problems[rel].append(f"UNDER THE MUSIC: {figs[rel].integrated:.1f} < {floor:.1f} LUFS")
    for rel, fig in figs.items():
        low, high = bands[rel]
        if not low <= fig.integrated <= high:
            problems[rel].append(f"LOUDNESS {fig.integrated:.1f} LUFS outside {low:.1f} .. {high:.1f}")
        if fig.true_peak > true_peak_max:
            problems[rel].append(f"PEAK {fig.true_peak:.1f} dBFS over {true_peak_max:.1f}")
    if right in figs and wrong in figs:
        r, w = figs[right], figs[wrong]
        louder = [f"{what} {a:.1f} > {b:.1f} LUFS"
                  for what, a, b in (("integrated", w.integrated, r.integrated), ("M max", w.momentary_max, r.momentary_max))
                  if a > b]
        if louder:
            problems[wrong].append(f"LOUDER THAN {right.rsplit('/', 1)[-1]}: " + ", ".join(louder))
    return problems


def main():
    root, work = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    sys.path.insert(0, str(root / "assets/src/sound"))
    sys.path.insert(0, str(root / "tools/sound"))
    import effects
    import loudness
    bands = {rel: entry[2] for rel, entry in effects.EFFECTS.items()}
    bands.update({rel: entry[2] for rel, entry in effects.MUSIC.items()})
    mixer = mixer_lengths(sys.argv[3], root / "assets/app", list(bands)) if len(sys.argv) > 3 else {}
    lines, figs, bad = {}, {}, 0
    for rel in bands:
        wav = work / (rel.replace("/", "_").replace(" ", "_") + ".wav")
        with wave.open(str(wav)) as w:
            want, ch = w.getnframes(), w.getnchannels()
        path = root / "assets/app" / rel
        x = decode(path, ch)
        figs[rel] = loudness.measure(path)
        low, high = bands[rel]
        line = f"{rel}: {len(x)} samples ({len(x) / 44100:.3f} s), {figs[rel].line()}, band {low:.0f} .. {high:.0f} LUFS"
        ok = len(x) == want
        if not ok:
            line += f"  LENGTH WRONG: rendered {want}"
        if rel in mixer:
            line += f", mixer {mixer[rel]} samples"
            if mixer[rel] != want:
                ok = False
                line += f"  MIXER LENGTH WRONG: rendered {want}"
        if rel in LOOPS:
            steps = np.abs(np.diff(x, axis=0))
            seam = np.abs(x[0] - x[-1])
            ratio = float(np.max(seam / (np.percentile(steps, 99.9, axis=0) + 1e-9)))
            line += f", seam step {ratio:.2f} of the 99.9th percentile step"
            if ratio > 1.0:
                ok = False
                line += "  SEAM"
        lines[rel] = (ok, line)
    problems = judge(figs, bands, effects.RIGHT, effects.WRONG, effects.TRUE_PEAK_MAX, effects.CUES_OVER)
    for rel, (ok, line) in lines.items():
        ok = ok and not problems[rel]
        print(("ok   " if ok else "FAIL ") + "  ".join([line] + problems[rel]))
        bad += not ok
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
