/*
 * Builds a character's limb bodies once from the rig's setup pose, then reuses them for each fall.
 * Activate moves the bodies onto the pose last shown, records where each one starts and lets the
 * physics take over. From then on every bone is drawn by applying its limb's movement since that
 * start to the bone's recorded transform, so the recorded pose, the start positions and the origin
 * must all come from the same moment. One tween handle carries the colour sequence, whose end
 * hides the heap and returns the owner to its pool; Restart cuts it short.
 */
#include "combat/ragdoll.h"

#include <algorithm>

#include "combat/character.h"
#include "core/palette.h"
#include "platform/engine.h"
#include "platform/host.h"

using namespace platform;

namespace {
// The box a limb's own collider fills, in the limb body's frame.
void LimbBox(const RagdollPartData& piece, float scale, Vector2& low, Vector2& high) {
    // Capsules leave the switch and are boxed below by their end points widened by the radius:
    // ends (0, 0) and (1, 0) with radius 0.2 at scale 1 give (-0.2, -0.2) to (1.2, 0.2).
    switch (piece.shape) {
        case RagdollShapeType::Box:
            low = (piece.center - piece.size * 0.5f) * scale;
            high = (piece.center + piece.size * 0.5f) * scale;
            return;
        case RagdollShapeType::Circle:
            low = (piece.center - Vector2{piece.radius, piece.radius}) * scale;
            high = (piece.center + Vector2{piece.radius, piece.radius}) * scale;
            return;
        case RagdollShapeType::Capsule:
            break;
    }
    low = Vector2{std::min(piece.a.x, piece.b.x) - piece.radius,
                  std::min(piece.a.y, piece.b.y) - piece.radius} *
          scale;
    high = Vector2{std::max(piece.a.x, piece.b.x) + piece.radius,
                   std::max(piece.a.y, piece.b.y) + piece.radius} *
           scale;
}

// Pictures that reach past the limb colliders (a weapon or shield in the hand, a boot, a robe, a tall hat)
// get a collider of their own on the limb that carries them, the box around the picture, so the heap lies
// on the ground with them instead of sinking them through it.
void AddCarriedShapes(const Skeleton& setup, const Skeleton& shown, Vector2 origin,
                      const std::vector<int>& limbBones, const std::vector<int>& pieceOfBone,
                      const std::vector<Body*>& limbs, int layer, void* userData) {
    constexpr float MARGIN = 0.03f;  // a picture this close to its limb's collider rests with the limb
    const SkeletonData& data = setup.Data();
    for (size_t s = 0; s < data.slots.size() && s < shown.slots.size(); ++s) {
        const SlotData& slot = data.slots[s];
        // What is worn or held comes from the shown skeleton, but its place is measured in the
        // setup pose, because the limb bodies stand in that pose when this runs.
        const int attachment = shown.slots[s].attachment;
        if (attachment < 0 || static_cast<size_t>(attachment) >= slot.attachments.size()) continue;
        const int piece = pieceOfBone[static_cast<size_t>(slot.bone)];
        if (piece < 0 || static_cast<size_t>(piece) >= limbs.size()) continue;
        const AttachmentData& picture = slot.attachments[static_cast<size_t>(attachment)];
        if (picture.mesh.vertices.empty() || !picture.linkBones.empty()) continue;
        Vector2 low = picture.mesh.vertices[0].position, high = low;
        for (const auto& v : picture.mesh.vertices) {
            low = {std::min(low.x, v.position.x), std::min(low.y, v.position.y)};
            high = {std::max(high.x, v.position.x), std::max(high.y, v.position.y)};
        }
        if (high.x - low.x < 0.02f || high.y - low.y < 0.02f) continue;  // too thin to lie on
        Body* limb = limbs[static_cast<size_t>(piece)];
        std::vector<Vector2> corners;
        // The corners go round the edge in order, so the polygon does not cross itself.
        for (Vector2 c : {low, Vector2{high.x, low.y}, high, Vector2{low.x, high.y}}) {
            Vector2 world = origin + setup.BoneToWorld(slot.bone, c);
            // Into the limb body's own frame: with the limb at (2, 1) turned 90 degrees, a corner
            // at (2, 2) becomes (1, 0).
            corners.push_back((world - limb->GetPosition()).Rotated(-limb->GetRotation()));
        }
        // Only a picture on the limb's own bone can be covered by that limb's collider here; one
        // on a bone further down the chain gets its shape without this test.
        if (limbBones[static_cast<size_t>(piece)] == slot.bone) {
            Vector2 limbLow, limbHigh;
            LimbBox(data.ragdoll[static_cast<size_t>(piece)], setup.GetBoneWorldScale(slot.bone).x, limbLow,
                    limbHigh);
            // All four corners must fit. With a limb box ending at x = 0.50, a corner at 0.52
            // still counts as inside, while one at 0.54 earns the picture a shape.
            bool inside = std::all_of(corners.begin(), corners.end(), [&](Vector2 c) {
                return c.x >= limbLow.x - MARGIN && c.x <= limbHigh.x + MARGIN && c.y >= limbLow.y - MARGIN &&
                       c.y <= limbHigh.y + MARGIN;
            });
            if (inside) continue;
        }
        ShapeDef shape = ShapeDef::Polygon(std::move(corners));
        shape.density = 0.3f;  // light beside the limb: it props the heap up without swinging it about
        shape.friction = 0.6f;
        shape.layer = layer;
        // Taking the group of the limb's first shape makes the added shape filter collisions as
        // the limb does.
        shape.group = limb->GetShapes().empty() ? 0 : limb->GetShapes().front()->GetGroup();
        shape.userData = userData;
        limb->AddShape(shape);
    }
}
}  // namespace

void SFRagdoll::Awake() {
    if (owner) skeletonAnimation = owner->skeletonAnimation;
    if (!skeletonAnimation) return;
    const auto& data = skeletonAnimation->data;
    Skeleton setup(data);
    setup.SetToSetupPose();
    setup.UpdateWorldTransform();
    origin = owner->transform().position();
    // If the build fails, the limb list stays empty, no bone is given a limb, and Activate returns
    // at once.
    if (BuildRagdoll(*Engine::Current().physics, setup, origin, layer, false, bodies, this)) {
        ragdollBones = bodies.bodies;
        for (auto* h : bodies.hinges)
            if (h) hingeJointArray.push_back(h);
        // Pushed in the order of the rig's limb data, so one index serves the limb data, the bone
        // and the body.
        for (const auto& piece : data->ragdoll) animatedBones.push_back(piece.bone);
    }
    pieceOfBone.assign(data->bones.size(), -1);
    for (size_t j = 0; j < data->bones.size(); ++j) {
        // Climbs from the bone itself to the nearest ancestor that has a limb. If a hand has none
        // but its forearm is limb 2, the hand gets 2; a bone with no such ancestor keeps -1.
        for (int b = static_cast<int>(j); b >= 0; b = data->bones[static_cast<size_t>(b)].parent) {
            auto it = std::find(animatedBones.begin(), animatedBones.end(), b);
            if (it != animatedBones.end()) {
                pieceOfBone[j] = static_cast<int>(it - animatedBones.begin());
                break;
            }
        }
    }
    // Needs the bone-to-limb table filled in above.
    AddCarriedShapes(setup, skeletonAnimation->skeleton, origin, animatedBones, pieceOfBone, ragdollBones,
                     layer, this);
    pose = std::make_unique<Skeleton>(data);
    limbRenderer = gameObject->AddComponent<SourceRenderer>();
    limbRenderer->source = this;
    // The mesh is built around the origin, so Activate has to place this object there for the
    // picture to meet the bodies.
    limbRenderer->localSpace = true;
    limbRenderer->SetSortingLayer("Characters");
    srs = {limbRenderer};
    if (holder) transform().SetParent(holder, true);
    gameObject->SetActive(false);
}

void SFRagdoll::OnDestroy() {
    // Once the engine is gone there is no physics world left to ask.
    if (!Engine::Exists()) return;
    for (auto* b : ragdollBones)
        if (b) Engine::Current().physics->DestroyBody(b);
    ragdollBones.clear();
    hingeJointArray.clear();
}

// Colour changes go through here because the tweens read `working` back as their current value.
void SFRagdoll::Paint(Color c) {
    working = c;
    for (auto* r : srs) r->color = c;
}

void SFRagdoll::Activate(int sortingOrder) {
    if (!skeletonAnimation || ragdollBones.empty()) return;
    for (auto* r : srs) r->sortingOrder = sortingOrder;
    // The last pose shown: the owner's bones as they are now.
    const Skeleton& shown = skeletonAnimation->skeleton;
    // Copying the slots as well keeps the pictures shown at death, such as a held weapon, on the
    // falling body.
    pose->bones = shown.bones;
    pose->slots = shown.slots;
    activationWorld = shown.bones;
    origin = skeletonAnimation->transform().position();
    transform().SetPosition(Vector3(origin));
    transform().SetRotation(0);
    // The bodies must be in the shown pose before their starts are recorded, and recorded before
    // they are simulated; otherwise the first drawn frame would jump.
    PoseRagdoll(shown, origin, bodies);
    bodyStartPos.clear();
    bodyStartRot.clear();
    for (auto* b : ragdollBones) {
        bodyStartPos.push_back(b->GetPosition());
        bodyStartRot.push_back(b->GetRotation());
        b->SetSimulated(true);
    }
    gameObject->SetActive(true);

    // Red flash settling into the owner's tint, a hold, then the fade and the return to the pool.
    colorTween.Kill();
    Paint(palette::HIT_FLASH);
    // The tint it had in life: black, or the frost or the burn it died in.
    Color target = owner ? owner->color : Color::Black();
    // The flash settles by 0.75 s, the hold lasts until 3 s and the fade ends at 4 s.
    colorTween = TweenTo([this] { return working; }, [this](Color c) { Paint(c); }, target, FLASH_SECONDS)
                     .OnComplete([this] {
                         // Stored in the same handle, so a later Kill stops whichever stage is
                         // running.
                         colorTween = TweenTo([this] { return working.a; },
                                              [this](float a) {
                                                  Paint(working.WithAlpha(a));
                                                  // Carried items fade with the limbs but keep their
                                                  // own colours; only their alpha follows.
                                                  for (auto* r : itemSrs)
                                                      if (r) r->color = r->color.WithAlpha(a);
                                              },
                                              0.0f, FADE_SECONDS)
                                          .SetDelay(HOLD_SECONDS)
                                          .OnComplete([this] {
                                              gameObject->SetActive(false);
                                              // Gone from view, the heap leaves the physics, at rest for
                                              // its next fall: the arrows stuck in it are gone already,
                                              // and hidden heaps kept the solver busy for half of every
                                              // frame until reused.
                                              for (auto* b : ragdollBones) {
                                                  b->SetVelocity({});
                                                  b->SetAngularVelocity(0);
                                                  b->SetSimulated(false);
                                              }
                                              if (owner) owner->SendToPool();
                                          });
                     });
}

void SFRagdoll::Restart() {
    // Killed first, since a sequence left running would still hide the object and send the owner
    // to the pool later.
    colorTween.Kill();
    gameObject->SetActive(false);
    for (auto* b : ragdollBones) b->SetSimulated(false);
    if (skeletonAnimation)
        PoseRagdoll(skeletonAnimation->skeleton, skeletonAnimation->transform().position(), bodies);
    for (auto* h : hingeJointArray) h->SetEnabled(true);
    // Only the list is emptied; the item renderers themselves are left alone.
    itemSrs.clear();
}

void SFRagdoll::FreezeLimbs() {
    // The limbs stay simulated and hinged; only gravity stops acting on them.
    for (auto* b : ragdollBones) b->SetGravityScale(0);
}

void SFRagdoll::ActivateDeathEffect() {
    for (auto* r : srs) {
        // Colour is untouched, so a running flash or fade carries on under the new material.
        r->material = Material::RedDeath;
        r->SetSortingLayer("DeathEffectRed");
    }
}

void SFRagdoll::DeactivateDeathEffect() {
    for (auto* r : srs) {
        r->material = Material::Normal;
        r->SetSortingLayer("Player");
    }
}

void SFRagdoll::PoseFromBodies() {
    // Before the first Activate there is no recorded pose, and the sizes differ.
    if (activationWorld.size() != pose->bones.size()) return;
    for (size_t j = 0; j < pose->bones.size(); ++j) {
        const Skeleton::Bone& w0 = activationWorld[j];
        Skeleton::Bone& w = pose->bones[j];
        int piece = pieceOfBone[j];
        if (piece < 0 || static_cast<size_t>(piece) >= ragdollBones.size()) {
            // A bone without a limb stays where it was at the moment of the fall.
            w = w0;
            continue;
        }
        const Body* body = ragdollBones[static_cast<size_t>(piece)];
        // Only the turn since the start counts, so a body need not share its bone's angle.
        float turn = (body->GetRotation() - bodyStartRot[static_cast<size_t>(piece)]) * DEG2RAD;
        float c = std::cos(turn), s = std::sin(turn);
        // Rotates the recorded matrix from the left, which preserves any scale or mirroring in it.
        // Each bone is set directly in world terms, with no pass from parent to child.
        w.a = c * w0.a - s * w0.c;
        w.b = c * w0.b - s * w0.d;
        w.c = s * w0.a + c * w0.c;
        w.d = s * w0.b + c * w0.d;
        // The bone's offset from its body at the start, turned with the body and added to where
        // the body is now. With the origin at (0, 0), a bone 1 to the right of a body that turns
        // 90 degrees and ends at (3, 2) lands at (3, 3).
        Vector2 q = Vector2{w0.worldX, w0.worldY} + origin - bodyStartPos[static_cast<size_t>(piece)];
        Vector2 moved = q.Rotated(turn * RAD2DEG) + body->GetPosition() - origin;
        w.worldX = moved.x;
        w.worldY = moved.y;
    }
}

void SFRagdoll::LateUpdate() {
    if (Host::NeverDraws()) {
        StopCalling(BASE_LATE_UPDATE);  // the pose only feeds the picture
        return;
    }
    PoseFromBodies();
}

void SFRagdoll::BuildMesh(Mesh& out) const {
    // White leaves the pictures' colours unchanged, as the tint is set on the renderer by Paint.
    // There is no pose if Awake found no skeleton.
    if (pose) pose->BuildMesh(out, Color::White());
}
