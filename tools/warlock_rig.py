#!/usr/bin/env python3
"""Writes the boss rig (assets/Rigs/Warlock.json): the humanoid grown by 1.4 into a floating sorcerer with
a horned hood, a long robe over dangling legs, a cape and a phantom blade, and the animations whose events
drive its actions ("teleport", "magicMissile", "shadowStrike", "orbRitual").
Run from anywhere: python3 tools/warlock_rig.py"""
import json, os
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Rigs", "Warlock.json")

def k(t, v, curve=None):
    d = {"time": round(t, 3), "value": v}
    if curve: d["curve"] = curve
    return d

def tr(t, x=0, y=0, curve=None):
    d = {"time": round(t, 3), "x": x, "y": y}
    if curve: d["curve"] = curve
    return d

def sc(t, s, curve=None):
    d = {"time": round(t, 3), "x": s, "y": s}
    if curve: d["curve"] = curve
    return d

def rot(*keys):
    return {"rotate": [k(*kk) for kk in keys]}

def ev(t, name, value):
    return {"time": round(t, 3), "name": name, "int": value}

# Legs hang limp under the robe; the body bobs as it floats.
legs = {"thighF": rot((0, -14)), "thighB": rot((0, -4)), "shinF": rot((0, 22)), "shinB": rot((0, 30)),
        "footF": rot((0, 30)), "footB": rot((0, 35))}

def pose(duration, extra, hover=0.1):
    bones = dict(legs)
    bones["hip"] = {"translate": [tr(0, 0, 0, "ease"), tr(duration / 2, 0, hover, "ease"), tr(duration, 0, 0)]}
    bones.update(extra)
    return bones

idle = {"duration": 1.8, "bones": pose(1.8, {
    "torso": rot((0, 4, "ease"), (0.9, 7, "ease"), (1.8, 4)),
    "head": rot((0, -4, "ease"), (0.9, 2, "ease"), (1.8, -4)),
    "upperArmF": rot((0, -40, "ease"), (0.9, -48, "ease"), (1.8, -40)),
    "foreArmF": rot((0, -50)),
    "handF": rot((0, 40)),
    "upperArmB": rot((0, 30, "ease"), (0.9, 36, "ease"), (1.8, 30)),
    "foreArmB": rot((0, -30))})}

# The entrance (and the return from a shadow strike): shrunk to nothing, then placed before the archer.
spawn = {"duration": 0.7, "bones": {"root": {"scale": [sc(0, 0.01), sc(0.7, 0.01)]}},
         "events": [ev(0.7, "teleport", 2)]}

missile_start = {"duration": 0.45, "bones": pose(0.45, {
    "torso": rot((0, 4), (0.45, -10, "easeOut")),
    "upperArmF": rot((0, -40), (0.45, 120, "easeOut")),
    "foreArmF": rot((0, -50), (0.45, -20)),
    "upperArmB": rot((0, 30), (0.45, 60))}, hover=0.04)}

missile_cast = {"duration": 0.6, "bones": pose(0.6, {
    "torso": rot((0, -10), (0.25, 12, "easeOut"), (0.6, -10)),
    "upperArmF": rot((0, 120), (0.25, 80, "easeOut"), (0.6, 120)),
    "foreArmF": rot((0, -20), (0.25, 0), (0.6, -20)),
    "handF": rot((0, 0), (0.25, 30), (0.6, 0)),
    "upperArmB": rot((0, 60))}, hover=0.04),
    "events": [ev(0.25, "magicMissile", 1), ev(0.58, "magicMissile", 2)]}

orb_ritual = {"duration": 2.4, "bones": pose(2.4, {
    "torso": rot((0, 4), (0.6, -8, "ease"), (1.7, -12), (1.85, 14, "easeOut"), (2.4, 4)),
    "head": rot((0, 0), (0.6, 14), (1.7, 18), (1.85, -10), (2.4, 0)),
    "upperArmF": rot((0, -40), (0.6, 160, "ease"), (1.7, 170), (1.85, 60, "easeOut"), (2.4, -40)),
    "foreArmF": rot((0, -50), (0.6, -10), (1.85, 0), (2.4, -50)),
    "upperArmB": rot((0, 30), (0.6, 170, "ease"), (1.7, 175), (1.85, 70, "easeOut"), (2.4, 30)),
    "foreArmB": rot((0, -30), (0.6, 10), (2.4, -30))}, hover=0.25),
    "events": [ev(1.8, "orbRitual", 1), ev(2.4, "orbRitual", 0)]}

# Vanishes, appears beside the archer, slashes with the phantom blade, and fades out to go home.
shadow_strike = {"duration": 1.5, "bones": pose(1.5, {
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
escape = {"duration": 1.2, "bones": {
    "root": {"translate": [tr(0), tr(1.2, 0.6, 2.2, "easeIn")], "scale": [sc(0, 1), sc(0.5, 1.05), sc(1.2, 0.01, "easeIn")]},
    "torso": rot((0, 4), (1.2, -20)),
    "upperArmF": rot((0, -40), (1.2, 100)), "upperArmB": rot((0, 30), (1.2, 120))}}

doc = {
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
    "animations": {"Idle": idle, "Spawn": spawn, "MagicMissileStart": missile_start,
                   "MagicMissileCast": missile_cast, "OrbRitual": orb_ritual, "ShadowStrike": shadow_strike,
                   "Escape": escape},
}
with open(OUT, "w") as f:
    json.dump(doc, f, indent=1)
print("ok")
