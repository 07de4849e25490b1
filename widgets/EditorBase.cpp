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

// Released, so that an idle which takes the request also sees what the requester stored before
// it (an editor's recorded parameter values).
void EditorBase::requestRefresh() {
    refreshRequested.store(true, std::memory_order_release);
}

bool EditorBase::takeRefreshRequest() {
    return refreshRequested.exchange(false, std::memory_order_acquire);
}

} // namespace quorvel
