// Bitmaps from the resources of the library the editor lives in.
#include "platform/Module.h"
#include "platform/win32/Win32Gui.h"

namespace quorvel::gui {

namespace win32 {

HINSTANCE moduleInstance() {
    if (void* stored = platform::moduleHandle()) return static_cast<HINSTANCE>(stored);
    return GetModuleHandleA(nullptr);
}

} // namespace win32

Bitmap loadBitmapResource(std::int32_t id) {
    // Resource numbers are 16 bits wide; a larger number names the same resource as its low
    // half, as the resource compiler stores it.
    const WORD number = static_cast<WORD>(static_cast<std::uint32_t>(id) & 0xFFFFu);
    if (number == 0) return nullptr;
    return reinterpret_cast<Bitmap>(LoadBitmapA(win32::moduleInstance(), MAKEINTRESOURCEA(number)));
}

BitmapSize bitmapSize(Bitmap bitmap) {
    BITMAP info{};
    if (bitmap == nullptr ||
        GetObjectA(reinterpret_cast<HBITMAP>(bitmap), sizeof info, &info) != sizeof info)
        return {};
    return {info.bmWidth, info.bmHeight};
}

} // namespace quorvel::gui
