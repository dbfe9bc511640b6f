/*
 * Reads the effect recipes and the two music loops from JSON assets and renders them to sound.
 * Start does the rendering through a worker, one piece per step, while Render does the same work
 * in a single call; both rely on RenderPiece to map a running index to a clip or a loop. The
 * result belongs to the worker until the done flag is set. A bad asset is logged and leaves its
 * sound empty, so the rest still loads.
 */
#include "presentation/sound_bank.h"

#include "platform/log.h"
#include "platform/resources.h"

using platform::log::Error;

SoundBank::~SoundBank() {
    // The flag is raised before the join so that the wait is short. The join itself is needed
    // because the worker's step uses this object's members.
    cancel.store(true);
    worker.Join();
}

void SoundBank::Start(int sampleRate) {
    // Later calls do nothing, so the sample rate of the first call stays in force.
    if (worker.Started()) return;
    // One piece a step, so that a page, which renders between its frames, never stalls one for long.
    worker.Start([this, sources = ReadSources(), sampleRate, piece = size_t{0}]() mutable {
        // The sources are read while the step function is being built, before the worker starts.
        // Returning true asks for another step; cancelling or running out of pieces ends the work.
        if (!cancel.load() && RenderPiece(sources, sampleRate, piece++, result, &cancel)) return true;
        // Release order makes the finished result visible to a thread that reads this flag with
        // acquire order; done is also set after a cancel, when the result may be partial.
        done.store(true, std::memory_order_release);
        return false;
    });
}

SoundBank::Sources SoundBank::ReadSources() {
    return {ReadEffects(), ReadLoop(MENU_MUSIC_ASSET), ReadLoop(GAME_MUSIC_ASSET),
            platform::MidiRender::DefaultSoundfont()};
}

RenderedSounds SoundBank::Render(const Sources& sources, int sampleRate, const std::atomic<bool>* cancel) {
    // A null cancel flag means the work runs to the end; after a cancel the pieces rendered so far
    // are returned.
    RenderedSounds out;
    size_t piece = 0;
    while (!(cancel && cancel->load()) && RenderPiece(sources, sampleRate, piece, out, cancel)) ++piece;
    return out;
}

bool SoundBank::RenderPiece(const Sources& sources, int sampleRate, size_t piece, RenderedSounds& out,
                            const std::atomic<bool>* cancel) {
    // Pieces count through every event's clips, then the menu loop, then the game loop. With clip
    // counts of 3, 0 and 2, piece 4 is the second clip of the third event, 5 the menu, 6 the game,
    // and 7 returns false. Clips are appended, so pieces must be rendered in order.
    for (size_t e = 0; e < sources.effects.size(); ++e) {
        if (piece < sources.effects[e].size()) {
            out.effects[e].push_back(sound_synth::Render(sources.effects[e][piece], sampleRate));
            return true;
        }
        piece -= sources.effects[e].size();
    }
    if (piece > 1) return false;
    const platform::MidiLoop& loop = piece == 0 ? sources.menu : sources.game;
    (piece == 0 ? out.menuLoop : out.gameLoop) =
        platform::MidiRender::RenderLoop(loop, sampleRate, sources.soundfont, cancel);
    return true;
}

SoundBank::EffectRecipes SoundBank::ReadEffects() {
    EffectRecipes recipes;
    auto json = platform::Resources::LoadJson(EFFECTS_ASSET);
    if (!json || !json->is_object()) {
        Error("{}: missing or not an object; the game plays no effects", EFFECTS_ASSET);
        return recipes;
    }
    for (size_t e = 0; e < recipes.size(); ++e) {
        std::string name(SOUND_EVENT_NAMES[e]);
        auto it = json->find(name);
        if (it == json->end()) {
            Error("{}: no clips for '{}'", EFFECTS_ASSET, name);
            // The event keeps an empty recipe, which adds no pieces, and the other events are
            // still read.
            continue;
        }
        recipes[e] = sound_synth::ReadEvent(*it, std::string(EFFECTS_ASSET) + "." + name);
    }
    return recipes;
}

platform::MidiLoop SoundBank::ReadLoop(const std::string& asset) {
    platform::MidiLoop loop;
    auto json = platform::Resources::LoadJson(asset);
    auto fail = [&](const char* what) {
        Error("{}: {}; that music stays silent", asset, what);
        // Returns a blank loop, so tracks read before the error are dropped too.
        return platform::MidiLoop{0, 0, {}};
    };
    if (!json || !json->is_object()) return fail("missing or not an object");
    loop.tempo = json->value("tempo", 0.0);
    loop.beats = json->value("beats", 0.0);
    // A missing tempo or beat count was read as 0 and is rejected here as well.
    if (!(loop.tempo > 0 && loop.tempo < 400) || !(loop.beats > 0 && loop.beats < 1024))
        return fail("tempo or beats out of range");
    auto tracks = json->find("tracks");
    if (tracks == json->end() || !tracks->is_array()) return fail("tracks is not an array");
    for (const auto& t : *tracks) {
        if (!t.is_object()) return fail("a track is not an object");
        platform::MidiTrack track;
        track.channel = std::clamp(t.value("channel", 0), 0, 15);
        track.program = std::clamp(t.value("program", 0), 0, 127);
        for (const auto& n : t.value("notes", nlohmann::json::array())) {
            if (!n.is_array() || n.size() < 3 || !n[0].is_number() || !n[1].is_number() || !n[2].is_number())
                return fail("a note is not [beat, length, key, velocity?]");
            // A note of [4, 0.5, 60] gets the default velocity of 90, and a key outside 0 to 127
            // is moved to the nearest end.
            platform::MidiNote note{n[0].get<double>(), n[1].get<double>(),
                                    std::clamp(n[2].get<int>(), 0, 127),
                                    n.size() > 3 && n[3].is_number() ? n[3].get<int>() : 90};
            track.notes.push_back(note);
        }
        loop.tracks.push_back(std::move(track));
    }
    return loop;
}
