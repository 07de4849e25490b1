// Frames in memory: a title and a close request a test makes; the frame itself is the parent
// its editor's window records.
#include "platform/soft/SoftTesting.h"

#include <new>

namespace quorvel::gui {

struct FrameObject {
    std::string title;
    bool closeRequested = false;
};

namespace {

std::int32_t frameCount = 0;

} // namespace

Frame createFrame(const char* title, std::int32_t width, std::int32_t height) {
    if (width < 1 || height < 1) return nullptr;
    auto* frame = new (std::nothrow) FrameObject{title != nullptr ? title : "", false};
    if (frame != nullptr) ++frameCount;
    return frame;
}

void destroyFrame(Frame frame) {
    if (frame == nullptr) return;
    --frameCount;
    delete frame;
}

void* frameParent(Frame frame) {
    return frame;
}

bool frameCloseRequested(Frame frame) {
    return frame != nullptr && frame->closeRequested;
}

namespace soft {

std::int32_t liveFrames() {
    return frameCount;
}

std::string frameTitle(Frame frame) {
    return frame != nullptr ? frame->title : "";
}

void requestFrameClose(Frame frame) {
    if (frame != nullptr) frame->closeRequested = true;
}

} // namespace soft

} // namespace quorvel::gui
