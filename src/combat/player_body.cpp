/*
 * Assembles the archer and the objects PlayerManager expects to find. Almost everything is created
 * inside the configure step of CreateCharacter, which runs when the skeleton exists but
 * PlayerManager has not woken. That order matters, because its Awake already puts the equipped
 * bow, cloak, hat and armband onto the slots made here. Bone followers carry the hand, bow, torso,
 * hat and armband, and the health and stamina bars are added once the character is complete.
 */
#include "combat/player_body.h"

#include "combat/bow.h"
#include "combat/character_body.h"
#include "combat/input_manager.h"
#include "combat/player_manager.h"
#include "platform/bone_follower.h"
#include "platform/shapes.h"
#include "platform/skeleton_animation.h"
#include "presentation/resource_bars.h"
#include "presentation/ui_factory.h"

using namespace platform;

namespace {
// A flash that switches itself off a moment after it is shown.
class ShortFlash : public Behaviour {
  public:
    float seconds = 0.6f;

  protected:
    // Cancelling the pending call makes a repeated flash last its full time. Shown at 0 and again
    // at 0.4 seconds, it hides at 1.0 and not at 0.6.
    void OnEnable() override {
        CancelInvoke("Hide");
        Invoke("Hide", seconds, [this] { gameObject->SetActive(false); });
    }
};

// Starts disabled with an empty mesh; the player enables it once an equipped item's picture has
// been drawn. It must stay a ShapeRenderer, since that code casts to this type.
ShapeRenderer* EquipmentPicture(Transform* parent, const char* name, Vector2 at, float size) {
    auto* r = GameObject::Create(name, parent)->AddComponent<ShapeRenderer>();
    r->transform().localPosition = Vector3(at);
    r->transform().localScale = {size, size, 1};
    r->SetSortingLayer("Player");
    r->sortingOrder = 2;
    r->enabled = false;
    return r;
}

GameObject* Glow(Transform* parent, const char* name, Vector2 at, float radius, Color fill, Color rim) {
    auto* r = GameObject::Create(name, parent)->AddComponent<ShapeRenderer>();
    shapes::Circle(r->mesh, {}, radius, fill, 40);
    // The rim covers the outer 6 percent of the radius, drawn over the filled disc.
    shapes::Ring(r->mesh, {}, radius * 0.94f, radius, rim);
    r->transform().localPosition = Vector3(at);
    r->SetSortingLayer("Effects");
    r->gameObject->SetActive(false);
    return r->gameObject;
}

ShapeRenderer* DotTemplate(Transform* parent) {
    auto* dot = GameObject::Create("AccuracyDotTemplate", parent)->AddComponent<ShapeRenderer>();
    shapes::Circle(dot->mesh, {}, 0.045f, Color::White(), 12);
    dot->color = Color(1, 1, 1, 0.9f);
    dot->SetSortingLayer("Foreground");
    // The template itself stays hidden; it is handed to the bow as accuracyDotTemplate.
    dot->gameObject->SetActive(false);
    return dot;
}
}  // namespace

PlayerManager* BuildPlayer(Scene& scene) {
    scene.CreateObject("InputManager")->AddComponent<InputManager>();
    GameObject* obj = scene.CreateObject("Player");
    obj->tag = "Player";
    obj->transform.localPosition = {PLAYER_START_X, 0, 0};
    // The two strings fill rig and partLayer, and the remaining settings keep their defaults.
    PlayerManager* player =
        CreateCharacter<PlayerManager>(obj, {"Rigs/Archer", "Player"}, [&](PlayerManager& p) {
            SkeletonAnimation* anim = p.skeletonAnimation;
            p.color = Color::White();  // the archer shows the rig's own colours, unlike the dark foes
            Skeleton& sk = anim->skeleton;
            // The bone numbers are looked up once here; PlayerManager tests them for being
            // negative before it moves a bone.
            p.bowPivotBone = sk.FindBone("bowPivot");
            p.drawHandBone = sk.FindBone("drawHand");
            // The bow and string are the equipped bow's own picture, not the rig's.
            sk.SetAttachment("bow", "");
            sk.SetAttachment("string", "");

            GameObject* handObj = GameObject::Create("DrawHand", &obj->transform);
            AddBoneFollower(handObj, anim, "drawHand");
            // A child of the hand follower, so the player can shift it further back along the
            // hand's own axis when the draw goes deeper than the arm reaches.
            GameObject* drawPoint = GameObject::Create("DrawPosition", &handObj->transform);
            p.drawPositionObject = drawPoint;
            auto* deepHand =
                GameObject::Create("DeepDrawHand", &drawPoint->transform)->AddComponent<ShapeRenderer>();
            shapes::Circle(deepHand->mesh, {}, 0.045f, Color::Hex(0xE3B58F), 16);
            deepHand->SetSortingLayer("Player");
            deepHand->sortingOrder = 40;
            // Shown by the player's deep draw and hidden again when the draw gets shorter or ends.
            deepHand->gameObject->SetActive(false);
            p.tempDrawObject = deepHand;

            GameObject* bowObj = GameObject::Create("Bow", &obj->transform);
            p.bowBoneFollower = AddBoneFollower(bowObj, anim, "bow");
            // Made before the bow, so the bow has its strings in place when it wakes.
            auto strings = CreateBowStrings(&bowObj->transform);
            p.bow = bowObj->AddComponentWith<Bow>([&](Bow& b) {
                b.owner = &p;
                b.strings = strings;
                b.accuracyDotTemplate = DotTemplate(&obj->transform);
            });

            GameObject* torsoObj = GameObject::Create("TorsoFollower", &obj->transform);
            AddBoneFollower(torsoObj, anim, "torso");
            // The slot is a child of the torso follower, which keeps its offset fixed to the
            // torso. On death the player hands the slot's parent to the ragdoll, so that parent
            // has to be the follower.
            GameObject* slot = GameObject::Create("CloakSlot", &torsoObj->transform);
            slot->transform.localPosition = {0.4f, 0.07f, 0};  // the shoulders, a little behind
            p.cloakSlot = &slot->transform;

            // Hat and armband pictures ride on their bones; the player fills them from the equipment.
            GameObject* hatObj = GameObject::Create("HatFollower", &obj->transform);
            AddBoneFollower(hatObj, anim, "head");
            // The picture sits directly under its follower, because on death the picture's parent
            // is what gets attached to the head limb.
            p.hat = EquipmentPicture(&hatObj->transform, "Hat", {0.0f, 0.27f}, 0.34f);
            GameObject* bandObj = GameObject::Create("ArmbandFollower", &obj->transform);
            AddBoneFollower(bandObj, anim, "upperArmF");
            p.armbandTransform = &bandObj->transform;
            // Has to match the offset passed to EquipmentPicture below. The armband moves to the
            // deep drawing hand and returns to this stored place, so differing values would make
            // it jump after the first deep draw.
            p.armbandLocalPos = {0.13f, 0, 0};  // this rig's band sits straight across the upper arm
            p.armbandLocalZRotation = 0;
            p.armband = EquipmentPicture(&bandObj->transform, "Armband", {0.13f, 0}, 0.16f);

            // Relic and revive visuals, hidden until their moment.
            p.invulEffect = Glow(&obj->transform, "InvulEffect", {0, 0.85f}, 0.95f,
                                 Color::Hex(0x9FE8FF, 0.28f), Color::Hex(0xCFF6FF, 0.7f));
            // A child of the bow, so it turns with the aim. The other two glows stay with the
            // body.
            p.powerShotEffectObject = Glow(&bowObj->transform, "PowerShotEffect", {0.05f, 0}, 0.16f,
                                           Color::Hex(0xFFD56A, 0.45f), Color::Hex(0xFFF1B8, 0.9f));
            p.damageBoostEffect = Glow(&obj->transform, "DamageBoostEffect", {0, 0.9f}, 0.55f,
                                       Color::Hex(0xFF6B3D, 0.22f), Color::Hex(0xFF9A6B, 0.6f));
            // This glow puts itself out. The power shot glow instead goes out when the player next
            // changes state.
            p.damageBoostEffect->AddComponent<ShortFlash>();

            GameObject* center = GameObject::Create("CenterPoint", &obj->transform);
            center->transform.localPosition = {0, 1.0f, 0};
            p.centerPoint = &center->transform;
        });
    // Without a character there is nothing for the bars to belong to.
    if (!player) return nullptr;
    GameObject* hud = ui::CreateCanvas(scene, "PlayerHUDCanvas", 11);
    // Set after the player has woken, so its Awake cannot count on the bars.
    player->resourceBar = BuildResourceBars(&hud->transform);
    return player;
}
