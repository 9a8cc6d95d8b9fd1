# The program's tune: a gentle, cheerful piece in C major, 4/4 at 100 beats a minute.
# Two bars of marimba and bass, then A (8 bars), A' (8), B (8) and A' again (8) with the
# glockenspiel doubling the flute; it ends on C with a beat of rest, so that the restart on
# the C chord of the first bar follows like the next bar. 34 bars, about 82 seconds.
#
# Melody bars: "NOTE:BEATS" tokens, "r" a rest; notes like C5, F#4, Bb3 (C4 is middle C).
# Chords: one per bar, or two as "Dm/G7" (half a bar each).

TEMPO = 100
BEATS_PER_BAR = 4

CHORDS = [
    "C", "C",                                          # intro
    "C", "F", "G", "C", "Am", "F", "G7", "C",          # A
    "C", "F", "G", "C", "F", "C", "Dm/G7", "C",        # A'
    "F", "C", "G", "C", "F", "C", "D7", "G",           # B
    "C", "F", "G", "C", "F", "C", "Dm/G7", "C",        # A'
]

A_OPENING = [
    "E5:1 G5:1 C6:2",
    "A5:1 G5:.5 F5:.5 A5:2",
]
A_PRIME = A_OPENING + [
    "G5:1 A5:.5 B5:.5 C6:1 D6:1",
    "C6:2 G5:2",
    "A5:1 C6:1 A5:1 F5:1",
    "G5:1 E5:1 C5:1 E5:1",
    "D5:1.5 E5:.5 F5:1 B4:1",
    "C5:3 r:1",
]

MELODY = [
    "r:4", "r:4",
] + A_OPENING + [
    "G5:1 F5:.5 E5:.5 D5:1 G5:1",
    "E5:3 r:1",
    "C6:1 B5:.5 A5:.5 E5:1 A5:1",
    "A5:1 G5:.5 F5:.5 C5:1 F5:1",
    "D5:1 E5:.5 F5:.5 G5:1 F5:1",
    "E5:1 D5:1 C5:2",
] + A_PRIME + [
    "A5:.5 A5:.5 A5:1 C6:1 A5:1",
    "G5:.5 G5:.5 G5:1 E5:2",
    "F5:.5 F5:.5 F5:1 D5:1 B4:1",
    "C5:1 E5:1 G5:2",
    "A5:.5 B5:.5 C6:1 A5:1 F5:1",
    "G5:.5 A5:.5 G5:1 E5:1 C5:1",
    "D5:1 F#5:1 A5:1 C6:1",
    "B5:2 r:2",
] + A_PRIME

# The glockenspiel: a little run into the last section, then the flute's tune an octave up.
GLOCKENSPIEL = ["r:4"] * 25 + ["r:2 G5:.5 A5:.5 B5:.5 D6:.5"] + A_PRIME

# Instruments: General MIDI program, channel (0-based; 9 is percussion), volume, pan, and
# how loud the notes are.
FLUTE = dict(name="Flute", program=73, channel=0, volume=96, pan=64, velocity=78)
MARIMBA = dict(name="Marimba", program=12, channel=1, volume=84, pan=40, velocity=56)
BASS = dict(name="Bass", program=32, channel=2, volume=92, pan=64, velocity=70)
GLOCK = dict(name="Glockenspiel", program=9, channel=3, volume=58, pan=88, velocity=52,
             transpose=12)
DRUMS = dict(name="Percussion", channel=9, volume=66, pan=64)

# Percussion, one bar (eighths): shaker on every eighth, a soft kick on 1 and 3, a side stick
# on 2 and 4. Note numbers of the GM percussion map.
SHAKER, KICK, SIDE_STICK = 82, 36, 37
DRUM_BAR = [  # (beat, note, velocity)
    (0, KICK, 46), (2, KICK, 36), (1, SIDE_STICK, 30), (3, SIDE_STICK, 30),
] + [(i / 2, SHAKER, 34 if i % 2 else 24) for i in range(8)]
# Bars with the shaker alone (the intro) and with no kick (the gentler B section).
SHAKER_ONLY_BARS = range(0, 2)
NO_KICK_BARS = range(18, 26)
