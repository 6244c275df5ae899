#!/usr/bin/python3
"""Renders the game's ten sounds from assets/src/sound and encodes them as MP3 into assets/app.

usage: make_sounds.py ROOT WORKDIR [NAME ...]   (NAME: a path under assets/app, all when none)

Loops (the two music files and the river) are rendered around their own length, and their
length in samples is what the decoded MP3 has too: ffmpeg writes the LAME tag with the encoder
delay and padding, which both FFmpeg and mpg123 (SDL2_mixer) use to trim the decoded stream.
"""
import pathlib
import subprocess
import sys

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

import synth as S  # noqa: E402
import score  # noqa: E402


def encode(wav, mp3, channels, bitrate):
    mp3.parent.mkdir(parents=True, exist_ok=True)
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-i", str(wav), "-map_metadata", "-1",
                    "-fflags", "+bitexact", "-flags:a", "+bitexact", "-ac", str(channels),
                    "-c:a", "libmp3lame", "-b:a", bitrate, "-id3v2_version", "0", str(mp3)], check=True)


def main():
    root = pathlib.Path(sys.argv[1]).resolve()
    work = pathlib.Path(sys.argv[2]).resolve()
    only = set(sys.argv[3:])
    src = root / "assets/src/sound"
    app = root / "assets/app"
    sys.path.insert(0, str(src))
    import effects  # noqa: E402

    work.mkdir(parents=True, exist_ok=True)
    jobs = []
    for rel, (fn, peak, ch, rate) in effects.EFFECTS.items():
        jobs.append((rel, lambda fn=fn: fn(), peak, ch, rate))
    for rel, (score_file, peak) in effects.MUSIC.items():
        jobs.append((rel, lambda f=score_file: score.Score(src / f).render(wrap=True), peak, 2, "128k"))
    for rel, render, peak, ch, rate in jobs:
        if only and rel not in only:
            continue
        sig = S.normalize(render(), peak)
        if ch == 1 and sig.ndim == 2:
            sig = sig.mean(axis=1)
        wav = work / (rel.replace("/", "_").replace(" ", "_") + ".wav")
        S.write_wav(wav, sig)
        encode(wav, app / rel, ch, rate)
        print(f"{rel}: {len(sig)} samples, {len(sig) / S.SR:.3f} s")


if __name__ == "__main__":
    main()
