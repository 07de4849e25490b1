#include "plugins/sorvane/EnvelopeEditor.h"

#include "controls/FaderControl.h"
#include "controls/ValueDisplay.h"
#include "plugins/sorvane/EnvelopeView.h"
#include "widgets/Picture.h"
#include "widgets/WindowFrame.h"

#include <cmath>
#include <cstdio>
#include <new>

namespace quorvel {

namespace {

constexpr Colour kAreaColour{15, 15, 32, 0};
constexpr Colour kCurveColour{255, 255, 255, 0};
constexpr std::int32_t kReadoutFont = 4;

constexpr Rect kViewRect{10, 50, 290, 190};
constexpr Rect kFaderRect{23, 265, 192, 275};
constexpr std::int32_t kFaderMinPosition = 23;
constexpr std::int32_t kFaderEnd = 192;
constexpr Rect kAttackRect{13, 198, 61, 216};
constexpr Rect kDecayRect{86, 198, 134, 216};
constexpr Rect kSustainRect{160, 198, 208, 216};
constexpr Rect kReleaseRect{231, 198, 279, 216};
constexpr Rect kSegmentRect{226, 268, 274, 286};

template <typename Object> void release(Object*& object) {
    if (object != nullptr) object->release();
    object = nullptr;
}

} // namespace

EnvelopeEditor::EnvelopeEditor(EffectBaseV2* effect) : PluginEditor(effect) {
    // The panel picture is the editor's size; it is loaded only while the editor is open, so a
    // closed editor costs the plug-in no bitmap.
    setEditorSize(kWidth, kHeight);
}

EnvelopeEditor::~EnvelopeEditor() {
    close();
}

void EnvelopeEditor::secondsText(float value, char* text, std::size_t capacity) {
    const float shown = value < 0.001f ? 0.001f : value;
    std::snprintf(text, capacity, "%1.3f s", static_cast<double>(shown));
}

void EnvelopeEditor::plainText(float value, char* text, std::size_t capacity) {
    std::snprintf(text, capacity, "%1.3f", static_cast<double>(value));
}

IntPtr EnvelopeEditor::open(void* parentWindow) {
    close();
    GuiEditor::open(parentWindow);
    // The controls start from the plug-in's current values, which hold every change so far.
    forgetRecordedChanges();
    if (panel == nullptr) panel = new (std::nothrow) Picture(kPanelPicture);
    if (handle == nullptr) handle = new (std::nothrow) Picture(kHandlePicture);
    frame = new (std::nothrow) WindowFrame({0, 0, kWidth, kHeight}, parentWindow, this);
    if (frame == nullptr || !build()) {
        close();
        return 0;
    }
    return openAnswer(parentWindow);
}

bool EnvelopeEditor::build() {
    EffectBaseV2* plugin = effect();
    frame->setBackground(panel);

    const std::int32_t handleWidth = handle != nullptr ? handle->width() : 0;
    segmentFader = new (std::nothrow) HorizontalFader(
        kFaderRect, this, EnvelopeEffect::kSegmentTime, kFaderMinPosition, kFaderEnd - handleWidth,
        handle, panel, {kFaderRect.left, kFaderRect.top}, faderStyle::kLeft);
    if (segmentFader == nullptr || !frame->addWidget(segmentFader)) return false;
    segmentFader->setValue(plugin->parameterValue(EnvelopeEffect::kSegmentTime));
    segmentFader->setDrawTransparentHandle(false);

    view = new (std::nothrow)
        EnvelopeView(kViewRect, this, EnvelopeEffect::kAttack, kAreaColour, kCurveColour);
    if (view == nullptr || !frame->addWidget(view)) return false;
    view->setAttack(plugin->parameterValue(EnvelopeEffect::kAttack));
    view->setDecay(plugin->parameterValue(EnvelopeEffect::kDecay));
    view->setSustain(plugin->parameterValue(EnvelopeEffect::kSustain));
    view->setRelease(plugin->parameterValue(EnvelopeEffect::kRelease));
    viewValues = {view->getAttack(), view->getDecay(), view->getSustain(), view->getRelease()};

    const float scale = EnvelopeEffect::segmentMultiplierOf(segmentTime());
    attackReadout = addReadout(kAttackRect, secondsText, view->getAttack() * scale);
    decayReadout = addReadout(kDecayRect, secondsText, view->getDecay() * scale);
    sustainReadout = addReadout(kSustainRect, plainText, view->getSustain());
    releaseReadout = addReadout(kReleaseRect, secondsText, view->getRelease() * scale);
    segmentReadout = addReadout(kSegmentRect, secondsText, scale);
    return attackReadout != nullptr && decayReadout != nullptr && sustainReadout != nullptr &&
           releaseReadout != nullptr && segmentReadout != nullptr;
}

ValueDisplay* EnvelopeEditor::addReadout(const Rect& size,
                                         void (*formatter)(float, char*, std::size_t),
                                         float value) {
    auto* readout = new (std::nothrow) ValueDisplay(size, nullptr, 0);
    if (readout == nullptr) return nullptr;
    readout->setFont(kReadoutFont);
    readout->setFrameColour(kBlack);
    readout->setFontColour(kWhite);
    readout->setBackgroundColour(kAreaColour);
    readout->setValueFormatter(formatter);
    readout->setValue(value);
    return frame->addWidget(readout) ? readout : nullptr;
}

void EnvelopeEditor::close() {
    destroyFrame();
    view = nullptr;
    segmentFader = nullptr;
    attackReadout = decayReadout = sustainReadout = releaseReadout = segmentReadout = nullptr;
    release(handle);
    release(panel);
}

float EnvelopeEditor::segmentTime() const {
    return segmentFader->getValue();
}

void EnvelopeEditor::showSegmentLengths(float time) {
    const float scale = EnvelopeEffect::segmentMultiplierOf(time);
    attackReadout->setValue(view->getAttack() * scale);
    decayReadout->setValue(view->getDecay() * scale);
    releaseReadout->setValue(view->getRelease() * scale);
}

void EnvelopeEditor::showParameter(std::int32_t index, float value) {
    if (index >= EnvelopeEffect::kAttack && index <= EnvelopeEffect::kRelease)
        viewValues[static_cast<std::size_t>(index)] = value;
    switch (index) {
    case EnvelopeEffect::kAttack:
        view->setAttack(value);
        break;
    case EnvelopeEffect::kDecay:
        view->setDecay(value);
        break;
    case EnvelopeEffect::kSustain:
        view->setSustain(value);
        sustainReadout->setValue(value);
        return;
    case EnvelopeEffect::kRelease:
        view->setRelease(value);
        break;
    case EnvelopeEffect::kSegmentTime:
        segmentFader->setValue(value);
        segmentReadout->setValue(EnvelopeEffect::segmentMultiplierOf(value));
        break;
    default:
        return;
    }
    showSegmentLengths(segmentTime());
}

void EnvelopeEditor::send(std::int32_t index, float value) {
    EffectBaseV2* plugin = effect();
    if (plugin->parameterValue(index) != value) plugin->applyParameterAndNotify(index, value);
}

void EnvelopeEditor::sendViewValue(std::int32_t index, float value) {
    float& shown = viewValues[static_cast<std::size_t>(index)];
    if (value == shown || (std::isnan(value) && std::isnan(shown))) return;
    shown = value;
    send(index, value);
}

void EnvelopeEditor::onValueChange(PaintContext* context, ValueWidget* control) {
    if (control == nullptr || frame == nullptr || view == nullptr) return;
    if (control == view) {
        const float scale = EnvelopeEffect::segmentMultiplierOf(segmentTime());
        attackReadout->setValue(view->getAttack() * scale);
        sendViewValue(EnvelopeEffect::kAttack, view->getAttack());
        decayReadout->setValue(view->getDecay() * scale);
        sendViewValue(EnvelopeEffect::kDecay, view->getDecay());
        sustainReadout->setValue(view->getSustain());
        sendViewValue(EnvelopeEffect::kSustain, view->getSustain());
        releaseReadout->setValue(view->getRelease() * scale);
        sendViewValue(EnvelopeEffect::kRelease, view->getRelease());
        view->redrawIfDirty(context);
        return;
    }
    const float time = control->getValue();
    segmentReadout->setValue(EnvelopeEffect::segmentMultiplierOf(time));
    showSegmentLengths(time);
    send(EnvelopeEffect::kSegmentTime, time);
    control->redrawIfDirty(context);
}

} // namespace quorvel
