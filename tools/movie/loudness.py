"""Loudness as ffmpeg's EBU R128 meter (the ebur128 filter) reads it: integrated loudness in
LUFS and true peak in dBTP, of any file ffmpeg can decode (WAV, the movies, the game's music).

The movies' soundtracks sit at the level of the game's music, so that the sound does not drop
when a movie starts: TARGET, which is within BAND_LU of both tunes (-13.5 and -15.3 LUFS)."""
import re
import subprocess

TARGET = -14.4
BAND_LU = 2.0
# true peak above this risks clipping once the sound is encoded and decoded again
MAX_TRUE_PEAK = -1.0
# the game's music, under assets/app
MUSIC = ("sounds/BGM/OST_tovira_minusOne.mp3", "sounds/BGM/OST_CartoonJourney.mp3")


def measure(path):
    """(integrated loudness in LUFS, true peak in dBTP) of the file's first sound stream."""
    out = subprocess.run(["ffmpeg", "-nostats", "-hide_banner", "-i", str(path), "-map", "0:a:0",
                          "-af", "ebur128=peak=true", "-f", "null", "-"],
                         capture_output=True, text=True, check=True).stderr
    summary = out[out.rindex("Summary:"):]
    i = re.search(r"I:\s+(-?[\d.]+|-inf) LUFS", summary)
    tp = re.search(r"True peak:\s+Peak:\s+(-?[\d.]+|-inf) dBFS", summary)
    if not i or not tp:
        raise SystemExit(f"{path}: no loudness in ffmpeg's report")
    return float(i.group(1)), float(tp.group(1))


def band(music_levels):
    """The loudness range within BAND_LU of every one of the given music levels."""
    return max(music_levels) - BAND_LU, min(music_levels) + BAND_LU
