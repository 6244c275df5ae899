"""The loudness meter against signals of known loudness, and the level rules of check_sounds.

run: python3 -m unittest discover -s tools/sound -p "test_*.py"   (build.sh runs it first)
"""
import math
import pathlib
import sys
import tempfile
import unittest

import numpy as np

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

import check_sounds  # noqa: E402
import loudness  # noqa: E402
import synth as S  # noqa: E402


def sine(seconds, amp, channels):
    t = np.arange(int(round(seconds * S.SR))) / S.SR
    x = amp * np.sin(2 * math.pi * 1000 * t)
    return x if channels == 1 else np.stack([x] * channels, axis=1)


class Meter(unittest.TestCase):
    def test_known_signals(self):
        # A 1 kHz sine of amplitude 0.1 on both channels reads -20 LUFS (0 dBFS on one channel: -3.01).
        cases = [
            ("stereo tone", sine(2.0, 0.1, 2), -20.0, False),
            ("mono tone plays on both speakers", sine(2.0, 0.1, 1), -20.0, False),
            ("100 ms burst padded to one block", sine(0.1, 0.1, 2), -26.0, True),
            ("mono 100 ms burst", sine(0.1, 0.1, 1), -26.0, True),
        ]
        with tempfile.TemporaryDirectory() as tmp:
            for name, sig, lufs, padded in cases:
                with self.subTest(name):
                    wav = pathlib.Path(tmp) / "x.wav"
                    S.write_wav(wav, sig)
                    fig = loudness.measure(wav)
                    self.assertAlmostEqual(fig.integrated, lufs, delta=0.2)
                    self.assertEqual(fig.padded, padded)
                    self.assertAlmostEqual(fig.momentary_max, lufs, delta=0.3)
                    self.assertAlmostEqual(fig.sample_peak, -20.0, delta=0.2)
                    self.assertGreaterEqual(fig.true_peak, fig.sample_peak - 0.05)

    def test_a_quiet_tail_does_not_lower_the_loudness(self):
        # Relative gating: two seconds of tone then two of near-silence read close to the tone
        # alone (only the blocks across the step count a little), not as their mean (-23).
        sig = np.concatenate([sine(2.0, 0.1, 2), sine(2.0, 0.001, 2)])
        with tempfile.TemporaryDirectory() as tmp:
            wav = pathlib.Path(tmp) / "x.wav"
            S.write_wav(wav, sig)
            self.assertAlmostEqual(loudness.measure(wav).integrated, -20.0, delta=0.5)


def fig(i, m=None, tp=-3.0):
    return loudness.Figures(i, i + 1 if m is None else m, tp, tp, 1.0, False)


class Rules(unittest.TestCase):
    BANDS = {"right": (-16.0, -10.0), "wrong": (-16.0, -10.0), "river": (-22.0, -17.0)}

    BANDS["music"] = (-16.0, -12.0)

    def problems(self, **figs):
        bands = {k: self.BANDS[k] for k in figs}
        got = check_sounds.judge(figs, bands, "right", "wrong", -1.0, ("music", 1.0))
        return {k: [p.split()[0] for p in v] for k, v in got.items() if v}

    def test_cases(self):
        cases = [
            ("all inside", dict(right=fig(-11.3), wrong=fig(-12.0), river=fig(-19.0)), {}),
            ("band edges count as inside", dict(right=fig(-10.0), wrong=fig(-16.0)), {}),
            ("too loud", dict(right=fig(-9.9), wrong=fig(-12.0)), {"right": ["LOUDNESS"]}),
            ("too quiet", dict(right=fig(-11.0), wrong=fig(-16.1)), {"wrong": ["LOUDNESS"]}),
            ("an effect's level is wrong for the ambient band", dict(river=fig(-12.0)), {"river": ["LOUDNESS"]}),
            ("peak over the ceiling", dict(right=fig(-11.0, tp=-0.9)), {"right": ["PEAK"]}),
            ("wrong louder than right", dict(right=fig(-12.0), wrong=fig(-11.5)), {"wrong": ["LOUDER"]}),
            ("wrong equal to right", dict(right=fig(-12.0), wrong=fig(-12.0)), {}),
            ("wrong louder at its loudest moment only",
             dict(right=fig(-11.0, m=-9.0), wrong=fig(-12.0, m=-8.5)), {"wrong": ["LOUDER"]}),
            ("cues over the music", dict(right=fig(-12.0), wrong=fig(-12.5), music=fig(-13.5)), {}),
            ("wrong drowned by the music",
             dict(right=fig(-11.0), wrong=fig(-12.6), music=fig(-13.5)), {"wrong": ["UNDER"]}),
            ("wrong louder and out of band",
             dict(right=fig(-11.0), wrong=fig(-7.4)), {"wrong": ["LOUDNESS", "LOUDER"]}),
        ]
        for name, figs, want in cases:
            with self.subTest(name):
                self.assertEqual(self.problems(**figs), want)


if __name__ == "__main__":
    unittest.main()
