"""Reads a .score file (assets/src/sound/*.score) and renders it as a seamless loop.

Format, one keyword a line; '#' at the start or after a space begins a comment:
  tempo BPM              beats a minute (choose one where 44100*60/BPM is a whole number)
  meter N                beats a bar
  lead INSTR VOL         melody instrument: marimba bell musicbox flute softsquare pluck
  comp KIND VOL          accompaniment from the chords: arp stab pad none
  bass VOL PATTERN       two steps a beat: R root, F fifth, O octave, T third, - hold, . rest
  drums VOL PATTERN      two steps a beat: k kick, s snare, h shaker, . nothing
  reverb WET             0..1
  chords C | Am | Dm G   one bar between bars '|'; several chords in a bar share it equally
  melody E5:1 G5:0.5 r:1 notes NOTE:BEATS ('r' rests), bars between '|'
chords and melody lines may repeat; their bars are appended in order.
The loop is exactly bars * meter beats long, and every note that rings past the end is wrapped
into the start, so the file can restart on itself without a seam.
"""
import re

import numpy as np

import synth as S

CHORD_SHAPES = {"": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "maj7": (0, 4, 7, 11),
                "m7": (0, 3, 7, 10), "sus2": (0, 2, 7), "sus4": (0, 5, 7), "6": (0, 4, 7, 9)}

LEADS = {"marimba": S.marimba, "bell": S.bell, "musicbox": S.musicbox, "flute": S.flute,
         "softsquare": S.softsquare, "pluck": S.pluck}


def parse_chord(name):
    root = name[0]
    rest = name[1:]
    acc = ""
    if rest[:1] in ("#", "b"):
        acc, rest = rest[0], rest[1:]
    if rest not in CHORD_SHAPES:
        raise ValueError(f"unknown chord {name!r}")
    return S.midi(root + acc + "3"), CHORD_SHAPES[rest]


class Score:
    def __init__(self, path):
        self.path = str(path)
        self.tempo, self.meter = 100.0, 4
        self.lead, self.lead_vol = "marimba", 0.8
        self.comp, self.comp_vol = "arp", 0.3
        self.bass_vol, self.bass_pat = 0.0, ""
        self.drum_vol, self.drum_pat = 0.0, ""
        self.wet = 0.2
        self.chord_bars, self.melody_bars = [], []
        for lineno, raw in enumerate(open(path, encoding="utf-8"), 1):
            line = re.sub(r"(^|\s)#.*$", "", raw).strip()  # '#' after a space: F#5 is a note
            if not line:
                continue
            key, _, val = line.partition(" ")
            val = val.strip()
            try:
                self._take(key, val)
            except (ValueError, IndexError, KeyError) as e:
                raise SystemExit(f"{self.path}:{lineno}: {e}")
        if len(self.chord_bars) != len(self.melody_bars):
            raise SystemExit(f"{self.path}: {len(self.chord_bars)} chord bars but "
                             f"{len(self.melody_bars)} melody bars")
        for i, bar in enumerate(self.melody_bars, 1):
            beats = sum(b for _, b in bar)
            if abs(beats - self.meter) > 1e-9:
                raise SystemExit(f"{self.path}: melody bar {i} has {beats} beats, not {self.meter}")
        for pat, what in ((self.bass_pat, "bass"), (self.drum_pat, "drums")):
            if pat and len(pat) != 2 * self.meter:
                raise SystemExit(f"{self.path}: {what} pattern needs {2 * self.meter} steps")

    def _take(self, key, val):
        if key == "tempo":
            self.tempo = float(val)
        elif key == "meter":
            self.meter = int(val)
        elif key == "lead":
            name, vol = val.split()
            if name not in LEADS:
                raise ValueError(f"unknown instrument {name!r}")
            self.lead, self.lead_vol = name, float(vol)
        elif key == "comp":
            kind, vol = val.split()
            if kind not in ("arp", "stab", "pad", "none"):
                raise ValueError(f"unknown comp {kind!r}")
            self.comp, self.comp_vol = kind, float(vol)
        elif key == "bass":
            vol, pat = val.split()
            self.bass_vol, self.bass_pat = float(vol), pat
        elif key == "drums":
            vol, pat = val.split()
            self.drum_vol, self.drum_pat = float(vol), pat
        elif key == "reverb":
            self.wet = float(val)
        elif key == "chords":
            for bar in val.split("|"):
                if bar.strip():
                    self.chord_bars.append([parse_chord(c) for c in bar.split()])
        elif key == "melody":
            for bar in val.split("|"):
                if bar.strip():
                    notes = []
                    for tok in bar.split():
                        n, b = tok.split(":")
                        notes.append((None if n == "r" else S.midi(n), float(b)))
                    self.melody_bars.append(notes)
        else:
            raise ValueError(f"unknown keyword {key!r}")

    @property
    def beat(self):
        return S.SR * 60.0 / self.tempo

    @property
    def length(self):
        """Samples in one loop."""
        return int(round(len(self.melody_bars) * self.meter * self.beat))

    def render(self, wrap=True):
        n = self.length
        beat = self.beat
        step = beat / 2
        rng = np.random.default_rng(4242)
        dry = np.zeros((n, 2))

        def put(sig, at, p):
            S.place(dry, S.pan(S.taper(sig), p), int(round(at)), wrap)

        # melody
        at = 0.0
        lead = LEADS[self.lead]
        for bar in self.melody_bars:
            for m, b in bar:
                if m is not None:
                    v = self.lead_vol * (0.9 + 0.1 * rng.random())
                    put(lead(S.freq(m), b * beat / S.SR, v), at, 0.12)
                at += b * beat

        # chords: accompaniment and bass
        for bi, bar in enumerate(self.chord_bars):
            bar_start = bi * self.meter * beat
            span = self.meter * beat / len(bar)
            for ci, (root, shape) in enumerate(bar):
                c_start = bar_start + ci * span
                tones = [root + 12 + s for s in shape[:3]] + ([root + 12 + shape[3]] if len(shape) > 3 else [])
                steps_in = int(round(span / step))
                if self.comp == "arp":
                    order = [0, 1, 2, 1] if len(tones) == 3 else [0, 1, 2, 3]
                    for k in range(steps_in):
                        m = tones[order[k % len(order)]]
                        v = self.comp_vol * (1.0 if k % 2 == 0 else 0.75)
                        put(S.marimba(S.freq(m), step / S.SR, v), c_start + k * step, -0.35)
                elif self.comp == "stab":
                    for k in range(steps_in):
                        if k % 2 == 1:
                            for j, m in enumerate(tones[:3]):
                                put(S.pluck(S.freq(m + 12), 0.2, self.comp_vol / 3, seed=int(m) * 7 + k,
                                            bright=0.3), c_start + k * step + j * 40, -0.4 + 0.2 * j)
                elif self.comp == "pad":
                    sig = S.pad([S.freq(m) for m in tones], span / S.SR, self.comp_vol)
                    put(sig, c_start, -0.2)
                if self.bass_vol and self.bass_pat:
                    self._bass(put, root, shape, c_start, span, step, bi, ci, len(bar))

        # drums
        if self.drum_vol and self.drum_pat:
            for bi in range(len(self.melody_bars)):
                for k, ch in enumerate(self.drum_pat):
                    at = (bi * 2 * self.meter + k) * step
                    v = self.drum_vol * (0.85 + 0.15 * rng.random())
                    if ch == "k":
                        put(S.kick(v * 0.9), at, 0.0)
                    elif ch == "s":
                        put(S.snare(v * 0.5, seed=bi * 16 + k), at, 0.05)
                    elif ch == "h":
                        put(S.shaker(v * 0.6, seed=bi * 16 + k), at, 0.3)
        wet = S.reverb(dry, 1.6, self.wet, circular=wrap)
        return wet

    def _bass(self, put, root, shape, c_start, span, step, bi, ci, nchords):
        # the bar's pattern is shared out over its chords: each chord uses its part of the steps
        steps_total = len(self.bass_pat)
        per = steps_total // nchords
        pat = self.bass_pat[ci * per:(ci + 1) * per]
        k = 0
        while k < len(pat):
            ch = pat[k]
            length = 1
            while k + length < len(pat) and pat[k + length] == "-":
                length += 1
            off = {"R": 0, "F": 7, "O": 12, "T": shape[1]}.get(ch)
            if off is not None:
                m = root - 12 + off
                put(S.bass(S.freq(m), length * step / S.SR * 0.95, self.bass_vol), c_start + k * step, 0.0)
            k += length
