// Our pixels (0x00RRGGBB) into an X window of whatever visual the host's window has.
#include "platform/soft/SoftRaster.h"
#include "platform/x11/X11Connection.h"

#include <bit>
#include <cstdlib>

namespace quorvel::gui::x11 {

namespace {

// Where an 8-bit channel goes in a pixel of the visual.
struct Channel {
    int shift = 0;
    int bits = 0;
    unsigned long mask = 0;
};

// Finds where a visual's channel mask sits and how wide it is: an RGB565 red mask of 0xF800 gives
// shift 11 and 5 bits. A zero mask leaves both at 0, so place writes nothing for that channel.
Channel channelOf(unsigned long mask) {
    Channel channel;
    channel.mask = mask;
    if (mask == 0) return channel;
    channel.shift = std::countr_zero(mask);
    channel.bits = std::popcount(mask);
    return channel;
}

// Scales an 8-bit value to the channel's width by shifting. For 5 bits, 0xFF >> 3 gives 0x1F,
// which is moved up to 0xF800. For 10 bits, 0xFF << 2 gives 0x3FC.
unsigned long place(const Channel& channel, unsigned value) {
    if (channel.bits == 0) return 0;
    const unsigned long scaled = channel.bits >= 8
                                     ? static_cast<unsigned long>(value) << (channel.bits - 8)
                                     : static_cast<unsigned long>(value) >> (8 - channel.bits);
    return (scaled << channel.shift) & channel.mask;
}

} // namespace

void putPixels(Display* display, ::Window window, Visual* visual, int depth, GC context,
               const soft::Image& image, const Box& box) {
    // Clipping to the image means rows and columns outside our pixels are never read.
    const Box shown = soft::intersection(box, image.bounds());
    if (soft::isEmpty(shown) || visual == nullptr) return;
    const int width = shown.right - shown.left;
    const int height = shown.bottom - shown.top;
    XImage* frame =
        XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                     static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (frame == nullptr) return;
    // XDestroyImage frees the data along with the image, so the buffer comes from malloc.
    frame->data = static_cast<char*>(
        std::malloc(static_cast<std::size_t>(frame->bytes_per_line) * std::size_t(height)));
    if (frame->data == nullptr) {
        XDestroyImage(frame);
        return;
    }
    const Channel red = channelOf(visual->red_mask);
    const Channel green = channelOf(visual->green_mask);
    const Channel blue = channelOf(visual->blue_mask);
    // A visual with alpha (depth 32) shows our pixels opaque.
    const unsigned long used = red.mask | green.mask | blue.mask;
    // Every bit outside the colour masks is set. Masks 0xFF0000, 0xFF00 and 0xFF give 0xFF000000.
    const unsigned long alpha = depth == 32 ? ~used & 0xFFFFFFFFUL : 0;
    for (int y = 0; y < height; ++y) {
        const soft::Pixel* row = image.row(shown.top + y) + shown.left;
        for (int x = 0; x < width; ++x) {
            const soft::Pixel pixel = row[x];
            XPutPixel(frame, x, y,
                      place(red, (pixel >> 16) & 0xFF) | place(green, (pixel >> 8) & 0xFF) |
                          place(blue, pixel & 0xFF) | alpha);
        }
    }
    // The frame is placed at the box's own corner, so image coordinates are window coordinates.
    XPutImage(display, window, context, frame, 0, 0, shown.left, shown.top,
              static_cast<unsigned>(width), static_cast<unsigned>(height));
    XDestroyImage(frame);
    // The flush sends the request now rather than waiting until the editor next talks to the
    // server.
    XFlush(display);
}

} // namespace quorvel::gui::x11
