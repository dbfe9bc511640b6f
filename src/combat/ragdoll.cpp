#include "combat/ragdoll.h"

#include "combat/character.h"
#include "platform/engine.h"

using namespace platform;

void SFRagdoll::Awake() {
    if (owner) skeletonAnimation = owner->skeletonAnimation;
    if (!skeletonAnimation) return;
    const auto& data = skeletonAnimation->data;
    Skeleton setup(data);
    setup.SetToSetupPose();
    setup.UpdateWorldTransform();
    origin = owner->transform().position();
    if (BuildRagdoll(*Engine::Current().physics, setup, origin, layer, false, bodies, this)) {
        ragdollBones = bodies.bodies;
        for (auto* h : bodies.hinges)
            if (h) hingeJointArray.push_back(h);
        for (const auto& piece : data->ragdoll) animatedBones.push_back(piece.bone);
    }
    pieceOfBone.assign(data->bones.size(), -1);
    for (size_t j = 0; j < data->bones.size(); ++j) {
        for (int b = static_cast<int>(j); b >= 0; b = data->bones[static_cast<size_t>(b)].parent) {
            auto it = std::find(animatedBones.begin(), animatedBones.end(), b);
            if (it != animatedBones.end()) {
                pieceOfBone[j] = static_cast<int>(it - animatedBones.begin());
                break;
            }
        }
    }
    pose = std::make_unique<Skeleton>(data);
    limbRenderer = gameObject->AddComponent<SourceRenderer>();
    limbRenderer->source = this;
    limbRenderer->localSpace = true;
    limbRenderer->SetSortingLayer("Characters");
    srs = {limbRenderer};
    if (holder) transform().SetParent(holder, true);
    gameObject->SetActive(false);
}

void SFRagdoll::OnDestroy() {
    if (!Engine::Exists()) return;
    for (auto* b : ragdollBones)
        if (b) Engine::Current().physics->DestroyBody(b);
    ragdollBones.clear();
    hingeJointArray.clear();
}

void SFRagdoll::Paint(Color c) {
    working = c;
    for (auto* r : srs) r->color = c;
}

void SFRagdoll::Activate(int sortingOrder) {
    if (!skeletonAnimation || ragdollBones.empty()) return;
    for (auto* r : srs) r->sortingOrder = sortingOrder;
    // The last pose shown: the owner's bones as they are now.
    const Skeleton& shown = skeletonAnimation->skeleton;
    pose->bones = shown.bones;
    pose->slots = shown.slots;
    activationWorld = shown.bones;
    origin = skeletonAnimation->transform().position();
    transform().SetPosition(Vector3(origin));
    transform().SetRotation(0);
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
    Paint(Color(1, 0, 0, 1));
    Color live = owner ? owner->color : Color::Black();
    Color target = owner && !owner->isPlayer ? DeadTint(live) : live;
    colorTween = TweenTo([this] { return working; }, [this](Color c) { Paint(c); }, target, FLASH_SECONDS)
                     .OnComplete([this] {
                         colorTween = TweenTo([this] { return working.a; },
                                              [this](float a) {
                                                  Paint(working.WithAlpha(a));
                                                  for (auto* r : itemSrs)
                                                      if (r) r->color = r->color.WithAlpha(a);
                                              },
                                              0.0f, FADE_SECONDS)
                                          .SetDelay(HOLD_SECONDS)
                                          .OnComplete([this] {
                                              gameObject->SetActive(false);
                                              if (owner) owner->SendToPool();
                                          });
                     });
}

Color SFRagdoll::DeadTint(Color live) {
    // Washed towards the ground's slate grey: a heap of the dead must not read as a standing enemy.
    const Color slate(0.5f, 0.53f, 0.58f, live.a);
    const float k = 0.6f;
    return Color(live.r + (slate.r - live.r) * k, live.g + (slate.g - live.g) * k,
                 live.b + (slate.b - live.b) * k, live.a);
}

void SFRagdoll::Restart() {
    colorTween.Kill();
    gameObject->SetActive(false);
    for (auto* b : ragdollBones) b->SetSimulated(false);
    if (skeletonAnimation)
        PoseRagdoll(skeletonAnimation->skeleton, skeletonAnimation->transform().position(), bodies);
    for (auto* h : hingeJointArray) h->SetEnabled(true);
    itemSrs.clear();
}

void SFRagdoll::FreezeLimbs() {
    for (auto* b : ragdollBones) b->SetGravityScale(0);
}

void SFRagdoll::ActivateDeathEffect() {
    for (auto* r : srs) {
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
    if (activationWorld.size() != pose->bones.size()) return;
    for (size_t j = 0; j < pose->bones.size(); ++j) {
        const Skeleton::Bone& w0 = activationWorld[j];
        Skeleton::Bone& w = pose->bones[j];
        int piece = pieceOfBone[j];
        if (piece < 0 || static_cast<size_t>(piece) >= ragdollBones.size()) {
            w = w0;
            continue;
        }
        const Body* body = ragdollBones[static_cast<size_t>(piece)];
        float turn = (body->GetRotation() - bodyStartRot[static_cast<size_t>(piece)]) * DEG2RAD;
        float c = std::cos(turn), s = std::sin(turn);
        w.a = c * w0.a - s * w0.c;
        w.b = c * w0.b - s * w0.d;
        w.c = s * w0.a + c * w0.c;
        w.d = s * w0.b + c * w0.d;
        Vector2 q = Vector2{w0.worldX, w0.worldY} + origin - bodyStartPos[static_cast<size_t>(piece)];
        Vector2 moved = q.Rotated(turn * RAD2DEG) + body->GetPosition() - origin;
        w.worldX = moved.x;
        w.worldY = moved.y;
    }
}

void SFRagdoll::LateUpdate() {
    PoseFromBodies();
}

void SFRagdoll::BuildMesh(Mesh& out) const {
    if (pose) pose->BuildMesh(out, Color::White());
}
