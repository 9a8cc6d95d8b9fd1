#!/usr/bin/env python3
"""Writes the program's tune, <gen-dir>/music/tintabel3.mid, from the score in
resources/music/tintabel3_score.py, then <gen-dir>/mkmusic.stamp.

A Standard MIDI File of format 1 at 480 ticks per quarter note: a tempo track and one track
per instrument, each setting its program, volume, pan and reverb at delta 0 (opening the
device puts every channel on program 0) and ending together at the end of the last bar.
"""
import os
import runpy
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from lib.assetgen import write_file, write_stamp

DIVISION = 480
NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
CHORD_SHAPES = {"": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "m7": (0, 3, 7, 10)}


def note_number(name):
    """C4 is 60; a sharp (#) or flat (b) follows the letter."""
    pitch = NAMES[name[0]]
    rest = name[1:]
    if rest[:1] == "#":
        pitch, rest = pitch + 1, rest[1:]
    elif rest[:1] == "b":
        pitch, rest = pitch - 1, rest[1:]
    return 12 * (int(rest) + 1) + pitch


def parse_bar(text):
    """[(note or None, beats)] of one bar."""
    out = []
    for token in text.split():
        name, beats = token.split(":")
        out.append((None if name == "r" else note_number(name), float(beats)))
    return out


def parse_chord(name):
    """(root pitch class, intervals) of a chord name like C, Am, G7, F#m."""
    root = NAMES[name[0]]
    rest = name[1:]
    if rest[:1] in ("#", "b"):
        root += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return root % 12, CHORD_SHAPES[rest]


def varlen(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, 0x80 | (value & 0x7F))
        value >>= 7
    return bytes(out)


class Track:
    """Events as (tick, order, bytes); written sorted, note-offs before note-ons at a tick."""

    def __init__(self, name):
        self.events = []
        self.meta(0, 0x03, name.encode("ascii"))

    def meta(self, tick, kind, data):
        self.events.append((tick, 0, bytes([0xFF, kind]) + varlen(len(data)) + data))

    def control(self, tick, channel, status, *data):
        self.events.append((tick, 1, bytes([status | channel, *data])))

    def note(self, tick, length, channel, key, velocity):
        self.events.append((tick, 3, bytes([0x90 | channel, key, velocity])))
        self.events.append((tick + length, 2, bytes([0x80 | channel, key, 64])))

    def chunk(self, end_tick):
        body = b""
        now = 0
        for tick, _, data in sorted(self.events, key=lambda e: (e[0], e[1])):
            body += varlen(tick - now) + data
            now = tick
        body += varlen(end_tick - now) + b"\xFF\x2F\x00"
        return b"MTrk" + struct.pack(">I", len(body)) + body


def instrument_track(inst):
    t = Track(inst["name"])
    ch = inst["channel"]
    if "program" in inst:
        t.control(0, ch, 0xC0, inst["program"])
    t.control(0, ch, 0xB0, 7, inst["volume"])
    t.control(0, ch, 0xB0, 10, inst["pan"])
    t.control(0, ch, 0xB0, 91, 40)  # a little reverb
    return t


def add_line(track, inst, bars, beat_ticks, bar_ticks, gate=0.92):
    """A melody line; each note a little shorter than its value, the phrase shaped softly."""
    for b, text in enumerate(bars):
        tick = b * bar_ticks
        beat = 0.0
        for key, beats in parse_bar(text):
            if key is not None:
                accent = 6 if beat == 0 else (2 if beat == 2 else 0)
                track.note(tick + int(beat * beat_ticks), int(beats * beat_ticks * gate),
                           inst["channel"], key + inst.get("transpose", 0),
                           min(127, inst["velocity"] + accent))
            beat += beats
        if abs(beat - bar_ticks / beat_ticks) > 1e-6:
            raise SystemExit(f"{inst['name']}: bar {b + 1} has {beat} beats")


def chord_halves(chords, bar_ticks):
    """[(start tick, length, root, intervals)] for each chord of each bar."""
    out = []
    for b, text in enumerate(chords):
        parts = text.split("/")
        length = bar_ticks // len(parts)
        for i, part in enumerate(parts):
            root, shape = parse_chord(part)
            out.append((b * bar_ticks + i * length, length, root, shape))
    return out


def add_marimba(track, inst, chords, beat_ticks, bar_ticks):
    """Broken chords in eighths: root, fifth, third, fifth, then the top note, fifth, third, fifth."""
    eighth = beat_ticks // 2
    for start, length, root, shape in chord_halves(chords, bar_ticks):
        base = 53 + (root - 5) % 12  # the root between F3 and E4
        third, fifth = base + shape[1], base + shape[2]
        top = base + (shape[3] if len(shape) > 3 else 12)
        pattern = [base, fifth, third, fifth, top, fifth, third, fifth]
        for i in range(length // eighth):
            vel = inst["velocity"] + (8 if i == 0 else (3 if i % 2 == 0 else 0))
            track.note(start + i * eighth, int(eighth * 0.9), inst["channel"], pattern[i], vel)


def add_bass(track, inst, chords, beat_ticks, bar_ticks):
    """Root on the first beat of each chord, the fifth below on its second half."""
    for start, length, root, shape in chord_halves(chords, bar_ticks):
        key = 36 + root if root <= 7 else 24 + root  # C2..G2, or A1..B1
        half = length // 2
        track.note(start, int(half * 0.85), inst["channel"], key, inst["velocity"])
        fifth = key + shape[2] - 12 if key + shape[2] - 12 >= 28 else key + shape[2]
        track.note(start + half, int(half * 0.8), inst["channel"], fifth, inst["velocity"] - 8)


def add_drums(track, score, bars, beat_ticks, bar_ticks):
    for b in range(bars):
        for beat, key, vel in score["DRUM_BAR"]:
            if b in score["SHAKER_ONLY_BARS"] and key != score["SHAKER"]:
                continue
            if b in score["NO_KICK_BARS"] and key == score["KICK"]:
                continue
            track.note(b * bar_ticks + int(beat * beat_ticks), beat_ticks // 4, 9, key, vel)


def build(score):
    beat_ticks = DIVISION
    bar_ticks = beat_ticks * score["BEATS_PER_BAR"]
    bars = len(score["CHORDS"])
    for name in ("MELODY", "GLOCKENSPIEL"):
        if len(score[name]) != bars:
            raise SystemExit(f"{name} has {len(score[name])} bars, the chords {bars}")
    end = bars * bar_ticks

    tempo = Track("Tintabel 3")
    tempo.meta(0, 0x51, struct.pack(">I", round(60_000_000 / score["TEMPO"]))[1:])
    tempo.meta(0, 0x58, bytes([score["BEATS_PER_BAR"], 2, 24, 8]))

    flute = instrument_track(score["FLUTE"])
    add_line(flute, score["FLUTE"], score["MELODY"], beat_ticks, bar_ticks)
    marimba = instrument_track(score["MARIMBA"])
    add_marimba(marimba, score["MARIMBA"], score["CHORDS"], beat_ticks, bar_ticks)
    bass = instrument_track(score["BASS"])
    add_bass(bass, score["BASS"], score["CHORDS"], beat_ticks, bar_ticks)
    glock = instrument_track(score["GLOCK"])
    add_line(glock, score["GLOCK"], score["GLOCKENSPIEL"], beat_ticks, bar_ticks, gate=0.6)
    drums = instrument_track(score["DRUMS"])
    add_drums(drums, score, bars, beat_ticks, bar_ticks)

    tracks = [tempo, flute, marimba, bass, glock, drums]
    header = b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), DIVISION)
    return header + b"".join(t.chunk(end) for t in tracks)


def main():
    root, gen = sys.argv[1], sys.argv[2]
    score = runpy.run_path(os.path.join(root, "resources", "music", "tintabel3_score.py"))
    out = os.path.join(gen, "music")
    os.makedirs(out, exist_ok=True)
    write_file(os.path.join(out, "tintabel3.mid"), build(score))
    write_stamp(gen, "mkmusic", "tintabel3.mid")


if __name__ == "__main__":
    main()
