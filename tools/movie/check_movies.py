#!/usr/bin/python3
"""Checks the six movies: VP8 + Vorbis, 800 x 480, the storyboard's frame rate, its exact number of
video frames (counted as packets, demux only) and at least the frame at which the game leaves;
and that each soundtrack is as loud as the game's music (within levels.BAND_LU of each tune,
ffmpeg's ebur128 meter) without clipping. It prints every level it measured.

usage: check_movies.py ROOT
"""
import json
import re
import pathlib
import subprocess
import sys

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))


def probe(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-count_packets", "-show_entries",
                          "stream=codec_type,codec_name,width,height,r_frame_rate,nb_read_packets,sample_rate,channels"
                          ":format=duration,size", "-of", "json", str(path)], check=True, capture_output=True).stdout
    return json.loads(out)


# Our own captions and titles spell the prayer one way, as the prayer movie's name does.
OTHER_SPELLINGS = re.compile(r"\b(sholat|solat|salat|sembahyang)\b", re.IGNORECASE)


def check_words(root, Story):
    """Counts (and names) the captions and titles that spell the prayer otherwise than 'shalat'."""
    bad = 0
    for story_file in sorted((root / "assets/src/movie").glob("*.story")):
        st = Story(story_file)
        for sc in st.scenes:
            for _, txt in sc.captions + sc.titles:
                m = OTHER_SPELLINGS.search(txt or "")
                if m:
                    print(f"FAIL {story_file.name}:{sc.line}: {m.group(0)!r} where our texts write 'shalat': {txt}")
                    bad += 1
    return bad


def main():
    root = pathlib.Path(sys.argv[1])
    from make_movie import Story
    import levels
    bad = 0
    music = []
    for rel in levels.MUSIC:
        lufs, tp = levels.measure(root / "assets/app" / rel)
        music.append(lufs)
        print(f"music {rel}: {lufs:.1f} LUFS, true peak {tp:.1f} dBTP")
    lo, hi = levels.band(music)
    bad += check_words(root, Story)
    print(f"movies must sit within {lo:.1f} .. {hi:.1f} LUFS, true peak at most {levels.MAX_TRUE_PEAK:.1f} dBTP")
    for story_file in sorted((root / "assets/src/movie").glob("*.story")):
        st = Story(story_file)
        path = root / "assets/app" / st.movie
        if not path.exists():
            print(f"FAIL {st.movie}: missing")
            bad += 1
            continue
        info = probe(path)
        v = next(s for s in info["streams"] if s["codec_type"] == "video")
        a = [s for s in info["streams"] if s["codec_type"] == "audio"]
        frames = int(v["nb_read_packets"])
        num, den = (int(x) for x in v["r_frame_rate"].split("/"))
        size = int(info["format"]["size"])
        problems = []
        if v["codec_name"] != "vp8":
            problems.append(f"video is {v['codec_name']}")
        if (v["width"], v["height"]) != (800, 480):
            problems.append(f"size {v['width']}x{v['height']}")
        if num != st.fps * den:
            problems.append(f"rate {v['r_frame_rate']}")
        if frames != st.frames:
            problems.append(f"{frames} frames, storyboard says {st.frames}")
        if frames < st.end:
            problems.append(f"fewer frames than the end frame {st.end}")
        if not a or a[0]["codec_name"] != "vorbis":
            problems.append("no Vorbis sound")
            lufs = tp = float("nan")
        else:
            lufs, tp = levels.measure(path)
            if not lo <= lufs <= hi:
                problems.append(f"loudness {lufs:.1f} LUFS is outside {lo:.1f} .. {hi:.1f}")
            if tp > levels.MAX_TRUE_PEAK:
                problems.append(f"true peak {tp:.1f} dBTP clips")
        if size > 8 * 1024 * 1024:
            problems.append("larger than 8 MiB")
        state = "FAIL" if problems else "ok  "
        print(f"{state} {st.movie}: {frames} frames at {st.fps} fps ({frames / st.fps:.2f} s), end frame {st.end}, "
              f"{size / 1e6:.2f} MB, {lufs:.1f} LUFS, true peak {tp:.1f} dBTP"
              + ("; " + "; ".join(problems) if problems else ""))
        bad += bool(problems)
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
