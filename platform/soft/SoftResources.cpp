// Bitmap resources built into this library.
#include "platform/soft/SoftObjects.h"

namespace quorvel::gui {

Bitmap loadBitmapResource(std::int32_t) {
    return nullptr;
}

} // namespace quorvel::gui
