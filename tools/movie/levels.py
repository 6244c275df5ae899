"""The movies' loudness rule, read with the sound tool's meter (tools/sound/loudness.py).

The movies' soundtracks sit at the level of the game's music, so that the sound does not drop
when a movie starts: TARGET, which is within BAND_LU of both tunes (-13.5 and -15.3 LUFS)."""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "sound"))
import loudness  # noqa: E402

TARGET = -14.4
BAND_LU = 2.0
# true peak above this risks clipping once the sound is encoded and decoded again
MAX_TRUE_PEAK = -1.0
# the game's music, under assets/app
MUSIC = ("sounds/BGM/OST_tovira_minusOne.mp3", "sounds/BGM/OST_CartoonJourney.mp3")


def measure(path):
    """(integrated loudness in LUFS, true peak in dBTP) of the file's first sound stream."""
    f = loudness.measure(path)
    return f.integrated, f.true_peak


def band(music_levels):
    """The loudness range within BAND_LU of every one of the given music levels."""
    return max(music_levels) - BAND_LU, min(music_levels) + BAND_LU
