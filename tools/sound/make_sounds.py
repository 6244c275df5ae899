#!/usr/bin/python3
"""Renders the game's ten sounds from assets/src/sound and encodes them as MP3 into assets/app.

usage: make_sounds.py ROOT WORKDIR [NAME ...]   (NAME: a path under assets/app, all when none)

Loops (the two music files and the river) are rendered around their own length, and their
length in samples is what the decoded MP3 has too: ffmpeg writes the LAME tag with the encoder
delay and padding, which both FFmpeg and mpg123 (SDL2_mixer) use to trim the decoded stream.

Effects are brought to their loudness as the encoded file plays; the music is scaled to its
peak, as it always was, so the music files stay the same. Every file's figures are printed as
measured on the encoded file.
"""
import pathlib
import subprocess
import sys

import numpy as np

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

import loudness  # noqa: E402
import synth as S  # noqa: E402
import score  # noqa: E402


def encode(wav, mp3, channels, bitrate):
    mp3.parent.mkdir(parents=True, exist_ok=True)
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-i", str(wav), "-map_metadata", "-1",
                    "-fflags", "+bitexact", "-flags:a", "+bitexact", "-ac", str(channels),
                    "-c:a", "libmp3lame", "-b:a", bitrate, "-id3v2_version", "0", str(mp3)], check=True)


def level(sig, lufs, wav, mp3, channels, bitrate):
    """Writes and encodes sig scaled so the MP3 plays at the loudness lufs; returns its figures.

    The decoded MP3 is measured, not the WAV: the encoder's round trip takes about 0.4 LU off.
    """
    sig = S.normalize(sig, -12.0)
    for _ in range(4):
        if np.abs(sig).max() >= 1.0:
            sys.exit(f"{mp3.name}: clips on the way to {lufs} LUFS (peak {20 * np.log10(np.abs(sig).max()):+.1f} dBFS)")
        S.write_wav(wav, sig)
        encode(wav, mp3, channels, bitrate)
        fig = loudness.measure(mp3)
        step = lufs - fig.integrated
        if abs(step) < 0.05:
            break
        sig = sig * 10 ** (step / 20)
    return sig, fig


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
    for rel, (fn, lufs, _band, ch, rate) in effects.EFFECTS.items():
        jobs.append((rel, lambda fn=fn: fn(), ("lufs", lufs), ch, rate))
    for rel, (score_file, peak, _band) in effects.MUSIC.items():
        jobs.append((rel, lambda f=score_file: score.Score(src / f).render(wrap=True), ("peak", peak), 2, "128k"))
    for rel, render, (how, value), ch, rate in jobs:
        if only and rel not in only:
            continue
        sig = render()
        if ch == 1 and sig.ndim == 2:
            sig = sig.mean(axis=1)
        wav = work / (rel.replace("/", "_").replace(" ", "_") + ".wav")
        if how == "lufs":
            sig, fig = level(sig, value, wav, app / rel, ch, rate)
        else:
            sig = S.normalize(sig, value)
            S.write_wav(wav, sig)
            encode(wav, app / rel, ch, rate)
            fig = loudness.measure(app / rel)
        print(f"{rel}: {len(sig)} samples, {len(sig) / S.SR:.3f} s; made {fig.line()}")


if __name__ == "__main__":
    main()
