#include "tests/editortest/ScenePart.h"

#include "tests/editortest/TestScene.h"
#include "widgets/PaintContext.h"
#include "widgets/Picture.h"
#include "widgets/WindowFrame.h"

namespace quorvel::editortest {

namespace {

// A rectangle outlined and filled, covering every pixel from left to right and top to bottom.
void solidRect(PaintContext& context, const Rect& rect, Colour outline, Colour fill) {
    context.setFrameColour(outline);
    context.setFillColour(fill);
    context.frameRect(rect);
    context.fillRect(rect);
}

} // namespace

ScenePart::ScenePart(Part part, EditorTestReport& report, Picture* picture)
    : Widget(partRect(part)), part(part), report(report), picture(picture) {
    if (picture != nullptr) picture->retain();
    marker = {sizeRect.left, sizeRect.top};
}

ScenePart::~ScenePart() {
    if (picture != nullptr) picture->release();
}

void ScenePart::draw(PaintContext* context) {
    ++report.draws[static_cast<std::int32_t>(part)];
    if (context != nullptr) paint(*context);
    Widget::draw(context);
}

void ScenePart::paint(PaintContext& context) {
    switch (part) {
    case Part::backdrop:
        solidRect(context, sizeRect, kBlack, kGrey);
        break;
    case Part::opaquePicture:
        if (picture != nullptr) picture->drawOpaque(context, sizeRect);
        break;
    case Part::keyedPicture:
        solidRect(context, sizeRect, kRed, kRed);
        if (picture != nullptr) picture->drawKeyed(context, sizeRect);
        break;
    case Part::level:
        paintLevel(context);
        break;
    case Part::tracker:
        paintTracker(context);
        break;
    default:
        paintShapes(context);
        break;
    }
}

void ScenePart::paintShapes(PaintContext& context) {
    solidRect(context, sizeRect, kBlue, kWhite);
    switch (part) {
    case Part::box:
        solidRect(context, {20, 20, 50, 40}, kBlack, kYellow);
        break;
    case Part::lines:
        for (const Line& line : kLines) {
            context.setFrameColour(line.colour);
            context.moveTo(line.from);
            context.lineTo(line.to);
        }
        break;
    case Part::polygon:
        context.setFillColour(kMagenta);
        context.fillPolygon(kPolygon.data(), static_cast<std::int32_t>(kPolygon.size()));
        break;
    case Part::ellipse:
        context.setFillColour(kCyan);
        context.fillEllipse({214, 14, 266, 46});
        break;
    case Part::text:
        context.setFillColour(kBlack);
        context.setFontColour(kBlack);
        context.setFont(0);
        context.drawText(kLabel, sizeRect);
        break;
    default:
        break;
    }
}

void ScenePart::paintLevel(PaintContext& context) {
    solidRect(context, sizeRect, kBlack, kBlack);
    const Rect filled = levelFill(level);
    if (filled.width() > 0) solidRect(context, filled, levelColour(shade), levelColour(shade));
}

void ScenePart::paintTracker(PaintContext& context) {
    solidRect(context, sizeRect, kBlack, kWhite);
    solidRect(context, trackerMarker(marker), kRed, kRed);
}

void ScenePart::setLevel(float value, float newShade) {
    level = value;
    shade = newShade;
    setDirty(true);
}

void ScenePart::mouseDown(PaintContext* context, Point point) {
    if (part != Part::tracker || context == nullptr) return;
    ++report.presses;
    report.pressH = point.h;
    report.pressV = point.v;
    report.pressButtons = context->getButtons();
    for (;;) {
        const std::int32_t held = context->getButtons();
        if ((held & buttons::kLeft) == 0) break;
        Point now;
        context->getCursorPoint(now);
        ++report.polls;
        report.lastH = now.h;
        report.lastV = now.v;
        report.lastButtons = held;
        if (now != marker) {
            marker = now;
            setDirty(true);
        }
        if (frame == nullptr) break;
        frame->runIdle();
    }
    ++report.releases;
}

bool ScenePart::acceptDrop(const char* const*, std::int32_t, std::int32_t, Point) {
    if (part == Part::tracker) ++report.dropOffers;
    return false;
}

} // namespace quorvel::editortest
