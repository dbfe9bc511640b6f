#include "platform/physics.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include "platform/log.h"

using namespace platform;

namespace {

struct PhysicsFixture : ::testing::Test {
    PhysicsWorld world{{0, -10}};
    int ENEMY = 8, OBSTACLE = 9, PLAYER = 10;

    void SetUp() override {
        world.Layers().SetName(ENEMY, "Enemy");
        world.Layers().SetName(OBSTACLE, "Obstacle");
        world.Layers().SetName(PLAYER, "Player");
    }

    Body* StaticBox(Vector2 at, Vector2 size, int layer, BodyType type = BodyType::Static) {
        BodyDef bd;
        bd.type = type;
        bd.position = at;
        Body* b = world.CreateBody(bd);
        ShapeDef sd = ShapeDef::Box(size);
        sd.layer = layer;
        b->AddShape(sd);
        return b;
    }
};

}  // namespace

TEST_F(PhysicsFixture, LayerNamesBuildMasksAndUnknownNamesAddNothing) {
    EXPECT_EQ(world.Layers().NameToLayer("Enemy"), ENEMY);
    EXPECT_EQ(world.Layers().GetMask({"Enemy", "Obstacle"}), (1u << ENEMY) | (1u << OBSTACLE));
    log::ResetCounts();
    EXPECT_EQ(world.Layers().GetMask({"Enemy", "Nope"}), 1u << ENEMY);
    EXPECT_EQ(log::GetCounts().warnings, 1);
}

// Closest hit honours the mask; ray-casts-all returns every shape once, nearest first.
TEST_F(PhysicsFixture, RaycastsFilterByMaskAndSortAllHits) {
    Body* near = StaticBox({2, 0}, {0.5f, 2}, OBSTACLE);
    Body* far = StaticBox({5, 0}, {0.5f, 2}, ENEMY);
    BodyDef bd;
    bd.type = BodyType::Static;
    bd.position = {8, 0};
    Body* capsuleBody = world.CreateBody(bd);
    ShapeDef cap = ShapeDef::Capsule({-0.5f, 0}, {0.5f, 0}, 0.3f);
    cap.layer = ENEMY;
    capsuleBody->AddShape(cap);

    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({0, 0}, {1, 0}, 20, world.Layers().GetMask({"Enemy"}), hit));
    EXPECT_EQ(hit.body, far);
    EXPECT_NEAR(hit.distance, 4.75f, 1e-3f);
    EXPECT_NEAR(hit.normal.x, -1, 1e-4f);

    ASSERT_TRUE(world.Raycast({0, 0}, {3, 0}, 20, ALL_LAYERS, hit));  // direction need not be unit
    EXPECT_EQ(hit.body, near);
    EXPECT_FALSE(world.Raycast({0, 0}, {1, 0}, 1.5f, ALL_LAYERS, hit));  // too short

    std::vector<RaycastHit> hits;
    ASSERT_EQ(world.RaycastAll({0, 0}, {1, 0}, 20, ALL_LAYERS, hits), 3);
    EXPECT_EQ(hits[0].body, near);
    EXPECT_EQ(hits[1].body, far);
    EXPECT_EQ(hits[2].body, capsuleBody);
    EXPECT_NEAR(hits[2].distance, 8 - 0.5f - 0.3f, 0.05f);  // the capsule's end is faceted

    // Degenerate rays hit nothing instead of tripping Box2D's assertions.
    EXPECT_FALSE(world.Raycast({0, 0}, {0, 0}, 10, ALL_LAYERS, hit));
    EXPECT_FALSE(world.Raycast({0, 0}, {1, 0}, 0, ALL_LAYERS, hit));
    EXPECT_EQ(world.RaycastAll({0, 0}, {1, 0}, -1, ALL_LAYERS, hits), 0);
}

// A collider teleported this frame is found at its new place before any step; an unsimulated one is not.
TEST_F(PhysicsFixture, RaycastsSeeBodiesMovedThisFrameAndSkipUnsimulatedOnes) {
    Body* enemy = StaticBox({3, 0}, {0.5f, 0.5f}, ENEMY, BodyType::Kinematic);
    RaycastHit hit;
    enemy->SetPosition({3, 5});
    EXPECT_FALSE(world.Raycast({0, 0}, {1, 0}, 10, ALL_LAYERS, hit));
    ASSERT_TRUE(world.Raycast({0, 5}, {1, 0}, 10, ALL_LAYERS, hit));
    EXPECT_NEAR(hit.point.x, 2.75f, 1e-3f);

    enemy->SetSimulated(false);
    EXPECT_FALSE(world.Raycast({0, 5}, {1, 0}, 10, ALL_LAYERS, hit));
    enemy->SetSimulated(true);
    EXPECT_TRUE(world.Raycast({0, 5}, {1, 0}, 10, ALL_LAYERS, hit));
}

// Two enemies walking in step present the same face to a ray: the nearest hit must not depend on how the
// broadphase happened to be balanced by everything that moved before, so the older shape wins every time.
TEST_F(PhysicsFixture, ShapesAtOneDistanceAreToldApartByAgeNotByTheTree) {
    std::vector<Body*> twins;
    for (int i = 0; i < 6; ++i) twins.push_back(StaticBox({3, 0}, {0.5f, 0.5f}, ENEMY, BodyType::Kinematic));
    for (int round = 0; round < 20; ++round) {
        // Shuffle the tree: move the twins apart and back in a different order each round.
        for (size_t i = 0; i < twins.size(); ++i)
            twins[(i * 5 + round) % twins.size()]->SetPosition({40, 40});
        for (size_t i = 0; i < twins.size(); ++i) twins[(i * 7 + round) % twins.size()]->SetPosition({3, 0});
        RaycastHit hit;
        ASSERT_TRUE(world.Raycast({0, 0}, {1, 0}, 10, ALL_LAYERS, hit));
        EXPECT_EQ(hit.body, twins.front());
        std::vector<RaycastHit> hits;
        ASSERT_EQ(world.RaycastAll({0, 0}, {1, 0}, 10, ALL_LAYERS, hits), 6);
        for (size_t i = 0; i < hits.size(); ++i) EXPECT_EQ(hits[i].body, twins[i]);
    }
}

// A continuous force acts for the next step only, as in any engine of this kind; an impulse at once.
TEST_F(PhysicsFixture, AForceLastsOneStepAndAnImpulseActsAtOnce) {
    world.SetGravity({0, 0});
    BodyDef bd;
    Body* ball = world.CreateBody(bd);
    ball->AddShape(ShapeDef::Circle(0.5f));
    const float mass = ball->GetMass();
    ball->AddForce({10, 0}, ForceMode::Force);
    world.Step();
    const float afterOne = ball->GetVelocity().x;
    EXPECT_NEAR(afterOne, 10 / mass * PhysicsWorld::FIXED_STEP, 1e-4f);
    world.Step();
    EXPECT_FLOAT_EQ(ball->GetVelocity().x, afterOne);
    ball->AddForce({0, 2 * mass}, ForceMode::Impulse);
    EXPECT_NEAR(ball->GetVelocity().y, 2, 1e-4f);
    world.Step();
    EXPECT_NEAR(ball->GetVelocity().y, 2, 1e-4f);
    EXPECT_FLOAT_EQ(ball->GetVelocity().x, afterOne);
}

TEST_F(PhysicsFixture, BodiesUseDegreesAndTheCollisionMatrix) {
    Body* ground = StaticBox({0, -0.5f}, {20, 1}, OBSTACLE);
    (void)ground;
    BodyDef bd;
    bd.position = {0, 2};
    bd.angularVelocity = 90;
    Body* ball = world.CreateBody(bd);
    ShapeDef sd = ShapeDef::Circle(0.25f);
    sd.layer = ENEMY;
    ball->AddShape(sd);
    EXPECT_NEAR(ball->GetAngularVelocity(), 90, 1e-3f);
    world.Step();
    EXPECT_NEAR(ball->GetRotation(), 90 * PhysicsWorld::FIXED_STEP, 1e-2f);

    bd.position = {3, 2};
    bd.angularVelocity = 0;
    Body* ghost = world.CreateBody(bd);
    sd.layer = PLAYER;
    ghost->AddShape(sd);
    world.Layers().SetCollision(PLAYER, OBSTACLE, false);
    for (int i = 0; i < 100; ++i) world.Step();
    EXPECT_NEAR(ball->GetPosition().y, 0.25f, 0.05f);  // rests on the ground
    EXPECT_LT(ghost->GetPosition().y, -5.0f);          // fell through it

    // Gravity scale 0 hangs; the simulation switch freezes and restores.
    ghost->SetGravityScale(0);
    ghost->SetVelocity({});
    float y = ghost->GetPosition().y;
    world.Step();
    EXPECT_FLOAT_EQ(ghost->GetPosition().y, y);
}

// Shapes of one negative group (a ragdoll's overlapping limbs) never push each other; other shapes do.
TEST_F(PhysicsFixture, SharedNegativeGroupsDoNotCollide) {
    int group = world.NewGroup();
    auto drop = [&](float x, int g) {
        BodyDef bd;
        bd.position = {x, 0};
        bd.gravityScale = 0;
        Body* b = world.CreateBody(bd);
        ShapeDef sd = ShapeDef::Box({1, 1});
        sd.group = g;
        b->AddShape(sd);
        return b;
    };
    Body* a = drop(0, group);
    Body* b = drop(0.5f, group);
    Body* c = drop(10, 0);
    Body* d = drop(10.5f, 0);
    for (int i = 0; i < 20; ++i) world.Step();
    EXPECT_NEAR(b->GetPosition().x - a->GetPosition().x, 0.5f, 1e-4f);
    EXPECT_GT(d->GetPosition().x - c->GetPosition().x, 0.9f);
}

TEST_F(PhysicsFixture, InvalidShapesAreRefusedWithAnError) {
    Body* b = world.CreateBody({});
    log::ResetCounts();
    ShapeDef bad = ShapeDef::Polygon({{0, 0}, {1, 0}, {2, 0}});  // collinear
    EXPECT_EQ(b->AddShape(bad), nullptr);
    ShapeDef layer = ShapeDef::Circle(1);
    layer.layer = 40;
    EXPECT_EQ(b->AddShape(layer), nullptr);
    EXPECT_EQ(b->AddShape(ShapeDef::Box({0, 1})), nullptr);
    EXPECT_EQ(log::GetCounts().errors, 3);
    EXPECT_NE(b->AddShape(ShapeDef::Polygon({{0, 0}, {1, 0}, {0.5f, 1}})), nullptr);
}

// A disabled hinge lets the limb fly free; enabling it pins the limb again at the original anchors.
TEST_F(PhysicsFixture, HingeDisabledAndReenabledKeepsItsAnchors) {
    BodyDef bd;
    bd.type = BodyType::Static;
    Body* torso = world.CreateBody(bd);
    torso->AddShape(ShapeDef::Box({0.4f, 0.8f}));
    bd.type = BodyType::Dynamic;
    bd.position = {0.5f, 0.4f};
    Body* arm = world.CreateBody(bd);
    arm->AddShape(ShapeDef::Capsule({-0.3f, 0}, {0.3f, 0}, 0.05f));
    HingeDef hd;
    hd.bodyA = torso;
    hd.bodyB = arm;
    hd.anchor = {0.2f, 0.4f};
    hd.useLimits = true;
    hd.lowerAngle = -30;
    hd.upperAngle = 30;
    HingeJoint* shoulder = world.CreateHinge(hd);
    ASSERT_NE(shoulder, nullptr);

    for (int i = 0; i < 50; ++i) world.Step();
    EXPECT_NEAR(Vector2::Distance(arm->GetWorldPoint({-0.3f, 0}), {0.2f, 0.4f}), 0, 0.02f);
    EXPECT_GE(shoulder->GetAngle(), -31.0f);  // the limit holds the hanging arm

    shoulder->SetEnabled(false);
    EXPECT_FALSE(shoulder->IsEnabled());
    arm->SetVelocity({3, 3});
    for (int i = 0; i < 20; ++i) world.Step();
    EXPECT_GT(Vector2::Distance(arm->GetWorldPoint({-0.3f, 0}), {0.2f, 0.4f}), 0.5f);

    // Put the limb back at its pose (as a ragdoll restart does) and re-join it.
    arm->SetTransform({0.5f, 0.4f}, 0);
    arm->SetVelocity({});
    arm->SetAngularVelocity(0);
    shoulder->SetEnabled(true);
    EXPECT_NEAR(shoulder->GetAngle(), 0, 1e-3f);
    for (int i = 0; i < 50; ++i) world.Step();
    EXPECT_NEAR(Vector2::Distance(arm->GetWorldPoint({-0.3f, 0}), {0.2f, 0.4f}), 0, 0.02f);

    // Destroying a body takes its hinges along; the world stays usable.
    world.DestroyBody(arm);
    world.Step();
    EXPECT_EQ(world.BodyCount(), 1);
}

namespace {
// One scene played by the world and by Box2D on its own: a pile of balls that tumble against each other,
// with pooled balls made among them and switched off and on, pushed while off, and destroyed.
struct OurWorld {
    PhysicsWorld world{{0, -10}};
    std::vector<Body*> balls;
    OurWorld() {
        BodyDef bd;
        bd.type = BodyType::Static;
        bd.position = {0, -0.5f};
        world.CreateBody(bd)->AddShape(ShapeDef::Box({20, 1}));
    }
    void Add(Vector2 at, bool on) {
        BodyDef bd;
        bd.position = at;
        bd.simulated = on;
        balls.push_back(world.CreateBody(bd));
        balls.back()->AddShape(ShapeDef::Circle(0.5f));
    }
    void Switch(int i, bool on) { balls[i]->SetSimulated(on); }
    void Push(int i) { balls[i]->AddForce({300, 0}, ForceMode::Force); }
    void Destroy(int i) { world.DestroyBody(balls[i]); }
    void Step() { world.Step(); }
    std::pair<Vector2, Vector2> State(int i) const {
        return {balls[i]->GetPosition(), balls[i]->GetVelocity()};
    }
};
struct Box2DWorld {
    b2World world{{0, -10}};
    std::vector<b2Body*> balls;
    Box2DWorld() {
        b2BodyDef bd;
        bd.position = {0, -0.5f};
        b2PolygonShape ground;
        ground.SetAsBox(10, 0.5f, {0, 0}, 0);
        b2FixtureDef fd;
        fd.shape = &ground;
        fd.friction = 0.4f;
        world.CreateBody(&bd)->CreateFixture(&fd);
    }
    void Add(Vector2 at, bool on) {
        b2BodyDef bd;
        bd.type = b2_dynamicBody;
        bd.position = {at.x, at.y};
        bd.enabled = on;
        balls.push_back(world.CreateBody(&bd));
        b2CircleShape ball;
        ball.m_radius = 0.5f;
        b2FixtureDef fd;
        fd.shape = &ball;
        fd.density = 1;
        fd.friction = 0.4f;
        balls.back()->CreateFixture(&fd);
    }
    void Switch(int i, bool on) { balls[i]->SetEnabled(on); }
    void Push(int i) { balls[i]->ApplyForceToCenter({300, 0}, true); }
    void Destroy(int i) { world.DestroyBody(balls[i]); }
    void Step() { world.Step(PhysicsWorld::FIXED_STEP, 8, 3); }
    std::pair<Vector2, Vector2> State(int i) const {
        b2Vec2 p = balls[i]->GetPosition(), v = balls[i]->GetLinearVelocity();
        return {{p.x, p.y}, {v.x, v.y}};
    }
};

constexpr int PILE = 8, POOLED = 6, DESTROYED = 12;

template <typename World>
void PlayPile(World& w) {
    // Balls 0..7 make the pile; 8..13 are pooled, made between them, half of them made switched off.
    for (int i = 0; i < PILE + POOLED; ++i) {
        bool pooled = i % 7 == 3 || i >= PILE + 2;
        w.Add(pooled ? Vector2{30.0f + i, 2} : Vector2{0.07f * i, 0.5f + 1.02f * i}, !pooled || i % 2 == 0);
    }
    const int cycle[] = {3, 10, 11, 13, 9};
    for (int step = 0; step < 240; ++step) {
        int p = cycle[step / 5 % 5];
        if (step % 5 == 0) w.Switch(p, false);
        if (step % 5 == 1) w.Push(p);  // pushed while off: a force lasts one step, off or on
        if (step % 5 == 2) w.Switch(p, true);
        if (step % 11 == 0) {
            // Off and on between two steps, in a different order: the pile must not notice the order.
            for (int b : {4, 0, 6}) w.Switch(b, false);
            for (int b : {6, 4, 0}) w.Switch(b, true);
        }
        if (step == 100) w.Switch(DESTROYED, false);
        if (step == 120) w.Destroy(DESTROYED);
        w.Step();
    }
}
}  // namespace

// Switching bodies off and on, some of them made off, pushed and destroyed while off, leaves the rest of
// the simulation exactly as Box2D itself runs it, bit for bit.
TEST(PhysicsWorldBox2D, SwitchedOffBodiesLeaveEverythingElseAsBox2DRunsIt) {
    OurWorld ours;
    Box2DWorld box2d;
    PlayPile(ours);
    PlayPile(box2d);
    for (int i = 0; i < PILE + POOLED; ++i) {
        if (i == DESTROYED) continue;
        auto [p, v] = ours.State(i);
        auto [bp, bv] = box2d.State(i);
        EXPECT_EQ(p.x, bp.x) << "ball " << i;
        EXPECT_EQ(p.y, bp.y) << "ball " << i;
        EXPECT_EQ(v.x, bv.x) << "ball " << i;
        EXPECT_EQ(v.y, bv.y) << "ball " << i;
    }
    // The pile did tumble: its balls stand apart along the ground, not in the column they started in.
    EXPECT_GT(std::fabs(ours.State(7).first.x - ours.State(0).first.x), 1.0f);
}

namespace {
struct TriggerLog {
    std::vector<std::pair<TriggerEventType, void*>> events;
};
}  // namespace

// Enter and leave arrive after the step, once per shape, for moved, unsimulated and destroyed shapes.
TEST_F(PhysicsFixture, TriggerAreasReportEnterAndLeave) {
    BodyDef bd;
    bd.type = BodyType::Static;
    Body* zoneBody = world.CreateBody(bd);
    ShapeDef zone = ShapeDef::Box({2, 2});
    zone.isSensor = true;
    zone.layer = PLAYER;
    int zoneTag = 0;
    zone.userData = &zoneTag;
    zoneBody->AddShape(zone);

    int a = 1, b = 2;
    bd.type = BodyType::Kinematic;  // kinematic movers trigger too
    bd.position = {5, 0};
    Body* mover = world.CreateBody(bd);
    ShapeDef cap = ShapeDef::Capsule({-0.3f, 0}, {0.3f, 0}, 0.2f);
    cap.layer = ENEMY;
    cap.userData = &a;
    mover->AddShape(cap);
    bd.position = {0.5f, 0};
    Body* second = world.CreateBody(bd);
    ShapeDef ball = ShapeDef::Circle(0.2f);
    ball.layer = ENEMY;
    ball.userData = &b;
    second->AddShape(ball);

    TriggerLog log;
    world.SetTriggerCallback([&](const TriggerEvent& e) {
        EXPECT_FALSE(world.IsLocked());
        EXPECT_EQ(e.triggerUserData, &zoneTag);
        log.events.push_back({e.type, e.otherUserData});
        // Destroying a body from inside the notice is allowed.
        if (e.type == TriggerEventType::Enter && e.otherUserData == &b) world.DestroyBody(second);
    });

    world.Step();
    ASSERT_EQ(log.events.size(), 1u);  // the ball, entered and destroyed by the callback
    EXPECT_EQ(log.events[0].first, TriggerEventType::Enter);
    world.Step();
    ASSERT_EQ(log.events.size(), 2u);  // its leave, with the userData it had
    EXPECT_EQ(log.events[1], std::make_pair(TriggerEventType::Leave, static_cast<void*>(&b)));

    log.events.clear();
    mover->SetPosition({0, 0});
    world.Step();
    world.Step();
    mover->SetSimulated(false);
    world.Step();
    mover->SetSimulated(true);
    mover->SetPosition({9, 0});
    world.Step();
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(log.events[0], std::make_pair(TriggerEventType::Enter, static_cast<void*>(&a)));
    EXPECT_EQ(log.events[1], std::make_pair(TriggerEventType::Leave, static_cast<void*>(&a)));

    // Layers that do not collide do not trigger.
    log.events.clear();
    world.Layers().SetCollision(PLAYER, ENEMY, false);
    mover->SetPosition({0, 0});
    world.Step();
    EXPECT_TRUE(log.events.empty());
}
