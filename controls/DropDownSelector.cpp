/*
 * Builds, draws and runs the drop-down selector. dropDownGeometry splits a rectangle into text
 * box, button and triangle, and draw and drawFace both recompute it from sizeRect rather than
 * keeping it, so the parts follow any resize. The constructor fills a colour scheme of the
 * control's own from the box and ink colours and hands it to the menu; the destructor takes it
 * back before releasing it. A press sets pressed, takes focus and opens the popup through
 * gainFocus, which delivers any chosen command and then lets the button come back up.
 */
#include "controls/DropDownSelector.h"

#include "controls/MenuColourScheme.h"
#include "controls/TemporaryContext.h"
#include "widgets/WindowFrame.h"

namespace quorvel {

namespace {

// The style words that choose the text's alignment; any other centres it.
constexpr std::int32_t kLeftAligned = 8;
// Compared with == against the whole style, so a style that sets 16 together with any other bit
// centres the text.
constexpr std::int32_t kRightAligned = 16;
// Left-aligned text starts this much further in than a plain display's.
constexpr std::int32_t kLeftInset = 3;
// The font the popup's own scheme is given; the face text is drawn with the control's fontId
// instead.
constexpr std::int32_t kSchemeFont = 3;
// Either bit turns on the two-colour edge in drawFace; which one is set decides which sides get
// backgroundColour.
constexpr std::int32_t kEitherTwoColourFrame =
    displayStyle::kTwoColourFrame | displayStyle::kTwoColourFrameSwapped;

// Truncated toward zero, from the product in double precision of these float factors.
std::int32_t scaled(std::int32_t length, float factor) {
    // For example scaled(20, 0.4f) is 8, since 0.4f is slightly above 0.4 and the product
    // 8.0000001 truncates to 8.
    return static_cast<std::int32_t>(static_cast<double>(length) * static_cast<double>(factor));
}

} // namespace

// The button's left edge is the right edge minus the height, so the button is as wide as the
// control is tall. For {0, 0, 100, 20}: button {80, 0, 100, 20}, inset 6, rise 8, top 9, triangle
// (86, 9), (94, 9), (90, 12). A control narrower than it is tall gets a button reaching past its
// left edge and a reversed text box.
DropDownGeometry dropDownGeometry(const Rect& size) {
    const std::int32_t h = size.height();
    const Rect button{wrappingSubtract(size.right, h), size.top, size.right, size.bottom};
    const std::int32_t w = button.width();
    const std::int32_t inset = scaled(w, 1.0f / 3.0f);
    const std::int32_t rise = scaled(h, 0.4f);
    const std::int32_t top = wrappingAdd(button.top, wrappingAdd(rise, 1));
    return {.textBox = {size.left, size.top, button.left, size.bottom},
            .button = button,
            .triangle = {{{wrappingAdd(button.left, inset), top},
                          {wrappingSubtract(button.right, inset), top},
                          {wrappingAdd(button.left, scaled(w, 0.5f)),
                           wrappingSubtract(button.bottom, rise)}}}};
}

DropDownSelector::DropDownSelector(const Rect& size, ValueListener* listener, std::int32_t tag,
                                   Colour boxColour, Colour inkColour, std::int32_t style)
    : ChoiceMenu(size, listener, tag, nullptr, nullptr, style), boxColour(boxColour),
      inkColour(inkColour), ownScheme(new MenuColourScheme) {
    ownScheme->menuBackground = boxColour;
    ownScheme->selectedBackground = inkColour;
    ownScheme->menuText = inkColour;
    ownScheme->selectedText = boxColour;
    ownScheme->disabledText = inkColour;
    ownScheme->fontId = kSchemeFont;
    // ownScheme keeps the pointer so that the destructor can release this control's reference.
    setScheme(ownScheme);
    // Exact equality, so style 8 combined with any other bit leaves the text centred.
    if (style == kLeftAligned) horizontalAlignment = textAlign::kLeft;
    if (style == kRightAligned) horizontalAlignment = textAlign::kRight;
}

DropDownSelector::~DropDownSelector() {
    // The scheme is detached first, so the menu no longer holds it when this control lets go of
    // its reference.
    setScheme(nullptr);
    ownScheme->release();
}

// Only the stored colours change and nothing is marked dirty, so the new colours show at the next
// redraw.
void DropDownSelector::setColours(Colour box, Colour ink, Colour outline) {
    boxColour = box;
    inkColour = ink;
    outlineColour = outline;
}

void DropDownSelector::drawFace(PaintContext* context, const char* text) {
    // Cleared before the early returns, so even a call with no context or with kNoDraw leaves the
    // control clean.
    setDirty(false);
    if ((style & displayStyle::kNoDraw) != 0 || context == nullptr) return;
    const Rect box = dropDownGeometry(sizeRect).textBox;
    context->setFrameColour(outlineColour);
    context->frameRect(box);
    context->setFillColour(boxColour);
    context->fillRect(box);
    // Top and left edges get one colour, right and bottom the other. kTwoColourFrame puts
    // backgroundColour on the top and left, the swapped bit puts frameColour there, and when both
    // bits are set the plain one wins.
    if ((style & kEitherTwoColourFrame) != 0) {
        const bool plain = (style & displayStyle::kTwoColourFrame) != 0;
        context->setFrameColour(plain ? backgroundColour : frameColour);
        context->moveTo({box.left, box.bottom});
        context->lineTo({box.left, box.top});
        context->lineTo({wrappingAdd(box.right, 1), box.top});
        context->setFrameColour(plain ? frameColour : backgroundColour);
        context->moveTo({box.right, wrappingAdd(box.top, 1)});
        context->lineTo({box.right, box.bottom});
        context->lineTo({box.left, box.bottom});
    }
    // Comes after the box and edges, so kNoText or a null text still draws the box.
    if ((style & displayStyle::kNoText) != 0 || text == nullptr) return;

    Rect area = box;
    // Only left-aligned text is moved in; right-aligned text keeps the box's own edge.
    if (horizontalAlignment == textAlign::kLeft) area.left = wrappingAdd(area.left, kLeftInset);
    const std::int32_t opaque = textTransparent ? 0 : 1;
    context->setFont(fontId, 0, textStyle);
    // The shadow goes first, one pixel right and down, so the ink text is drawn over it.
    if ((style & displayStyle::kShadowText) != 0) {
        context->setFontColour(shadowColour);
        context->drawText(text,
                          {wrappingAdd(area.left, 1), wrappingAdd(area.top, 1),
                           wrappingAdd(area.right, 1), wrappingAdd(area.bottom, 1)},
                          opaque, horizontalAlignment);
    }
    context->setFontColour(inkColour);
    context->drawText(text, area, opaque, horizontalAlignment);
}

void DropDownSelector::drawButton(PaintContext& context, const Rect& button,
                                  const std::array<Point, 3>& triangle) {
    context.setFrameColour(outlineColour);
    context.frameRect(button);
    context.setFillColour(boxColour);
    context.fillRect(button);
    // While pressed, the inside is filled in ink one pixel in from each side and the triangle
    // switches to the box colour.
    if (pressed) {
        context.setFillColour(inkColour);
        context.fillRect({wrappingAdd(button.left, 1), wrappingAdd(button.top, 1),
                          wrappingSubtract(button.right, 1), wrappingSubtract(button.bottom, 1)});
    }
    context.setFillColour(pressed ? boxColour : inkColour);
    context.fillPolygon(triangle.data(), static_cast<std::int32_t>(triangle.size()));
}

void DropDownSelector::draw(PaintContext* context) {
    drawFace(context, faceText());
    // drawFace returns nothing, so the same conditions are checked again before the button is
    // drawn.
    if ((style & displayStyle::kNoDraw) != 0 || context == nullptr) return;
    const DropDownGeometry parts = dropDownGeometry(sizeRect);
    drawButton(*context, parts.button, parts.triangle);
}

void DropDownSelector::mouseDown(PaintContext* context, Point) {
    if (!takesPress(context)) return;
    // Set before gainFocus runs the popup, so any redraw while the popup is open shows the button
    // down.
    pressed = true;
    frame->setFocusWidget(this);
    gainFocus(context);
}

void DropDownSelector::gainFocus(PaintContext* context) {
    if (frame == nullptr) return;
    setDirty(true);
    const std::int32_t command = trackPopup(context);
    // A negative result from trackPopup delivers nothing and only clears pressed below.
    if (command >= 0) {
        TemporaryContext drawing(frame, context);
        setDirty(true);
        deliverChoice(drawing.get(), command);
        runIdle();
        setDirty(false);
    }
    // The button comes back up at the next redraw, whatever happened.
    pressed = false;
    setDirty(true);
}

void DropDownSelector::loseFocus(PaintContext* context) {
    // The button also comes up when focus goes elsewhere.
    ChoiceMenu::loseFocus(context);
    pressed = false;
    setDirty(true);
}

} // namespace quorvel
