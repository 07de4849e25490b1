#include "widgets/EditorBase.h"

namespace quorvel {

IntPtr EditorBase::getSize(EditorSize** place) {
    if (place != nullptr) *place = nullptr;
    return 0;
}

IntPtr EditorBase::open(void* parentWindow) {
    hostWindow = parentWindow;
    return 0;
}

void EditorBase::idle() {
    if (takeRefreshRequest()) refresh();
}

IntPtr EditorBase::keyDown(KeyRecord&) {
    return -1;
}

IntPtr EditorBase::keyUp(KeyRecord&) {
    return -1;
}

IntPtr EditorBase::setDragMode(IntPtr) {
    return 0;
}

void EditorBase::requestRefresh() {
    refreshRequested.store(true, std::memory_order_relaxed);
}

bool EditorBase::takeRefreshRequest() {
    return refreshRequested.exchange(false, std::memory_order_relaxed);
}

} // namespace quorvel
