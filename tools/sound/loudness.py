"""Loudness of a sound file as the game plays it, read with FFmpeg's EBU R128 meter (ebur128).

Figures: integrated loudness (LUFS, gated over 400 ms blocks), the loudest momentary loudness
(the loudest 400 ms window), true peak and sample peak (dBFS).

How a file is read, and why:
- A mono file is read as two equal channels: the mixer plays it on both speakers at full
  level, which is 3 LU louder than the one channel the meter would otherwise sum.
- A sound shorter than one 400 ms block is padded with silence to 400 ms. It plays once, so its
  whole energy then falls in the one block it is heard in; looping it instead would count energy
  that is never played, and unpadded it gives no block at all (the meter reads -70).
"""
import re
import subprocess
from dataclasses import dataclass

BLOCK_S = 0.4


@dataclass(frozen=True)
class Figures:
    integrated: float  # LUFS
    momentary_max: float  # LUFS
    true_peak: float  # dBFS
    sample_peak: float  # dBFS
    seconds: float
    padded: bool

    def line(self):
        pad = " (padded to 400 ms)" if self.padded else ""
        return (f"I {self.integrated:.1f} LUFS{pad}, M max {self.momentary_max:.1f} LUFS, "
                f"true peak {self.true_peak:.1f} dBFS, sample peak {self.sample_peak:.1f} dBFS")


def _probe(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries",
                          "stream=channels", "-of", "csv=p=0", str(path)],
                         check=True, capture_output=True, text=True).stdout.split()
    return int(out[0])


def _seconds(path):
    # Decoded length, after the encoder's delay and padding are trimmed.
    raw = subprocess.run(["ffmpeg", "-v", "error", "-i", str(path), "-vn", "-f", "s16le", "-ac", "1", "-ar", "44100", "-"],
                         check=True, capture_output=True).stdout
    return len(raw) / 2 / 44100


def measure(path):
    channels = _probe(path)
    seconds = _seconds(path)
    chain = []
    if channels == 1:
        chain.append("pan=stereo|c0=c0|c1=c0")
    padded = seconds < BLOCK_S
    chain.append(f"apad=whole_dur={BLOCK_S}")  # no-op for a sound of a block or longer
    chain.append("ebur128=framelog=info:peak=true+sample")
    log = subprocess.run(["ffmpeg", "-nostats", "-hide_banner", "-i", str(path), "-vn", "-af", ",".join(chain),
                          "-f", "null", "-"], check=True, capture_output=True, text=True).stderr
    head, _, summary = log.rpartition("Summary:")
    if not summary:
        raise RuntimeError(f"{path}: no loudness summary from ffmpeg")
    integrated = float(re.search(r"I:\s+(-?[\d.]+) LUFS", summary).group(1))
    sample = float(re.search(r"Sample peak:\s+Peak:\s+(-?[\d.]+|-inf) dBFS", summary).group(1))
    true = float(re.search(r"True peak:\s+Peak:\s+(-?[\d.]+|-inf) dBFS", summary).group(1))
    momentary = [float(m) for m in re.findall(r"M:\s*(-?[\d.]+)", head)]
    return Figures(integrated, max(momentary, default=-120.7), true, sample, seconds, padded)
