#!/usr/bin/python3
"""Generate the game's sound effects and music loops.

Usage:  tools/sounds/generate_sounds.py OUT_DIR [--wav]

Everything is synthesised from scratch with numpy and fixed random seeds, written
as 16-bit WAV with the stdlib `wave` module and encoded to Ogg Vorbis with
`oggenc` (fixed stream serial numbers, so the output is reproducible).

Effects use modal synthesis: a handful of inharmonic, exponentially decaying
partials excited by a short half-sine force pulse, plus a filtered noise burst
for the contact itself.

Music loops are rendered into a circular buffer whose length is a whole number
of bars: note tails that run past the end wrap around to the start, and every
filter, echo and reverb is evaluated as the steady-state response of a periodic
signal (in the frequency domain), so the end of each file joins its start
without a seam.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import wave

import numpy as np

SR = 44100


# ----------------------------------------------------------------------------
# Basic helpers
# ----------------------------------------------------------------------------

def db(x):
    return 10.0 ** (x / 20.0)


def midi_hz(m):
    return 440.0 * 2.0 ** ((m - 69) / 12.0)


def times(n):
    return np.arange(n) / SR


def zinv(n_fft, d=1.0):
    """e^{-jwd} on the rfft bins of an n_fft-point transform."""
    k = np.arange(n_fft // 2 + 1)
    return np.exp(-2j * np.pi * k * d / n_fft)


def biquad_coeffs(kind, f0, q=0.707, gain_db=0.0):
    """RBJ audio-EQ-cookbook biquads, returned as (b, a) with a[0] == 1."""
    w0 = 2 * np.pi * f0 / SR
    cw, sw = np.cos(w0), np.sin(w0)
    alpha = sw / (2 * q)
    if kind == "lp":
        b = [(1 - cw) / 2, 1 - cw, (1 - cw) / 2]
        a = [1 + alpha, -2 * cw, 1 - alpha]
    elif kind == "hp":
        b = [(1 + cw) / 2, -(1 + cw), (1 + cw) / 2]
        a = [1 + alpha, -2 * cw, 1 - alpha]
    elif kind == "bp":
        b = [alpha, 0.0, -alpha]
        a = [1 + alpha, -2 * cw, 1 - alpha]
    elif kind == "peak":
        A = 10 ** (gain_db / 40)
        b = [1 + alpha * A, -2 * cw, 1 - alpha * A]
        a = [1 + alpha / A, -2 * cw, 1 - alpha / A]
    elif kind == "hshelf":
        A = 10 ** (gain_db / 40)
        s = 2 * np.sqrt(A) * alpha
        b = [A * ((A + 1) + (A - 1) * cw + s), -2 * A * ((A - 1) + (A + 1) * cw),
             A * ((A + 1) + (A - 1) * cw - s)]
        a = [(A + 1) - (A - 1) * cw + s, 2 * ((A - 1) - (A + 1) * cw),
             (A + 1) - (A - 1) * cw - s]
    else:
        raise ValueError(kind)
    b = np.array(b) / a[0]
    a = np.array(a) / a[0]
    return b, a


def response(filters, n_fft):
    """Frequency response of a cascade of (b, a) biquads on the rfft bins."""
    z1 = zinv(n_fft)
    z2 = z1 * z1
    h = np.ones(n_fft // 2 + 1, dtype=complex)
    for b, a in filters:
        h *= (b[0] + b[1] * z1 + b[2] * z2) / (a[0] + a[1] * z1 + a[2] * z2)
    return h


def filt_periodic(x, filters):
    """Causal IIR filtering of a periodic signal (steady state), along the last axis."""
    n = x.shape[-1]
    return np.fft.irfft(np.fft.rfft(x, axis=-1) * response(filters, n), n, axis=-1)


def filt(x, filters, tail=0.3):
    """Causal IIR filtering of a one-shot signal (zero padded so nothing wraps)."""
    n = len(x)
    m = 1 << int(np.ceil(np.log2(n + int(tail * SR))))
    y = np.fft.irfft(np.fft.rfft(x, m) * response(filters, m), m)
    return y[:n]


def half_sine(ms):
    n = max(3, int(ms * 1e-3 * SR))
    p = np.sin(np.pi * (np.arange(n) + 0.5) / n)
    return p / p.sum()


# ----------------------------------------------------------------------------
# Output
# ----------------------------------------------------------------------------

def write_wav(path, x):
    """x: (n,) mono or (2, n) stereo float in [-1, 1]; written as 16-bit PCM."""
    x = np.atleast_2d(x)
    pcm = np.clip(np.round(x.T * 32767.0), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(x.shape[0])
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(pcm.tobytes())


def encode_ogg(wav, ogg, quality, serial, title):
    subprocess.run(["oggenc", "-Q", "-q", str(quality), "-s", str(serial),
                    "-t", title, "-o", ogg, wav], check=True)


def normalize(x, peak_dbfs):
    x = x - np.mean(x, axis=-1, keepdims=True)
    return x * (db(peak_dbfs) / np.max(np.abs(x)))


# ----------------------------------------------------------------------------
# Effects: modal synthesis
# ----------------------------------------------------------------------------

def modal(dur, modes, contact_ms, rng, jitter=0.015):
    """Sum of decaying partials (freq Hz, amplitude, decay time s) struck by a
    half-sine force pulse of the given contact time."""
    t = times(int(dur * SR))
    y = np.zeros_like(t)
    for f, a, d in modes:
        f = f * (1.0 + jitter * rng.uniform(-1, 1))
        a = a * (1.0 + 0.1 * rng.uniform(-1, 1))
        if f < SR * 0.45:
            y += a * np.exp(-t / d) * np.sin(2 * np.pi * f * t)
    return np.convolve(y, half_sine(contact_ms))[: len(t)]


def noise_burst(dur, decay, filters, rng, attack=0.0004):
    t = times(int(dur * SR))
    env = (1 - np.exp(-t / attack)) * np.exp(-t / decay)
    return filt(rng.standard_normal(len(t)) * env, filters)


def finish_effect(y, fade_ms=15.0, floor_db=-72.0):
    """Remove DC, trim the silent tail, fade the last few ms, peak at -3 dBFS."""
    y = y - np.mean(y)
    y = y / np.max(np.abs(y))
    loud = np.nonzero(np.abs(y) > db(floor_db))[0]
    y = y[: loud[-1] + 1]
    nf = min(len(y) // 4, int(fade_ms * 1e-3 * SR))
    y[-nf:] *= 0.5 * (1 + np.cos(np.pi * np.arange(nf) / nf))
    return normalize(y, -3.0)


def fx_hit():
    """Putter face on a golf ball: a short, rounded 'tock'."""
    rng = np.random.default_rng(101)
    body = modal(0.25, [(1180, 1.00, 0.016), (1730, 0.55, 0.011),
                        (2640, 0.40, 0.0075), (3880, 0.22, 0.005),
                        (5450, 0.10, 0.0035), (430, 0.30, 0.028),
                        (760, 0.25, 0.02)], 0.7, rng)
    click = noise_burst(0.25, 0.0018, [biquad_coeffs("bp", 2600, 0.8)], rng)
    y = body + 0.5 * click
    y = filt(y, [biquad_coeffs("lp", 7000, 0.6), biquad_coeffs("hp", 120)])
    return finish_effect(y)


def fx_stone():
    """Ball against stone or concrete: a crisp, dry, soft click."""
    rng = np.random.default_rng(202)
    body = modal(0.2, [(2350, 1.00, 0.0085), (3620, 0.70, 0.006),
                       (5150, 0.45, 0.0045), (7300, 0.22, 0.003),
                       (9600, 0.10, 0.002), (1250, 0.35, 0.011),
                       (310, 0.18, 0.014)], 0.4, rng)
    click = noise_burst(0.2, 0.0012, [biquad_coeffs("hp", 2500, 0.7),
                                      biquad_coeffs("lp", 9000, 0.7)], rng)
    y = body + 0.45 * click
    y = filt(y, [biquad_coeffs("lp", 10000, 0.6), biquad_coeffs("hp", 150)])
    return finish_effect(y)


def fx_border():
    """Ball knocking a wooden border board: a warm, hollow wooden thud."""
    rng = np.random.default_rng(303)
    board = modal(0.8, [(168, 1.00, 0.070), (251, 0.65, 0.055),
                        (405, 0.55, 0.038), (633, 0.38, 0.026),
                        (968, 0.26, 0.016), (1490, 0.14, 0.010),
                        (2210, 0.07, 0.006)], 1.6, rng)
    ball = modal(0.8, [(1180, 1.0, 0.010), (1730, 0.5, 0.007)], 0.8, rng)
    knock = noise_burst(0.8, 0.007, [biquad_coeffs("lp", 1300, 0.7),
                                     biquad_coeffs("hp", 90)], rng, attack=0.0008)
    y = board + 0.18 * ball + 0.45 * knock
    y = filt(y, [biquad_coeffs("lp", 4500, 0.6), biquad_coeffs("hp", 60)])
    return finish_effect(y)


def fx_click():
    """Interface click: a small, soft, rounded tick."""
    rng = np.random.default_rng(404)
    y = modal(0.12, [(1450, 1.0, 0.0075), (2960, 0.22, 0.004),
                     (620, 0.45, 0.009), (4400, 0.06, 0.002)], 0.9, rng,
              jitter=0.0)
    y += 0.12 * noise_burst(0.12, 0.0015, [biquad_coeffs("bp", 3000, 1.0)], rng)
    y = filt(y, [biquad_coeffs("lp", 6000, 0.6), biquad_coeffs("hp", 200)])
    return finish_effect(y, fade_ms=8.0)


def fx_hole():
    """The ball dropping into the cup: a hollow plop, a few quickening bounces
    on the cup's bottom and a short rolling rattle that settles."""
    rng = np.random.default_rng(505)
    n = int(1.8 * SR)
    y = np.zeros(n)

    def cup_hit(amp, contact_ms, plop):
        cup = modal(0.6, [(355, 1.00, 0.060), (812, 0.70, 0.045),
                          (1366, 0.55, 0.032), (2080, 0.38, 0.022),
                          (3040, 0.22, 0.014), (4300, 0.10, 0.008)],
                    contact_ms, rng, jitter=0.01)
        ball = modal(0.6, [(1180, 1.0, 0.012), (1730, 0.5, 0.008),
                           (2640, 0.3, 0.006)], contact_ms * 0.8, rng)
        low = modal(0.6, [(120, 1.0, 0.07), (185, 0.6, 0.05)], 3.0, rng)
        # how hard each mode is excited depends on where the ball lands
        return amp * (cup * rng.uniform(0.7, 1.0) + 0.35 * ball + plop * low)

    def add(sig, at):
        i = int(at * SR)
        m = min(len(sig), n - i)
        if m > 0:
            y[i:i + m] += sig[:m]

    # first drop onto the bottom of the cup, then bounces that come quicker
    t, gap, amp = 0.0, 0.13, 1.0
    for k in range(9):
        add(cup_hit(amp, 1.2 if k == 0 else 0.9, 1.4 if k == 0 else 0.3), t)
        t += gap * rng.uniform(0.9, 1.1)
        gap *= 0.76
        amp *= 0.62
    # rolling rattle: light, irregular contacts of the ball against the cup wall
    t_roll = t
    for k in range(18):
        age = k / 18.0
        add(cup_hit(0.06 * (1 - age) ** 1.5 * rng.uniform(0.5, 1.0), 0.6, 0.0), t_roll)
        t_roll += rng.uniform(0.012, 0.026) * (1 + 1.2 * age)
    # low rumble of the ball rolling around the bottom
    rt = times(n) - 0.1
    env = np.where(rt > 0, (1 - np.exp(-np.maximum(rt, 0) / 0.15)) *
                   np.exp(-np.maximum(rt, 0) / 0.22), 0.0)
    rumble = filt(rng.standard_normal(n), [biquad_coeffs("lp", 380, 0.7),
                                           biquad_coeffs("lp", 380, 0.7),
                                           biquad_coeffs("hp", 90)])
    y += 0.035 * env * rumble / np.std(rumble)
    y = filt(y, [biquad_coeffs("lp", 6500, 0.6), biquad_coeffs("hp", 60)])
    return finish_effect(y, fade_ms=40.0)


# ----------------------------------------------------------------------------
# Music: instruments
# ----------------------------------------------------------------------------

def env_adsr(n, attack, release_at, release, decay=None):
    """Smooth envelope: raised-cosine attack, optional exponential decay,
    raised-cosine release starting at release_at (seconds)."""
    t = times(n)
    e = np.ones(n)
    a = t < attack
    e[a] = 0.5 * (1 - np.cos(np.pi * t[a] / attack))
    if decay is not None:
        e *= np.exp(-np.maximum(t - attack, 0) / decay)
    r = t >= release_at
    rr = np.clip((t[r] - release_at) / release, 0, 1)
    e[r] *= 0.5 * (1 + np.cos(np.pi * rr))
    return e


def marimba(f, vel, rng):
    """Wooden bar with tube resonator: tuned partials 1 : 3.9 : 9.2, the upper
    ones dying quickly; soft yarn mallet."""
    dur = 2.2
    n = int(dur * SR)
    t = times(n)
    d1 = float(np.clip(0.55 * (330 / f) ** 0.6, 0.25, 1.3))
    y = np.zeros(n)
    for r, a, d in [(1.0, 1.0, d1), (3.93, 0.26 * vel, 0.11), (9.24, 0.06 * vel, 0.035),
                    (2.0, 0.04, d1 * 0.4)]:
        fr = f * r
        if fr < 16000:
            y += a * np.exp(-t / d) * np.sin(2 * np.pi * fr * t + rng.uniform(0, 0.3))
    y = np.convolve(y, half_sine(2.2 - vel))[:n]
    y *= env_adsr(n, 0.002, dur - 0.3, 0.3)
    return vel * y


def pluck(f, vel, dur_s, rng, bright=1.0):
    """Plucked string: harmonics shaped by the plucking point, higher ones
    decaying faster."""
    dur = dur_s + 0.6
    n = int(dur * SR)
    t = times(n)
    d0 = float(np.clip(1.4 * (110 / f) ** 0.4, 0.5, 2.0))
    y = np.zeros(n)
    for h in range(1, 12):
        fr = f * h * (1 + 0.0004 * h * h)
        if fr > 9000:
            break
        a = abs(np.sin(np.pi * h * 0.22)) / h ** (1.6 - 0.4 * bright)
        y += a * np.exp(-t * (1 + 0.7 * (h - 1)) / d0) * np.sin(2 * np.pi * fr * t)
    y = np.convolve(y, half_sine(1.2))[:n]
    y *= env_adsr(n, 0.004, dur_s, 0.5)
    return vel * y


def pad(f, dur_s, rng, detune_cents=5.0, attack=1.0, release=1.6, bright=1.0):
    """Soft pad: a few detuned additive voices with gently falling harmonics
    and slow independent shimmer.  Returns (left, right)."""
    n = int((dur_s + release) * SR)
    t = times(n)
    out = []
    for side in (0, 1):
        y = np.zeros(n)
        for v, c in enumerate((-detune_cents, 0.0, detune_cents)):
            fv = f * 2 ** ((c + (1.5 if side else -1.5)) / 1200)
            for h in range(1, 9):
                fr = fv * h
                if fr > 7000:
                    break
                a = 1.0 / h ** (2.3 - 0.5 * bright)
                lfo = 1 + 0.15 * np.sin(2 * np.pi * rng.uniform(0.1, 0.3) * t
                                        + rng.uniform(0, 2 * np.pi))
                y += a * lfo * np.sin(2 * np.pi * fr * t + rng.uniform(0, 2 * np.pi))
        y *= env_adsr(n, attack, dur_s, release) / 3.0
        out.append(y)
    return out


def epiano(f, vel, dur_s, rng, index=1.6):
    """Electric piano: 1:1 FM pair whose brightness falls as the note rings,
    plus a faint bell-like tine at the attack."""
    rel = 0.35
    dur = dur_s + rel
    n = int(dur * SR)
    t = times(n)
    idx = index * vel * np.exp(-t / 0.35) + 0.25
    ph = 2 * np.pi * f * t
    body = np.sin(ph + idx * np.sin(ph))
    tine = 0.07 * vel * np.exp(-t / 0.06) * np.sin(2 * np.pi * 7.0 * f * t) if 7 * f < 12000 else 0
    decay = float(np.clip(2.6 * (220 / f) ** 0.35, 0.8, 4.0))
    y = (body + tine) * env_adsr(n, 0.003, dur_s, rel, decay=decay)
    return vel * y


def bell(f, vel, rng):
    """Soft celesta-like bell: nearly harmonic partials, long gentle decay."""
    dur = 3.0
    n = int(dur * SR)
    t = times(n)
    y = np.zeros(n)
    for r, a, d in [(1.0, 1.0, 1.6), (2.005, 0.35, 0.8), (3.0, 0.16, 0.45),
                    (4.16, 0.09, 0.22), (5.43, 0.05, 0.14)]:
        if f * r < 14000:
            y += a * np.exp(-t / d) * np.sin(2 * np.pi * f * r * t + rng.uniform(0, 0.2))
    y = np.convolve(y, half_sine(2.5))[:n]
    y *= env_adsr(n, 0.003, dur - 0.4, 0.4)
    return vel * y


def soft_bass(f, vel, dur_s, rng):
    """Round bass: sine with a little 2nd and 3rd harmonic, soft attack."""
    rel = 0.25
    n = int((dur_s + rel) * SR)
    t = times(n)
    ph = 2 * np.pi * f * t
    y = np.sin(ph) + 0.35 * np.sin(2 * ph) + 0.12 * np.sin(3 * ph) + 0.04 * np.sin(4 * ph)
    y *= env_adsr(n, 0.012, dur_s, rel, decay=1.6)
    return vel * y


def soft_kick(vel, rng):
    n = int(0.45 * SR)
    t = times(n)
    f = 50 + 55 * np.exp(-t / 0.025)
    ph = 2 * np.pi * np.cumsum(f) / SR
    y = np.sin(ph) * np.exp(-t / 0.16)
    y *= env_adsr(n, 0.003, 0.4, 0.05)
    return vel * y


def brush(vel, rng, decay=0.09):
    n = int(0.4 * SR)
    t = times(n)
    e = (1 - np.exp(-t / 0.004)) * np.exp(-t / decay)
    y = filt(rng.standard_normal(n) * e, [biquad_coeffs("bp", 3200, 0.6),
                                          biquad_coeffs("lp", 7000, 0.7)])
    return vel * y * env_adsr(n, 0.001, 0.35, 0.05)


def shaker(vel, rng):
    n = int(0.15 * SR)
    t = times(n)
    e = (1 - np.exp(-t / 0.006)) * np.exp(-t / 0.03)
    y = filt(rng.standard_normal(n) * e, [biquad_coeffs("hp", 5000, 0.7),
                                          biquad_coeffs("lp", 11000, 0.7)])
    return vel * y * env_adsr(n, 0.001, 0.12, 0.03)


# ----------------------------------------------------------------------------
# Music: loop buffer, echo and reverb for periodic signals
# ----------------------------------------------------------------------------

class Loop:
    def __init__(self, bpm, bars, beats_per_bar=4):
        self.spb = SR * 60.0 / bpm
        self.beats_per_bar = beats_per_bar
        self.n = int(round(bars * beats_per_bar * self.spb))
        self.buses = {}

    def bus(self, name):
        if name not in self.buses:
            self.buses[name] = np.zeros((2, self.n))
        return self.buses[name]

    def pos(self, bar, beat, late_s=0.0):
        return int(round((bar * self.beats_per_bar + beat) * self.spb + late_s * SR))

    def beats(self, b):
        return b * self.spb / SR

    def add(self, name, sig, at, pan=0.0, gain=1.0):
        """Add mono (or a (left, right) pair) at sample position `at`, wrapping
        past the end of the loop.  pan in [-1, 1], equal power."""
        buf = self.bus(name)
        if isinstance(sig, (list, tuple)):
            left, right = sig
        else:
            left = right = sig
        th = (pan + 1) * np.pi / 4
        gl, gr = np.cos(th) * np.sqrt(2) * gain, np.sin(th) * np.sqrt(2) * gain
        assert len(left) <= self.n
        idx = (at + np.arange(len(left))) % self.n
        buf[0, idx] += gl * left
        buf[1, idx] += gr * right


def echo_periodic(x, delay_s, feedback, damp_hz, cross=True):
    """Feedback delay (optionally ping-pong) on a periodic stereo signal."""
    n = x.shape[-1]
    X = np.fft.rfft(x, axis=-1)
    zd = zinv(n, delay_s * SR)
    lp = response([biquad_coeffs("lp", damp_hz, 0.6)], n)
    g = feedback * lp * zd
    if cross:
        # ping-pong: L feeds R and R feeds L; 2x2 system solved per bin
        det = 1 - g * g
        yl = (zd * X[0] + g * zd * X[1]) / det
        yr = (zd * X[1] + g * zd * X[0]) / det
        Y = np.stack([yl, yr])
    else:
        Y = X * zd / (1 - g)
    return np.fft.irfft(Y, n, axis=-1)


def reverb_periodic(x, room=0.75, damp=0.4, predelay_s=0.02, spread=23):
    """Schroeder/Moorer style reverb (eight damped feedback combs in parallel,
    four all-passes in series, different lengths per side), applied to a
    periodic stereo signal as its exact steady state."""
    n = x.shape[-1]
    X = np.fft.rfft(x, axis=-1)
    combs = [1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617]
    allps = [556, 441, 341, 225]
    fb = room * 0.28 + 0.7
    z1 = zinv(n)
    lp = (1 - damp) / (1 - damp * z1)
    out = []
    for ch in (0, 1):
        off = spread * ch
        h = np.zeros(n // 2 + 1, dtype=complex)
        for c in combs:
            zd = zinv(n, c + off)
            h += zd / (1 - fb * lp * zd)
        for a in allps:
            zd = zinv(n, a + off)
            h *= (-1 + 1.5 * zd) / (1 - 0.5 * zd)
        h *= zinv(n, predelay_s * SR) * 3 * (1 - fb) / len(combs)
        out.append(np.fft.irfft(X[ch] * h, n))
    y = np.stack(out)
    return filt_periodic(y, [biquad_coeffs("hp", 180, 0.6), biquad_coeffs("lp", 6000, 0.6)])


def mixdown(loop, sends, master_filters, peak_dbfs=-5.8):
    """sends: {bus: (dry gain, echo send, reverb send)}; echo feeds the reverb too."""
    dry = np.zeros((2, loop.n))
    echo_in = np.zeros((2, loop.n))
    verb_in = np.zeros((2, loop.n))
    for name, (g_dry, g_echo, g_verb) in sends.items():
        b = loop.buses[name]
        dry += g_dry * b
        echo_in += g_echo * b
        verb_in += g_verb * b
    out = dry
    if np.any(echo_in):
        e = echo_periodic(echo_in, loop.beats(0.75), 0.38, 3500)
        out = out + e
        verb_in = verb_in + 0.5 * e
    out = out + reverb_periodic(verb_in)
    out = filt_periodic(out, master_filters)
    return normalize(out, peak_dbfs)


# ----------------------------------------------------------------------------
# Music: the three loops
# ----------------------------------------------------------------------------

def music_menu():
    """72 bpm, 8 bars in D major: slow pads, round bass, a celesta melody and a
    quiet rolling arpeggio."""
    rng = np.random.default_rng(1001)
    L = Loop(72, 8)
    chords = [  # bass, pad voicing
        (50, [54, 57, 61, 64]),   # Dmaj9
        (47, [54, 57, 62, 64]),   # Bm11
        (43, [55, 59, 62, 66]),   # Gmaj7
        (45, [52, 57, 59, 64]),   # Asus2
        (50, [54, 57, 61, 64]),   # Dmaj9
        (42, [54, 57, 61, 64]),   # F#m7
        (43, [55, 59, 62, 66]),   # Gmaj7
        (43, [55, 58, 62, 64]),   # Gm6
    ]
    melody = [
        [(0, 1.5, 76), (1.5, 0.5, 74), (2, 2, 69)],
        [(0, 1, 71), (1, 1, 74), (2, 2, 78)],
        [(0, 1.5, 76), (1.5, 0.5, 74), (2, 1, 71), (3, 1, 74)],
        [(0, 3, 76), (3, 1, 73)],
        [(0, 1.5, 78), (1.5, 0.5, 76), (2, 2, 73)],
        [(0, 1, 69), (1, 1, 73), (2, 2, 76)],
        [(0, 1.5, 74), (1.5, 0.5, 71), (2, 2, 78)],
        [(0, 2, 76), (2, 1, 74), (3, 1, 69)],
    ]
    bar_s = L.beats(4)
    for i, (bass, voicing) in enumerate(chords):
        for k, m in enumerate(voicing):
            L.add("pad", pad(midi_hz(m), bar_s - 0.2, rng, attack=1.2, release=1.8,
                             bright=0.7), L.pos(i, 0), pan=-0.5 + k / 3.0, gain=0.07)
        L.add("bass", soft_bass(midi_hz(bass), 1.0, bar_s - 0.3, rng), L.pos(i, 0), gain=0.28)
        for beat, dur, m in melody[i]:
            L.add("lead", bell(midi_hz(m), rng.uniform(0.85, 1.0), rng),
                  L.pos(i, beat, rng.uniform(0, 0.012)), pan=0.1, gain=1.0)
        arp = [voicing[j] + 12 for j in (0, 1, 2, 3, 2, 1, 2, 3)]
        for j, m in enumerate(arp):
            L.add("arp", bell(midi_hz(m), rng.uniform(0.35, 0.5), rng),
                  L.pos(i, j * 0.5 + 0.25, rng.uniform(0, 0.01)),
                  pan=-0.6 if j % 2 else 0.6, gain=0.28)
    return mixdown(L, {"pad": (1.0, 0.0, 0.5), "bass": (1.0, 0.0, 0.05),
                       "lead": (1.0, 0.35, 0.45), "arp": (1.0, 0.4, 0.5)},
                   [biquad_coeffs("hp", 35, 0.7), biquad_coeffs("lp", 8000, 0.6)])


def music_park():
    """100 bpm, 12 bars in G major: marimba melody and offbeat chords, plucked
    bass, soft pads and a quiet shaker."""
    rng = np.random.default_rng(2002)
    L = Loop(100, 12)
    chords = [
        (43, [59, 62, 67]),   # G
        (40, [59, 64, 67]),   # Em
        (48, [60, 64, 67]),   # C
        (50, [57, 62, 66]),   # D
        (43, [59, 62, 67]),   # G
        (47, [59, 62, 66]),   # Bm
        (48, [60, 64, 67]),   # C
        (50, [57, 62, 66]),   # D
        (40, [59, 64, 67]),   # Em
        (48, [60, 64, 67]),   # C
        (45, [57, 60, 64]),   # Am
        (50, [57, 62, 67]),   # Dsus4
    ]
    melody = [
        [(0, 1, 71), (1, 0.5, 74), (1.5, 1.5, 79), (3, 0.5, 78), (3.5, 0.5, 76)],
        [(0, 1.5, 74), (1.5, 0.5, 71), (2, 2, 67)],
        [(0, 1, 72), (1, 0.5, 76), (1.5, 1, 79), (2.5, 0.5, 76), (3, 1, 74)],
        [(0, 1.5, 74), (1.5, 0.5, 78), (2, 1, 81), (3, 1, 78)],
        [(0, 1, 79), (1, 0.5, 78), (1.5, 0.5, 76), (2, 1, 74), (3, 0.5, 71), (3.5, 0.5, 74)],
        [(0, 1.5, 78), (1.5, 0.5, 74), (2, 1.5, 71), (3.5, 0.5, 69)],
        [(0, 1, 67), (1, 0.5, 69), (1.5, 0.5, 71), (2, 1, 72), (3, 0.5, 76), (3.5, 0.5, 79)],
        [(0, 2, 78), (2, 1, 76), (3, 1, 74)],
        [(0, 1, 71), (1, 0.5, 74), (1.5, 1, 76), (2.5, 0.5, 79), (3, 1, 76)],
        [(0, 1.5, 76), (1.5, 0.5, 74), (2, 2, 72)],
        [(0, 1, 69), (1, 0.5, 72), (1.5, 0.5, 76), (2, 1, 79), (3, 1, 76)],
        [(0, 2, 74), (2, 1, 69), (3, 0.5, 66), (3.5, 0.5, 69)],
    ]
    bar_s = L.beats(4)
    for i, (bass, voicing) in enumerate(chords):
        last = i == len(chords) - 1
        for k, m in enumerate(voicing):
            L.add("pad", pad(midi_hz(m), bar_s - 0.1, rng, attack=0.6, release=1.2,
                             bright=1.0), L.pos(i, 0), pan=-0.6 + 0.6 * k, gain=0.07)
        # melody, a little humanised
        for beat, dur, m in melody[i]:
            v = (0.95 if beat in (0, 2) else 0.8) * rng.uniform(0.9, 1.0)
            L.add("mel", marimba(midi_hz(m), v, rng), L.pos(i, beat, rng.uniform(0, 0.008)),
                  pan=0.2, gain=0.55)
        # marimba chords on the offbeats, lower register
        comp = voicing if not last else [57, 60, 66]
        for beat in (0.5, 1.5, 2.5, 3.5):
            vc = comp if not (last and beat < 2) else voicing
            for k, m in enumerate(vc):
                L.add("comp", marimba(midi_hz(m - 12 if m > 64 else m), rng.uniform(0.4, 0.5), rng),
                      L.pos(i, beat, 0.004 * k + rng.uniform(0, 0.006)),
                      pan=-0.25, gain=0.18)
        # plucked bass: root, fifth, a pickup into the next bar
        nxt = chords[(i + 1) % len(chords)][0]
        for beat, dur, m, v in [(0, 1.4, bass, 1.0), (2, 0.9, bass + 7, 0.8),
                                (3.5, 0.4, nxt - 1 if nxt - 1 != bass else nxt + 2, 0.6)]:
            L.add("bass", pluck(midi_hz(m), v, L.beats(dur), rng, bright=0.6),
                  L.pos(i, beat), gain=0.3)
        # shaker on the eighths, accented softly on the offbeats
        for j in range(8):
            v = (0.6 if j % 2 else 0.35) * rng.uniform(0.8, 1.0)
            L.add("shaker", shaker(v, rng), L.pos(i, j * 0.5, rng.uniform(0, 0.006)),
                  pan=0.3, gain=0.14)
    return mixdown(L, {"pad": (1.0, 0.0, 0.4), "mel": (1.0, 0.22, 0.3),
                       "comp": (1.0, 0.0, 0.3), "bass": (1.0, 0.0, 0.05),
                       "shaker": (1.0, 0.0, 0.15)},
                   [biquad_coeffs("hp", 35, 0.7), biquad_coeffs("lp", 9500, 0.6)])


def music_rooftops():
    """78 bpm, 8 bars, swung: electric-piano chords, a lazy round bass, brushes
    and a soft kick, a sparse electric-piano melody with echo."""
    rng = np.random.default_rng(3003)
    L = Loop(78, 8)
    swing = 0.62  # offbeat eighths land at 62% of the beat

    def sw(beat):
        whole = np.floor(beat)
        frac = beat - whole
        return whole + (swing if abs(frac - 0.5) < 1e-6 else frac)

    # per bar: list of (start beat, bass, voicing)
    harmony = [
        [(0, 41, [57, 60, 64, 67])],                           # Fmaj9
        [(0, 40, [55, 59, 62, 64])],                           # Em7
        [(0, 38, [53, 57, 60, 64])],                           # Dm9
        [(0, 43, [53, 59, 64, 69])],                           # G13
        [(0, 41, [57, 60, 64, 67])],                           # Fmaj9
        [(0, 40, [55, 59, 62, 64]), (2, 45, [55, 61, 65, 67])],  # Em7  A7(b13)
        [(0, 38, [53, 57, 60, 64])],                           # Dm9
        [(0, 43, [53, 57, 60, 62]), (2, 43, [53, 59, 64, 69])],  # G7sus  G13
    ]
    melody = [
        [(0.5, 1, 76), (1.5, 0.5, 74), (2, 2, 72)],
        [(1, 0.5, 71), (1.5, 0.5, 72), (2, 1.5, 74), (3.5, 0.5, 76)],
        [(0, 2, 77), (2, 1, 76), (3, 1, 72)],
        [(0, 3, 74), (3.5, 0.5, 67)],
        [(0, 1, 69), (1, 1, 72), (2, 1.5, 76), (3.5, 0.5, 79)],
        [(0, 2, 79), (2, 1, 77), (3, 1, 76)],
        [(0, 1.5, 74), (1.5, 0.5, 72), (2, 2, 69)],
        [(0, 1, 71), (1, 1, 74), (2, 2, 77)],
    ]
    for i, segs in enumerate(harmony):
        for s, (start, bass, voicing) in enumerate(segs):
            end = segs[s + 1][0] if s + 1 < len(segs) else 4
            # electric piano: a long chord, then a lighter swung re-strike
            hits = [(start, end - start - 0.6, 0.85)]
            if end - start >= 4:
                hits.append((2.5, 1.2, 0.55))
            for beat, dur, v in hits:
                for k, m in enumerate(voicing):
                    L.add("ep", epiano(midi_hz(m), v * rng.uniform(0.9, 1.0), L.beats(dur), rng,
                                       index=1.2),
                          L.pos(i, sw(beat), 0.012 * k + rng.uniform(0, 0.008)),
                          pan=-0.45 + 0.3 * k, gain=0.17)
            # lazy bass: a little behind the beat
            nxt = harmony[(i + 1) % len(harmony)][0][1] if s + 1 == len(segs) else segs[s + 1][1]
            if end - start >= 4:
                notes = [(0, 1.6, bass, 1.0), (2.5, 0.9, bass + 7, 0.75),
                         (3.5, 0.45, nxt + 1 if nxt + 1 != bass else nxt - 1, 0.6)]
            else:
                notes = [(start, 1.4, bass, 1.0), (start + 1.5, 0.45, bass + 7, 0.65)]
            for beat, dur, m, v in notes:
                L.add("bass", soft_bass(midi_hz(m), v, L.beats(dur), rng),
                      L.pos(i, sw(beat), 0.025), gain=0.4)
        for beat, dur, m in melody[i]:
            L.add("lead", epiano(midi_hz(m), rng.uniform(0.7, 0.8), L.beats(dur), rng, index=0.9),
                  L.pos(i, sw(beat), rng.uniform(0.005, 0.02)), pan=0.25, gain=0.3)
        # soft kick, brushes on 2 and 4, swung shaker
        for beat, v in [(0, 1.0), (2.5, 0.6)]:
            L.add("kick", soft_kick(v, rng), L.pos(i, sw(beat)), gain=0.35)
        for beat in (1, 3):
            L.add("drums", brush(rng.uniform(0.8, 1.0), rng, decay=0.12),
                  L.pos(i, beat, 0.01), pan=-0.2, gain=0.08)
        for j in range(8):
            v = (0.55 if j % 2 else 0.3) * rng.uniform(0.8, 1.0)
            L.add("drums", shaker(v, rng), L.pos(i, sw(j * 0.5)), pan=0.4, gain=0.06)
    return mixdown(L, {"ep": (1.0, 0.0, 0.35), "lead": (1.0, 0.35, 0.4),
                       "bass": (1.0, 0.0, 0.0), "kick": (1.0, 0.0, 0.0),
                       "drums": (1.0, 0.0, 0.2)},
                   [biquad_coeffs("hp", 35, 0.7), biquad_coeffs("lp", 7000, 0.6)])


def fx_cheer():
    """A good result: four quick rising bell notes (C E G C) and a soft shimmer."""
    rng = np.random.default_rng(1919)
    n = int(1.8 * SR)
    y = np.zeros(n)
    for k, m in enumerate([72, 76, 79, 84]):
        at = int(k * 0.085 * SR)
        b = bell(midi_hz(m), 1.0 if k == 3 else 0.8, rng)[: n - at]
        y[at:at + len(b)] += b
    t = times(n)
    start = 0.26
    shimmer = sum(np.sin(2 * np.pi * f * t + rng.uniform(0, 6.28)) for f in (2637.0, 3136.0, 3951.0))
    y += 0.05 * shimmer * np.exp(-np.maximum(t - start, 0) / 0.35) * (t > start)
    return finish_effect(y, fade_ms=60.0)


def fx_roll_loop():
    """A ball rolling on felt-like turf: a soft low rumble with a faint grainy texture, a
    seamless 2 s loop (filtered as a periodic signal; the grain's slow wobble is a whole
    number of cycles). The game sets its volume and pitch by the ball's speed."""
    rng = np.random.default_rng(2626)
    n = int(2.0 * SR)
    t = times(n)
    body = filt_periodic(rng.standard_normal(n), [biquad_coeffs("lp", 240, 0.7), biquad_coeffs("hp", 45, 0.7),
                                                 biquad_coeffs("peak", 110, 1.2, 4.0)])
    grain = filt_periodic(rng.standard_normal(n), [biquad_coeffs("bp", 1400, 0.9), biquad_coeffs("lp", 3000, 0.7)])
    wobble = 1 + 0.25 * np.sin(2 * np.pi * 3.0 * t) + 0.15 * np.sin(2 * np.pi * 7.5 * t + 1.3)
    y = body / np.std(body) + 0.12 * wobble * grain / np.std(grain)
    return normalize(y, -6.0)


# ----------------------------------------------------------------------------

EFFECTS = [("hit", fx_hit), ("hole", fx_hole), ("border", fx_border),
           ("stone", fx_stone), ("click", fx_click)]
MUSIC = [("music_menu", music_menu), ("music_park", music_park),
         ("music_rooftops", music_rooftops)]
# Effects added after the music: listed last, so the files before them keep their serials.
LATER_EFFECTS = [("cheer", fx_cheer), ("roll_loop", fx_roll_loop)]


def main(argv):
    if len(argv) < 2 or argv[1] in ("-h", "--help"):
        print(__doc__.strip().splitlines()[2])
        return 2
    out_dir = argv[1]
    keep_wav = "--wav" in argv[2:]
    if shutil.which("oggenc") is None:
        sys.exit("oggenc not found (Debian package vorbis-tools)")
    os.makedirs(out_dir, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        jobs = ([(n, f, 4, 1) for n, f in EFFECTS] + [(n, f, 3, 2) for n, f in MUSIC] +
                [(n, f, 4, 1) for n, f in LATER_EFFECTS])
        for serial, (name, fn, quality, _) in enumerate(jobs, start=1):
            x = fn()
            wav = os.path.join(out_dir if keep_wav else tmp, name + ".wav")
            write_wav(wav, x)
            ogg = os.path.join(out_dir, name + ".ogg")
            encode_ogg(wav, ogg, quality, 0x600D0000 + serial, name)
            print(f"{ogg}: {np.atleast_2d(x).shape[-1] / SR:.3f} s, "
                  f"{os.path.getsize(ogg)} bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
