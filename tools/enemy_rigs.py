#!/usr/bin/env python3
"""Writes the enemy rig variants (assets/Rigs/<Kind>.json): each extends the humanoid rig (or one of its
variants) with its kind's dress and the animations the kind's code plays, with their events.
Run from anywhere: python3 tools/enemy_rigs.py"""
import json, os
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Rigs")

def k(t, v, curve=None):
    d = {"time": round(t, 3), "value": v}
    if curve: d["curve"] = curve
    return d

def tr(t, x=0, y=0, curve=None):
    d = {"time": round(t, 3), "x": x, "y": y}
    if curve: d["curve"] = curve
    return d

def rot(*keys):
    return {"rotate": [k(*kk) for kk in keys]}

def strike(duration, windup, hit, arm_raise, arm_hit, fore_raise=40, fore_hit=10, lean_back=-10, lean_in=14,
           lunge=-0.06, hand_hit=60, event_time=None, extra=None):
    """A weapon swing of the front arm: raise over the wind-up, cut down at `hit`, recover."""
    e = hit if event_time is None else event_time
    bones = {
        "hip": {"translate": [tr(0), tr(windup, 0.04, -0.02, "easeIn"), tr(hit, lunge, -0.06, "easeOut"), tr(duration)]},
        "torso": rot((0, 0, "ease"), (windup, lean_back, "easeIn"), (hit, lean_in, "easeOut"), (duration, 0)),
        "head": rot((0, 0), (windup, 6), (hit, -10), (duration, 0)),
        "upperArmF": rot((0, 0, "ease"), (windup, arm_raise, "easeIn"), (hit, arm_hit, "easeOut"), (duration, 0)),
        "foreArmF": rot((0, 0), (windup, fore_raise), (hit, fore_hit), (duration, 0)),
        "handF": rot((0, 0), (windup, 0, "easeIn"), (hit, hand_hit, "ease"), (duration, 0)),
        "upperArmB": rot((0, 0), (windup, -30), (hit, 20), (duration, 0)),
        "thighF": rot((0, -8), (windup, -12), (hit, -30), (duration, -8)),
        "shinF": rot((0, 0), (hit, 25), (duration, 0)),
        "thighB": rot((0, 6), (windup, 10), (hit, 22), (duration, 6)),
    }
    if extra:
        for b, v in extra.items(): bones[b] = v
    return {"duration": duration, "bones": bones, "events": [{"time": e, "name": "Attack"}]}

def thrust(duration, windup, hit, lunge=-0.14, extra=None):
    """A spear thrust of the front arm: draw back, drive the point forward level, recover."""
    hold = hit + 0.12
    bones = {
        "hip": {"translate": [tr(0), tr(windup, 0.05, -0.02, "easeIn"), tr(hit, lunge, -0.05, "easeOut"), tr(hold, lunge, -0.05), tr(duration)]},
        "torso": rot((0, 0, "ease"), (windup, -6, "easeIn"), (hit, 12, "easeOut"), (hold, 12), (duration, 0)),
        "upperArmF": rot((0, 0, "ease"), (windup, 30, "easeIn"), (hit, -80, "easeOut"), (hold, -78), (duration, 0)),
        "foreArmF": rot((0, 0), (windup, -25), (hit, 25), (hold, 25), (duration, 0)),
        "handF": rot((0, 0), (windup, 30), (hit, 88), (hold, 88), (duration, 0)),
        "thighF": rot((0, -8), (windup, -4), (hit, -32), (hold, -32), (duration, -8)),
        "shinF": rot((0, 0), (hit, 20), (duration, 0)),
        "thighB": rot((0, 6), (windup, 4), (hit, 24), (hold, 24), (duration, 6)),
    }
    if extra:
        for b, v in extra.items(): bones[b] = v
    return {"duration": duration, "bones": bones, "events": [{"time": hit, "name": "Attack"}]}

def ready_idle(duration=1.6, arm=-10, fore=-20, bob=-0.015, extra=None):
    h = duration / 2
    bones = {
        "hip": {"translate": [tr(0, 0, 0, "ease"), tr(h, 0, bob, "ease"), tr(duration)]},
        "torso": rot((0, 0, "ease"), (h, 2, "ease"), (duration, 0)),
        "head": rot((0, 0, "ease"), (h, -2, "ease"), (duration, 0)),
        "upperArmF": rot((0, arm, "ease"), (h, arm - 5, "ease"), (duration, arm)),
        "foreArmF": rot((0, fore)),
        "thighF": rot((0, -10)),
        "thighB": rot((0, 8)),
    }
    if extra:
        for b, v in extra.items(): bones[b] = v
    return {"duration": duration, "bones": bones}

def walk(duration=0.8, stride=26, bounce=0.035, lean=4, arm_swing=18, events=None, extra=None, knee=55):
    q = duration / 4
    bones = {
        "hip": {"translate": [tr(0, 0, -bounce * 0.7, "ease"), tr(q, 0, bounce * 0.3, "ease"), tr(2 * q, 0, -bounce * 0.7, "ease"),
                              tr(3 * q, 0, bounce * 0.3, "ease"), tr(duration, 0, -bounce * 0.7)]},
        "torso": rot((0, lean)),
        "thighF": rot((0, -stride, "ease"), (2 * q, stride - 2, "ease"), (duration, -stride)),
        "shinF": rot((0, 6), (q, 4), (2 * q, 18), (3 * q, knee), (duration, 6)),
        "thighB": rot((0, stride - 2, "ease"), (2 * q, -stride, "ease"), (duration, stride - 2)),
        "shinB": rot((0, 18), (q, knee), (2 * q, 6), (3 * q, 4), (duration, 18)),
        "upperArmF": rot((0, arm_swing * 0.8, "ease"), (2 * q, -arm_swing, "ease"), (duration, arm_swing * 0.8)),
        "upperArmB": rot((0, -arm_swing, "ease"), (2 * q, arm_swing * 0.8, "ease"), (duration, -arm_swing)),
    }
    if extra:
        for b, v in extra.items(): bones[b] = v
    a = {"duration": duration, "bones": bones}
    if events: a["events"] = events
    return a

def write(name, doc):
    with open(os.path.join(OUT, name + ".json"), "w") as f:
        json.dump(doc, f, indent=1)

# Warrior: helmet and a two-handed war hammer swung overhead.
write("Warrior", {
    "extends": "Rigs/Humanoid", "name": "Warrior",
    "slotAttachments": {"torso": "armour", "hat": "helmet", "weapon": "hammer"},
    "animations": {
        "HammerAttack": strike(1.1, 0.6, 0.72, 150, 320, hand_hit=120, event_time=0.72),
        "HammerIdle": ready_idle(arm=-25, fore=-35),
    }})

# Berserker: lean and bare-headed, an axe, a hunched sprint.
write("Berserker", {
    "extends": "Rigs/Humanoid", "name": "Berserker", "scale": 0.94,
    "slotAttachments": {"weapon": "axe"},
    "animations": {
        "BerserkerRun": walk(0.5, stride=38, bounce=0.06, lean=14, arm_swing=34, knee=80),
        "BerserkerAttack": strike(0.6, 0.28, 0.36, 140, 310, lean_back=-6, lean_in=22, lunge=-0.12),
        "BerserkerIdle": ready_idle(1.0, arm=-40, fore=-50, bob=-0.03,
                                    extra={"torso": rot((0, 12, "ease"), (0.5, 16, "ease"), (1.0, 12))}),
    }})

# Giant: the horned brute with a club; every footfall shakes the view.
write("GiantEnemy", {
    "extends": "Rigs/Giant", "name": "GiantEnemy",
    "animations": {
        "GiantWalk": walk(1.6, stride=20, bounce=0.05, lean=6, arm_swing=12,
                          events=[{"time": 0.4, "name": "giantStep"}, {"time": 1.2, "name": "giantStep"}]),
        "GiantAttack": strike(1.5, 0.9, 1.05, 160, 320, lean_back=-14, lean_in=20, lunge=-0.1, event_time=1.05),
        "GiantIdle": ready_idle(2.0, arm=-15, fore=-30, bob=-0.03),
    }})

# Monk: hooded robe and a long staff, a quick flurry of jabs.
write("Monk", {
    "extends": "Rigs/Humanoid", "name": "Monk",
    "slotAttachments": {"torso": "robe", "hat": "hood", "weapon": "staff"},
    "animations": {
        "MonkAttack": {
            "duration": 0.7,
            "bones": {
                "hip": {"translate": [tr(0), tr(0.2, 0.03, -0.03, "easeIn"), tr(0.35, -0.08, -0.05, "easeOut"), tr(0.7)]},
                "torso": rot((0, 0), (0.2, -6, "easeIn"), (0.35, 12, "easeOut"), (0.7, 0)),
                "upperArmF": rot((0, -60, "ease"), (0.2, -30, "easeIn"), (0.35, -95, "easeOut"), (0.7, -60)),
                "foreArmF": rot((0, -30), (0.2, -70), (0.35, 0), (0.7, -30)),
                "handF": rot((0, 90), (0.35, 95), (0.7, 90)),
                "upperArmB": rot((0, -50), (0.35, -80), (0.7, -50)),
                "thighF": rot((0, -18), (0.35, -30), (0.7, -18)),
                "thighB": rot((0, 14), (0.35, 24), (0.7, 14)),
                "shinF": rot((0, 10), (0.35, 20), (0.7, 10)),
            },
            "events": [{"time": 0.35, "name": "Attack"}]},
    }})

# Spartan: crested helmet, spear; the round shield is carried separately (side or front).
write("Spartan", {
    "extends": "Rigs/Humanoid", "name": "Spartan", "scale": 1.02,
    "slotAttachments": {"torso": "armour", "hat": "helmet", "weapon": "spear"},
    "animations": {
        "SpartanRun": walk(0.6, stride=32, bounce=0.05, lean=10, arm_swing=22, knee=70),
        "SpartanAttack": thrust(0.8, 0.3, 0.45),
        "SpartanIdle": ready_idle(1.4, arm=-8, fore=-10),
    }})

# Defender: the tower shield held before the body; the spear thrusts over it.
shield_front = {"upperArmB": rot((0, 2)), "foreArmB": rot((0, 0))}
def merged(d, extra):
    out = dict(d); out.update(extra); return out
write("DefenderEnemy", {
    "extends": "Rigs/Defender", "name": "DefenderEnemy",
    "animations": {
        "DefenderWalk": walk(0.9, stride=18, bounce=0.025, lean=6, arm_swing=10, extra=shield_front),
        "DefenderAttack": thrust(1.0, 0.4, 0.55, lunge=-0.08, extra=shield_front),
        "DefenderIdle": ready_idle(1.6, arm=-8, fore=-10, extra=shield_front),
    }})

# Zombie: ragged, arms reaching out; rises from the ground, shambles by steps, claws.
reach = {"upperArmF": rot((0, -80)), "upperArmB": rot((0, -72)), "foreArmF": rot((0, 5)), "foreArmB": rot((0, 5)),
         "head": rot((0, -12))}
write("Zombie", {
    "extends": "Rigs/Humanoid", "name": "Zombie", "scale": 0.97,
    "slotAttachments": {"weapon": ""},
    "animations": {
        "ZombieRise": {"duration": 1.0, "bones": merged(reach, {
            "hip": {"translate": [tr(0, 0, -0.9, "easeOut"), tr(0.8, 0, 0.02, "ease"), tr(1.0, 0, 0)]},
            "torso": rot((0, 30), (0.8, 8), (1.0, 10))})},
        "ZombieWalk": walk(1.4, stride=16, bounce=0.03, lean=10, arm_swing=0, knee=30,
                           events=[{"time": 0.7, "name": "ZombieStepEnd"}, {"time": 1.4, "name": "ZombieStepEnd"}],
                           extra=reach),
        "ZombieAttack": {"duration": 0.9, "bones": merged(reach, {
            "hip": {"translate": [tr(0), tr(0.35, 0.05, 0, "easeIn"), tr(0.5, -0.12, -0.04, "easeOut"), tr(0.9)]},
            "torso": rot((0, 10), (0.35, -4, "easeIn"), (0.5, 26, "easeOut"), (0.9, 10)),
            "upperArmF": rot((0, -80), (0.35, -140, "easeIn"), (0.5, -40, "easeOut"), (0.9, -80)),
            "upperArmB": rot((0, -72), (0.35, -130, "easeIn"), (0.55, -45, "easeOut"), (0.9, -72))}),
            "events": [{"time": 0.5, "name": "Attack"}]},
        "ZombieIdle": ready_idle(1.2, arm=-80, fore=5, bob=-0.02, extra={"upperArmB": rot((0, -72)), "torso": rot((0, 10))}),
    }})

# Witch: pointed hat and robe, floating; raises a glowing hand and calls the bolt.
hover = lambda d: {"translate": [tr(0, 0, 0, "ease"), tr(d / 2, 0, 0.08, "ease"), tr(d, 0, 0)]}
legs = {"thighF": rot((0, -20)), "thighB": rot((0, -8)), "shinF": rot((0, 40)), "shinB": rot((0, 50))}
write("Witch", {
    "extends": "Rigs/Humanoid", "name": "Witch", "scale": 0.96,
    "slotAttachments": {"torso": "robe", "hat": "pointed", "weapon": "staff", "back": "cape"},
    "animations": {
        "WitchIdle": {"duration": 1.6, "bones": merged(legs, {
            "hip": hover(1.6),
            "torso": rot((0, 4, "ease"), (0.8, 8, "ease"), (1.6, 4)),
            "upperArmF": rot((0, -30, "ease"), (0.8, -36, "ease"), (1.6, -30)),
            "foreArmF": rot((0, -40)),
            "upperArmB": rot((0, -20))})},
        "WitchAttack": {"duration": 1.2, "bones": merged(legs, {
            "hip": {"translate": [tr(0), tr(0.6, 0.04, 0.12, "ease"), tr(0.9, -0.04, 0.02, "easeOut"), tr(1.2)]},
            "torso": rot((0, 4), (0.6, -8, "ease"), (0.9, 14, "easeOut"), (1.2, 4)),
            "upperArmF": rot((0, -30), (0.6, -150, "ease"), (0.9, -110, "easeOut"), (1.2, -30)),
            "foreArmF": rot((0, -40), (0.6, -10), (0.9, 0), (1.2, -40)),
            "upperArmB": rot((0, -20), (0.6, 30), (1.2, -20))}),
            "events": [{"time": 0.2, "name": "Reload"}, {"time": 0.9, "name": "Shoot"}]},
    }})
# Wizard: tall brimmed hat with a star, long robe and an orb staff; floats, vanishes and reappears, and
# pushes the fireball out of the front hand.
vanish = lambda d, grow: {"scale": [{"time": 0, "x": 0.05 if grow else 1, "y": 1.6 if grow else 1, "curve": "easeOut" if grow else "easeIn"},
                                    {"time": d, "x": 1 if grow else 0.05, "y": 1 if grow else 1.6}]}
write("Wizard", {
    "extends": "Rigs/Humanoid", "name": "Wizard", "scale": 0.98,
    "attachments": {"hat": {"wizard": [
        {"type": "polygon", "color": "cloth", "points": [[-0.24, 0.22], [0.22, 0.22], [0.08, 0.3], [-0.02, 0.66], [-0.1, 0.3]]},
        {"type": "rect", "min": [-0.26, 0.19], "max": [0.24, 0.24], "radius": 0.02, "color": "trim"},
        {"type": "circle", "center": [-0.02, 0.4], "radius": 0.03, "color": "metal"}]},
        "weapon": {"orbStaff": [
            {"type": "rect", "min": [-0.018, -0.3], "max": [0.018, 0.9], "radius": 0.012, "color": "wood"},
            {"type": "ring", "center": [0, -0.38], "inner": 0.06, "outer": 0.085, "from": 0, "sweep": 360, "color": "trim"},
            {"type": "circle", "center": [0, -0.38], "radius": 0.055, "color": "metal"}]}},
    "slotAttachments": {"torso": "robe", "hat": "wizard", "weapon": "orbStaff", "back": "cape"},
    "animations": {
        "WizardIdle": {"duration": 1.8, "bones": merged(legs, {
            "hip": hover(1.8),
            "torso": rot((0, 2, "ease"), (0.9, 5, "ease"), (1.8, 2)),
            "upperArmF": rot((0, -20, "ease"), (0.9, -26, "ease"), (1.8, -20)),
            "foreArmF": rot((0, -60)),
            "upperArmB": rot((0, -40)), "foreArmB": rot((0, -50))})},
        "WizardTpOut": {"duration": 0.4, "bones": merged(legs, {"root": vanish(0.4, False),
            "upperArmF": rot((0, -20), (0.3, -160)), "upperArmB": rot((0, -40), (0.3, -150))}),
            "events": [{"time": 0.4, "name": "TpOutComplete"}]},
        "WizardTpIn": {"duration": 0.35, "bones": merged(legs, {"root": vanish(0.35, True),
            "upperArmF": rot((0, -160), (0.35, -20)), "upperArmB": rot((0, -150), (0.35, -40))})},
        "WizardAttack": {"duration": 1.0, "bones": merged(legs, {
            "hip": {"translate": [tr(0), tr(0.45, 0.06, 0.1, "ease"), tr(0.6, -0.06, 0.02, "easeOut"), tr(1.0)]},
            "torso": rot((0, 2), (0.45, -10, "ease"), (0.6, 16, "easeOut"), (1.0, 2)),
            "upperArmF": rot((0, -20), (0.45, -140, "ease"), (0.6, -95, "easeOut"), (1.0, -20)),
            "foreArmF": rot((0, -60), (0.45, -40), (0.6, 0), (1.0, -60)),
            "upperArmB": rot((0, -40), (0.45, -60), (1.0, -40))}),
            "events": [{"time": 0.6, "name": "Shoot"}]},
    }})

# Ranger: hooded archer with a quiver on the back; the bow is its own object in the back hand. The front
# hand pulls the string to the cheek and holds; "EndDraw" looses.
write("Ranger", {
    "extends": "Rigs/Humanoid", "name": "Ranger",
    "attachments": {"back": {"quiver": [
        {"type": "rect", "min": [0.12, 0.1], "max": [0.5, 0.2], "radius": 0.03, "color": "trim"},
        {"type": "line", "a": [0.5, 0.13], "b": [0.6, 0.11], "width": 0.015, "color": "metal"},
        {"type": "line", "a": [0.5, 0.17], "b": [0.62, 0.18], "width": 0.015, "color": "metal"}]}},
    "slotAttachments": {"hat": "hood", "weapon": "", "back": "quiver"},
    "animations": {
        "EnemyBowDrawing": {"duration": 1.3, "bones": {
            "torso": rot((0, 0, "ease"), (0.4, -6), (1.3, -6)),
            "upperArmF": rot((0, -60, "easeOut"), (0.5, -95, "ease"), (1.3, -95)),
            "foreArmF": rot((0, -60, "easeOut"), (0.5, -150), (1.3, -150)),
            "thighF": rot((0, -14)), "thighB": rot((0, 12))},
            "events": [{"time": 1.2, "name": "EndDraw"}]},
        "BowIdle": ready_idle(1.4, arm=-10, fore=-30, extra={"upperArmB": rot((0, -20)), "foreArmB": rot((0, -10))}),
    }})

# Amazon: plumed helmet and a leather skirt; the spear is its own object in the front hand. Rears back,
# throws on "Attack", reaches for the next spear on "Reload".
write("Amazon", {
    "extends": "Rigs/Humanoid", "name": "Amazon", "scale": 0.98,
    "attachments": {"hat": {"plume": [
        {"type": "ring", "center": [-0.01, 0.15], "inner": 0.12, "outer": 0.155, "from": 20, "sweep": 150, "color": "metal"},
        {"type": "polygon", "color": "trim", "points": [[-0.06, 0.27], [0.2, 0.4], [0.34, 0.3], [0.2, 0.24], [0.05, 0.27]]}]},
        "torso": {"skirt": [
            {"type": "tapered", "a": [0.02, 0], "b": [0.4, 0], "ra": 0.14, "rb": 0.16, "color": "body"},
            {"type": "polygon", "color": "trim", "points": [[0.06, -0.17], [0.06, 0.17], [-0.2, 0.22], [-0.2, -0.21]]}]}},
    "slotAttachments": {"hat": "plume", "torso": "skirt", "weapon": ""},
    "animations": {
        "SpearmanAttack": {"duration": 1.1, "bones": {
            "hip": {"translate": [tr(0), tr(0.45, 0.08, -0.02, "easeIn"), tr(0.6, -0.12, -0.04, "easeOut"), tr(1.1)]},
            "torso": rot((0, 0, "ease"), (0.45, -16, "easeIn"), (0.6, 18, "easeOut"), (1.1, 0)),
            "upperArmF": rot((0, 0, "ease"), (0.45, -150, "easeIn"), (0.6, -70, "easeOut"), (0.8, -40), (1.1, 0)),
            "foreArmF": rot((0, 0), (0.45, -40), (0.6, 10), (1.1, 0)),
            "upperArmB": rot((0, 0), (0.45, -70), (0.6, 20), (1.1, 0)),
            "thighF": rot((0, -8), (0.45, -2), (0.6, -34), (1.1, -8)),
            "thighB": rot((0, 6), (0.45, 14), (0.6, 26), (1.1, 6))},
            "events": [{"time": 0.6, "name": "Attack"}, {"time": 0.8, "name": "Reload"}]},
    }})

# Cleric: mitre, long robe and a cross-topped staff; floats down and raises both hands to call lightning.
write("Cleric", {
    "extends": "Rigs/Humanoid", "name": "Cleric",
    "attachments": {"hat": {"mitre": [
        {"type": "polygon", "color": "cloth", "points": [[-0.14, 0.22], [0.12, 0.22], [0.1, 0.42], [-0.01, 0.52], [-0.12, 0.42]]},
        {"type": "rect", "min": [-0.025, 0.26], "max": [0.005, 0.46], "radius": 0.01, "color": "trim"}]},
        "weapon": {"crozier": [
            {"type": "rect", "min": [-0.018, -0.55], "max": [0.018, 0.8], "radius": 0.012, "color": "wood"},
            {"type": "rect", "min": [-0.12, -0.5], "max": [0.12, -0.46], "radius": 0.01, "color": "metal"},
            {"type": "rect", "min": [-0.02, -0.68], "max": [0.02, -0.5], "radius": 0.01, "color": "metal"}]}},
    "slotAttachments": {"torso": "robe", "hat": "mitre", "weapon": "crozier"},
    "animations": {
        "ClericIdle": {"duration": 2.0, "bones": merged(legs, {
            "hip": hover(2.0),
            "upperArmF": rot((0, -25, "ease"), (1.0, -30, "ease"), (2.0, -25)), "foreArmF": rot((0, -50)),
            "upperArmB": rot((0, -10))})},
        "ClericAttack": {"duration": 1.3, "bones": merged(legs, {
            "hip": {"translate": [tr(0), tr(0.6, 0, 0.14, "ease"), tr(1.3)]},
            "torso": rot((0, 0), (0.6, -10, "ease"), (0.8, -12), (1.3, 0)),
            "upperArmF": rot((0, -25), (0.6, -170, "ease"), (0.9, -170), (1.3, -25)),
            "upperArmB": rot((0, -10), (0.6, -160, "ease"), (0.9, -160), (1.3, -10)),
            "head": rot((0, 0), (0.6, 18), (1.3, 0))}),
            "events": [{"time": 0.75, "name": "Attack"}]},
    }})

# Necromancer: deep hood, ragged robe and a skull staff; stoops and drives the staff down to raise the dead.
write("Necromancer", {
    "extends": "Rigs/Humanoid", "name": "Necromancer", "scale": 1.02,
    "attachments": {"weapon": {"skullStaff": [
        {"type": "rect", "min": [-0.018, -0.55], "max": [0.018, 0.8], "radius": 0.012, "color": "wood"},
        {"type": "circle", "center": [0, -0.64], "radius": 0.08, "color": "metal"},
        {"type": "circle", "center": [-0.03, -0.66], "radius": 0.018, "color": "eye"},
        {"type": "circle", "center": [0.03, -0.66], "radius": 0.018, "color": "eye"}]}},
    "slotAttachments": {"torso": "robe", "hat": "hood", "weapon": "skullStaff", "back": "cape"},
    "animations": {
        "NecroIdle": ready_idle(2.0, arm=-50, fore=-40, bob=-0.02, extra={"torso": rot((0, 10, "ease"), (1.0, 13, "ease"), (2.0, 10))}),
        "NecroCast": {"duration": 1.6, "bones": {
            "hip": {"translate": [tr(0), tr(0.6, 0, 0.03, "ease"), tr(0.9, 0, -0.08, "easeOut"), tr(1.6)]},
            "torso": rot((0, 10), (0.6, -8, "ease"), (0.9, 24, "easeOut"), (1.6, 10)),
            "upperArmF": rot((0, -50), (0.6, -170, "ease"), (0.9, -60, "easeOut"), (1.6, -50)),
            "upperArmB": rot((0, 0), (0.6, -120, "ease"), (0.9, -30), (1.6, 0)),
            "head": rot((0, 0), (0.6, 14), (0.9, -14), (1.6, 0))},
            "events": [{"time": 0.9, "name": "SpawnZombies"}]},
    }})

# Ninja: lean, masked, a sash; sprints, springs high, throws at the top of the jump and lands crouched.
tuck = {"thighF": rot((0, -70)), "shinF": rot((0, 100)), "thighB": rot((0, -50)), "shinB": rot((0, 110))}
write("Ninja", {
    "extends": "Rigs/Humanoid", "name": "Ninja", "scale": 0.92,
    "attachments": {"hat": {"mask": [
        {"type": "ring", "center": [-0.01, 0.15], "inner": 0.1, "outer": 0.14, "from": 0, "sweep": 360, "color": "cloth"},
        {"type": "rect", "min": [-0.14, 0.1], "max": [0.13, 0.16], "radius": 0.02, "color": "cloth"},
        {"type": "polygon", "color": "trim", "points": [[0.12, 0.2], [0.3, 0.25], [0.32, 0.18], [0.12, 0.17]]}]}},
    "slotAttachments": {"hat": "mask", "weapon": ""},
    "animations": {
        "NinjaRun": walk(0.45, stride=40, bounce=0.05, lean=18, arm_swing=10, knee=85,
                         extra={"upperArmF": rot((0, 60)), "upperArmB": rot((0, 70)), "foreArmF": rot((0, -20))}),
        "NinjaJump": {"duration": 0.9, "bones": merged(tuck, {
            "torso": rot((0, 10), (0.3, -5), (0.81, 0)),
            "upperArmF": rot((0, 60), (0.5, -30)), "upperArmB": rot((0, 70), (0.5, 40))}),
            "events": [{"time": 0.81, "name": "StartFall"}]},
        "NinjaFall": {"duration": 0.8, "bones": merged(tuck, {
            "torso": rot((0, 0), (0.1, 16), (0.8, 4)),
            "upperArmF": rot((0, -30), (0.06, -110, "easeOut"), (0.8, -20)),
            "foreArmF": rot((0, -60), (0.06, 0), (0.8, -30))}),
            "events": [{"time": 0.06, "name": "Shoot"}]},
        "NinjaFallGround": {"duration": 0.3, "bones": {
            "hip": {"translate": [tr(0, 0, -0.22, "easeOut"), tr(0.3, 0, -0.08)]},
            "thighF": rot((0, -70), (0.3, -40)), "shinF": rot((0, 100), (0.3, 60)),
            "thighB": rot((0, -20), (0.3, 0)), "shinB": rot((0, 100), (0.3, 60)), "torso": rot((0, 24), (0.3, 16))}},
        "NinjaIdle": ready_idle(1.0, arm=-40, fore=-60, bob=-0.03, extra={
            "hip": {"translate": [tr(0, 0, -0.08, "ease"), tr(0.5, 0, -0.1, "ease"), tr(1.0, 0, -0.08)]},
            "thighF": rot((0, -40)), "shinF": rot((0, 60)), "thighB": rot((0, 0)), "shinB": rot((0, 60)), "torso": rot((0, 16))}),
    }})

# Leaper: small, hunched and clawed; scuttles in, leaps high onto the archer and rakes without pause.
write("Leaper", {
    "extends": "Rigs/Humanoid", "name": "Leaper", "scale": 0.88,
    "palette": {"body": "#e8e8e8", "bodyBack": "#c4c4c4"},
    "attachments": {"weapon": {"claws": [
        {"type": "polygon", "color": "metal", "points": [[-0.03, 0.0], [0.03, 0.0], [0.0, -0.16]]},
        {"type": "polygon", "color": "metal", "points": [[0.02, 0.0], [0.07, 0.0], [0.08, -0.14]]},
        {"type": "polygon", "color": "metal", "points": [[-0.07, 0.0], [-0.02, 0.0], [-0.08, -0.14]]}]}},
    "slotAttachments": {"hat": "horns", "weapon": "claws"},
    "animations": {
        "LeaperRun": walk(0.4, stride=40, bounce=0.07, lean=34, arm_swing=30, knee=90,
                          extra={"head": rot((0, -28))}),
        "LeaperJumpAttack": {"duration": 1.0, "bones": merged(tuck, {
            "torso": rot((0, 30), (0.2, 10), (0.7, 40), (1.0, 30)),
            "upperArmF": rot((0, 20), (0.2, -160, "easeOut"), (0.7, -90), (1.0, -60)),
            "upperArmB": rot((0, 20), (0.2, -150, "easeOut"), (0.7, -80), (1.0, -60))}),
            "events": [{"time": 1.0, "name": "LeapCompleted"}]},
        "LeaperAttack": {"duration": 0.6, "bones": {
            "torso": rot((0, 30), (0.25, 10, "easeIn"), (0.35, 45, "easeOut"), (0.6, 30)),
            "upperArmF": rot((0, -60), (0.25, -170, "easeIn"), (0.35, -30, "easeOut"), (0.6, -60)),
            "upperArmB": rot((0, -60), (0.3, -160), (0.4, -20), (0.6, -60)),
            "thighF": rot((0, -40)), "shinF": rot((0, 60)), "thighB": rot((0, 10)), "shinB": rot((0, 50))},
            "events": [{"time": 0.35, "name": "Attack"}]},
    }})

# Kamikaze: goggled flier on a glider wing, the bomb held below in both hands; legs trail behind.
trail_legs = {"thighF": rot((0, 60)), "shinF": rot((0, 20)), "thighB": rot((0, 70)), "shinB": rot((0, 30))}
write("Kamikaze", {
    "extends": "Rigs/Humanoid", "name": "Kamikaze", "scale": 0.9,
    "attachments": {"hat": {"goggles": [
        {"type": "ring", "center": [-0.01, 0.15], "inner": 0.12, "outer": 0.15, "from": 10, "sweep": 175, "color": "trim"},
        {"type": "circle", "center": [-0.1, 0.17], "radius": 0.045, "color": "metal"}]},
        "back": {"wing": [{"type": "polygon", "color": "cloth", "points": [[0.42, -0.05], [0.5, 0.75], [0.3, 0.2], [0.2, -0.1]]},
                          {"type": "polygon", "color": "trim", "points": [[0.42, -0.05], [0.55, -0.7], [0.3, -0.2]]}]}},
    "slotAttachments": {"hat": "goggles", "weapon": "", "back": "wing"},
    "animations": {
        "KamikazeIdle": {"duration": 0.4, "bones": merged(trail_legs, {
            "upperArmF": rot((0, -40), (0.4, -20)), "upperArmB": rot((0, -40), (0.4, -20))})},
        "KamikazeDropIdle": {"duration": 1.0, "bones": merged(trail_legs, {
            "hip": hover(1.0),
            "upperArmF": rot((0, -20, "ease"), (0.5, -26, "ease"), (1.0, -20)), "foreArmF": rot((0, -30)),
            "upperArmB": rot((0, -20, "ease"), (0.5, -26, "ease"), (1.0, -20)), "foreArmB": rot((0, -30))})},
        "HammerAttack": strike(1.0, 0.5, 0.62, 140, 300),
        "HammerIdle": ready_idle(arm=-25, fore=-35),
    }})


# Warlock: the boss, the humanoid grown by 1.4 into a floating sorcerer with a horned hood, a long robe over
# dangling legs, a cape and a phantom blade; its animations carry the events that drive its actions.
def sc(t, s, curve=None):
    d = {"time": round(t, 3), "x": s, "y": s}
    if curve: d["curve"] = curve
    return d

def ev(t, name, value):
    return {"time": round(t, 3), "name": name, "int": value}

# Legs hang limp under the robe; the body bobs as it floats.
dangling = {"thighF": rot((0, -14)), "thighB": rot((0, -4)), "shinF": rot((0, 22)), "shinB": rot((0, 30)),
        "footF": rot((0, 30)), "footB": rot((0, 35))}

def floating(duration, extra, hover=0.1):
    bones = dict(dangling)
    bones["hip"] = {"translate": [tr(0, 0, 0, "ease"), tr(duration / 2, 0, hover, "ease"), tr(duration, 0, 0)]}
    bones.update(extra)
    return bones

warlock_idle = {"duration": 1.8, "bones": floating(1.8, {
    "torso": rot((0, 4, "ease"), (0.9, 7, "ease"), (1.8, 4)),
    "head": rot((0, -4, "ease"), (0.9, 2, "ease"), (1.8, -4)),
    "upperArmF": rot((0, -40, "ease"), (0.9, -48, "ease"), (1.8, -40)),
    "foreArmF": rot((0, -50)),
    "handF": rot((0, 40)),
    "upperArmB": rot((0, 30, "ease"), (0.9, 36, "ease"), (1.8, 30)),
    "foreArmB": rot((0, -30))})}

# The entrance (and the return from a shadow strike): shrunk to nothing, then placed before the archer.
warlock_spawn = {"duration": 0.7, "bones": {"root": {"scale": [sc(0, 0.01), sc(0.7, 0.01)]}},
         "events": [ev(0.7, "teleport", 2)]}

warlock_missile_start = {"duration": 0.45, "bones": floating(0.45, {
    "torso": rot((0, 4), (0.45, -10, "easeOut")),
    "upperArmF": rot((0, -40), (0.45, 120, "easeOut")),
    "foreArmF": rot((0, -50), (0.45, -20)),
    "upperArmB": rot((0, 30), (0.45, 60))}, hover=0.04)}

warlock_missile_cast = {"duration": 0.6, "bones": floating(0.6, {
    "torso": rot((0, -10), (0.25, 12, "easeOut"), (0.6, -10)),
    "upperArmF": rot((0, 120), (0.25, 80, "easeOut"), (0.6, 120)),
    "foreArmF": rot((0, -20), (0.25, 0), (0.6, -20)),
    "handF": rot((0, 0), (0.25, 30), (0.6, 0)),
    "upperArmB": rot((0, 60))}, hover=0.04),
    "events": [ev(0.25, "magicMissile", 1), ev(0.58, "magicMissile", 2)]}

warlock_orb_ritual = {"duration": 2.4, "bones": floating(2.4, {
    "torso": rot((0, 4), (0.6, -8, "ease"), (1.7, -12), (1.85, 14, "easeOut"), (2.4, 4)),
    "head": rot((0, 0), (0.6, 14), (1.7, 18), (1.85, -10), (2.4, 0)),
    "upperArmF": rot((0, -40), (0.6, 160, "ease"), (1.7, 170), (1.85, 60, "easeOut"), (2.4, -40)),
    "foreArmF": rot((0, -50), (0.6, -10), (1.85, 0), (2.4, -50)),
    "upperArmB": rot((0, 30), (0.6, 170, "ease"), (1.7, 175), (1.85, 70, "easeOut"), (2.4, 30)),
    "foreArmB": rot((0, -30), (0.6, 10), (2.4, -30))}, hover=0.25),
    "events": [ev(1.8, "orbRitual", 1), ev(2.4, "orbRitual", 0)]}

# Vanishes, appears beside the archer, slashes with the phantom blade, and fades out to go home.
warlock_shadow_strike = {"duration": 1.5, "bones": floating(1.5, {
    "root": {"scale": [sc(0, 1), sc(0.25, 0.05, "easeIn"), sc(0.3, 0.05), sc(0.45, 1, "easeOut"), sc(1.15, 1),
                       sc(1.35, 0.05, "easeIn"), sc(1.5, 0.05)]},
    "torso": rot((0, 4), (0.45, -16), (0.7, 26, "easeOut"), (1.1, 8)),
    "upperArmF": rot((0, -40), (0.45, 170, "easeIn"), (0.7, -70, "easeOut"), (1.1, -40)),
    "foreArmF": rot((0, -50), (0.45, 10), (0.7, 0), (1.1, -50)),
    "handF": rot((0, 40), (0.45, 60), (0.7, 10), (1.1, 40)),
    "upperArmB": rot((0, 30), (0.45, -40), (0.7, 50), (1.1, 30))}, hover=0.05),
    "events": [ev(0, "shadowStrike", 0), ev(0.3, "teleport", 1), ev(0.45, "shadowStrike", 1),
               ev(0.7, "shadowStrike", 2), ev(1.15, "shadowStrike", 0), ev(1.45, "shadowStrike", 4)]}

# Beaten: rises, turning away, and dwindles into nothing.
warlock_escape = {"duration": 1.2, "bones": {
    "root": {"translate": [tr(0), tr(1.2, 0.6, 2.2, "easeIn")], "scale": [sc(0, 1), sc(0.5, 1.05), sc(1.2, 0.01, "easeIn")]},
    "torso": rot((0, 4), (1.2, -20)),
    "upperArmF": rot((0, -40), (1.2, 100)), "upperArmB": rot((0, 30), (1.2, 120))}}

warlock_doc = {
    "extends": "Rigs/Humanoid", "name": "Warlock", "scale": 1.4,
    "palette": {"body": "#ffffff", "bodyBack": "#d8d8d8"},
    "slotAttachments": {"torso": "warlockRobe", "hat": "warlockHood", "weapon": "phantomBlade", "back": "cape"},
    "attachments": {
        "torso": {"warlockRobe": [
            {"type": "polygon", "color": "cloth", "points": [[-0.08, -0.02], [0.56, -0.2], [0.62, 0.22], [-0.08, 0.2]]},
            {"type": "polygon", "color": "cloth", "points": [[0.0, -0.24], [0.0, 0.26], [-0.95, 0.42], [-1.05, -0.36]]},
            {"type": "rect", "min": [0.42, -0.24], "max": [0.5, 0.24], "radius": 0.02, "color": "trim"}]},
        "hat": {"warlockHood": [
            {"type": "polygon", "color": "cloth", "points": [[0.17, 0.0], [0.2, 0.24], [0.06, 0.38], [-0.12, 0.36],
                                                             [-0.2, 0.2], [-0.1, 0.24], [0.06, 0.18], [0.07, 0.0]]},
            {"type": "polygon", "color": "trim", "points": [[-0.08, 0.32], [-0.3, 0.56], [-0.02, 0.38]]},
            {"type": "polygon", "color": "trim", "points": [[0.06, 0.34], [0.1, 0.62], [0.14, 0.36]]}]},
        "weapon": {"phantomBlade": [
            {"type": "rect", "min": [-0.04, -0.1], "max": [0.04, 0.1], "radius": 0.02, "color": "trim"},
            {"type": "polygon", "color": "metal", "points": [[0.0, -0.035], [0.9, -0.02], [1.0, 0.0], [0.9, 0.02], [0.0, 0.035]]}]},
    },
    "animations": {"Idle": warlock_idle, "Spawn": warlock_spawn, "MagicMissileStart": warlock_missile_start,
                   "MagicMissileCast": warlock_missile_cast, "OrbRitual": warlock_orb_ritual, "ShadowStrike": warlock_shadow_strike,
                   "Escape": warlock_escape},
}
write("Warlock", warlock_doc)

print("ok")
