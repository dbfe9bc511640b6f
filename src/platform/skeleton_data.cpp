// Rig files: assets/Rigs/<Name>.json, loaded by resource path ("Rigs/Archer").
//
// {
//   "name": "Archer",
//   "extends": "Rigs/Humanoid",      optional: start from that rig, then merge this file over it (objects
//                                      merge key by key, arrays and values replace, null removes)
//   "scale": 1.0,                      multiplies every length: bone offsets, shapes, translations, ragdoll
//   "palette": {"skin": "#e8b48a"},    colour names usable wherever a colour is expected
//   "bones": [ {"name": "root"},
//              {"name": "torso", "parent": "root", "x": 0, "y": 0.9, "rotation": 90,
//               "scaleX": 1, "scaleY": 1, "length": 0.5} ],          parents before children
//   "slots": [ {"name": "body", "bone": "torso", "color": "#ffffff", "attachment": "plain"} ],
//                                      draw order, back to front; "attachment" is the setup one (optional)
//   "attachments": { "body": { "plain": SHAPE or [SHAPE, ...] } },     per slot, per attachment name
//   "slotColors": {"body": "cloth"}, "slotAttachments": {"hat": "helmet"}   overrides (for variants)
//   "ik": [ {"upper": "armUpper", "lower": "armLower", "target": "hand", "bend": -1} ],
//   "animations": { "Idle": {
//       "duration": 1.2,                               optional: defaults to the last key or event
//       "bones": { "torso": {
//           "rotate":    [ {"time": 0, "value": 5, "curve": "ease"} ],      degrees added to the setup pose
//           "translate": [ {"time": 0, "x": 0, "y": 0.02} ],                 offset from the setup pose
//           "scale":     [ {"time": 0, "x": 1, "y": 1.05} ] } },             factor on the setup scale
//       "slots": { "weapon": { "color": [ {"time": 0, "color": "#ffffff80"} ],
//                              "attachment": [ {"time": 0, "name": "sword"} ] } },   null name hides
//       "events": [ {"time": 0.4, "name": "Attack", "int": 0, "float": 0, "string": ""} ] } },
//   "ragdoll": [ {"bone": "torso", "shape": "capsule", "a": [0, 0], "b": [0.5, 0], "radius": 0.1,
//                 "parent": "hip", "anchor": [0, 0], "limits": [-20, 20], "isHead": false, "density": 1} ]
//                                      shapes "capsule" (a, b, radius), "box" (center, size), "circle"
//                                      (center, radius); "parent" is the bone of another piece; "limits"
//                                      null for a free hinge
// }
// SHAPE, in bone space: {"type": "circle", "center": [x, y], "radius": r, "color": c}
//   "ellipse" (center, rx, ry, rotation) | "capsule" (a, b, radius) | "tapered" (a, b, ra, rb)
//   | "rect" (min, max, radius) | "polygon" (points: [[x, y], ...]) | "ring" (center, inner, outer, from,
//   sweep) | "line" (a, b, width) | "link" (bones: [names], width): a stroke through bone origins, redrawn
//   every frame (a bow string that follows the drawing hand).
// Colours: "#rrggbb", "#rrggbbaa", a palette name, or [r, g, b, a] in 0..1.
// Curves: "linear" (default), "stepped", "ease", "easeIn", "easeOut", or [x1, y1, x2, y2] bezier handles.
#include "platform/skeleton_data.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/log.h"
#include "platform/resources.h"
#include "platform/shapes.h"

namespace platform {

using nlohmann::json;

int SlotData::FindAttachment(std::string_view attachmentName) const {
    for (size_t i = 0; i < attachments.size(); ++i)
        if (attachments[i].name == attachmentName) return static_cast<int>(i);
    return -1;
}

namespace {
constexpr int CURVE_STEPS = 12;  // 1/4096 of the span: finer than any pose can show
constexpr size_t CURVE_PROBES = size_t{1} << CURVE_STEPS;

float Bezier(float p1, float p2, float u) {
    float v = 1 - u;
    return 3 * v * v * u * p1 + 3 * v * u * u * p2 + u * u * u;
}
}  // namespace

// x(u) at every point the bisection can probe, so that solving x(u) = t takes a lookup or two instead of
// twelve cubics. Where x(u) never falls from one probe to the next (every easing curve of the rigs), the
// bisection ends beside the last probe below t, which counting finds: a bucket of t gives the count to
// start from. The rigs use a handful of x handle pairs; each gets its table once. A curve without a rising
// table (past a sane number of them, or one that rounding makes dip) just bisects.
struct CurveTable {
    float x1, x2;
    bool rising = true;
    std::vector<float> x;         // x at u = j / 4096
    std::vector<uint16_t> below;  // per bucket of t (t * 4096, whole), the probes below its lowest t
};

namespace {
const CurveTable* TableFor(float x1, float x2) {
    static std::vector<std::unique_ptr<CurveTable>> tables;
    static const CurveTable none{0, 0, false, {}, {}};  // what a curve past the budget keeps: it bisects
    for (const auto& table : tables)
        if (std::bit_cast<uint32_t>(table->x1) == std::bit_cast<uint32_t>(x1) &&
            std::bit_cast<uint32_t>(table->x2) == std::bit_cast<uint32_t>(x2))
            return table.get();
    if (tables.size() >= 64) return &none;
    auto table = std::make_unique<CurveTable>();
    table->x1 = x1;
    table->x2 = x2;
    // Halving dyadic bounds is exact, so probe j / 4096 is the very number the bisection computes.
    table->x.resize(CURVE_PROBES);
    for (size_t j = 1; j < CURVE_PROBES; ++j) {
        table->x[j] = Bezier(x1, x2, static_cast<float>(j) / static_cast<float>(CURVE_PROBES));
        if (j > 1 && table->x[j] < table->x[j - 1]) table->rising = false;
    }
    if (table->rising) {
        table->below.resize(CURVE_PROBES);
        size_t count = 0;
        for (size_t b = 0; b < CURVE_PROBES; ++b) {
            const float t = static_cast<float>(b) / static_cast<float>(CURVE_PROBES);
            while (count + 1 < CURVE_PROBES && table->x[count + 1] < t) ++count;
            table->below[b] = static_cast<uint16_t>(count);
        }
    }
    tables.push_back(std::move(table));
    return tables.back().get();
}
}  // namespace

float Curve::Apply(float t) const {
    t = mathf::Clamp01(t);
    if (type == CurveType::Linear) return t;
    if (type == CurveType::Stepped) return 0;
    // Solve x(u) = t for the bezier parameter by bisection (monotonic in x for handles within 0..1).
    if (!table) table = TableFor(x1, x2);
    float u;
    if (table->rising && t == t) {
        // The bisection ends between the probes below t and the next one; its last probe is the odd one.
        size_t below = table->below[std::min(static_cast<size_t>(t * CURVE_PROBES), CURVE_PROBES - 1)];
        while (below + 1 < CURVE_PROBES && table->x[below + 1] < t) ++below;
        u = static_cast<float>(below | 1) / static_cast<float>(CURVE_PROBES);
    } else {
        float lo = 0, hi = 1;
        u = t;
        for (int step = 0; step < CURVE_STEPS; ++step) {
            u = (lo + hi) * 0.5f;
            if (Bezier(x1, x2, u) < t)
                lo = u;
            else
                hi = u;
        }
    }
    return Bezier(y1, y2, u);
}

namespace {

// Content errors carry the asset name up to one place that logs them.
struct RigError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Parser {
  public:
    Parser(const json& doc, std::string asset) : doc(doc), asset(std::move(asset)) {}

    std::shared_ptr<SkeletonData> Parse() {
        auto data = std::make_shared<SkeletonData>();
        out = data.get();
        out->name = doc.value("name", asset);
        scale = doc.value("scale", 1.0f);
        if (!(scale > 0)) Fail("scale must be positive");
        if (doc.contains("palette")) palette = doc.at("palette");
        ParseBones();
        ParseSlots();
        ParseIk();
        if (doc.contains("animations"))
            for (auto& [name, anim] : doc.at("animations").items()) ParseAnimation(name, anim);
        ParseRagdoll();
        return data;
    }

  private:
    [[noreturn]] void Fail(const std::string& what) const { throw RigError(what); }

    float Len(const json& j, const char* key, float fallback = 0) const {
        return j.value(key, fallback) * scale;
    }
    Vector2 Vec(const json& j) const {
        if (!j.is_array() || j.size() != 2) Fail("expected [x, y], got " + j.dump());
        return Vector2{j[0].get<float>(), j[1].get<float>()} * scale;
    }
    Vector2 VecAt(const json& j, const char* key) const {
        return j.contains(key) ? Vec(j.at(key)) : Vector2{};
    }

    Color ParseColor(const json& j) const {
        if (j.is_array() && j.size() >= 3)
            return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(),
                    j.size() > 3 ? j[3].get<float>() : 1};
        if (!j.is_string()) Fail("bad colour " + j.dump());
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] != '#') {
            if (!palette.contains(s)) Fail("unknown palette colour '" + s + "'");
            return ParseColor(palette.at(s));
        }
        if (s.size() != 7 && s.size() != 9) Fail("bad colour '" + s + "'");
        auto hex = static_cast<uint32_t>(std::stoul(s.substr(1, 6), nullptr, 16));
        float alpha =
            s.size() == 9 ? static_cast<float>(std::stoul(s.substr(7, 2), nullptr, 16)) / 255.0f : 1.0f;
        return Color::Hex(hex, alpha);
    }

    int Bone(const std::string& name) const {
        int i = out->FindBone(name);
        if (i < 0) Fail("unknown bone '" + name + "'");
        return i;
    }
    int Slot(const std::string& name) const {
        int i = out->FindSlot(name);
        if (i < 0) Fail("unknown slot '" + name + "'");
        return i;
    }

    void ParseBones() {
        for (const json& b : doc.at("bones")) {
            BoneData bone;
            bone.name = b.at("name").get<std::string>();
            if (out->FindBone(bone.name) >= 0) Fail("duplicate bone '" + bone.name + "'");
            if (b.contains("parent")) bone.parent = Bone(b.at("parent").get<std::string>());
            bone.x = Len(b, "x");
            bone.y = Len(b, "y");
            bone.rotation = b.value("rotation", 0.0f);
            bone.scaleX = b.value("scaleX", 1.0f);
            bone.scaleY = b.value("scaleY", 1.0f);
            bone.length = Len(b, "length");
            out->bones.push_back(std::move(bone));
        }
        if (out->bones.empty()) Fail("a rig needs at least one bone");
    }

    void AddShape(Mesh& mesh, AttachmentData& att, const json& s) {
        std::string type = s.at("type").get<std::string>();
        Color c = s.contains("color") ? ParseColor(s.at("color")) : Color::White();
        if (type == "circle") {
            shapes::Circle(mesh, VecAt(s, "center"), Len(s, "radius"), c);
        } else if (type == "ellipse") {
            shapes::Ellipse(mesh, VecAt(s, "center"), Len(s, "rx"), Len(s, "ry"), s.value("rotation", 0.0f),
                            c);
        } else if (type == "capsule") {
            shapes::Capsule(mesh, Vec(s.at("a")), Vec(s.at("b")), Len(s, "radius"), c);
        } else if (type == "tapered") {
            shapes::TaperedCapsule(mesh, Vec(s.at("a")), Vec(s.at("b")), Len(s, "ra"), Len(s, "rb"), c);
        } else if (type == "rect") {
            shapes::RoundedRect(mesh, Vec(s.at("min")), Vec(s.at("max")), Len(s, "radius"), c);
        } else if (type == "polygon") {
            std::vector<Vector2> pts;
            for (const json& p : s.at("points")) pts.push_back(Vec(p));
            if (pts.size() < 3) Fail("polygon needs 3 points");
            shapes::Polygon(mesh, pts, c);
        } else if (type == "ring") {
            shapes::Ring(mesh, VecAt(s, "center"), Len(s, "inner"), Len(s, "outer"), c, s.value("from", 0.0f),
                         s.value("sweep", 360.0f));
        } else if (type == "line") {
            shapes::Line(mesh, Vec(s.at("a")), Vec(s.at("b")), Len(s, "width"), c);
        } else if (type == "link") {
            for (const json& b : s.at("bones")) att.linkBones.push_back(Bone(b.get<std::string>()));
            if (att.linkBones.size() < 2) Fail("link needs two bones");
            att.linkWidth = Len(s, "width", 0.01f);
            att.linkColor = c;
        } else {
            Fail("unknown shape type '" + type + "'");
        }
    }

    void ParseSlots() {
        const json none = json::object();
        const json& atts = doc.contains("attachments") ? doc.at("attachments") : none;
        for (const json& s : doc.at("slots")) {
            SlotData slot;
            slot.name = s.at("name").get<std::string>();
            if (out->FindSlot(slot.name) >= 0) Fail("duplicate slot '" + slot.name + "'");
            slot.bone = Bone(s.at("bone").get<std::string>());
            if (s.contains("color")) slot.color = ParseColor(s.at("color"));
            if (atts.contains(slot.name)) {
                for (auto& [attName, shapeList] : atts.at(slot.name).items()) {
                    if (shapeList.is_null()) continue;
                    AttachmentData att;
                    att.name = attName;
                    if (shapeList.is_array())
                        for (const json& shape : shapeList) AddShape(att.mesh, att, shape);
                    else
                        AddShape(att.mesh, att, shapeList);
                    slot.attachments.push_back(std::move(att));
                }
            }
            std::string setup = s.contains("attachment") && s.at("attachment").is_string()
                                    ? s.at("attachment").get<std::string>()
                                    : std::string();
            if (doc.contains("slotAttachments") && doc.at("slotAttachments").contains(slot.name)) {
                const json& o = doc.at("slotAttachments").at(slot.name);
                setup = o.is_string() ? o.get<std::string>() : std::string();
            }
            if (doc.contains("slotColors") && doc.at("slotColors").contains(slot.name))
                slot.color = ParseColor(doc.at("slotColors").at(slot.name));
            if (!setup.empty()) {
                slot.attachment = slot.FindAttachment(setup);
                if (slot.attachment < 0) Fail("slot '" + slot.name + "' has no attachment '" + setup + "'");
            }
            out->slots.push_back(std::move(slot));
        }
    }

    bool IsDescendant(int bone, int ancestor) const {
        for (int b = bone; b >= 0; b = out->bones[static_cast<size_t>(b)].parent)
            if (b == ancestor) return true;
        return false;
    }

    void ParseIk() {
        if (!doc.contains("ik")) return;
        for (const json& k : doc.at("ik")) {
            IkData ik;
            ik.upper = Bone(k.at("upper").get<std::string>());
            ik.lower = Bone(k.at("lower").get<std::string>());
            ik.target = Bone(k.at("target").get<std::string>());
            ik.bend = k.value("bend", 1.0f) < 0 ? -1.0f : 1.0f;
            if (out->bones[static_cast<size_t>(ik.lower)].parent != ik.upper)
                Fail("ik lower bone must be a child of the upper bone");
            if (IsDescendant(ik.target, ik.upper)) Fail("ik target must not hang from the chain it moves");
            out->iks.push_back(ik);
        }
    }

    Curve ParseCurve(const json& key) const {
        Curve c;
        if (!key.contains("curve")) return c;
        const json& j = key.at("curve");
        if (j.is_array() && j.size() == 4) {
            c = {CurveType::Bezier, j[0].get<float>(), j[1].get<float>(), j[2].get<float>(),
                 j[3].get<float>()};
            c.x1 = mathf::Clamp01(c.x1);
            c.x2 = mathf::Clamp01(c.x2);
            return c;
        }
        std::string s = j.get<std::string>();
        if (s == "linear") return c;
        if (s == "stepped") return {CurveType::Stepped};
        if (s == "ease") return {CurveType::Bezier, 0.42f, 0, 0.58f, 1};
        if (s == "easeIn") return {CurveType::Bezier, 0.42f, 0, 1, 1};
        if (s == "easeOut") return {CurveType::Bezier, 0, 0, 0.58f, 1};
        Fail("unknown curve '" + s + "'");
    }

    template <typename Fill>
    Timeline Keys(TimelineType type, int target, const json& list, float& last, Fill fill) const {
        Timeline t{type, target, {}};
        for (const json& k : list) {
            Keyframe key;
            key.time = k.value("time", 0.0f);
            if (!(key.time >= 0)) Fail("negative key time");
            key.curve = ParseCurve(k);
            fill(k, key);
            t.keys.push_back(key);
            last = std::max(last, key.time);
        }
        std::stable_sort(t.keys.begin(), t.keys.end(), [](auto& a, auto& b) { return a.time < b.time; });
        if (t.keys.empty()) Fail("empty timeline");
        return t;
    }

    void ParseAnimation(const std::string& name, const json& a) {
        AnimationData anim;
        anim.name = name;
        float last = 0;
        if (a.contains("bones")) {
            for (auto& [boneName, tl] : a.at("bones").items()) {
                int bone = Bone(boneName);
                if (tl.contains("rotate"))
                    anim.timelines.push_back(
                        Keys(TimelineType::Rotate, bone, tl.at("rotate"), last,
                             [&](const json& k, Keyframe& f) { f.value[0] = k.value("value", 0.0f); }));
                if (tl.contains("translate"))
                    anim.timelines.push_back(Keys(TimelineType::Translate, bone, tl.at("translate"), last,
                                                  [&](const json& k, Keyframe& f) {
                                                      f.value[0] = Len(k, "x");
                                                      f.value[1] = Len(k, "y");
                                                  }));
                if (tl.contains("scale"))
                    anim.timelines.push_back(Keys(TimelineType::Scale, bone, tl.at("scale"), last,
                                                  [&](const json& k, Keyframe& f) {
                                                      f.value[0] = k.value("x", 1.0f);
                                                      f.value[1] = k.value("y", 1.0f);
                                                  }));
            }
        }
        if (a.contains("slots")) {
            for (auto& [slotName, tl] : a.at("slots").items()) {
                int slot = Slot(slotName);
                const SlotData& sd = out->slots[static_cast<size_t>(slot)];
                if (tl.contains("color"))
                    anim.timelines.push_back(Keys(
                        TimelineType::Color, slot, tl.at("color"), last, [&](const json& k, Keyframe& f) {
                            Color c = ParseColor(k.at("color"));
                            f.value[0] = c.r, f.value[1] = c.g, f.value[2] = c.b, f.value[3] = c.a;
                        }));
                if (tl.contains("attachment"))
                    anim.timelines.push_back(Keys(TimelineType::Attachment, slot, tl.at("attachment"), last,
                                                  [&](const json& k, Keyframe& f) {
                                                      f.curve = {CurveType::Stepped};
                                                      if (!k.contains("name") || k.at("name").is_null())
                                                          return;
                                                      auto n = k.at("name").get<std::string>();
                                                      f.attachment = sd.FindAttachment(n);
                                                      if (f.attachment < 0)
                                                          Fail("slot '" + sd.name + "' has no attachment '" +
                                                               n + "'");
                                                  }));
            }
        }
        if (a.contains("events")) {
            for (const json& e : a.at("events")) {
                EventKey ev;
                ev.time = e.value("time", 0.0f);
                if (!(ev.time >= 0)) Fail("negative event time");
                ev.name = e.at("name").get<std::string>();
                ev.intValue = e.value("int", 0);
                ev.floatValue = e.value("float", 0.0f);
                ev.stringValue = e.value("string", std::string());
                last = std::max(last, ev.time);
                anim.events.push_back(std::move(ev));
            }
            std::stable_sort(anim.events.begin(), anim.events.end(),
                             [](auto& x, auto& y) { return x.time < y.time; });
        }
        anim.duration = a.value("duration", last);
        if (!(anim.duration >= 0)) Fail("animation '" + name + "' has a negative duration");
        out->animations.push_back(std::move(anim));
    }

    void ParseRagdoll() {
        if (!doc.contains("ragdoll")) return;
        std::vector<std::string> parentNames;
        for (const json& p : doc.at("ragdoll")) {
            RagdollPartData part;
            part.bone = Bone(p.at("bone").get<std::string>());
            std::string shape = p.value("shape", std::string("capsule"));
            if (shape == "capsule")
                part.shape = RagdollShapeType::Capsule;
            else if (shape == "box")
                part.shape = RagdollShapeType::Box;
            else if (shape == "circle")
                part.shape = RagdollShapeType::Circle;
            else
                Fail("unknown ragdoll shape '" + shape + "'");
            part.a = VecAt(p, "a");
            part.b = VecAt(p, "b");
            part.center = VecAt(p, "center");
            part.size = VecAt(p, "size");
            part.radius = Len(p, "radius", 0.05f);
            part.density = p.value("density", 1.0f);
            part.anchor = VecAt(p, "anchor");
            part.isHead = p.value("isHead", false);
            if (p.contains("limits") && p.at("limits").is_array()) {
                part.lowerAngle = p.at("limits")[0].get<float>();
                part.upperAngle = p.at("limits")[1].get<float>();
            } else if (p.contains("limits")) {
                part.useLimits = false;
            }
            parentNames.push_back(p.value("parent", std::string()));
            out->ragdoll.push_back(part);
        }
        for (size_t i = 0; i < out->ragdoll.size(); ++i) {
            if (parentNames[i].empty()) continue;
            int parentBone = Bone(parentNames[i]);
            auto it = std::find_if(out->ragdoll.begin(), out->ragdoll.end(),
                                   [&](const RagdollPartData& q) { return q.bone == parentBone; });
            if (it == out->ragdoll.end()) Fail("ragdoll parent '" + parentNames[i] + "' is not a piece");
            out->ragdoll[i].parent = static_cast<int>(it - out->ragdoll.begin());
        }
    }

    const json& doc;
    std::string asset;
    json palette = json::object();
    float scale = 1;
    SkeletonData* out = nullptr;
};

}  // namespace

std::shared_ptr<const SkeletonData> SkeletonData::FromJson(const json& doc, const std::string& assetName) {
    try {
        return Parser(doc, assetName).Parse();
    } catch (const std::exception& e) {
        // nlohmann's type and key errors land here too; the rig is unusable either way.
        log::Error("Rig '{}' is damaged: {}", assetName, e.what());
        return nullptr;
    }
}

std::shared_ptr<const SkeletonData> SkeletonData::Load(const std::string& path) {
    auto doc = Resources::LoadJson(path);
    if (!doc || !doc->is_object()) {
        log::Error("Rig '{}' could not be loaded", path);
        return nullptr;
    }
    for (int depth = 0; doc->contains("extends"); ++depth) {
        std::string basePath = doc->at("extends").is_string() ? doc->at("extends").get<std::string>() : "";
        auto base = depth < 4 ? Resources::LoadJson(basePath) : std::nullopt;
        if (!base || !base->is_object()) {
            log::Error("Rig '{}' extends '{}', which could not be loaded", path, basePath);
            return nullptr;
        }
        doc->erase("extends");
        base->merge_patch(*doc);
        doc = std::move(base);
    }
    return FromJson(*doc, path);
}

int SkeletonData::FindBone(std::string_view boneName) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == boneName) return static_cast<int>(i);
    return -1;
}

int SkeletonData::FindSlot(std::string_view slotName) const {
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == slotName) return static_cast<int>(i);
    return -1;
}

const AnimationData* SkeletonData::FindAnimation(std::string_view animName) const {
    for (const auto& a : animations)
        if (a.name == animName) return &a;
    return nullptr;
}

}  // namespace platform
