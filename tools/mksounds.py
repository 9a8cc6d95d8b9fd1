#!/usr/bin/env python3
"""Synthesises the program's 38 sound clips.

Usage: mksounds.py <source-root> <gen-dir>
Writes <gen-dir>/sounds/01.wav .. 38.wav (mono PCM, 22050 samples per second, a "fmt " and a
"data" chunk only), then <gen-dir>/mksounds.stamp.

1..34 are the fill's start sounds (1-4 16-bit, the rest 8-bit), each a different cheerful
little tune or effect of about 450 ms; 35 and 36 are the fill's and the wipe's loops (exactly
periodic over their length, so they repeat without a seam); 37 is the wipe's start, a rising
sweep that leads into its loop; 38 is the soft click of a colour pick. Everything is made from
code with a fixed random seed, so every build gives the same bytes.
"""
import os
import struct
import sys

import numpy as np

from lib.assetgen import write_file, write_stamp

SR = 22050
NYQUIST_GUARD = 0.45 * SR  # partials above this are left out (no aliasing)

# Loudness: start sounds are matched on the RMS of their loudest 150 ms, measured through a
# gentle presence shelf (+4 dB above about 1.5 kHz, where the ear is keener, as broadcast
# loudness meters do); the loops and the click, heard over and over, sit a little below them.
# Peaks never pass the ceiling.
START_LEVEL_DB = -16.0
LOOP_LEVEL_DB = -20.0
PICK_LEVEL_DB = -19.0
PEAK_CEILING = 10 ** (-3.0 / 20)
LEVEL_WINDOW_S = 0.150

FADE_IN_S = 0.003
FADE_OUT_S = 0.035


# ---- small building blocks ------------------------------------------------------------------

def midi(note):
    return 440.0 * 2 ** ((note - 69) / 12.0)


def times(n):
    return np.arange(n) / SR


def place(out, sound, t0):
    """Adds `sound` into `out` starting at t0 seconds (cut at the end of `out`)."""
    i = int(round(t0 * SR))
    if i >= len(out):
        return
    m = min(len(sound), len(out) - i)
    out[i:i + m] += sound[:m]


def partials(n, f, ratios, amps, decays, attack=0.002, bend=None):
    """Sum of decaying sine partials. bend: optional multiplier array on frequency."""
    t = times(n)
    out = np.zeros(n)
    fmul = np.ones(n) if bend is None else bend
    for r, a, d in zip(ratios, amps, decays):
        fr = f * r * fmul
        if fr.max() >= NYQUIST_GUARD:
            continue
        phase = 2 * np.pi * np.cumsum(fr) / SR
        out += a * np.sin(phase) * np.exp(-t / d)
    if attack > 0:
        out *= np.minimum(1.0, t / attack)
    return out


def onepole_lowpass(x, cutoff):
    a = np.exp(-2 * np.pi * cutoff / SR)
    y = np.empty_like(x)
    acc = 0.0
    for i, v in enumerate(x):
        acc = (1 - a) * v + a * acc
        y[i] = acc
    return y


def dc_block(x, corner=20.0):
    """One-pole high-pass: takes away any offset without touching what can be heard."""
    r = np.exp(-2 * np.pi * corner / SR)
    y = np.empty_like(x)
    prev_x = prev_y = 0.0
    for i, v in enumerate(x):
        prev_y = v - prev_x + r * prev_y
        prev_x = v
        y[i] = prev_y
    return y


def bandpass_noise(rng, n, lo, hi):
    """White noise limited to lo..hi Hz (by zeroing FFT bins)."""
    spectrum = np.fft.rfft(rng.standard_normal(n))
    freqs = np.fft.rfftfreq(n, 1.0 / SR)
    spectrum[(freqs < lo) | (freqs > hi)] = 0
    y = np.fft.irfft(spectrum, n)
    return y / (np.abs(y).max() + 1e-12)


# ---- instruments ----------------------------------------------------------------------------

def glock(f, dur=0.5):
    return partials(int(dur * SR), f, [1, 2.76, 5.40, 8.93], [1, .32, .12, .05],
                    [.45, .18, .08, .04], attack=0.001)


def marimba(f, dur=0.35, rng=None):
    n = int(dur * SR)
    s = partials(n, f, [1, 3.93, 9.87], [1, .25, .06], [.22, .05, .02], attack=0.0015)
    if rng is not None:  # the mallet's soft knock
        knock = bandpass_noise(rng, n, 200, 2500) * np.exp(-times(n) / 0.004) * 0.15
        s += knock
    return s


def xylophone(f, dur=0.3):
    return partials(int(dur * SR), f, [1, 3.0, 6.1, 10.2], [1, .4, .15, .05],
                    [.16, .07, .03, .015], attack=0.001)


def vibraphone(f, dur=0.5, trem=6.0):
    n = int(dur * SR)
    s = partials(n, f, [1, 3.99, 10.0], [1, .15, .04], [.8, .2, .06], attack=0.002)
    return s * (1 - 0.3 * (0.5 - 0.5 * np.cos(2 * np.pi * trem * times(n))))


def music_box(f, dur=0.5):
    return partials(int(dur * SR), f, [1, 2.0, 5.9, 12.1], [1, .12, .1, .03],
                    [.5, .2, .06, .03], attack=0.001)


def kalimba(f, dur=0.45):
    return partials(int(dur * SR), f, [1, 6.2, 17.4], [1, .18, .05],
                    [.35, .03, .01], attack=0.002)


def steel_pan(f, dur=0.45):
    n = int(dur * SR)
    bend = 1 + 0.03 * np.exp(-times(n) / 0.008)
    return partials(n, f, [1, 2.0, 3.0, 4.01], [1, .55, .35, .12],
                    [.4, .25, .15, .08], attack=0.002, bend=bend)


def triangle_inst(f, dur=0.45):
    return partials(int(dur * SR), f, [1, 2.32, 3.74, 5.12, 6.7], [1, .6, .45, .3, .2],
                    [.5, .4, .3, .25, .2], attack=0.0008)


def fm_bell(f, dur=0.45, ratio=1.4, index=3.5):
    n = int(dur * SR)
    t = times(n)
    mod = index * np.exp(-t / 0.12) * np.sin(2 * np.pi * f * ratio * t)
    return np.sin(2 * np.pi * f * t + mod) * np.exp(-t / 0.35) * np.minimum(1, t / 0.002)


def woodblock(f, dur=0.12):
    return partials(int(dur * SR), f, [1, 2.45, 4.1], [1, .4, .15], [.03, .015, .008],
                    attack=0.0007)


def pluck(f, dur=0.45, rng=None, brightness=0.3, decay=0.996):
    """Karplus-Strong string: a burst of soft noise in a damped delay line."""
    n = int(dur * SR)
    period = SR / f
    p = int(period)
    frac = period - p
    burst = rng.uniform(-1, 1, p + 1)
    burst = onepole_lowpass(burst, 800 + 4000 * brightness)
    burst -= burst.mean()  # the string loop keeps any offset for ever: start without one
    y = np.zeros(n + p + 2)
    y[:p + 1] = burst
    # Each block of p samples depends only on the one before it, so it is computed at once.
    i = p + 1
    while i < len(y):
        m = min(p, len(y) - i)
        a = y[i - p:i - p + m]
        b = y[i - p - 1:i - p - 1 + m]
        y[i:i + m] = decay * ((1 - frac) * (0.5 * a + 0.5 * b) + frac * b)
        i += m
    s = onepole_lowpass(y[:n], 2500 + 3000 * brightness)  # soften the nylon-like buzz
    s = dc_block(s)
    return s * np.minimum(1, times(n) / 0.001)


def bubble(f0, rise=1.8, dur=0.12, tau=0.04):
    n = int(dur * SR)
    t = times(n)
    f = f0 * (1 + (rise - 1) * np.minimum(1, t / (dur * 0.6)))
    phase = 2 * np.pi * np.cumsum(f) / SR
    return np.sin(phase) * np.exp(-t / tau) * np.minimum(1, t / 0.003)


def boing(f0, dur=0.45, wobble=9.0):
    n = int(dur * SR)
    t = times(n)
    f = f0 * (1 + 0.8 * np.exp(-t / 0.05)) * (1 + 0.09 * np.sin(2 * np.pi * wobble * t) *
                                                np.exp(-t / 0.25))
    phase = 2 * np.pi * np.cumsum(f) / SR
    s = np.sin(phase) + 0.25 * np.sin(2 * phase) + 0.08 * np.sin(3 * phase)
    return s * np.exp(-t / 0.22) * np.minimum(1, t / 0.004)


def whistle(fs, dur, vib=5.5, depth=0.012, rng=None, breath=0.04):
    """Sine whistle gliding through the frequency curve fs (array, one per sample)."""
    n = len(fs)
    t = times(n)
    f = fs * (1 + depth * np.sin(2 * np.pi * vib * t))
    phase = 2 * np.pi * np.cumsum(f) / SR
    s = np.sin(phase) + 0.08 * np.sin(2 * phase) + 0.03 * np.sin(3 * phase)
    if rng is not None:
        s += breath * bandpass_noise(rng, n, 1500, 6000)
    return s


def chip(f, dur, duty=0.25, tau=0.15):
    """A soft band-limited pulse wave (additive), like an old game console's beep."""
    n = int(dur * SR)
    t = times(n)
    s = np.zeros(n)
    k = 1
    while f * k < 6000:
        s += (2 / (k * np.pi)) * np.sin(np.pi * k * duty) * np.cos(2 * np.pi * f * k * t) * \
            (0.85 ** k)
        k += 1
    return s * np.exp(-t / tau) * np.minimum(1, t / 0.003)


def pop(f, dur=0.06, rng=None):
    n = int(dur * SR)
    t = times(n)
    body = np.sin(2 * np.pi * f * (1 - 0.3 * t / dur) * t) * np.exp(-t / 0.012)
    click = bandpass_noise(rng, n, 800, 5000) * np.exp(-t / 0.003) * 0.35
    return (body + click) * np.minimum(1, t / 0.0008)


# ---- the start sounds -----------------------------------------------------------------------
# Each takes the clip length in samples and a random source and returns float samples.

C5 = 72


def seq(n, notes, inst, gap, start=0.0, amps=None):
    out = np.zeros(n)
    for i, note in enumerate(notes):
        a = 1.0 if amps is None else amps[i]
        place(out, a * inst(midi(note)), start + i * gap)
    return out


def s_bell_arpeggio(n, rng):
    return seq(n, [C5 + 12, C5 + 16, C5 + 19, C5 + 24], glock, 0.07)


def s_music_box(n, rng):
    return seq(n, [C5 + 19, C5 + 24, C5 + 19, C5 + 28], music_box, 0.09,
               amps=[.8, 1, .8, 1])


def s_harp_glissando(n, rng):
    notes = [60, 62, 64, 67, 69, 72, 74, 76, 79, 81, 84]
    return seq(n, notes, lambda f: pluck(f, 0.4, rng, 0.4, 0.996), 0.028,
               amps=np.linspace(.6, 1, len(notes)))


def s_celesta_sparkle(n, rng):
    # A rolled G major chord on a soft celesta, then a high twinkle on top.
    celesta = lambda f, d=0.4: fm_bell(f, d, ratio=3.0, index=1.2)
    out = np.zeros(n)
    for note, t0 in [(67, 0), (71, 0.03), (74, 0.06), (79, 0.09)]:
        place(out, 0.8 * celesta(midi(note)), t0)
    place(out, 0.5 * glock(midi(98), 0.25), 0.24)
    place(out, 0.4 * glock(midi(103), 0.2), 0.3)
    return out


def s_marimba_up(n, rng):
    return seq(n, [67, 69, 72, 74, 76], lambda f: marimba(f, 0.3, rng), 0.07)


def s_marimba_down(n, rng):
    return seq(n, [84, 81, 79, 76, 72], lambda f: marimba(f, 0.3, rng), 0.07)


def s_xylophone_trill(n, rng):
    return seq(n, [C5 + 7, C5 + 12] * 3 + [C5 + 16], xylophone, 0.05,
               amps=[.7, .8, .75, .85, .8, .9, 1])


def s_pluck_pair(n, rng):
    return seq(n, [64, 71], lambda f: pluck(f, 0.4, rng, 0.3), 0.14)


def s_pluck_triad(n, rng):
    return seq(n, [60, 64, 67, 72], lambda f: pluck(f, 0.4, rng, 0.45, 0.995), 0.08)


def s_big_bubble(n, rng):
    out = np.zeros(n)
    place(out, bubble(300, 2.6, 0.3, 0.09), 0.0)
    place(out, 0.6 * bubble(700, 1.8, 0.12, 0.03), 0.22)
    return out


def s_rising_bubbles(n, rng):
    out = np.zeros(n)
    for i, f in enumerate([450, 620, 800, 1050]):
        place(out, bubble(f, 1.7, 0.12, 0.035), 0.02 + i * 0.085)
    return out


def s_sparkle_shower(n, rng):
    out = np.zeros(n)
    pent = [84, 86, 88, 91, 93, 96, 98]
    for i in range(14):
        t0 = 0.01 + i * 0.024 + rng.uniform(0, 0.008)
        note = pent[int(rng.integers(len(pent)))]
        place(out, rng.uniform(.45, 1) * glock(midi(note), 0.18), t0)
    return out


def s_boing(n, rng):
    return boing(180, 0.45)


def s_double_boing(n, rng):
    out = np.zeros(n)
    place(out, boing(240, 0.22, 11), 0.0)
    place(out, boing(320, 0.25, 11), 0.2)
    return out


def s_slide_up(n, rng):
    t = times(n)
    fs = 500 * 2 ** (1.6 * np.minimum(1, t / 0.32))
    env = np.minimum(1, t / 0.04)
    return whistle(fs, n, rng=rng) * env


def s_slide_up_down(n, rng):
    t = times(n)
    x = np.minimum(1, t / 0.4)
    fs = 600 * 2 ** (1.2 * np.sin(np.pi * x))
    return whistle(fs, n, vib=7, rng=rng) * np.minimum(1, t / 0.03)


def s_kalimba(n, rng):
    return seq(n, [67, 71, 74], kalimba, 0.11)


def s_steel_drum(n, rng):
    return seq(n, [67, 72, 76], steel_pan, 0.12)


def s_water_drops(n, rng):
    out = np.zeros(n)
    for t0, f in [(0.0, 900), (0.13, 1200), (0.25, 1000), (0.33, 1500)]:
        place(out, bubble(f, 2.2, 0.07, 0.018), t0)
    return out


def s_fm_ding(n, rng):
    out = np.zeros(n)
    place(out, fm_bell(midi(79), 0.45), 0)
    place(out, 0.4 * fm_bell(midi(91), 0.3, 2.0, 1.5), 0.09)
    return out


def s_toy_piano_tada(n, rng):
    toy = lambda f: partials(int(.35 * SR), f, [1, 2.0, 3.01, 4.3], [1, .5, .3, .2],
                             [.25, .1, .06, .03], attack=0.001)
    out = np.zeros(n)
    place(out, 0.8 * toy(midi(72)), 0)
    place(out, toy(midi(79)), 0.1)
    place(out, 0.7 * toy(midi(76)), 0.1)
    return out


def s_tick_tock_chime(n, rng):
    out = np.zeros(n)
    place(out, woodblock(900), 0)
    place(out, woodblock(650), 0.1)
    place(out, 0.8 * glock(midi(88), 0.3), 0.2)
    return out


def s_triangle(n, rng):
    out = np.zeros(n)
    place(out, triangle_inst(1500), 0)
    place(out, 0.5 * triangle_inst(1500), 0.16)
    return out


def s_cuckoo(n, rng):
    out = np.zeros(n)
    for t0, note in [(0.0, 79), (0.19, 76)]:
        m = int(0.17 * SR)
        tt = times(m)
        env = np.minimum(1, tt / 0.02) * np.exp(-tt / 0.15)
        place(out, whistle(np.full(m, midi(note)), m, vib=0, depth=0) * env, t0)
    return out


def s_pizzicato(n, rng):
    return seq(n, [67, 71, 74, 79], lambda f: pluck(f, 0.25, rng, 0.15, 0.99), 0.075)


def s_zip_up(n, rng):
    t = times(n)
    x = np.minimum(1, t / 0.25)
    f = 250 * 2 ** (3 * x ** 1.5)
    phase = 2 * np.pi * np.cumsum(f) / SR
    s = np.sin(phase) + 0.3 * np.sin(2 * phase) + 0.1 * np.sin(3 * phase)
    env = np.minimum(1, t / 0.01) * np.exp(-np.maximum(0, t - 0.25) / 0.06)
    return s * env


def s_popcorn(n, rng):
    out = np.zeros(n)
    for t0, f in [(0.0, 600), (0.07, 900), (0.11, 750), (0.2, 1100), (0.26, 820),
                  (0.33, 1300)]:
        place(out, pop(f, 0.06, rng), t0)
    return out


def s_chime_tree(n, rng):
    notes = [100, 98, 96, 93, 91, 88, 86, 84]
    out = np.zeros(n)
    for i, note in enumerate(notes):
        place(out, (0.5 + 0.5 * i / 7) * triangle_inst(midi(note) / 2.32, 0.3), i * 0.035)
    return out


def s_ocarina(n, rng):
    out = np.zeros(n)
    for t0, note, d in [(0.0, 72, 0.1), (0.11, 76, 0.1), (0.22, 79, 0.2)]:
        m = int(d * SR)
        tt = times(m)
        env = np.minimum(1, tt / 0.015) * np.minimum(1, (d - tt) / 0.02)
        place(out, whistle(np.full(m, midi(note)), m, vib=6, depth=0.006, rng=rng,
                           breath=0.06) * env, t0)
    return out


def s_vibraphone(n, rng):
    out = np.zeros(n)
    for note, t0 in [(65, 0), (69, 0.03), (72, 0.06), (76, 0.09)]:
        place(out, vibraphone(midi(note), 0.45, 7), t0)
    return out


def s_drip_marimba(n, rng):
    out = np.zeros(n)
    place(out, marimba(midi(76), 0.3, rng), 0)
    place(out, 0.8 * bubble(800, 1.9, 0.1, 0.03), 0.12)
    place(out, marimba(midi(83), 0.3, rng), 0.2)
    place(out, 0.7 * bubble(1200, 1.9, 0.1, 0.025), 0.3)
    return out


def s_power_up(n, rng):
    return seq(n, [72, 76, 79, 84, 88], lambda f: chip(f, 0.15, 0.25, 0.08), 0.06,
               amps=[.7, .75, .8, .9, 1])


def s_banjo_twang(n, rng):
    out = np.zeros(n)
    for t0, note in [(0, 67), (0.15, 74)]:
        m = int(0.3 * SR)
        bend = 1 + 0.06 * np.exp(-times(m) / 0.02)
        place(out, partials(m, midi(note), [1, 2, 3, 4, 5, 6], [1, .7, .5, .35, .2, .12],
                            [.2, .15, .1, .07, .05, .04], attack=0.001, bend=bend), t0)
    return out


def s_wine_glass(n, rng):
    out = np.zeros(n)
    for t0, note in [(0.0, 84), (0.08, 88), (0.16, 91)]:
        m = int(0.35 * SR)
        tt = times(m)
        s = np.sin(2 * np.pi * midi(note) * tt) + 0.3 * np.sin(2 * np.pi * midi(note) * 2.01 * tt)
        place(out, s * np.minimum(1, tt / 0.01) * np.exp(-tt / 0.18), t0)
    return out


START_SOUNDS = [  # id 1.. in order
    s_bell_arpeggio, s_music_box, s_harp_glissando, s_celesta_sparkle,  # 16-bit
    s_marimba_up, s_marimba_down, s_xylophone_trill, s_pluck_pair, s_pluck_triad,
    s_big_bubble, s_rising_bubbles, s_sparkle_shower, s_boing, s_double_boing,
    s_slide_up, s_slide_up_down, s_kalimba, s_steel_drum, s_water_drops, s_fm_ding,
    s_toy_piano_tada, s_tick_tock_chime, s_triangle, s_cuckoo, s_pizzicato, s_zip_up,
    s_popcorn, s_chime_tree, s_ocarina, s_vibraphone, s_drip_marimba, s_power_up,
    s_banjo_twang, s_wine_glass,
]


# ---- loops, sweep and click -----------------------------------------------------------------

def periodic_partials(n, harmonics, amps, phases=None):
    """A waveform made only of whole harmonics of the clip's own length: exactly periodic."""
    k = np.arange(n)
    out = np.zeros(n)
    for i, (h, a) in enumerate(zip(harmonics, amps)):
        ph = 0.0 if phases is None else phases[i]
        out += a * np.sin(2 * np.pi * h * k / n + ph)
    return out


def fill_loop(n, rng):
    # A just major chord (harmonics 24:30:36, about 480/600/720 Hz) with its octave, in a
    # gentle flutter at the loop rate (about 20 Hz): the purr of paint flowing.
    base = periodic_partials(n, [24, 30, 36, 48, 60], [1, .8, .7, .25, .12],
                             rng.uniform(0, 2 * np.pi, 5))
    k = np.arange(n)
    flutter = 1 - 0.25 * (0.5 - 0.5 * np.cos(2 * np.pi * k / n))
    return base * flutter


def wipe_loop(n, rng):
    # A whirr around 800 Hz (harmonic 39 of the loop rate) with soft overtones and a breath of
    # air (random-phase harmonics from 1.5 to 5 kHz), pulsing twice per loop.
    h = [20, 39, 40, 78, 117]
    tone = periodic_partials(n, h, [.35, 1, .45, .3, .1], rng.uniform(0, 2 * np.pi, len(h)))
    air_h = np.arange(74, 246)
    air = periodic_partials(n, air_h, np.full(len(air_h), 1.0),
                            rng.uniform(0, 2 * np.pi, len(air_h)))
    air *= 0.15 * np.abs(tone).max() / np.abs(air).max()
    k = np.arange(n)
    pulse = 1 - 0.3 * (0.5 - 0.5 * np.cos(4 * np.pi * k / n))
    return (tone + air) * pulse


def wipe_start(n, rng):
    # Rising whoosh that ends on the loop's whirr: glide up to ~800 Hz over noise that opens.
    t = times(n)
    dur = n / SR
    x = t / dur
    target = 39 * SR / 1080.0  # the wipe loop's main partial
    f = target * 2 ** (-2.2 * (1 - x) ** 2)
    phase = 2 * np.pi * np.cumsum(f) / SR
    tone = np.sin(phase) + 0.45 * np.sin(2 * phase) + 0.2 * np.sin(3 * phase)
    air = bandpass_noise(rng, n, 1200, 5000) * 0.18
    env = np.minimum(1, t / 0.06) * (0.55 + 0.45 * x)
    return (tone + air) * env


def pick_click(n, rng):
    # A soft wooden "tock": a falling sine blip with a little overtone.
    t = times(n)
    f = 700 * (1 + 0.5 * np.exp(-t / 0.008))
    phase = 2 * np.pi * np.cumsum(f) / SR
    s = np.sin(phase) + 0.2 * np.sin(2.7 * phase)
    return s * np.exp(-t / 0.022) * np.minimum(1, t / 0.0015)


# ---- level, format and the table ------------------------------------------------------------

def fade(x):
    n = len(x)
    fi = int(FADE_IN_S * SR)
    fo = int(FADE_OUT_S * SR)
    x = x.copy()
    x[:fi] *= 0.5 - 0.5 * np.cos(np.pi * np.arange(fi) / fi)
    x[n - fo:] *= 0.5 + 0.5 * np.cos(np.pi * (np.arange(fo) + 1) / fo)
    return x


def presence_weighted(x):
    spectrum = np.fft.rfft(x)
    f = np.fft.rfftfreq(len(x), 1.0 / SR)
    g2 = 10 ** (4.0 / 10)
    r = (f / 1500.0) ** 2
    return np.fft.irfft(spectrum * np.sqrt((1 + g2 * r) / (1 + r)), len(x))


def loudest_window_rms(x):
    w = min(len(x), int(LEVEL_WINDOW_S * SR))
    y = presence_weighted(x)
    c = np.concatenate([[0.0], np.cumsum(y * y)])
    return np.sqrt(((c[w:] - c[:-w]) / w).max())


def limit_peaks(x, ceiling):
    """Smooth gain reduction wherever |x| would pass the ceiling (look-ahead, 4 ms)."""
    need = np.minimum(1.0, ceiling / np.maximum(np.abs(x), 1e-12))
    w = int(0.004 * SR)
    pad = np.concatenate([np.ones(w), need, np.ones(w)])
    windows = np.lib.stride_tricks.sliding_window_view(pad, 2 * w + 1)
    g = windows.min(axis=1)
    kernel = np.hanning(2 * w + 3)[1:-1]
    kernel /= kernel.sum()
    g = np.convolve(np.concatenate([np.ones(w), g, np.ones(w)]), kernel, mode='valid')
    g = np.minimum(g, need)  # smoothing must never let a sample through
    return x * g


def level(x, target_db, periodic=False):
    x = x - x.mean() if periodic else x
    rms = loudest_window_rms(x)
    y = x * (10 ** (target_db / 20) / rms)
    if np.abs(y).max() > PEAK_CEILING:
        if periodic:  # a loop must stay exactly periodic: scale it as a whole
            y *= PEAK_CEILING / np.abs(y).max()
        else:
            y = limit_peaks(y, PEAK_CEILING)
    return y


def wav_bytes(x, bits):
    if bits == 16:
        pcm = np.clip(np.round(x * 32767), -32767, 32767).astype('<i2').tobytes()
    else:
        pcm = np.clip(np.round(x * 127) + 128, 1, 255).astype(np.uint8).tobytes()
    block = bits // 8
    fmt = struct.pack('<HHIIHH', 1, 1, SR, SR * block, block, bits)
    data = pcm + (b'\0' if len(pcm) % 2 else b'')  # chunks are word-aligned
    body = b'WAVE' + b'fmt ' + struct.pack('<I', len(fmt)) + fmt + \
        b'data' + struct.pack('<I', len(pcm)) + data
    return b'RIFF' + struct.pack('<I', len(body)) + body


def samples(ms):
    return int(round(ms * SR / 1000.0))


def clip_table():
    """(id, bits, sample count, maker, kind) for every clip."""
    table = []
    # Lengths in ms, kept a little inside 447-454 (16-bit) and 417-469 (8-bit).
    lengths_16 = [448, 450, 451, 453]
    lengths_8 = np.linspace(418, 468, 30).round().astype(int)
    for i, maker in enumerate(START_SOUNDS):
        sid = i + 1
        ms = lengths_16[i] if sid <= 4 else int(lengths_8[(i - 4) * 7 % 30])
        table.append((sid, 16 if sid <= 4 else 8, samples(ms), maker, 'start'))
    table.append((35, 16, 1102, fill_loop, 'loop'))
    table.append((36, 16, 1080, wipe_loop, 'loop'))
    table.append((37, 16, samples(409), wipe_start, 'sweep'))
    table.append((38, 16, samples(105), pick_click, 'pick'))
    return table


def make_clip(sid, bits, n, maker, kind):
    rng = np.random.default_rng(1000 + sid)
    x = maker(n, rng)
    if kind != 'loop':  # instruments ring for their own time: fit them to the clip
        x = np.concatenate([x, np.zeros(max(0, n - len(x)))])[:n]
    assert len(x) == n, (sid, len(x), n)
    if kind == 'loop':
        return level(x, LOOP_LEVEL_DB, periodic=True)
    x = fade(dc_block(x))
    return level(x, PICK_LEVEL_DB if kind == 'pick' else START_LEVEL_DB)


def main():
    if len(sys.argv) != 3:
        sys.exit('usage: mksounds.py <source-root> <gen-dir>')
    gen = sys.argv[2]
    out_dir = os.path.join(gen, 'sounds')
    os.makedirs(out_dir, exist_ok=True)
    for sid, bits, n, maker, kind in clip_table():
        data = wav_bytes(make_clip(sid, bits, n, maker, kind), bits)
        write_file(os.path.join(out_dir, '%02d.wav' % sid), data)
    write_stamp(gen, 'mksounds', '38 clips')


if __name__ == '__main__':
    main()
