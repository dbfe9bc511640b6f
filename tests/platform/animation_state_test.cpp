/*
 * Steps an AnimationState through chosen time spans and checks the notices it raises, the entry
 * left current and the pose it puts on a Skeleton. Every test plays the same small rig, which has
 * one looping and one non-looping animation. Update moves track time and raises the notices, while
 * Apply writes the pose, so pose checks call them in that order. A Recorder turns the notices into
 * text, so one comparison can check both their number and their order.
 */
#include "platform/animation_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log.h"

using namespace platform;
using nlohmann::json;

namespace {

// A one-armed rig: enough for timing, mixing and driven bones.
std::shared_ptr<const SkeletonData> TinyRig() {
    // Parsed once and then shared, so a state and a skeleton made in one test use the same data.
    // Loop lists its events out of time order (0.25, 0, 1). Once gives no duration, and the tests
    // expect it to end at 0.5, the time of its last key and last event.
    static auto rig = SkeletonData::FromJson(json::parse(R"({
      "name": "Tiny",
      "bones": [ {"name": "root"}, {"name": "arm", "parent": "root", "length": 1},
                 {"name": "hand", "parent": "arm", "x": 1} ],
      "slots": [ {"name": "arm", "bone": "arm", "attachment": "stick"} ],
      "attachments": {"arm": {"stick": {"type": "line", "a": [0, 0], "b": [1, 0], "width": 0.1}}},
      "animations": {
        "Loop": { "duration": 1,
                  "bones": {"arm": {"rotate": [{"time": 0, "value": 0}, {"time": 1, "value": 40}]}},
                  "events": [ {"time": 0.25, "name": "Tick", "int": 7, "float": 1.5, "string": "s"},
                              {"time": 0, "name": "Zero"}, {"time": 1, "name": "Last"} ] },
        "Once": { "bones": {"arm": {"rotate": [{"time": 0, "value": 0}, {"time": 0.5, "value": 90}]}},
                  "events": [ {"time": 0.2, "name": "Mid"}, {"time": 0.5, "name": "End"} ] }
      } })"),
                                             "Tiny");
    return rig;
}

// Records every notice as text, in order.
struct Recorder {
    std::vector<std::string> log;
    // Replaces whatever listeners were set before. The callbacks hold a pointer to this recorder,
    // so it must stay alive and in place while the state is updated.
    void Attach(AnimationState& s) {
        s.onStart = [this](TrackEntry& e) { log.push_back("start " + std::string(e.Name())); };
        s.onEnd = [this](TrackEntry& e) { log.push_back("end " + std::string(e.Name())); };
        s.onComplete = [this](TrackEntry& e) { log.push_back("complete " + std::string(e.Name())); };
        s.onEvent = [this](TrackEntry&, const EventKey& ev) { log.push_back(ev.name); };
    }
    int Count(const std::string& what) const {
        return static_cast<int>(std::count(log.begin(), log.end(), what));
    }
};

}  // namespace

TEST(AnimationState, EventsFireOncePerCrossingAcrossLoopsAndSpeeds) {
    ASSERT_NE(TinyRig(), nullptr);
    struct Case {
        const char* what;
        float timeScale;
        std::vector<float> steps;
        int zero, tick, complete, last;
    };
    // A step covers its start but not its end, so an event exactly on the end waits for the next
    // step. Completion does not wait: eight steps of 0.125 reach 1.0 and give one complete but no
    // Last. The 2.5 step passes Zero at 0, 1 and 2, Tick at 0.25, 1.25 and 2.25, and the loop end
    // twice. The steps are exact binary fractions, so rounding cannot move a boundary.
    const Case cases[] = {
        {"small steps over one pass",
         1,
         {0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f},
         1,
         1,
         1,
         0},
        {"a step ending exactly on the event fires it in the next", 1, {0.25f, 0.25f}, 1, 1, 0, 0},
        {"an event at the very end, after a step ending on the loop", 1, {0.5f, 0.5f, 0.5f}, 2, 2, 1, 1},
        {"one big step crossing three passes", 1, {2.5f}, 3, 3, 2, 2},
        {"double speed", 2, {0.125f, 0.125f, 0.125f, 0.125f}, 1, 1, 1, 0},
        {"half speed", 0.5f, {0.25f, 0.25f, 0.25f, 0.25f}, 1, 1, 0, 0},
        {"paused", 0, {1, 1, 1}, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        AnimationState state(TinyRig());
        Recorder rec;
        rec.Attach(state);
        state.timeScale = c.timeScale;
        state.SetAnimation("Loop", true);
        for (float dt : c.steps) state.Update(dt);
        EXPECT_EQ(rec.Count("Zero"), c.zero) << c.what;
        EXPECT_EQ(rec.Count("Tick"), c.tick) << c.what;
        EXPECT_EQ(rec.Count("complete Loop"), c.complete) << c.what;
        EXPECT_EQ(rec.Count("Last"), c.last) << c.what;
    }
}

TEST(AnimationState, EventsCarryTheirValuesAndNonLoopingEndsFireOnce) {
    AnimationState state(TinyRig());
    // Read after Update has returned, so the key passed to the listener has to outlive the call.
    const EventKey* tick = nullptr;
    state.onEvent = [&](TrackEntry&, const EventKey& e) {
        if (e.name == "Tick") tick = &e;
    };
    state.SetAnimation("Loop", true);
    state.Update(0.3f);
    ASSERT_NE(tick, nullptr);
    EXPECT_EQ(tick->intValue, 7);
    EXPECT_FLOAT_EQ(tick->floatValue, 1.5f);
    EXPECT_EQ(tick->stringValue, "s");

    Recorder rec;
    rec.Attach(state);
    state.SetAnimation("Once", false);
    state.Update(0.5f);  // lands exactly on the final event
    state.Update(0.5f);
    state.Update(3);
    // End comes before complete, although both fall at 0.5, and the 3.5 seconds played past the
    // end repeat neither.
    EXPECT_EQ(rec.log, (std::vector<std::string>{"end Loop", "start Once", "Mid", "End", "complete Once"}));
}

// A queued entry starts `delay` after its predecessor started (0 = when it ends); time left over in the
// same update plays the new entry, so its early events are not lost.
TEST(AnimationState, QueuedAnimationsStartAfterTheirDelay) {
    {
        AnimationState state(TinyRig());
        Recorder rec;
        rec.Attach(state);
        state.SetAnimation("Loop", true);
        state.AddAnimation("Once", false, 0.3f);
        state.Update(0.6f);
        // Loop plays 0.3 s, passing Zero and Tick, and Once gets the other 0.3 s of the same
        // update, enough to pass Mid at 0.2 but not End at 0.5.
        EXPECT_EQ(rec.log,
                  (std::vector<std::string>{"start Loop", "Zero", "Tick", "end Loop", "start Once", "Mid"}));
        EXPECT_NEAR(state.GetCurrent()->trackTime, 0.3f, 1e-5f);
    }
    {
        // Delay 0 after a looping entry: after one pass; then after a non-looping one: at its end.
        AnimationState state(TinyRig());
        state.SetAnimation("Loop", true);
        state.AddAnimation("Once", false, 0);
        state.AddAnimation("Loop", true, 0);
        Recorder rec;
        rec.Attach(state);
        // The updates add up to 0.9, 1.1 and 1.55 s. Once takes over at 1.0 and ends at 1.5, which
        // leaves 0.05 s for the second Loop.
        state.Update(0.9f);
        EXPECT_EQ(state.GetCurrent()->Name(), "Loop");
        state.Update(0.2f);
        EXPECT_EQ(state.GetCurrent()->Name(), "Once");
        EXPECT_EQ(rec.Count("Last"), 1);  // the loop's final event is not lost to the hand-over
        state.Update(0.45f);
        EXPECT_EQ(state.GetCurrent()->Name(), "Loop");
        EXPECT_NEAR(state.GetCurrent()->trackTime, 0.05f, 1e-4f);
    }
    {
        // On an empty track the delay counts from now, holding the setup pose meanwhile.
        AnimationState state(TinyRig());
        Skeleton sk(TinyRig());
        state.AddAnimation("Once", false, 0.5f);
        state.Update(0.4f);
        state.Apply(sk);
        EXPECT_EQ(state.GetCurrent()->Name(), "");
        state.Update(0.2f);
        EXPECT_EQ(state.GetCurrent()->Name(), "Once");
    }
}

TEST(AnimationState, EmptyAnimationMixesToSetupAndClearKeepsThePose) {
    AnimationState state(TinyRig());
    Skeleton sk(TinyRig());
    Recorder rec;
    rec.Attach(state);
    int arm = sk.FindBone("arm");
    state.SetAnimation("Once", false);
    state.Update(0.5f);
    state.Apply(sk);
    EXPECT_NEAR(sk.bones[arm].rotation, 90, 1e-3f);

    // Fades the arm from 90 to its setup rotation of 0 over 0.2 s, so 0.1 s gives 45.
    state.SetEmptyAnimation(0.2f);
    state.Update(0.1f);
    state.Apply(sk);
    EXPECT_NEAR(sk.bones[arm].rotation, 45, 1e-2f);
    state.Update(0.1f);
    state.Apply(sk);
    EXPECT_NEAR(sk.bones[arm].rotation, 0, 1e-3f);

    state.SetAnimation("Loop", true);
    state.Update(0.5f);
    state.Apply(sk);
    // Unlike the empty animation, clearing leaves nothing to apply: the arm stays at 20, half of
    // Loop's 40, through the later Update and Apply.
    state.ClearTrack();
    EXPECT_EQ(state.GetCurrent(), nullptr);
    EXPECT_EQ(rec.log.back(), "end Loop");
    state.Update(0.3f);
    state.Apply(sk);
    EXPECT_NEAR(sk.bones[arm].rotation, 20, 1e-3f);
}

// A listener may replace the animation from inside an event: the old entry stops at once.
TEST(AnimationState, ListenerCanReplaceTheAnimationMidUpdate) {
    AnimationState state(TinyRig());
    Recorder rec;
    rec.Attach(state);
    // Copied first because the next assignment replaces the recorder's listener; the new one calls
    // this copy so that events are still logged.
    auto record = state.onEvent;
    state.onEvent = [&](TrackEntry& e, const EventKey& ev) {
        record(e, ev);
        if (ev.name == "Tick") state.SetAnimation("Once", false);
    };
    state.SetAnimation("Loop", true);
    state.Update(2.5f);  // would cross Tick three times
    EXPECT_EQ(rec.Count("Tick"), 1);
    EXPECT_EQ(rec.Count("end Loop"), 1);
    EXPECT_EQ(state.GetCurrent()->Name(), "Once");
    // Mid being the last line shows that Once begins at 0 here. Had it been given the 2.25 s left
    // over from the big step, it would already have logged its completion.
    state.Update(0.3f);
    EXPECT_EQ(rec.log.back(), "Mid");

    log::ResetCounts();
    EXPECT_EQ(state.SetAnimation("Nope", true), nullptr);
    EXPECT_EQ(log::GetCounts().errors, 1);
    EXPECT_EQ(state.GetCurrent()->Name(), "Once");
}

// Code owns a driven bone after the animation is applied; handing it back restores the animation.
TEST(AnimationState, DrivenBonesOverrideTheAnimation) {
    AnimationState state(TinyRig());
    Skeleton sk(TinyRig());
    int arm = sk.FindBone("arm");
    state.SetAnimation("Once", false);
    state.Update(0.5f);
    sk.SetDriven(arm, true);
    // The animation alone would put the arm at 90. At 30 the hand, one unit along the arm, lands
    // at about (0.866, 0.5).
    sk.SetBoneLocal(arm, {0, 0}, 30);
    state.Apply(sk);
    sk.UpdateWorldTransform();
    EXPECT_NEAR(sk.GetBoneWorldRotation("arm"), 30, 1e-3f);
    Vector2 hand = sk.GetBoneWorldPosition("hand");
    EXPECT_NEAR(hand.x, std::cos(30 * DEG2RAD), 1e-4f);
    EXPECT_NEAR(hand.y, std::sin(30 * DEG2RAD), 1e-4f);

    sk.SetDriven(arm, false);
    // No Update is needed to get 90 back, since the entry kept its time while the bone was driven.
    state.Apply(sk);
    sk.UpdateWorldTransform();
    EXPECT_NEAR(sk.GetBoneWorldRotation("arm"), 90, 1e-3f);
}
