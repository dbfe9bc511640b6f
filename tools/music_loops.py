#!/usr/bin/env python3
"""Writes the two music loops as note sequences: assets/Sounds/MenuLoop.json and GameLoop.json.

A note is [beat, length in beats, MIDI key, velocity]. Programs are General MIDI (0-based); channel 9 is
the drum kit. Each loop ends on the chord it starts from, so it repeats without a seam.
"""
import json
import os

ROOT = os.path.join(os.path.dirname(__file__), "..", "assets", "Sounds")


def chord_track(chords, beats_each, program, channel, velocity, octave_shift=0):
    notes = []
    for i, chord in enumerate(chords):
        for key in chord:
            notes.append([i * beats_each, beats_each - 0.05, key + octave_shift, velocity])
    return {"channel": channel, "program": program, "notes": notes}


def arpeggio(chords, beats_each, step, program, channel, velocity):
    notes = []
    for i, chord in enumerate(chords):
        pattern = chord + [chord[1] + 12, chord[0] + 12, chord[2]]
        t = 0.0
        j = 0
        while t < beats_each - 1e-9:
            notes.append([i * beats_each + t, step * 0.95, pattern[j % len(pattern)], velocity])
            t += step
            j += 1
    return {"channel": channel, "program": program, "notes": notes}


def melody(phrase, program, channel, velocity):
    notes, t = [], 0.0
    for key, length in phrase:
        if key:
            notes.append([t, length * 0.92, key, velocity])
        t += length
    return {"channel": channel, "program": program, "notes": notes}


def menu_loop():
    # F major, unhurried: a harp under a flute, strings holding the chords.
    chords = [[53, 57, 60], [50, 53, 57], [46, 50, 53], [48, 52, 55]] * 2  # F Dm Bb C
    tune = [(72, 2), (69, 1), (67, 1), (65, 3), (None, 1), (67, 2), (69, 1), (70, 1), (72, 4),
            (74, 2), (72, 1), (70, 1), (69, 2), (67, 2), (65, 2), (67, 1), (69, 1), (65, 4)]
    return {
        "tempo": 84, "beats": 32,
        "tracks": [
            chord_track(chords, 4, 48, 0, 52),
            arpeggio(chords, 4, 0.5, 46, 1, 70),
            melody(tune, 73, 2, 84),
            chord_track([[c[0] - 12] for c in chords], 4, 32, 3, 70),
        ],
    }


def game_loop():
    # A minor, driving: bass eighths, string stabs, a brass line and a plain rock kit.
    chords = [[57, 60, 64], [53, 57, 60], [48, 52, 55], [55, 59, 62]] * 2  # Am F C G
    bass = []
    for i, c in enumerate(chords):
        for k in range(8):
            bass.append([i * 4 + k * 0.5, 0.45, c[0] - 24 + (12 if k % 4 == 3 else 0), 96])
    stabs = []
    for i, c in enumerate(chords):
        for b in (0, 1.5, 3):
            for key in c:
                stabs.append([i * 4 + b, 0.4, key, 74])
    tune = [(69, 1.5), (72, 0.5), (76, 2), (74, 1), (72, 1), (71, 2),
            (69, 1), (67, 1), (69, 4), (None, 2),
            (76, 1.5), (79, 0.5), (81, 2), (79, 1), (76, 1), (74, 2),
            (72, 1), (71, 1), (69, 4), (None, 2)]
    drums = []
    for bar in range(8):
        base = bar * 4
        for k in range(8):
            drums.append([base + k * 0.5, 0.25, 42, 60 if k % 2 else 80])
        drums += [[base, 0.25, 36, 110], [base + 2, 0.25, 36, 100], [base + 2.5, 0.25, 36, 80],
                  [base + 1, 0.25, 38, 100], [base + 3, 0.25, 38, 105]]
    drums.append([31.5, 0.25, 38, 70])
    return {
        "tempo": 128, "beats": 32,
        "tracks": [
            {"channel": 0, "program": 33, "notes": bass},
            {"channel": 1, "program": 48, "notes": stabs},
            melody(tune, 61, 2, 92),
            {"channel": 9, "program": 0, "notes": drums},
        ],
    }


def write(name, data):
    with open(os.path.join(ROOT, name + ".json"), "w") as f:
        json.dump(data, f, separators=(",", ":"))
        f.write("\n")


if __name__ == "__main__":
    write("MenuLoop", menu_loop())
    write("GameLoop", game_loop())
