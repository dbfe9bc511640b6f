#pragma once
// The relic icons, drawn in code: a tinted badge whose colour tells the kind of help a relic gives, and a
// glyph that tells its effect at a glance. Which relic wears which badge and glyph is the catalogue's row.
#include "platform/mesh.h"

/// The colour group of a relic's badge.
enum class RelicBadge { Offence, Defence, Utility, Magic };

/// Draws the badge (frame, tinted face, sheen) into `mesh`, in the unit box [0, 1]².
void DrawRelicBadge(platform::Mesh& mesh, RelicBadge badge);

/// Draws a glyph over the badge, in the unit box [0, 1]².
using RelicGlyph = void (*)(platform::Mesh& mesh);

// One glyph per relic, named after it; Plain stands in for a value the catalogue does not know.
namespace relic_glyphs {
void Explosion(platform::Mesh& m);
void MultiArrow(platform::Mesh& m);
void Pierce(platform::Mesh& m);
void AdrenalineRush(platform::Mesh& m);
void HeightenedSenses(platform::Mesh& m);
void SeeRed(platform::Mesh& m);
void SteadyAim(platform::Mesh& m);
void SharpEye(platform::Mesh& m);
void Giant(platform::Mesh& m);
void Marathoner(platform::Mesh& m);
void Acrobat(platform::Mesh& m);
void CriticalDamageBoost(platform::Mesh& m);
void HeadshotDamageBoost(platform::Mesh& m);
void DamageBoost(platform::Mesh& m);
void Weaken(platform::Mesh& m);
void Bounce(platform::Mesh& m);
void FireArrow(platform::Mesh& m);
void FrostArrow(platform::Mesh& m);
void ReduceDamageTaken(platform::Mesh& m);
void InstantKill(platform::Mesh& m);
void ComboDamage(platform::Mesh& m);
void Accuracy(platform::Mesh& m);
void Antigravity(platform::Mesh& m);
void ShieldBreaker(platform::Mesh& m);
void Silencer(platform::Mesh& m);
void ChainLightning(platform::Mesh& m);
void ArthursCrown(platform::Mesh& m);
void InvulShield(platform::Mesh& m);
void PowerShot(platform::Mesh& m);
void Plain(platform::Mesh& m);
}  // namespace relic_glyphs
