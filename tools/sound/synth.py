"""Small additive/physical synthesiser for the game's music and effects (numpy only).

Everything is float64 at 44.1 kHz. Signals are mono arrays or (n, 2) stereo arrays.
Random numbers always come from a seeded generator, so every run renders the same samples.
"""
import math
import re
import wave

import numpy as np

SR = 44100

_NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def midi(name):
    """'C5', 'Bb4', 'F#3' -> MIDI number (A4 = 69)."""
    m = re.fullmatch(r"([A-G])([#b]?)(-?\d)", name)
    if not m:
        raise ValueError(f"bad note name {name!r}")
    n = _NOTE[m.group(1)] + {"": 0, "#": 1, "b": -1}[m.group(2)]
    return 12 * (int(m.group(3)) + 1) + n


def freq(name_or_midi):
    m = midi(name_or_midi) if isinstance(name_or_midi, str) else name_or_midi
    return 440.0 * 2.0 ** ((m - 69) / 12.0)


def t_axis(n):
    return np.arange(n) / SR


def secs(n_seconds):
    return int(round(n_seconds * SR))


# ---------------------------------------------------------------- envelopes

def env_perc(n, attack, decay):
    """Fast attack (seconds), exponential decay with time constant `decay` (seconds)."""
    t = t_axis(n)
    a = max(1, secs(attack))
    e = np.exp(-t / decay)
    e[:a] *= np.linspace(0.0, 1.0, a, endpoint=False) ** 0.5
    return e


def env_adsr(n, attack, decay, sustain, release, hold):
    """hold: seconds from note start to the start of the release."""
    t = t_axis(n)
    e = np.empty(n)
    e[:] = sustain
    a = t < attack
    e[a] = t[a] / max(attack, 1e-6)
    d = (t >= attack) & (t < attack + decay)
    e[d] = 1.0 - (1.0 - sustain) * (t[d] - attack) / max(decay, 1e-6)
    r = t >= hold
    level_at_hold = np.interp(hold, t, e) if n else 0.0
    e[r] = level_at_hold * np.maximum(0.0, 1.0 - (t[r] - hold) / max(release, 1e-6))
    return e


def fade(sig, fade_in=0.0, fade_out=0.0):
    sig = sig.copy()
    n = len(sig)
    fi, fo = min(n, secs(fade_in)), min(n, secs(fade_out))
    if fi:
        w = np.sin(np.linspace(0, math.pi / 2, fi)) ** 2
        sig[:fi] = (sig[:fi].T * w).T
    if fo:
        w = np.cos(np.linspace(0, math.pi / 2, fo)) ** 2
        sig[n - fo:] = (sig[n - fo:].T * w).T
    return sig


# ---------------------------------------------------------------- instruments
# Each returns a mono array; `dur` is the written note length in seconds, the sound may ring on.

def partials(f, n, parts, vib=0.0, vib_rate=5.0, phase_seed=None):
    """Sum of sine partials. parts: list of (ratio, amplitude, decay seconds)."""
    t = t_axis(n)
    out = np.zeros(n)
    wob = 1.0 + vib * np.sin(2 * math.pi * vib_rate * t) if vib else 1.0
    for ratio, amp, decay in parts:
        fr = f * ratio
        if fr >= SR / 2 * 0.9:
            continue
        ph = 2 * math.pi * fr * (np.cumsum(np.broadcast_to(wob, t.shape)) / SR if vib else t)
        out += amp * np.sin(ph) * np.exp(-t / decay)
    return out


def marimba(f, dur, vel=1.0):
    n = secs(max(dur, 0.25) + 1.4)
    s = partials(f, n, [(1.0, 1.0, 0.55), (3.93, 0.28, 0.09), (9.2, 0.06, 0.03), (2.0, 0.08, 0.3)])
    return vel * s * env_perc(n, 0.002, 10.0)


def bell(f, dur, vel=1.0):
    n = secs(max(dur, 0.4) + 1.6)
    s = partials(f, n, [(1.0, 1.0, 1.1), (2.0, 0.45, 0.6), (3.01, 0.22, 0.35), (4.16, 0.12, 0.2),
                        (5.43, 0.06, 0.12)])
    return vel * s * env_perc(n, 0.003, 10.0)


def musicbox(f, dur, vel=1.0):
    n = secs(1.8)
    s = partials(f, n, [(1.0, 1.0, 0.7), (3.0, 0.18, 0.18), (5.98, 0.08, 0.07)])
    return vel * s * env_perc(n, 0.001, 10.0)


def flute(f, dur, vel=1.0, seed=0):
    rel = 0.12
    n = secs(dur + rel)
    s = partials(f, n, [(1.0, 1.0, 99), (2.0, 0.18, 99), (3.0, 0.05, 99)], vib=0.004, vib_rate=5.2)
    breath = lowpass(np.random.default_rng(seed).standard_normal(n), 3000) * 0.03
    return vel * (s + breath) * env_adsr(n, 0.05, 0.1, 0.8, rel, max(dur - 0.02, 0.03))


def softsquare(f, dur, vel=1.0):
    """Rounded clarinet-like lead: odd harmonics falling off fast."""
    rel = 0.08
    n = secs(dur + rel)
    odd = [(k, 1.0 / k ** 1.6, 99) for k in (1, 3, 5, 7, 9)] + [(2, 0.08, 99)]
    s = partials(f, n, odd, vib=0.003, vib_rate=5.5)
    return vel * 0.8 * s * env_adsr(n, 0.012, 0.12, 0.55, rel, max(dur * 0.85, 0.04))


def pluck(f, dur, vel=1.0, seed=0, bright=0.5):
    """Karplus-Strong string (ukulele / harp)."""
    n = secs(max(dur, 0.3) + 1.2)
    p = max(2, int(round(SR / f)))
    rng = np.random.default_rng(seed)
    burst = rng.uniform(-1, 1, p)
    # soften the burst so the string starts round, not scratchy
    for _ in range(int(4 * (1 - bright)) + 1):
        burst = 0.5 * (burst + np.roll(burst, 1))
    y = np.zeros(n + p + 1)
    y[1:p + 1] = burst
    damp = 0.996
    i = p + 1
    while i < n + p + 1:
        j = min(i + p, n + p + 1)
        y[i:j] = damp * 0.5 * (y[i - p:j - p] + y[i - p - 1:j - p - 1])
        i = j
    out = y[p + 1:p + 1 + n]
    out -= out.mean()
    return vel * out * env_perc(n, 0.001, 10.0) / (np.abs(out).max() + 1e-9)


def bass(f, dur, vel=1.0):
    n = secs(dur + 0.15)
    s = partials(f, n, [(1.0, 1.0, 0.9), (2.0, 0.35, 0.4), (3.0, 0.1, 0.2)])
    return vel * s * env_adsr(n, 0.006, 0.2, 0.6, 0.12, max(dur * 0.9, 0.05))


def pad(freqs, dur, vel=1.0):
    """Slow, warm chord: detuned sine pairs with soft attack and release."""
    n = secs(dur + 0.6)
    t = t_axis(n)
    out = np.zeros(n)
    for f in freqs:
        for det, amp in ((0.998, 0.5), (1.002, 0.5), (2.0, 0.12)):
            out += amp * np.sin(2 * math.pi * f * det * t)
    return vel * out / max(1, len(freqs)) * env_adsr(n, 0.5, 0.3, 0.85, 0.6, max(dur - 0.1, 0.2))


def kick(vel=1.0):
    n = secs(0.35)
    t = t_axis(n)
    f = 48 + 90 * np.exp(-t / 0.03)
    ph = 2 * math.pi * np.cumsum(f) / SR
    return vel * np.sin(ph) * np.exp(-t / 0.09)


def snare(vel=1.0, seed=1):
    """Soft brushed snare / clap: band-passed noise and a little body."""
    n = secs(0.25)
    t = t_axis(n)
    noise = bandpass(np.random.default_rng(seed).standard_normal(n), 900, 6000)
    body = np.sin(2 * math.pi * 190 * t) * np.exp(-t / 0.03) * 0.4
    return vel * (noise * np.exp(-t / 0.05) * 0.5 + body)


def shaker(vel=1.0, seed=2):
    n = secs(0.09)
    t = t_axis(n)
    noise = highpass(np.random.default_rng(seed).standard_normal(n), 6000)
    e = np.minimum(1.0, t / 0.01) * np.exp(-t / 0.025)
    return vel * 0.35 * noise * e


# ---------------------------------------------------------------- filters (FFT, zero phase)

def _fft_filter(x, gain_fn, circular=False):
    n = len(x)
    m = n if circular else int(2 ** math.ceil(math.log2(max(2, n + 4096))))
    spectrum = np.fft.rfft(x, m, axis=0)
    f = np.fft.rfftfreq(m, 1 / SR)
    g = gain_fn(f)
    if spectrum.ndim == 2:
        g = g[:, None]
    return np.fft.irfft(spectrum * g, m, axis=0)[:n]


def lowpass(x, fc, circular=False, order=2):
    return _fft_filter(x, lambda f: 1.0 / np.sqrt(1.0 + (f / fc) ** (2 * order)), circular)


def highpass(x, fc, circular=False, order=2):
    return _fft_filter(x, lambda f: 1.0 / np.sqrt(1.0 + (fc / np.maximum(f, 1e-3)) ** (2 * order)), circular)


def bandpass(x, lo, hi, circular=False):
    return highpass(lowpass(x, hi, circular), lo, circular)


def reverb(x, seconds=1.4, wet=0.22, seed=7, circular=False, damp_hz=5000):
    """Convolution with decaying stereo noise. Mono in -> stereo out.

    circular=True convolves around the buffer, so a loop's tail rings into its own start.
    """
    if x.ndim == 1:
        x = np.stack([x, x], axis=1)
    n_ir = secs(seconds)
    t = t_axis(n_ir)
    rng = np.random.default_rng(seed)
    out = x.copy()
    for ch in range(2):
        ir = rng.standard_normal(n_ir) * np.exp(-t / (seconds / 6.9))
        ir[:secs(0.012)] = 0  # small pre-delay keeps the attack clear
        ir = lowpass(ir, damp_hz)
        ir /= np.sqrt(np.sum(ir ** 2))
        if circular:
            n = len(x)
            if n_ir > n:
                ir = ir[:n]
            wetsig = np.fft.irfft(np.fft.rfft(x[:, ch]) * np.fft.rfft(ir, n), n)
        else:
            m = int(2 ** math.ceil(math.log2(len(x) + n_ir)))
            wetsig = np.fft.irfft(np.fft.rfft(x[:, ch], m) * np.fft.rfft(ir, m), m)[:len(x)]
        out[:, ch] = x[:, ch] + wet * wetsig
    return out


# ---------------------------------------------------------------- mixing

def pan(sig, p):
    """p in [-1, 1]; constant power."""
    a = (p + 1) * math.pi / 4
    return np.stack([sig * math.cos(a), sig * math.sin(a)], axis=1)


def taper(sig, seconds=0.04):
    """Fades the last `seconds` to silence, so a note cut at its buffer's end never clicks."""
    k = min(len(sig), secs(seconds))
    if k:
        sig = sig.copy()
        sig[len(sig) - k:] *= np.cos(np.linspace(0, math.pi / 2, k)) ** 2
    return sig


def place(buf, sig, start, wrap):
    """Adds sig into buf at sample `start`; with wrap, what runs past the end comes in at the start."""
    n = len(buf)
    if not wrap:
        end = min(n, start + len(sig))
        if end > start:
            buf[start:end] += sig[:end - start]
        return
    pos = start % n
    done = 0
    while done < len(sig):
        take = min(len(sig) - done, n - pos)
        buf[pos:pos + take] += sig[done:done + take]
        done += take
        pos = 0


def normalize(sig, peak_db):
    peak = np.abs(sig).max()
    return sig * (10 ** (peak_db / 20) / peak) if peak > 0 else sig


def to_stereo(sig):
    return sig if sig.ndim == 2 else np.stack([sig, sig], axis=1)


def write_wav(path, sig):
    """16-bit PCM WAV, mono or stereo, with triangular dither from a fixed seed."""
    sig = np.asarray(sig, dtype=np.float64)
    ch = 1 if sig.ndim == 1 else sig.shape[1]
    rng = np.random.default_rng(12345)
    dither = (rng.uniform(-0.5, 0.5, sig.shape) + rng.uniform(-0.5, 0.5, sig.shape))
    pcm = np.clip(np.round(sig * 32767 + dither), -32768, 32767).astype("<i2")
    with wave.open(str(path), "wb") as w:
        w.setnchannels(ch)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(pcm.tobytes())
