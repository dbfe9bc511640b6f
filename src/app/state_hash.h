#pragma once
// A digest of the run's state, for telling at once whether two sessions played the same: the frame, the
// global random generator, the archer, the living enemies and the stored documents. Equal sessions give
// equal digests on any machine with the same floating-point behaviour; anything that moves a body, a
// health bar, a walk phase or a draw of the generator changes it.
#include <cstdint>

/// The digest of the state right now; callable at any time (missing managers are left out).
uint64_t RunStateHash();
