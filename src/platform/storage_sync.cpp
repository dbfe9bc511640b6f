#include "platform/storage_sync.h"

namespace platform::storage {

void Committed() {}  // the database's own synchronous commit already reached the disk

}  // namespace platform::storage
