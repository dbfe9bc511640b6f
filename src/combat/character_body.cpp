#include "combat/character_body.h"

#include "combat/part.h"
#include "combat/ragdoll.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/shapes.h"

using namespace platform;

namespace {
// Capsule leaves the switch and reaches the final return, which also gives a value outside the
// enum a shape.
ShapeDef PieceShape(const RagdollPartData& piece) {
    switch (piece.shape) {
        case RagdollShapeType::Box:
            return ShapeDef::Box(piece.size, piece.center);
        case RagdollShapeType::Circle:
            return ShapeDef::Circle(piece.radius, piece.center);
        case RagdollShapeType::Capsule:
            break;
    }
    return ShapeDef::Capsule(piece.a, piece.b, piece.radius);
}

ParticleEffect* AddBlood(Transform* parent, const std::string& name, Color color) {
    GameObject* obj = GameObject::Create(name, parent);
    ParticleSettings look = particle_presets::Blood(color);
    // Drops rest on the stage's ground line (y 0) instead of sinking through it.
    look.hasFloor = true;
    look.floorY = 0;
    auto* blood = obj->AddComponent<ParticleEffect>(look);
    blood->renderer->SetSortingLayer("Blood");
    return blood;
}
}  // namespace

SkeletonAnimation* AddCharacterSkeleton(GameObject* obj, const CharacterBodySetup& setup) {
    auto rig = SkeletonAnimation::LoadRig(setup.rig);
    if (!rig) {
        log::Error("Character '{}' has no rig at {}", obj->name, setup.rig);
        return nullptr;
    }
    auto* anim = obj->AddComponent<SkeletonAnimation>(rig);
    anim->renderer->SetSortingLayer("Characters");
    return anim;
}

void BuildCharacterBody(Character& character, const CharacterBodySetup& setup) {
    GameObject* obj = character.gameObject;
    SkeletonAnimation* anim = character.skeletonAnimation;
    const auto& layers = Engine::Current().physics->Layers();
    int partLayer = std::max(0, layers.NameToLayer(setup.partLayer));
    int ragdollLayer = std::max(0, layers.NameToLayer(setup.ragdollLayer));

    character.bloodParticle = AddBlood(&obj->transform, "Blood", setup.bloodColor);

    if (setup.withShadow) {
        // A child, so it hides with the body; it is placed in world terms each frame.
        GameObject* shadowObj = GameObject::Create("Shadow", &obj->transform);
        auto* shadow = shadowObj->AddComponent<ShapeRenderer>();
        shapes::Ellipse(shadow->mesh, {}, 1.6f, 0.35f, 0, Color::White(),
                        24);  // a flat pool, sized by the feet
        shadow->color = palette::CHARACTER_SHADOW;
        shadow->SetSortingLayer("Ground");
        shadow->sortingOrder = 5;
        character.shadow = shadow;
    }

    // The ragdoll lives outside the character's object so it stays when the body is hidden or pooled.
    GameObject* ragdollObj = GameObject::Create(obj->name + " Ragdoll");
    auto* ragdoll = ragdollObj->AddComponentWith<SFRagdoll>([&](SFRagdoll& r) {
        r.owner = &character;
        r.layer = ragdollLayer;
    });
    character.ragdoll = ragdoll->ragdollBones.empty() ? nullptr : ragdoll;

    const auto& pieces = anim->data->ragdoll;
    std::vector<Part*> parts;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const RagdollPartData& piece = pieces[i];
        GameObject* partObj = GameObject::Create(
            "Part " + anim->data->bones[static_cast<size_t>(piece.bone)].name, &obj->transform);
        partObj->tag = "Part";
        partObj->layer = partLayer;
        auto* collider = partObj->AddComponentWith<Collider2D>([&](Collider2D& c) {
            c.bodyDef.type = BodyType::Kinematic;
            ShapeDef shape = PieceShape(piece);
            shape.layer = partLayer;
            c.shapes = {shape};
        });
        auto* part = partObj->AddComponentWith<Part>([&](Part& p) {
            p.owner = &character;
            p.bone = piece.bone;
            p.isHead = piece.isHead;
            p.breakPower = setup.breakPower;
            p.collider = collider;
        });
        parts.push_back(part);
    }
    // Links to the ragdoll: each part's own limb, the joints that hold it and its neighbours.
    if (character.ragdoll) {
        for (size_t i = 0; i < parts.size(); ++i) {
            Part* p = parts[i];
            p->ragdollPartRb = ragdoll->ragdollBones[i];
            p->bloodParticles.push_back(
                AddBlood(&ragdollObj->transform, p->gameObject->name + " Blood", setup.bloodColor));
            int parent = pieces[i].parent;
            if (parent >= 0) {
                p->connectedRbs.push_back(ragdoll->ragdollBones[static_cast<size_t>(parent)]);
                if (i < ragdoll->ragdollBones.size()) {
                    // The hinge of piece i joins it to its parent.
                    for (auto* h : ragdoll->hingeJointArray)
                        if (h->GetBodyB() == ragdoll->ragdollBones[i]) p->connectedJoints.push_back(h);
                }
            }
            for (size_t k = 0; k < pieces.size(); ++k)
                if (pieces[k].parent == static_cast<int>(i)) {
                    p->connectedRbs.push_back(ragdoll->ragdollBones[k]);
                    for (auto* h : ragdoll->hingeJointArray)
                        if (h->GetBodyB() == ragdoll->ragdollBones[k]) p->connectedJoints.push_back(h);
                }
        }
    }
    // The two lowest pieces of the standing pose (the shins) size the shadow.
    std::vector<size_t> order(pieces.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t x, size_t y) {
        return anim->skeleton.GetBoneWorldPosition(pieces[x].bone).y <
               anim->skeleton.GetBoneWorldPosition(pieces[y].bone).y;
    });
    for (size_t k = 0; k < order.size() && k < 2; ++k)
        character.shadowLimbs.push_back(parts[order[k]]->gameObject);
}
