// The browser build finds each music loop's pre-rendered samples by the loop's key, so the key must
// follow every change to the music and nothing else.
#include <gtest/gtest.h>

#include <functional>

#include "platform/midi_render.h"
#include "presentation/sound_bank.h"

using platform::MidiLoop;
using platform::MidiRender;

namespace {
// Builds the same two-track loop afresh on each call, so a test may alter its copy freely. Each
// note reads start beat, length, key, velocity: {1, 0.5, 64, 80} starts at beat 1 and lasts half a
// beat.
MidiLoop Tune() {
    MidiLoop loop;
    loop.tempo = 96;
    loop.beats = 8;
    loop.tracks = {{0, 24, {{0, 1, 60, 90}, {1, 0.5, 64, 80}}}, {9, 0, {{0, 0.25, 36, 100}}}};
    return loop;
}
}  // namespace

TEST(MidiLoopKey, AnyChangeToTheMusicChangesTheKeyAndACopyKeepsIt) {
    const std::string original = MidiRender::LoopKey(Tune());
    // Two loops built separately must agree, so nothing that differs between equal copies, such as
    // an address, may enter the key.
    EXPECT_EQ(MidiRender::LoopKey(Tune()), original);
    EXPECT_EQ(original.size(), 16u);
    // Each entry changes one thing to a value Tune() does not have, for instance the second note's
    // key from 64 to 65. An edit that left the loop equal to Tune() would fail the check below.
    const std::vector<std::pair<const char*, std::function<void(MidiLoop&)>>> changes = {
        {"tempo", [](MidiLoop& l) { l.tempo = 97; }},
        {"length", [](MidiLoop& l) { l.beats = 9; }},
        {"program", [](MidiLoop& l) { l.tracks[0].program = 25; }},
        {"channel", [](MidiLoop& l) { l.tracks[0].channel = 1; }},
        {"a note's key", [](MidiLoop& l) { l.tracks[0].notes[1].key = 65; }},
        {"a note's start", [](MidiLoop& l) { l.tracks[1].notes[0].beat = 0.5; }},
        {"a note's length", [](MidiLoop& l) { l.tracks[0].notes[0].length = 2; }},
        {"a note's velocity", [](MidiLoop& l) { l.tracks[0].notes[0].velocity = 91; }},
        {"a note more",
         [](MidiLoop& l) {
             l.tracks[1].notes.push_back({2, 0.25, 38, 100});
         }},
        {"the tracks' order", [](MidiLoop& l) { std::swap(l.tracks[0], l.tracks[1]); }},
    };
    // Starting from a new Tune() keeps the changes from piling up, so a failure names the one
    // change the key missed.
    for (const auto& [what, change] : changes) {
        MidiLoop loop = Tune();
        change(loop);
        EXPECT_NE(MidiRender::LoopKey(loop), original) << what;
    }
}

TEST(MidiLoopKey, TheTwoLoopsOfTheAssetsHaveTheirOwnKeys) {
    const auto sources = SoundBank::ReadSources();
    // Loops without tracks would make the comparison of keys meaningless, so the test stops here
    // if either is empty.
    ASSERT_FALSE(sources.menu.tracks.empty());
    ASSERT_FALSE(sources.game.tracks.empty());
    EXPECT_NE(MidiRender::LoopKey(sources.menu), MidiRender::LoopKey(sources.game));
}
