/*
 * Draws a piano keyboard into an offscreen paint context that the control owns; the offscreen is
 * made on attach and freed on detach or destruction. drawKeys repaints the whole offscreen on each
 * call: a white background and black frame, then every white key, then every black key. White keys
 * take state positions 0 to whiteCount - 1 and black keys take the positions after them, at
 * whiteCount plus the black key's index. drawWith runs drawKeys with a given state array, copies
 * the result to the real context and clears the dirty flag. draw passes no states, so no key is
 * marked.
 */
#include "controls/KeyboardView.h"

#include "controls/ControlSize.h"
#include "widgets/MemoryPaintContext.h"

namespace quorvel {

// The octave count is passed through usableOctaves before it is stored, so the other methods never
// see the raw argument.
KeyboardView::KeyboardView(const Rect& size, ValueListener* listener, Colour markedWhiteColour,
                           Colour markedBlackColour, std::int32_t octaveCount)
    : ValueWidget(size, listener, 0, nullptr), octaveCount(usableOctaves(octaveCount)),
      markedWhiteColour(markedWhiteColour), markedBlackColour(markedBlackColour) {}

KeyboardView::~KeyboardView() {
    delete offscreen;
}

// Any existing offscreen is deleted before the new one replaces it, so attaching twice leaves only
// one offscreen. The new one matches the control's current size.
bool KeyboardView::attached(WindowFrame* parent) {
    delete offscreen;
    offscreen = new MemoryPaintContext(parent, sizeRect.width(), sizeRect.height(), kBlack);
    return true;
}

// With offscreen null, drawKeys and drawWith do nothing until the next attach.
bool KeyboardView::detached(WindowFrame*) {
    delete offscreen;
    offscreen = nullptr;
    return true;
}

// Only stores the colours; they show on the next drawKeys.
void KeyboardView::setColours(Colour markedWhite, Colour markedBlack, Colour line) {
    markedWhiteColour = markedWhite;
    markedBlackColour = markedBlack;
    lineColour = line;
}

void KeyboardView::drawKeys(const KeyStates* states) {
    if (offscreen == nullptr) return;
    const std::int32_t width = usableSide(sizeRect.width());
    const std::int32_t height = usableSide(sizeRect.height());
    // A null states pointer marks nothing. Relaxed loads are used because another thread may write
    // the states while drawing reads them.
    const auto marked = [states](std::int32_t position) {
        return states != nullptr && (*states)[position].load(std::memory_order_relaxed) != 0;
    };
    offscreen->setFillColour(kWhite);
    offscreen->fillRect({0, 0, width, height - 1});
    offscreen->setFrameColour(kBlack);
    offscreen->frameRect({0, 0, width - 1, height - 1});

    // The white keys are painted before the black keys, so the black keys lie on top of them.
    const KeyGeometry keys = drawnKeys(octaveCount, width, height);
    offscreen->setFrameColour(lineColour);
    for (std::int32_t i = 0; i < keys.whiteCount; ++i) {
        const Rect key = whiteKeyRect(keys, i);
        offscreen->frameRect(key);
        offscreen->setFillColour(marked(i) ? markedWhiteColour : kWhite);
        offscreen->fillRect(key);
    }
    forEachBlackKey(keys, [&](std::int32_t black, const Rect& key) {
        // A black key's state is at whiteCount + black, after all the white positions.
        offscreen->setFillColour(marked(keys.whiteCount + black) ? markedBlackColour : kBlack);
        offscreen->fillRect(key);
        offscreen->frameRect(key);
        return false;
    });
}

// The offscreen is fully redrawn on every call. The dirty flag is cleared only after the copy has
// been made.
void KeyboardView::drawWith(PaintContext* context, const KeyStates* states) {
    if (context == nullptr || offscreen == nullptr) return;
    drawKeys(states);
    offscreen->copyTo(*context, sizeRect, {0, 0});
    setDirty(false);
}

void KeyboardView::draw(PaintContext* context) {
    drawWith(context, nullptr);
}

} // namespace quorvel
