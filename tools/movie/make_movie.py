#!/usr/bin/python3
"""Renders one movie from its storyboard (assets/src/movie/*.story) to WebM (VP8 + Vorbis).

usage: make_movie.py ROOT STORY WORKDIR [--stills S1,S2,...]
  --stills: only write PNGs of the frames at those times (seconds) into WORKDIR, no movie.

Storyboard lines ('#' comments):
  movie FILE            output file under assets/app
  fps N                 frames a second (the rate the game plays it at)
  frames N              exact number of video frames
  end N                 the frame at which the game leaves the movie: the picture fades to
                        dark by then, and no scene may start after it
  music SCORE           score file in assets/src/movie; the music is set to the game music's
                        loudness (levels.TARGET LUFS, measured with ffmpeg's ebur128)
  bitrate RATE          VP8 target bitrate (600k when not given)
  scene KIND SECONDS [key=value ...]     (values may be "quoted"; fade=S crossfades it in)
  caption START TEXT    caption from START seconds into the scene ('-' clears it)
  title START TEXT      big title from START ('-' clears it): across the top, or beside the tall
                        thing in the middle, wherever it covers no face and no dome (the build
                        fails when there is no such place, or when a frame shows one covered)
The last scene runs on to the end of the movie whatever its written length.
"""
import os
import pathlib
import shlex
import subprocess
import sys

import cairo
import numpy as np

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE.parent / "sound"))

import art as A  # noqa: E402
import levels  # noqa: E402
import scenes  # noqa: E402


class Scene:
    def __init__(self, kind, dur, params, line):
        if kind not in scenes.SCENES:
            raise SystemExit(f"line {line}: unknown scene kind {kind!r}")
        self.kind, self.dur, self.p, self.line = kind, dur, params, line
        self.captions, self.titles = [], []
        self.start = 0.0


class Story:
    def __init__(self, path):
        self.path = pathlib.Path(path)
        self.fps = self.frames = self.end = None
        self.movie = None
        self.music = None
        self.bitrate = "600k"
        self.scenes = []
        for n, raw in enumerate(open(path, encoding="utf-8"), 1):
            line = raw.strip()
            if not line or line.startswith("#"):
                continue
            key, _, rest = line.partition(" ")
            rest = rest.strip()
            if key == "movie":
                self.movie = rest
            elif key in ("fps", "frames", "end"):
                setattr(self, key, int(rest))
            elif key == "bitrate":
                self.bitrate = rest
            elif key == "music":
                self.music = rest
            elif key == "scene":
                parts = shlex.split(rest)
                params = dict(kv.split("=", 1) for kv in parts[2:])
                self.scenes.append(Scene(parts[0], float(parts[1]), params, n))
            elif key in ("caption", "title"):
                if not self.scenes:
                    raise SystemExit(f"{path}:{n}: {key} before any scene")
                start, _, txt = rest.partition(" ")
                txt = txt.strip()
                getattr(self.scenes[-1], key + "s").append((float(start), None if txt == "-" else txt))
            else:
                raise SystemExit(f"{path}:{n}: unknown keyword {key!r}")
        for k in ("movie", "fps", "frames", "end", "music"):
            if getattr(self, k) is None:
                raise SystemExit(f"{path}: '{k}' is missing")
        if self.end > self.frames:
            raise SystemExit(f"{path}: end frame {self.end} is past the last frame {self.frames}")
        t = 0.0
        for s in self.scenes:
            s.start = t
            t += s.dur
        self.total = self.frames / self.fps
        self.end_t = (self.end - 1) / self.fps  # time of the end frame (frames count from 1)
        last = self.scenes[-1]
        if last.start >= self.end_t:
            raise SystemExit(f"{path}: the last scene starts after the end frame")
        last.dur = self.total - last.start
        prev = {}
        for s in self.scenes:
            s.p["prev"] = prev
            prev = s.p

    def scene_at(self, t):
        idx = 0
        for i, s in enumerate(self.scenes):
            if t >= s.start:
                idx = i
        return idx


def _current(items, t):
    cur, since = None, 0.0
    for start, txt in items:
        if t >= start:
            cur, since = txt, start
    nxt = min([s for s, _ in items if s > t], default=None)
    return cur, since, nxt


class Renderer:
    def __init__(self, story):
        self.st = story
        self.surf = cairo.ImageSurface(cairo.FORMAT_RGB24, A.W, A.H)
        self.back = cairo.ImageSurface(cairo.FORMAT_RGB24, A.W, A.H)
        self.covered = []  # frames where a title covers important art: (frame, title, what)
        self.layouts = {}
        self._lay_out_titles()

    def _pictures(self, si, t):
        """Draws scene si at t (and the scene it crossfades from) and returns the important art."""
        st = self.st
        s = st.scenes[si]
        A.KEEP.clear()
        self._draw_scene(self.surf, s, t)
        fade = float(s.p.get("fade", 0.5)) if si > 0 else 0.0
        if fade > 0 and t < fade:
            prev = st.scenes[si - 1]
            self._draw_scene(self.back, prev, prev.dur + t)
        return list(A.KEEP)

    def _lay_out_titles(self):
        """Places each title where it covers nothing important over the whole time it shows."""
        st = self.st
        ctx = cairo.Context(self.surf)
        for si, s in enumerate(st.scenes):
            for ti, (since, txt) in enumerate(s.titles):
                if not txt:
                    continue
                until = min([a for a, _ in s.titles if a > since], default=s.dur)
                keeps = []
                t = since
                while t < until:
                    keeps += self._pictures(si, t)
                    t += 0.25
                lay = A.title_layout(ctx, txt, int(s.p.get("title_size", 44)), keeps)
                if lay is None:
                    whats = sorted({k[4] for k in keeps})
                    raise SystemExit(f"{st.path}:{s.line}: no place for the title {txt!r} that leaves "
                                     f"{', '.join(whats)} uncovered")
                self.layouts[(si, ti)] = lay

    def _draw_scene(self, surf, s, t):
        ctx = cairo.Context(surf)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        z = s.p.get("zoom")
        if z:
            # a closer shot, pushing in slowly from zoom to zoom_to over the scene
            z0 = float(z)
            z1 = float(s.p.get("zoom_to", z0))
            zz = A.lerp(z0, z1, A.ease(t / max(s.dur, 0.1)))
            ctx.save()
            ctx.translate(A.W / 2, A.H / 2)
            ctx.scale(zz, zz)
            ctx.translate(-float(s.p.get("zx", A.W / 2)), -float(s.p.get("zy", A.H / 2)))
        scenes.SCENES[s.kind](ctx, t, s.dur, s.p)
        if z:
            ctx.restore()
        return ctx

    def frame(self, i):
        """Frame i (0-based) as a cairo surface."""
        st = self.st
        T = i / st.fps
        si = st.scene_at(T)
        s = st.scenes[si]
        t = T - s.start
        A.KEEP.clear()
        ctx = self._draw_scene(self.surf, s, t)
        fade = float(s.p.get("fade", 0.5)) if si > 0 else 0.0
        if fade > 0 and t < fade:
            prev = st.scenes[si - 1]
            self._draw_scene(self.back, prev, prev.dur + t)
            ctx.set_source_surface(self.back, 0, 0)
            ctx.paint_with_alpha(1.0 - A.ease(t / fade))
            ctx.set_source_surface(self.surf, 0, 0)
        # titles and captions
        self._texts(ctx, si, t, i)
        # fade in from dark at the start, out to dark by the end frame
        dark = 0.0
        if T < 0.6:
            dark = 1.0 - A.ease(T / 0.6)
        out0 = st.end_t - 1.0
        if T > out0:
            dark = max(dark, A.ease((T - out0) / 1.0))
        if dark > 0:
            ctx.rectangle(0, 0, A.W, A.H)
            A.fill(ctx, "#1c1428", dark)
        self.surf.flush()
        return self.surf

    def _texts(self, ctx, si, t, frame):
        s = self.st.scenes[si]
        for items, kind in ((s.titles, "title"), (s.captions, "caption")):
            if not items:
                continue
            txt, since, nxt = _current(items, t)
            if not txt:
                continue
            until = nxt if nxt is not None else s.dur
            a = min(A.ease((t - since) / 0.35), 1.0)
            if until - t < 0.3 and not (nxt is None and s is self.st.scenes[-1]):
                a = min(a, A.ease((until - t) / 0.3))
            if kind == "caption":
                A.caption(ctx, txt, a, style=s.p.get("caption_style", "cream"))
                continue
            lay = self.layouts[(si, [x for x, _ in items].index(since))]
            for k in A.KEEP:
                if A.overlaps(lay[4], k):
                    self.covered.append((frame, txt, k[4]))
            A.title(ctx, lay, a)


def render_music(root, story, out_wav):
    import score
    import synth as S
    sc = score.Score(root / "assets/src/movie" / story.music)
    loop = sc.render(wrap=True)
    n = int(round(story.total * S.SR))
    reps = n // len(loop) + 1
    sig = np.concatenate([loop] * reps)[:n]
    sig = S.normalize(sig, -12.0)
    # swell in, and be gone by the end frame, like the picture
    sig = S.fade(sig, 1.5, 0)
    end_n = int(round(story.end_t * S.SR))
    fo = int(round(2.5 * S.SR))
    w = np.ones(n)
    w[end_n - fo:end_n] = np.cos(np.linspace(0, np.pi / 2, fo)) ** 2
    w[end_n:] = 0
    sig = sig * w[:, None]
    # then as loud as the game's music, measured as the player hears it (EBU R128)
    S.write_wav(out_wav, sig)
    lufs, _ = levels.measure(out_wav)
    sig = sig * 10 ** ((levels.TARGET - lufs) / 20)
    peak = 20 * np.log10(max(np.abs(sig).max(), 1e-9))
    if peak > levels.MAX_TRUE_PEAK:
        raise SystemExit(f"{story.music}: at {levels.TARGET} LUFS its peak would be {peak:.1f} dBFS, "
                         f"above {levels.MAX_TRUE_PEAK}: make the score less spiky")
    S.write_wav(out_wav, sig)


def use_game_font(root, work):
    """Letters come from the game's own font file only (assets/fonts), whatever the machine has."""
    conf = work / "fonts.conf"
    conf.write_text('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n<fontconfig>\n'
                    f'  <dir>{root / "assets/fonts"}</dir>\n  <cachedir>{work / "fc-cache"}</cachedir>\n'
                    '</fontconfig>\n', encoding="utf-8")
    os.environ["FONTCONFIG_FILE"] = str(conf)


def check_titles(story, r):
    """Fails the build when a frame showed a title over a face or the dome."""
    if r.covered:
        frame, txt, what = r.covered[0]
        raise SystemExit(f"{story.movie}: the title {txt!r} covers {what} in {len(r.covered)} frames, "
                         f"first frame {frame + 1}")


def main():
    root = pathlib.Path(sys.argv[1]).resolve()
    story = Story(sys.argv[2])
    work = pathlib.Path(sys.argv[3]).resolve()
    work.mkdir(parents=True, exist_ok=True)
    use_game_font(root, work)
    A.GAME.root = root
    r = Renderer(story)
    if len(sys.argv) > 5 and sys.argv[4] == "--stills":
        for ts in sys.argv[5].split(","):
            i = int(round(float(ts) * story.fps))
            r.frame(i).write_to_png(str(work / f"{story.path.stem}_{float(ts):06.2f}.png"))
        check_titles(story, r)
        return
    wav = work / (story.path.stem + ".wav")
    render_music(root, story, wav)
    out = root / "assets/app" / story.movie
    tmp = work / (story.path.stem + ".webm")
    gop = story.fps * 4
    cmd = ["ffmpeg", "-v", "error", "-y",
           "-f", "rawvideo", "-pix_fmt", "bgr0", "-s", f"{A.W}x{A.H}", "-r", str(story.fps), "-i", "-",
           "-i", str(wav), "-map", "0:v", "-map", "1:a",
           "-c:v", "libvpx", "-pix_fmt", "yuv420p", "-b:v", story.bitrate, "-crf", "8", "-qmin", "2", "-qmax", "40",
           "-g", str(gop), "-deadline", "good", "-cpu-used", "1", "-auto-alt-ref", "0",
           "-threads", "1",
           "-c:a", "libvorbis", "-q:a", "2", "-ar", "44100", "-ac", "2",
           "-map_metadata", "-1", "-fflags", "+bitexact", "-flags", "+bitexact", str(tmp)]
    enc = subprocess.Popen(cmd, stdin=subprocess.PIPE)
    for i in range(story.frames):
        surf = r.frame(i)
        enc.stdin.write(bytes(surf.get_data()))
    enc.stdin.close()
    if enc.wait() != 0:
        raise SystemExit(f"ffmpeg failed for {story.movie}")
    check_titles(story, r)
    tmp.replace(out)
    print(f"{story.movie}: {story.frames} frames at {story.fps} fps, end frame {story.end}")


if __name__ == "__main__":
    main()
