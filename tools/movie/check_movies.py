#!/usr/bin/python3
"""Checks the six movies: VP8 + Vorbis, 800 x 480, the storyboard's frame rate, its exact number of
video frames (counted as packets, demux only) and at least the frame at which the game leaves.

usage: check_movies.py ROOT
"""
import json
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


def main():
    root = pathlib.Path(sys.argv[1])
    from make_movie import Story
    bad = 0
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
        if size > 8 * 1024 * 1024:
            problems.append("larger than 8 MiB")
        state = "FAIL" if problems else "ok  "
        print(f"{state} {st.movie}: {frames} frames at {st.fps} fps ({frames / st.fps:.2f} s), end frame {st.end}, "
              f"{size / 1e6:.2f} MB" + ("; " + "; ".join(problems) if problems else ""))
        bad += bool(problems)
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
