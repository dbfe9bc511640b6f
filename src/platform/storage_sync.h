#pragma once
// Files the game writes must reach lasting storage once a save is committed. On desktop the file system
// is that storage; in a browser the files live in memory and are copied to the page's persistent store.
namespace platform::storage {

/// Called after each committed write of a stored document: makes it last (a browser copies it out).
void Committed();

}  // namespace platform::storage
