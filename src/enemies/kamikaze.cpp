/*
 * Flies a bomber along an arc fixed in advance and sets off its bomb once, near the archer or at
 * its own death. SetArc plans the whole path at the start of a life, and FixedUpdate reads the
 * position from the elapsed time until the archer is within stopDistance. Explode and Die can call
 * each other; the exploded flag ends that loop. ChangeState and OnAnimationEvent form a separate
 * strike cycle that is not part of the flight.
 */
#include "enemies/kamikaze.h"

#include <algorithm>
#include <cmath>

#include "combat/player_manager.h"
#include "enemies/enemy_roster.h"
#include "enemies/pool_manager.h"
#include "platform/random.h"
#include "platform/time.h"
#include "presentation/sound_manager.h"

using namespace platform;

void Kamikaze::SetArc() {
    Vector3 p = PlayerPosition();
    float h = Random::Range(1.0f, 2.5f);
    initialPos = {p.x + 11.4f, h};
    timeCreated = Time::Now();
    // The arc aims at where the archer stands now and is not corrected later. With travelTime 3.4,
    // h = 2 and an archer at height 0, the start velocity is (-3.35, 1.8) and gravityScale is (2 +
    // 6.12) / -8.09, about -1.
    initialVelocity = {(p.x - initialPos.x) / travelTime, 3.8f - h};
    // Chosen so that the arc, rising at first, ends exactly on the archer after travelTime.
    gravityScale = (h + travelTime * (3.8f - h) - p.y) / (-0.7f * travelTime * travelTime);
    pos = initialPos;
    transform().SetPosition({pos.x, pos.y, 0});
}

void Kamikaze::Start() {
    Enemy::Start();
    SetArc();
    currentState = State::Running;
    if (skeletonAnimation)
        skeletonAnimation->state.onEvent = [this](TrackEntry&, const EventKey& e) { OnAnimationEvent(e); };
}

void Kamikaze::Restart() {
    exploded = false;
    Enemy::Restart();
    SetArc();
    if (!heldObjects.empty() && heldObjects[0]) heldObjects[0]->gameObject->SetActive(true);
    if (stopDistance == 0) stopDistance = ActionRange(minStopDistance, maxStopDistance);
    currentState = State::Running;
    // A strike still scheduled from the last life would switch the state to Attacking, and
    // FixedUpdate would then leave it hanging in mid-flight.
    CancelInvoke("StartAttackAnimation");
    if (skeletonAnimation) {
        skeletonAnimation->state.SetAnimation("KamikazeIdle", false);
        skeletonAnimation->state.AddAnimation("KamikazeDropIdle", true, 0);
    }
}

void Kamikaze::FixedUpdate() {
    if (isDead || currentState != State::Running) return;
    // The position is worked out from the elapsed time, not added up step by step, so no error
    // builds up and the arc ends where SetArc planned.
    float t = Time::Now() - timeCreated;
    float x = initialPos.x + t * initialVelocity.x;
    float y = initialPos.y + t * initialVelocity.y + t * t * gravityScale * 0.7f;
    Vector2 d{x - pos.x, y - pos.y};
    // The half turn makes level flight to the left, 180 degrees, come out as 360, which is no turn
    // at all. Without movement there is no direction, so the old rotation stays.
    if (d.SqrMagnitude() > 0) transform().SetRotation(std::atan2(d.y, d.x) * 57.29578f + 180);
    pos = {x, y};
    transform().SetPosition({x, y, 0});
    Vector3 player = PlayerPosition();
    if (Vector2::Distance(pos, {player.x, player.y}) <= stopDistance) Explode();
}

Vector3 Kamikaze::BombPosition() const {
    if (!heldObjects.empty() && heldObjects[0]) return heldObjects[0]->transform().position();
    return transform().position();
}

std::vector<Character*> Kamikaze::GetCharactersInRadius(double radius) const {
    std::vector<Character*> caught;
    Vector3 at = BombPosition();
    // Depth is ignored: an offset of (1.2, 1.5) is 1.92 away and is caught at radius 2.
    auto near = [&](const Character* c) {
        Vector3 p = c->transform().position();
        return Vector2::Distance({p.x, p.y}, {at.x, at.y}) <= radius;
    };
    for (Enemy* e : EnemyRoster::Current().LivingEnemies())
        if (e && near(e)) caught.push_back(e);
    if (PlayerManager* player = PlayerManager::instance; player && near(player)) caught.push_back(player);
    return caught;
}

void Kamikaze::Explode() {
    if (exploded) return;
    // Set before any hit, because a death of its own during the blast runs Die, which calls
    // Explode again; that call must return at once.
    exploded = true;
    if (!heldObjects.empty() && heldObjects[0]) heldObjects[0]->gameObject->SetActive(false);
    currentHp = 1;
    Vector3 at = BombPosition();
    if (PoolManager::instance) PoolManager::instance->GetExplosionEffect(at);
    // Gathered before any hit, so that deaths during the blast do not change who is caught.
    std::vector<Character*> caught = GetCharactersInRadius(BLAST_RADIUS);
    // Its body may be further than BLAST_RADIUS from the bomb, or not be in the live list. It is
    // then added by hand, so that it still takes its own hit.
    if (std::find(caught.begin(), caught.end(), this) == caught.end() && !isDead)
        caught.insert(caught.begin(), this);
    for (Character* c : caught) {
        // Only a character killed by this very hit flies apart; one that was already dead is left
        // as it is.
        bool wasDead = c->isDead;
        if (PlayerManager::instance && c == PlayerManager::instance)
            PlayerManager::instance->BlameNextHit(type);
        c->GotHit(finalDamage, DamageType::EXPLOSION, true, Color(0, 0, 0, 0));
        if (!wasDead && c->isDead && !c->isPlayer) c->ExplodeRagdoll(nullptr, {}, 0, {});
    }
    // Its own hit may not reach it (beyond the hit range, or a blast weaker than its last point of
    // health), yet a kamikaze never outlives its bomb.
    if (!isDead) {
        currentHp = 0;
        Die();
        ExplodeRagdoll(nullptr, {}, 0, {});
    }
    if (SoundManager::instance) SoundManager::instance->PlayKamikazeExplosion();
}

void Kamikaze::Die() {
    if (!heldObjects.empty() && heldObjects[0]) heldObjects[0]->gameObject->SetActive(false);
    Enemy::Die();
    // Returns at once when the blast itself caused this death; killed in flight, the kamikaze goes
    // off here.
    Explode();
}

void Kamikaze::ChangeState(State newState) {
    currentState = newState;
    if (newState == State::Attacking) {
        if (skeletonAnimation) skeletonAnimation->state.SetAnimation("HammerAttack", false);
    } else if (newState == State::Idle) {
        if (skeletonAnimation) skeletonAnimation->state.AddAnimation("HammerIdle", true, 1.4f);
        // The cycle closes through the animation: Attacking plays the strike, its "Attack" event
        // asks for Idle, and Idle times the next strike.
        Invoke("StartAttackAnimation", timeBetweenAttacks, [this] { ChangeState(State::Attacking); });
    }
}

void Kamikaze::OnAnimationEvent(const EventKey& e) {
    if (isDead || e.name != "Attack") return;
    if (PlayerManager* player = PlayerManager::instance) {
        float angle = static_cast<float>(Random::Range(180, 220));
        player->BlameNextHit(type);
        player->GotHit(finalDamage, PlayerCenter(), angle, DamageType::NORMAL, true, Color(0, 0, 0, 0));
    }
    ChangeState(State::Idle);
}

void Kamikaze::SendToPool() {
    Enemy::SendToPool();
    if (PoolManager::instance) PoolManager::instance->DestroyKamikaze(this);
}
