#include <emscripten.h>

#include "platform/storage_sync.h"

namespace platform::storage {

void Committed() {
    // The page copies the in-memory files to IndexedDB; it queues a copy asked for while one runs.
    EM_ASM({
        if (Module.quiverPersist) Module.quiverPersist();
    });
}

}  // namespace platform::storage
