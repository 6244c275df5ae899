"""Recipes of the game's sound effects, one function each, built on tools/sound/synth.py.

Each returns a mono or stereo float array at synth.SR. tools/sound/make_sounds.py
brings them to their loudness, encodes and files them under the names in EFFECTS.
"""
import math

import numpy as np

import synth as S


def benar():
    """Right: a bright rising two-note chime (G5 then C6 over E6), happy and short."""
    out = np.zeros(S.secs(1.3))
    S.place(out, S.bell(S.freq("G5"), 0.12, 0.8), 0, False)
    S.place(out, S.bell(S.freq("C6"), 0.3, 0.9), S.secs(0.11), False)
    S.place(out, S.bell(S.freq("E6"), 0.3, 0.55), S.secs(0.11), False)
    S.place(out, S.marimba(S.freq("C5"), 0.3, 0.35), S.secs(0.11), False)
    return S.reverb(S.fade(out, 0, 0.3), 1.0, 0.18)


def salah():
    """Wrong: a soft, round "uh-oh", two falling tones, never harsh."""
    n = S.secs(0.75)
    t = S.t_axis(n)
    out = np.zeros(n)
    for start, f0, f1, length in ((0.0, 392.0, 370.0, 0.2), (0.24, 311.0, 262.0, 0.42)):
        k = S.secs(length)
        tt = S.t_axis(k)
        f = f0 + (f1 - f0) * (tt / length)
        ph = 2 * math.pi * np.cumsum(f) / S.SR
        tone = np.sin(ph) + 0.3 * np.sin(3 * ph) / 3 + 0.15 * np.sin(2 * ph)
        e = S.env_adsr(k, 0.015, 0.06, 0.7, 0.1, length - 0.1)
        S.place(out, tone * e, S.secs(start), False)
    out = S.lowpass(out, 1800)
    return S.reverb(out, 0.6, 0.1)


def click():
    """Click: a short wooden tok, a tone struck a little sharp that settles, with a tick on top.

    It holds its tone for a moment before it dies away: a bare 8 ms ping carries too little
    energy to be heard over the menu music at any peak that does not clip.
    """
    n = S.secs(0.15)
    t = S.t_axis(n)
    hold = 0.012
    fr = 1000 * (1 + 0.15 * np.exp(-t / 0.01))
    ph = 2 * math.pi * np.cumsum(fr) / S.SR
    e = np.clip(t / 0.002, 0, 1) * np.where(t < hold, 1.0, np.exp(-(t - hold) / 0.025))
    body = (np.sin(ph) + 0.15 * np.sin(2 * ph)) * e
    tick = S.bandpass(np.random.default_rng(3).standard_normal(n), 2000, 8000) * np.exp(-t / 0.003) * 0.15
    return S.taper(body + tick, 0.02)


def bintang():
    """Star: a quick sparkling run of high bells going up, with a shimmer on top."""
    out = np.zeros(S.secs(1.8))
    notes = ["C6", "E6", "G6", "C7", "E7"]
    for i, nm in enumerate(notes):
        S.place(out, S.bell(S.freq(nm), 0.1, 0.55 + 0.08 * i), S.secs(0.055 * i), False)
    rng = np.random.default_rng(11)
    for i in range(10):
        f = S.freq("G7") * (1 + 0.5 * rng.random())
        S.place(out, S.musicbox(f, 0.1, 0.12), S.secs(0.28 + 0.05 * i), False)
    return S.reverb(S.fade(out, 0, 0.5), 1.4, 0.3)


def juit():
    """A piece fits: a quick rising whistle, "juit!", ending on a little snap."""
    n = S.secs(0.32)
    t = S.t_axis(n)
    length = 0.16
    f = 700 + 1100 * np.clip(t / length, 0, 1) ** 1.5
    ph = 2 * math.pi * np.cumsum(f) / S.SR
    e = np.clip(t / 0.01, 0, 1) * np.where(t < length, 1.0, np.exp(-(t - length) / 0.03))
    tone = (np.sin(ph) + 0.2 * np.sin(2 * ph)) * e * 0.8
    snap = np.zeros(n)
    k = S.secs(0.05)
    tk = S.t_axis(k)
    S.place(snap, np.sin(2 * math.pi * 1800 * tk) * np.exp(-tk / 0.01) * 0.5, S.secs(length - 0.01), False)
    return S.reverb(S.taper(tone + snap, 0.03), 0.5, 0.1)


def harp():
    """Success: a harp sweeping up a bright pentatonic scale and ringing out."""
    scale = ["C4", "D4", "E4", "G4", "A4", "C5", "D5", "E5", "G5", "A5", "C6", "D6", "E6", "G6"]
    out = np.zeros(S.secs(3.0))
    for i, nm in enumerate(scale):
        v = 0.5 + 0.35 * i / len(scale)
        S.place(out, S.pluck(S.freq(nm), 0.8, v, seed=100 + i, bright=0.6), S.secs(0.07 * i), False)
    S.place(out, S.bell(S.freq("C6"), 0.5, 0.25), S.secs(0.07 * len(scale)), False)
    return S.reverb(S.fade(out, 0, 0.8), 1.8, 0.3)


def lolos():
    """Level passed: a cheerful little fanfare, C-E-G up to a ringing C major chord."""
    out = np.zeros(S.secs(2.6))
    beat = 0.13
    seq = [("C5", 0), ("E5", 1), ("G5", 2), ("E5", 3), ("G5", 4)]
    for nm, k in seq:
        S.place(out, S.marimba(S.freq(nm), beat, 0.7), S.secs(k * beat), False)
        S.place(out, S.softsquare(S.freq(nm), beat * 0.8, 0.35), S.secs(k * beat), False)
    end = S.secs(5 * beat + 0.05)
    for nm in ("C5", "E5", "G5", "C6"):
        S.place(out, S.bell(S.freq(nm), 0.8, 0.45), end, False)
        S.place(out, S.softsquare(S.freq(nm), 0.7, 0.2), end, False)
    S.place(out, S.bass(S.freq("C3"), 0.8, 0.5), end, False)
    return S.reverb(S.fade(out, 0, 0.9), 1.6, 0.25)


RIVER_SAMPLES = 1152 * 230  # 6.008 s, a whole number of MP3 frames


def river():
    """A river's murmur that repeats on itself without a seam.

    Everything is made around the loop: noise is shaped in the frequency domain of the whole
    buffer (so it is periodic), slow swells have whole cycles in the loop, and each bubble that
    would ring past the end comes back in at the start.
    """
    n = RIVER_SAMPLES
    rng = np.random.default_rng(2024)
    t = np.arange(n) / n  # 0..1 around the loop
    chans = []
    for ch in range(2):
        white = rng.standard_normal(n)
        spectrum = np.fft.rfft(white)
        f = np.fft.rfftfreq(n, 1 / S.SR)
        # pink-ish rush with most energy low and a soft top
        g = 1 / np.sqrt(np.maximum(f, 40) / 40) / np.sqrt(1 + (f / 2500) ** 4) / np.sqrt(1 + (60 / np.maximum(f, 1)) ** 4)
        rush = np.fft.irfft(spectrum * g, n)
        rush /= np.abs(rush).max()
        swell = 1.0 + 0.18 * np.sin(2 * math.pi * (3 * t + 0.3 * ch)) + 0.1 * np.sin(2 * math.pi * (7 * t + 0.1))
        sig = rush * swell * 0.5
        # bubbles: short rising sine blips, a gurgle here and there
        bubbles = np.zeros(n)
        for _ in range(55):
            start = int(rng.integers(0, n))
            length = rng.uniform(0.015, 0.05)
            k = S.secs(length)
            tt = S.t_axis(k)
            f0 = rng.uniform(350, 1100)
            fr = f0 * (1 + 0.9 * tt / length)
            blip = np.sin(2 * math.pi * np.cumsum(fr) / S.SR) * np.sin(math.pi * tt / length) ** 2
            S.place(bubbles, blip * rng.uniform(0.04, 0.12), start, True)
        chans.append(sig + bubbles)
    return np.stack(chans, axis=1)


# Loudness bands in LUFS, as tools/sound/loudness.py reads a file the way the game plays it.
# The world music (-13.5) plays on under every mini-game and its report, the menu music (-15.3)
# under the menu's clicks. The effects share one band from 2.5 LU under the world music to 3.5 LU
# over it: a right or wrong sound (and its louder first moment) stands over the music, and
# nothing blasts.
EFFECT_BAND = (-16.0, -10.0)
# The river is no cue: it murmurs for the whole visit to the map, under the map's music. In the
# effects' band it would be as loud as the music all the time and cover it, so it has its own
# band well under the music.
AMBIENT_BAND = (-22.0, -17.0)
# The music is left as it is; the bands above are placed against it, so it is checked to stay
# where they assume.
MUSIC_BAND = (-16.0, -12.0)
# Only sound peaks at or under this (decoded, after the MP3 round trip) are taken: nothing clips.
TRUE_PEAK_MAX = -1.0

# The wrong sound must never be louder than the right one, and both play over the world music,
# so both stand at least this far over it.
RIGHT = "sounds/SFX/Benar.mp3"
WRONG = "sounds/SFX/Salah.mp3"
CUES_OVER = ("sounds/BGM/OST_CartoonJourney.mp3", 1.0)

# output path under assets/app -> (recipe, loudness LUFS, band, channels, bitrate)
EFFECTS = {
    "sounds/SFX/Benar.mp3": (benar, -11.3, EFFECT_BAND, 2, "128k"),
    "sounds/SFX/Salah.mp3": (salah, -11.6, EFFECT_BAND, 2, "128k"),
    "sounds/SFX/Click.mp3": (click, -15.0, EFFECT_BAND, 1, "96k"),
    "sounds/SFX/Bintang.mp3": (bintang, -11.5, EFFECT_BAND, 2, "128k"),
    "sounds/SFX/juit.mp3": (juit, -12.5, EFFECT_BAND, 2, "128k"),
    "sounds/SFX/HARP.mp3": (harp, -13.0, EFFECT_BAND, 2, "128k"),
    "sounds/SFX/lolos level.mp3": (lolos, -12.0, EFFECT_BAND, 2, "128k"),
    "sounds/SFX/river.mp3": (river, -19.0, AMBIENT_BAND, 2, "128k"),
}

# output path -> (score file in this folder, peak dBFS, band); music is scaled to its peak
MUSIC = {
    "sounds/BGM/OST_tovira_minusOne.mp3": ("menu.score", -2.0, MUSIC_BAND),
    "sounds/BGM/OST_CartoonJourney.mp3": ("world.score", -2.0, MUSIC_BAND),
}
