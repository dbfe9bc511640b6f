/*
 * Carries an arrow or spear from the bow through flight, impact and fade back to the pool. Restart
 * readies a used object, Initialize launches it, and Update moves it along a parabola and sweeps
 * the path of its tip for colliders. HitObject sends a struck object by its tag to a bounce, a
 * body hit, a stick or a strike notice. The flags isInitialized, isHarmful, isHit and isDestroyed
 * decide what Update still does, and ignoreObjectList keeps struck objects from being struck
 * again. The last part builds the object with its meshes, trail and effects.
 */
#include "combat/arrow.h"

#include <algorithm>
#include <cmath>

#include "combat/custom_physics_manager.h"
#include "combat/part.h"
#include "combat/player_manager.h"
#include "combat/ragdoll.h"
#include "core/math_helper.h"
#include "core/run_state.h"
#include "enemies/enemy.h"
#include "enemies/pool_manager.h"
#include "enemies/warlock.h"
#include "platform/collider.h"
#include "platform/engine.h"
#include "platform/random.h"
#include "platform/shapes.h"
#include "platform/time.h"
#include "presentation/sound_manager.h"

using namespace platform;

namespace {
// A bounce scales both parts of the velocity by this, the vertical one from the speed at landing
// rather than at launch.
constexpr float BOUNCE_SPEED_FACTOR = 0.8f;
constexpr float FADE_SECONDS = 1.0f;
constexpr float QUICK_FADE_SECONDS = 0.3f;
// A heap leaves the physics when its fade ends; an arrow that follows one of its limbs must be gone first.
static_assert(Arrow::ARROW_DESTROY_TIME + FADE_SECONDS <
              SFRagdoll::FLASH_SECONDS + SFRagdoll::HOLD_SECONDS + SFRagdoll::FADE_SECONDS);

bool Contains(const std::vector<Transform*>& list, const Transform* t) {
    return std::find(list.begin(), list.end(), t) != list.end();
}

void SetVisible(Renderer* r, bool on) {
    if (r) r->gameObject->SetActive(on);
}
}  // namespace

// ---- lifecycle ------------------------------------------------------------------------------------------

void Arrow::Awake() {
    ignoreObjectList.clear();
    ignoreEnemyList.clear();
    // Both buffers are kept between frames, so the collision tests of a flying arrow seldom need
    // to allocate.
    hits.reserve(16);
    usedHits.reserve(16);
}

void Arrow::Start() {
    if (trail) trail->SetEmitting(false);
    pos = Vector2(transform().position());
}

// Undoes whatever the last flight left on a pooled arrow and shows longArrow, the sprite used
// until launch. Update does nothing afterwards until Initialize sets isInitialized again.
void Arrow::Restart() {
    proccedChainLightning = proccedExplosion = false;
    chain = {};
    HideElementVisuals();
    SetVisible(sr, false);
    SetVisible(spearSr, false);
    SetVisible(longArrow, true);
    // A fade still running would go on lowering the alpha of the reused arrow and then return it
    // to the pool in mid-flight.
    fadeTween.Kill();
    isDestroyed = false;
    // BodyHit may have given the arrow an enemy's scale.
    transform().localScale = {1, 1, 1};
    for (ShapeRenderer* s : {sr, spearSr}) {
        if (!s) continue;
        // StuckAndFade shifts the sprite along the shaft, and both fades change its colour, so
        // place and colour are put back here.
        s->transform().localPosition = {};
        s->color = Color::White();
    }
    // The blood keeps its hue and only regains the full alpha that the fade took away.
    Color blood = bloodSr ? bloodSr->color.WithAlpha(1) : Color::White();
    for (ShapeRenderer* b : {bloodSr, spearBloodSr})
        if (b) b->color = blood;
    isInitialized = false;
    int base = owner ? owner->sortingOrder : 0;
    if (IsPlayerArrow()) {
        for (ShapeRenderer* s : {sr, longArrow})
            if (s) {
                s->SetSortingLayer("Player");
                s->sortingOrder = base + 35;
            }
    } else {
        for (ShapeRenderer* s : {sr, spearSr, longArrow})
            if (s) s->sortingOrder = base + 1;
    }
    for (ShapeRenderer* b : {bloodSr, spearBloodSr})
        if (b) {
            b->sortingOrder = base + 2;
            SetVisible(b, false);
        }
    isHit = false;
    isHarmful = false;
    stuckBody = nullptr;
    stuckPart = nullptr;
    // The lists hold what one flight has struck. Left filled, they would let the next shot pass
    // through the same bodies.
    ignoreObjectList.clear();
    ignoreEnemyList.clear();
    if (trail) {
        trail->SetEmitting(false);
        trail->trail.Clear();
    }
}

// Launches the arrow from where its transform stands, so the caller must have placed it first. The
// sprite for an arrow or a spear replaces longArrow, and the flight's starting values are stored
// for PositionAt.
void Arrow::Initialize(float launchPower, float launchAngle, uint32_t mask, Character* shooter,
                       const ArrowStats& stats, bool spear) {
    isSpear = spear;
    if (isSpear) {
        SetVisible(spearSr, true);
        SetVisible(longArrow, false);
        if (spearSr) {
            // In the Default layer the trail lies at -3, the shaft at -2 and the blood at -1, so
            // the blood covers the shaft and the trail stays beneath.
            spearSr->SetSortingLayer("Default");
            spearSr->sortingOrder = -2;
        }
        if (spearBloodSr) spearBloodSr->sortingOrder = -1;
        if (trail) trail->trail.SetSettings(trail_presets::ArrowNormal());
    } else {
        SetVisible(sr, true);
        SetVisible(longArrow, false);
        if (sr) {
            sr->SetSortingLayer("Default");
            sr->sortingOrder = -2;
        }
        if (bloodSr) {
            bloodSr->SetSortingLayer("Default");
            bloodSr->sortingOrder = -1;
        }
        for (GameObject* e : {fireEffect, frostEffect, frostFireEffect})
            if (e) e->transform.localPosition = {0.3f, 0, 0};
    }
    isHarmful = true;
    launchTested = false;
    layerMask = mask;
    owner = shooter;
    arrowStats = stats;
    // Launch speed has a floor of 1, so a power of 0 still gives the arrow a direction and a
    // moving tip.
    float v = std::max(1.0f, launchPower);
    isInitialized = true;
    // The launch angle points against the flight: 180 becomes 360 and sends the arrow along +x,
    // while 0 becomes 180 and sends it along -x.
    float theta = launchAngle + 180;
    initialVelocity = Vector2::FromAngle(theta) * v;
    power = v;
    angle = theta;
    timeCreated = Time::Now();
    initialPos = pos = Vector2(transform().position());
    // Detached so that later movement of the former parent does not carry the flying arrow along.
    transform().SetParent(nullptr, true);
    previousTipPos = TipPosition();
    if (trail) {
        // Cleared before emission starts, so that no streak joins an earlier position to the
        // launch point.
        trail->trail.Clear();
        trail->SetEmitting(true);
    }
}

// ---- flight ---------------------------------------------------------------------------------------------

bool Arrow::IsPlayerArrow() const {
    return owner && owner->isPlayer;
}

// Gravity is added to the height in PositionAt, so a falling arrow needs a negative value. Zero
// makes the path a straight line, a case that Bounce has to treat apart.
float Arrow::FlightGravity() const {
    if (IsPlayerArrow() && PlayerManager::instance && PlayerManager::instance->HasRelic(Relic::ANTIGRAVITY))
        return 0;
    return CustomPhysicsManager::Gravity();
}

// Computed from the launch values rather than summed frame by frame, so the path does not depend
// on the frame rate. With velocity (10, 5), gravity -10 and t = 1, the arrow is 10 further along
// and back at its launch height.
Vector2 Arrow::PositionAt(float t) const {
    Vector2 p = initialPos + initialVelocity * t;
    p.y += FlightGravity() * t * t / 2;
    return p;
}

Vector2 Arrow::TipPosition() const {
    return Vector2(tip ? tip->position() : transform().position());
}

void Arrow::Update() {
    if (!isInitialized || isDestroyed) return;
    // Stepped before the test of isHit, so a chain already begun goes on after the arrow has
    // stuck.
    StepChain();
    Vector3 here = transform().position();
    // Without a player the arrow's own x is used, which leaves only the height limit in force.
    float playerX = PlayerManager::instance ? PlayerManager::instance->transform().position().x : here.x;
    if (here.x > playerX + OUT_OF_RANGE_RIGHT || here.y > OUT_OF_RANGE_HEIGHT) {
        ReturnToPool();
        return;
    }
    if (isHit) {
        // A stuck arrow no longer follows the parabola, only the thing it sticks in.
        FollowStuckBody();
        return;
    }
    float t = Time::Now() - timeCreated;
    pos = PositionAt(t);
    // Read before the transform moves, so that diff spans the whole path of the tip in this frame
    // and a fast arrow cannot skip a thin collider.
    previousTipPos = TipPosition();
    Vector2 move = pos - Vector2(here);
    transform().SetPosition({pos.x, pos.y, 0});
    // With hardly any movement atan2 has no useful direction and would turn the arrow towards 0
    // degrees, so the old rotation stays.
    if (move.SqrMagnitude() > 1e-12f) transform().SetRotation(std::atan2(move.y, move.x) * RAD2DEG);
    if (isHarmful) {
        diff = TipPosition() - previousTipPos;
        if (!launchTested) TestLaunchPoint();
        // The launch test may have stuck the arrow already, in which case there is no path left to
        // sweep.
        if (!isHit) TestCollisions();
    }
}

// Runs once per launch, on the first harmful frame, with the tip's place before that frame's move.
void Arrow::TestLaunchPoint() {
    launchTested = true;
    // A ray cast from inside a shape does not see it, so an arrow whose tip starts inside an enemy standing
    // over the bow would fly out of it untouched.
    PhysicsWorld* world = Engine::Current().physics.get();
    if (!world || world->ShapesAt(previousTipPos, layerMask, hits) == 0) return;
    for (const RaycastHit& h : hits) {
        GameObject* obj = Collider2D::ObjectOf(h);
        if (!obj || Contains(ignoreObjectList, &obj->transform) || !obj->GetComponent<Collider2D>()) continue;
        // HitObject can lead to TestCollisions, which refills hits, so the loop must end here and
        // not read the list again.
        HitObject(previousTipPos, &obj->transform);
        return;
    }
}

// Sweeps the tip's path of this frame. A single ray is enough while nothing is ignored and no
// piercing is left. Otherwise all hits are gathered, because the first one may be an ignored
// object hiding a valid target behind it.
void Arrow::TestCollisions() {
    float length = diff.Magnitude();
    if (length <= 0) return;
    PhysicsWorld* world = Engine::Current().physics.get();
    if (!world) return;
    Vector2 dir = diff / length;
    if (!ignoreObjectList.empty() || arrowStats.pierceCount > 0) {
        world->RaycastAll(previousTipPos, dir, length, layerMask, hits);
        usedHits.assign(hits.size(), 0);
        auto& used = usedHits;
        // A count of -1 means that piercing is used up, and isHit that the arrow has stuck. Either
        // one ends the sweep.
        while (arrowStats.pierceCount >= 0 && !isHit) {
            int best = -1;
            float bestDist = 0;
            for (size_t i = 0; i < hits.size(); ++i) {
                if (used[i]) continue;
                GameObject* obj = Collider2D::ObjectOf(hits[i]);
                if (!obj || Contains(ignoreObjectList, &obj->transform) || !obj->GetComponent<Collider2D>())
                    continue;
                // Nearness is taken from the object's position, not from the point where the ray
                // meets it.
                float d = Vector2::Distance(Vector2(obj->transform.position()), previousTipPos);
                if (best < 0 || d < bestDist) best = static_cast<int>(i), bestDist = d;
            }
            if (best < 0) break;
            // Bounce takes the ground off the ignore list again, so this mark is what stops the
            // same pass from striking it twice.
            used[static_cast<size_t>(best)] = 1;
            // Read before HitObject, which may lower the count. With a count of 1, the first body
            // brings it to 0 and the next struck object is the last of this pass.
            bool last = arrowStats.pierceCount == 0;
            GameObject* obj = Collider2D::ObjectOf(hits[static_cast<size_t>(best)]);
            // HitObject may call this method again, which refills hits and usedHits together. The
            // loop therefore indexes both afresh on each pass and keeps no reference to an
            // element.
            HitObject(hits[static_cast<size_t>(best)].point, &obj->transform);
            if (last) break;
        }
        return;
    }
    RaycastHit hit;
    if (world->Raycast(previousTipPos, dir, length, layerMask, hit))
        if (GameObject* obj = Collider2D::ObjectOf(hit)) HitObject(hit.point, &obj->transform);
}

// ---- hits -----------------------------------------------------------------------------------------------

DamageType Arrow::GetDamageType(bool isCrit, bool isHeadshot) {
    if (isCrit) return isHeadshot ? DamageType::CRITHEADSHOT : DamageType::CRIT;
    return isHeadshot ? DamageType::HEADSHOT : DamageType::NORMAL;
}

// Decides by tag what a contact does. The object joins the ignore list before anything else, so
// when a branch calls TestCollisions again that object is passed over and the repeated calls come
// to an end.
void Arrow::HitObject(Vector2 hitPoint, Transform* hitTransform) {
    if (isHit || !hitTransform) return;
    ignoreObjectList.push_back(hitTransform);
    GameObject* obj = hitTransform->gameObject();
    const std::string& tag = obj->tag;
    // An untagged collider has no effect on the flight, but it stays on the ignore list.
    if (tag.empty() || tag == "Untagged") return;
    if (tag == "Obstacle") {
        if (arrowStats.bounceCount >= 1) {
            Bounce(hitPoint);
        } else {
            StuckAndFade(hitPoint, hitTransform, false, nullptr);
            if (SoundManager::instance) SoundManager::instance->PlayArrowHitGround();
        }
    } else if (tag == "Shield") {
        if (IsPlayerArrow() && PlayerManager::instance &&
            PlayerManager::instance->HasRelic(Relic::SHIELD_BREAKER)) {
            // The shield is now ignored, so the rest of this frame's path is swept again. After a
            // single ray cast, a body close behind the shield would otherwise be missed.
            TestCollisions();
            return;
        }
        StuckAndFade(hitPoint, hitTransform, true, nullptr);
        if (SoundManager::instance) SoundManager::instance->PlayArrowHitShield();
        arrowStats.explosionDamage = arrowStats.damage * EXPLOSION_DAMAGE_MULTIPLIER;
        RollExplosion();
        // A shield stops even a piercing arrow, whatever count it had left.
        if (arrowStats.pierceLevel != 0) arrowStats.pierceCount = -1;
    } else if (tag == "Part") {
        if (Part* part = obj->GetComponent<Part>()) BodyHit(hitPoint, hitTransform, part);
    } else if (tag == "Bomb") {
        for (auto& c : obj->Components())
            if (auto* s = dynamic_cast<ArrowStrikeable*>(c.get())) s->OnStruckByArrow(*this);
        // The arrow is not used up by a bomb and may still strike something further along the same
        // stretch.
        TestCollisions();
    } else if (tag == "Fireball" || tag == "MagicMissile" || tag == "DarkOrb") {
        for (auto& c : obj->Components())
            if (auto* s = dynamic_cast<ArrowStrikeable*>(c.get())) s->OnStruckByArrow(*this);
        // An arrow with no piercing left is spent on the projectile. isHit stays false, so it
        // keeps flying while it fades, but isHarmful is off and it strikes nothing more.
        if (arrowStats.pierceCount == 0) {
            HideElementVisuals();
            StopTrail();
            DelayedDestroy(false);
        }
        if (arrowStats.pierceLevel != 0) arrowStats.pierceCount -= 1;
    }
}

// Starts a new parabola at the contact point, with the speed reduced and the vertical direction
// reversed.
void Arrow::Bounce(Vector2 hitPoint) {
    arrowStats.critChance += ArrowStats::BOUNCE_CRIT_CHANCE_BONUS;
    // The mirrored direction is kept because CutLimbLoose pushes limbs along angle.
    angle = -transform().rotation();
    float g = FlightGravity();
    // An arrow shot upwards passes its launch height again with the same speed downwards, so one
    // downward start serves for both rising and falling shots.
    float u = -std::fabs(initialVelocity.y);
    initialVelocity.x *= BOUNCE_SPEED_FACTOR;
    if (g != 0) {
        // Solves for the time q at which the height reaches 0. With gravity -10, u = -5 and a
        // start height of 10, the root q = 1 gives a landing speed of -15, and the arrow leaves
        // the ground at 12 upwards.
        double q = MathHelper::SolveQuadratic(g / 2.0, u, initialPos.y);
        initialVelocity.y = static_cast<float>((g * q + u) * -BOUNCE_SPEED_FACTOR);
    } else {
        // Without gravity the arrow meets the ground with its launch speed; the quadratic has no root.
        initialVelocity.y = -BOUNCE_SPEED_FACTOR * u;
    }
    // PositionAt counts from timeCreated and initialPos, so both must restart together or the
    // arrow would jump.
    timeCreated = Time::Now();
    transform().SetPosition({hitPoint.x, hitPoint.y, 0});
    initialPos = pos = hitPoint;
    arrowStats.bounceCount -= 1;
    transform().SetRotation(-transform().rotation());
    previousTipPos = TipPosition();
    if (!ignoreObjectList.empty()) {
        // The ground may be struck again (the second contact sticks).
        for (auto it = ignoreObjectList.begin(); it != ignoreObjectList.end();)
            it = ((*it)->gameObject()->tag == "Obstacle") ? ignoreObjectList.erase(it) : it + 1;
    }
    if (SoundManager::instance) SoundManager::instance->PlayBounce();
}

// Settles a contact with a limb: first the cases in which the arrow flies on unharmed, then damage
// and effects, the fall of a killed body, and last whether the arrow sticks or pierces. The early
// returns come before the blood is shown, so a missed body leaves no mark.
void Arrow::BodyHit(Vector2 hitPoint, Transform* hitTransform, Part* part) {
    Character* target = part->owner;
    // A body that has already fallen is no target: the arrow flies on past it.
    if (!target || target->isDead) return;
    auto* enemy = dynamic_cast<Enemy*>(target);
    PlayerManager* player = PlayerManager::instance;
    if (target->isPlayer) {
        if (auto* p = dynamic_cast<PlayerManager*>(target); p && p->RollDodgeChance()) return;
    } else {
        // Every other character is a foe: out of range it cannot be harmed, and the arrow flies on.
        float playerX = player ? player->transform().position().x : 0;
        if (target->transform().position().x > playerX + stage_rules::ARROW_HIT_MIN_DISTANCE) return;
        // The boss's ghost form is no body: the arrow passes through all of it and flies on.
        if (auto* boss = dynamic_cast<Warlock*>(target); boss && boss->ghost) {
            // All limbs are ignored before the new sweep, which would otherwise meet the next limb
            // of the same ghost.
            for (Part* p : target->partList)
                if (p && !Contains(ignoreObjectList, &p->transform()))
                    ignoreObjectList.push_back(&p->transform());
            TestCollisions();
            return;
        }
    }
    SetVisible(isSpear ? spearBloodSr : bloodSr, true);

    bool playerArrow = IsPlayerArrow();
    bool livingEnemy = enemy && !enemy->isDead;
    float r = Random::Value();
    bool canInstantKill =
        playerArrow && livingEnemy && player && player->HasRelic(Relic::INSTANT_KILL) && !enemy->isBoss;
    // The second random number is drawn only when an instant kill is possible, so other hits use
    // one draw of the sequence here.
    float killRoll = canInstantKill ? Random::Value() : 1.0f;
    ArrowHit hit = arrowStats.CalculateBodyHit(playerArrow, part->isHead, canInstantKill, r, killRoll);

    // Done before GotHit, since that wound may kill the enemy.
    if (playerArrow && livingEnemy) ApplyStatusEffects(enemy, part, hit.statusDamage);
    // The arrow takes on the scale of these enemies' root. StuckAndFade later reduces a wizard's
    // to its signs, and Restart sets it back to 1.
    if (enemy && (enemy->type == EnemyType::WIZARD || enemy->type == EnemyType::WARLOCK) &&
        enemy->rootTransform)
        transform().localScale = enemy->rootTransform->localScale;

    // An enemy's arrow or spear names its thrower to the archer it wounds.
    if (auto* thrower = dynamic_cast<const Enemy*>(owner); thrower && player && part->owner == player)
        player->BlameNextHit(thrower->type);
    part->GotHit(hit.damage, hitTransform->position(), transform().rotation(), hit.type, false);

    // Comes after the wound, so this hit is dealt without the added vulnerability, and an enemy it
    // killed is left out.
    if (playerArrow && enemy && !enemy->isDead && player && player->HasRelic(Relic::COMBO_DAMAGE))
        enemy->GetVulnerable(player->GetRelicCount(Relic::COMBO_DAMAGE));
    if (target->isDead && !target->isPlayer && !target->isBoss) {
        if (proccedExplosion || (enemy && enemy->type == EnemyType::KAMIKAZE)) {
            target->ExplodeRagdoll(part, diff, timeCreated, initialVelocity);
        } else {
            // The ragdoll is activated first because CutLimbLoose then disables its joints and
            // pushes its bodies.
            target->ActivateRagdoll();
            CutLimbLoose(part);
        }
    }
    // The whole body is ignored from now on, so a piercing arrow wounds a target once and not once
    // for each limb on its path.
    ignoreEnemyList.push_back(target);
    for (Part* p : target->partList)
        if (p && !Contains(ignoreObjectList, &p->transform())) ignoreObjectList.push_back(&p->transform());
    RollExplosion();
    // The arrow goes back to the pool at once here, so it neither sticks in this enemy nor pierces
    // it.
    if (enemy && enemy->type == EnemyType::WARLOCK) {
        HideElementVisuals();
        StopTrail();
        DelayedDestroy(true);
        return;
    }
    // Tested before the count drops: at 1 the arrow flies on and the count becomes 0, and at 0 it
    // sticks in this body.
    if (arrowStats.pierceCount == 0) StuckAndFade(hitPoint, hitTransform, true, part);
    if (arrowStats.pierceLevel != 0) arrowStats.pierceCount -= 1;
    if (SoundManager::instance) SoundManager::instance->PlayArrowHit();
}

// Frees the struck limb of a fallen body by disabling its joints, then pushes it and its
// neighbours along the arrow's direction.
void Arrow::CutLimbLoose(Part* part) {
    for (ParticleEffect* blood : part->bloodParticles) {
        part->owner->SetBloodGradient(blood);
        part->PlayBlood(blood);
    }
    for (HingeJoint* joint : part->connectedJoints)
        if (joint) joint->SetEnabled(false);
    // An impulse, so that the limb visibly flies off whatever the step length.
    Vector2 force = Vector2::FromAngle(angle) * (power / 200.0f);
    if (Body* rb = part->ragdollPartRb) {
        // With power 100 the force is 0.5, so a breakPower of 2 gives the limb an impulse of 1,
        // while each connected body gets 0.25.
        rb->AddForce(force * part->breakPower, ForceMode::Impulse);
        rb->SetAngularVelocity(50);
    }
    for (Body* rb : part->connectedRbs)
        if (rb) rb->AddForce(force * 0.5f, ForceMode::Impulse);
}

// ---- sticking and removal -------------------------------------------------------------------------------

void Arrow::StuckAndFade(Vector2 hitPoint, Transform* hitTransform, bool isChild, Part* part) {
    // Ends the flight at the hit point and starts the delayed fade. A child without a part is
    // parented to what it struck, as on a shield; a child with a part follows that limb; anything
    // else stays where it landed.
    HideElementVisuals();
    StopTrail();
    // An earlier fade must not run beside the new one, as both would write the alpha and return
    // the arrow.
    fadeTween.Kill();
    ShapeRenderer* shown = isSpear ? spearSr : sr;
    auto alpha = [shown] { return shown ? shown->color.a : 0.0f; };
    fadeTween = TweenTo(
                    alpha,
                    [this, shown](float a) {
                        if (!shown) return;
                        shown->color.a = a;
                        if (spearSr && shown == sr) spearSr->color = sr->color;
                        Color blood = bloodSr ? bloodSr->color : Color::Red();
                        for (ShapeRenderer* b : {bloodSr, spearBloodSr})
                            if (b) b->color = blood.WithAlpha(a);
                    },
                    0.0f, FADE_SECONDS)
                    .SetDelay(ARROW_DESTROY_TIME)
                    .OnComplete([this] { ReturnToPool(); });
    transform().SetPosition({hitPoint.x, hitPoint.y, 0});
    if (isChild && !part) {
        // The random shift draws the sprite back along the shaft, so arrows stuck in shields
        // differ in depth.
        if (shown) shown->transform().localPosition.x = Random::Range(-0.3f, -0.2f);
        transform().SetParent(hitTransform, true);
        isHit = true;
        return;
    }
    if (isChild) {
        // A body that has already fallen moves by its physics body, so the arrow follows that and
        // not the part's transform.
        if (part->owner && part->owner->isDead && part->ragdollPartRb) {
            AttachToBody(part->ragdollPartRb);
        } else {
            // Followed by hand rather than parented: a body that later falls and is switched off must
            // not take the arrow with it.
            transform().SetParent(nullptr, true);
            stuckPart = part;
            // Measured after the arrow was put at the hit point. A limb at 30 degrees struck by an
            // arrow at 50 stores a turn of 20, so when the limb reaches 40 the arrow stands at 60.
            stuckLocalPoint = Vector2(hitTransform->InverseTransformPoint(transform().position()));
            stuckLocalRotation = transform().rotation() - hitTransform->rotation();
            auto* enemy = dynamic_cast<Enemy*>(part->owner);
            if (enemy && enemy->type == EnemyType::WIZARD) {
                Vector3 s = transform().localScale;
                // Only the signs of the scale are kept, so the arrow stays mirrored but regains
                // its own size: -0.8 becomes -1.
                transform().localScale = {s.x < 0 ? -1.0f : 1.0f, s.y < 0 ? -1.0f : 1.0f, 1};
            }
        }
    } else {
        transform().SetParent(nullptr, true);
    }
    if (shown) shown->transform().localPosition.x = Random::Range(-0.1f, 0.0f);
    // From here on Update stops the flight and calls FollowStuckBody instead.
    isHit = true;
}

// Stores the arrow's present place and turn relative to the body, so the change from limb to body
// causes no jump. Clearing stuckPart is what makes FollowStuckBody use the body from now on.
void Arrow::AttachToBody(Body* body) {
    transform().SetParent(nullptr, true);
    stuckBody = body;
    stuckPart = nullptr;
    stuckLocalPoint = body->GetLocalPoint(Vector2(transform().position()));
    stuckLocalRotation = transform().rotation() - body->GetRotation();
}

void Arrow::FollowStuckBody() {
    // A body the arrow sticks in may fall into its ragdoll later: the arrow moves on with the limb.
    if (stuckPart && stuckPart->owner && stuckPart->owner->isDead && stuckPart->ragdollPartRb &&
        stuckPart->ragdollPartRb->IsSimulated())
        AttachToBody(stuckPart->ragdollPartRb);
    if (stuckPart) {
        Transform& t = stuckPart->transform();
        transform().SetPosition(t.TransformPoint(Vector3(stuckLocalPoint)));
        transform().SetRotation(t.rotation() + stuckLocalRotation);
        return;
    }
    // With neither a part nor a body, the arrow lies still or is moved by the parent it was given.
    if (!stuckBody) return;
    Vector2 p = stuckBody->GetWorldPoint(stuckLocalPoint);
    transform().SetPosition({p.x, p.y, 0});
    transform().SetRotation(stuckBody->GetRotation() + stuckLocalRotation);
}

// Removes an arrow that does not stick. It turns harmless at once and then either leaves
// immediately or fades out in black over QUICK_FADE_SECONDS.
void Arrow::DelayedDestroy(bool isWarlock) {
    isHarmful = false;
    ShapeRenderer* shown = isSpear ? spearSr : sr;
    if (shown) shown->color = Color::Black();
    fadeTween.Kill();
    if (isWarlock) {
        ReturnToPool();
        return;
    }
    fadeTween = TweenTo([shown] { return shown ? shown->color.a : 0.0f; },
                        [shown](float a) {
                            if (shown) shown->color.a = a;
                        },
                        0.0f, QUICK_FADE_SECONDS)
                    .OnComplete([this] { ReturnToPool(); });
}

// Ends the arrow's use by every route. The tween is killed first, since its completion would
// otherwise return the same arrow a second time. Without a pool the object is only switched off,
// and isDestroyed stops Update.
void Arrow::ReturnToPool() {
    fadeTween.Kill();
    stuckBody = nullptr;
    stuckPart = nullptr;
    if (PoolManager::instance) {
        PoolManager::instance->DestroyArrow(this);
    } else {
        isDestroyed = true;
        gameObject->SetActive(false);
    }
}

void Arrow::HideElementVisuals() {
    for (GameObject* e : {fireEffect, frostEffect, frostFireEffect})
        if (e) e->SetActive(false);
}

void Arrow::StopTrail() {
    if (trail) trail->SetEmitting(false);
}

// ---- the template ---------------------------------------------------------------------------------------

namespace {
const Color SHAFT = Color::Hex(0xC9A46A), HEAD = Color::Hex(0xB8C2CC), FLETCH = Color::Hex(0xE9E2D0);

// The arrow lies along +x with its point at x = 0.25 (the tip), a little ahead of the object's origin,
// so that sticking or bouncing at a hit point barely moves it.
constexpr float TIP_X = 0.25f;

void DrawArrow(Mesh& m) {
    shapes::Line(m, {-0.38f, 0}, {TIP_X - 0.1f, 0}, 0.035f, SHAFT);
    std::vector<Vector2> head{{TIP_X - 0.12f, -0.05f}, {TIP_X, 0}, {TIP_X - 0.12f, 0.05f}};
    shapes::Polygon(m, head, HEAD);
    std::vector<Vector2> top{{-0.4f, 0.015f}, {-0.27f, 0.015f}, {-0.32f, 0.065f}, {-0.44f, 0.065f}};
    std::vector<Vector2> bottom{{-0.4f, -0.015f}, {-0.27f, -0.015f}, {-0.32f, -0.065f}, {-0.44f, -0.065f}};
    shapes::Polygon(m, top, FLETCH);
    shapes::Polygon(m, bottom, FLETCH);
}

// The head runs 0.01 past the given end. For an arrow that puts its point at 0.27 against the
// metal's 0.25, and it is also slightly wider, so the blood covers the whole head.
void DrawBloodTip(Mesh& m, float from, float to) {
    shapes::Line(m, {from, 0}, {to - 0.1f, 0}, 0.045f, Color::Hex(0x9E0E16));
    std::vector<Vector2> head{{to - 0.13f, -0.055f}, {to + 0.01f, 0}, {to - 0.13f, 0.055f}};
    shapes::Polygon(m, head, Color::Hex(0x9E0E16));
}

void DrawSpear(Mesh& m) {
    shapes::Line(m, {-1.1f, 0}, {TIP_X - 0.15f, 0}, 0.045f, Color::Hex(0x7A5230));
    // The fourth point notches the back of the head: its corners lie at x = 0.05 and the notch at
    // 0.09.
    std::vector<Vector2> head{{TIP_X - 0.2f, -0.07f}, {TIP_X, 0}, {TIP_X - 0.2f, 0.07f}, {TIP_X - 0.16f, 0}};
    shapes::Polygon(m, head, HEAD);
}

// The shape is drawn once into the renderer's mesh, so later changes of look go through colour,
// scale and visibility.
ShapeRenderer* AddSprite(Transform* parent, const char* name, void (*draw)(Mesh&), const char* layer) {
    auto* r = GameObject::Create(name, parent)->AddComponent<ShapeRenderer>();
    draw(r->mesh);
    r->SetSortingLayer(layer);
    return r;
}

GameObject* AddElement(Transform* parent, const char* name, Color color) {
    GameObject* obj = GameObject::Create(name, parent);
    ParticleSettings s;
    s.name = name;
    // At 40 particles a second, each living at most 0.3 seconds, about 12 are alive at a time,
    // well below this capacity.
    s.capacity = 40;
    s.loop = true;
    s.rate = 40;
    s.lifetimeMin = 0.15f;
    s.lifetimeMax = 0.3f;
    s.speedMin = 0.2f;
    s.speedMax = 0.6f;
    s.spawnRadius = 0.05f;
    s.sizeMin = 0.04f;
    s.sizeMax = 0.08f;
    s.sizeEnd = 0.2f;
    s.startColor = color;
    s.shape = ParticleShape::Disc;
    auto* fx = obj->AddComponent<ParticleEffect>(s);
    fx->renderer->SetSortingLayer("Effects");
    fx->Play();
    // The looping effect is set playing and then hidden with its object, so showing it later needs
    // only SetActive.
    obj->SetActive(false);
    return obj;
}
}  // namespace

// Builds an arrow with all its children, the tip lying at the drawn point so that sweeps start
// where the arrow appears to end. Only longArrow is left visible, as after Restart, and the arrow
// does not fly until Initialize is called.
Arrow* CreateArrowObject(Vector3 position, float rotation, Transform* parent) {
    GameObject* obj = GameObject::Create("Arrow", parent);
    obj->transform.SetPosition(position);
    obj->transform.SetRotation(rotation);
    Transform* t = &obj->transform;
    GameObject* tipObj = GameObject::Create("Tip", t);
    tipObj->transform.localPosition = {TIP_X, 0, 0};
    GameObject* trailObj = GameObject::Create("Trail", t);
    trailObj->transform.localPosition = {-0.3f, 0, 0};
    auto* trail = trailObj->AddComponent<TrailEffect>(trail_presets::ArrowNormal());
    trail->renderer->SetSortingLayer("Default");
    trail->renderer->sortingOrder = -3;
    trail->SetEmitting(false);
    Arrow* arrow = obj->AddComponentWith<Arrow>([&](Arrow& a) {
        a.tip = &tipObj->transform;
        a.trail = trail;
        a.sr = AddSprite(t, "Sprite", DrawArrow, "Default");
        a.bloodSr = AddSprite(
            t, "Blood", [](Mesh& m) { DrawBloodTip(m, 0.0f, TIP_X + 0.01f); }, "Default");
        a.longArrow = AddSprite(t, "LongArrow", DrawArrow, "Player");
        a.spearSr = AddSprite(t, "Spear", DrawSpear, "Default");
        a.spearBloodSr = AddSprite(
            t, "SpearBlood", [](Mesh& m) { DrawBloodTip(m, -0.1f, TIP_X + 0.01f); }, "Default");
        a.fireEffect = AddElement(t, "Fire", Color::Hex(0xFF7A1A));
        a.frostEffect = AddElement(t, "Frost", Color::Hex(0x7FE3FF));
        a.frostFireEffect = AddElement(t, "FrostFire", Color::Hex(0xC77DFF));
    });
    // The blood overlays ride on the flying sprite so that they shift with it when the arrow sticks.
    arrow->bloodSr->transform().SetParent(&arrow->sr->transform());
    arrow->spearBloodSr->transform().SetParent(&arrow->spearSr->transform());
    // Initialize shows the sprite that fits the shot, and BodyHit shows the blood on the first
    // wound.
    arrow->sr->gameObject->SetActive(false);
    arrow->spearSr->gameObject->SetActive(false);
    arrow->bloodSr->gameObject->SetActive(false);
    arrow->spearBloodSr->gameObject->SetActive(false);
    return arrow;
}
