/*
 * Gives each sound event a number and a text name. The number serves as an index into the recipe
 * and sample arrays, while the name is the key under which `SoundBank::ReadEffects` looks up the
 * event's clips. The two lists are tied together by position alone.
 */
#pragma once
// The clip lists of the sound manager: one per sound event, named as in the effect data ("arrowShoot").
#include <array>
#include <cstdint>
#include <string_view>

// Values run from 0 without gaps, which indexing relies on; giving an entry a value of its own
// would break that.
enum class SoundEvent : int32_t {
    ArrowShoot,
    DrawArrow,
    ArrowHit,
    ArrowHitGround,
    ArrowHitShield,
    Bounce,
    FrostArrowHit,
    ChainLightning,
    FireballHit,
    Death,
    Revive,
    NotEnoughStamina,
    GenericEnemyAttack,
    ZombieAttack,
    MonkAttack,
    GiantStep,
    LeaperLeap,
    LeaperAttack,
    KamikazeExplosion,
    FireballCast,
    WizardTeleport,
    WitchLightning,
    ClericLightning,
    NecromancerSummon,
    MagicMissileCast,
    DarkOrbsSpawn,
    PhantomBladeSwing,
    PhantomBladeHit,
    Countdown,
    ButtonClick,
    GameWon,
    GameLost,
    GoldAppear,
    ItemAppear,
    ExperienceBarLoopEnd,
    LevelUp,
    CraftItem,
    DismantleItem,
    ItemUpgrade,
    Reroll,
    OperationFail,
    ExperienceBarLoop,
    LaserLoop,
    // Has to stay last, since it is the size of every array indexed by event.
    count
};

// Entry 8 is "fireballHit" because `FireballHit` is 8. The compiler rejects surplus names but not
// swapped or missing ones, so a new event needs its name at the same place here.
inline constexpr std::array<std::string_view, static_cast<size_t>(SoundEvent::count)> SOUND_EVENT_NAMES = {
    "arrowShoot",     "drawArrow",         "arrowHit",           "arrowHitGround",    "arrowHitShield",
    "bounce",         "frostArrowHit",     "chainLightning",     "fireballHit",       "death",
    "revive",         "notEnoughStamina",  "genericEnemyAttack", "zombieAttack",      "monkAttack",
    "giantStep",      "leaperLeap",        "leaperAttack",       "kamikazeExplosion", "fireballCast",
    "wizardTeleport", "witchLightning",    "clericLightning",    "necromancerSummon", "magicMissileCast",
    "darkOrbsSpawn",  "phantomBladeSwing", "phantomBladeHit",    "countdown",         "buttonClick",
    "gameWon",        "gameLost",          "goldAppear",         "itemAppear",        "experienceBarLoopEnd",
    "levelUp",        "craftItem",         "dismantleItem",      "itemUpgrade",       "reroll",
    "operationFail",  "experienceBarLoop", "laserLoop"};
