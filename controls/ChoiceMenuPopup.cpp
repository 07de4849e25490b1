// The popup of a choice menu: the native menu built from the entries (sub-menus included, every
// entry of a menu numbered before any of its sub-menus'), tracked until the user chooses, and
// the choice handed to the menu it belongs to.
#include "controls/ChoiceMenu.h"
#include "controls/MenuColourScheme.h"
#include "controls/TemporaryContext.h"
#include "controls/ValueListener.h"
#include "widgets/WindowFrame.h"

#include <cstring>

namespace quorvel {

namespace {

// Columns are left to the system for lists this long.
constexpr std::int32_t kMaxEntriesForColumns = 160;
// A press opens the popup with the left or right button, or this extra bit.
constexpr std::int32_t kOpeningButtons = buttons::kLeft | buttons::kRight | 64;

bool startsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

} // namespace

bool ChoiceMenu::appendEntry(gui::Menu popup, std::int32_t index, std::int32_t ordinal,
                             std::int32_t command, std::int32_t& nextSubMenu,
                             std::int32_t& running) {
    const char* text = entryTexts[index];
    const std::uint32_t ownerDrawn = scheme != nullptr ? gui::menu::kOwnerDrawn : 0;
    if (std::strcmp(text, "-") == 0) return gui::appendMenuSeparator(popup, ownerDrawn, text);

    std::uint32_t flags = ownerDrawn;
    if (entryCount < kMaxEntriesForColumns && itemsPerColumn > 0 && ordinal != 0 &&
        ordinal % itemsPerColumn == 0)
        flags |= gui::menu::kColumnBreak;
    if (startsWith(text, "-M")) {
        if (nextSubMenu >= subMenuCount) return false;
        gui::Menu inner = subMenus[nextSubMenu++]->buildMenu(running);
        if (inner == nullptr) return false;
        if (gui::appendSubmenu(popup, inner, flags, text + 2)) return true;
        gui::destroyMenu(inner);
        return false;
    }
    if (startsWith(text, "-G"))
        return gui::appendMenuItem(popup, flags | gui::menu::kGreyed, command, text + 2);
    if (startsWith(text, "-T"))
        return gui::appendMenuItem(popup, flags | gui::menu::kDisabled, command, text + 2);
    const bool checked = (style & kMultipleCheck) ? entryChecks[index] != 0
                                                  : (style & kCheckStyle) && index == currentIndex;
    if (checked) flags |= gui::menu::kChecked;
    return gui::appendMenuItem(popup, flags, command, text);
}

gui::Menu ChoiceMenu::buildMenu(std::int32_t& running) {
    gui::Menu popup = gui::createPopupMenu();
    if (popup == nullptr) return nullptr;
    const std::int32_t first = running;
    running += entryCount;
    // An entry that cannot be appended (a sub-menu that cannot be built) takes no number: the
    // entries after it move up one, in their numbers and columns.
    std::int32_t appended = 0;
    std::int32_t nextSubMenu = 0;
    for (std::int32_t k = 0; k < entryCount; ++k) {
        if (appendEntry(popup, k, appended, first + appended, nextSubMenu, running)) ++appended;
    }
    menuHandle = popup;
    return popup;
}

void ChoiceMenu::forgetMenuHandles() {
    menuHandle = nullptr;
    for (std::int32_t k = 0; k < subMenuCount; ++k)
        subMenus[k]->forgetMenuHandles();
}

ChoiceMenu* ChoiceMenu::locate(std::int32_t command, std::int32_t& running, std::int32_t& index) {
    const std::int32_t first = running;
    running += entryCount;
    if (command < first + entryCount) {
        index = command - first;
        return this;
    }
    for (std::int32_t k = 0; k < subMenuCount; ++k) {
        if (ChoiceMenu* found = subMenus[k]->locate(command, running, index)) return found;
    }
    return nullptr;
}

gui::Pos ChoiceMenu::popupPosition(PaintContext* context) const {
    const gui::Pos origin = context != nullptr ? toPos(context->windowOrigin())
                                               : gui::windowScreenOrigin(frame->window());
    return {wrappingAdd(origin.x, sizeRect.left),
            wrappingAdd(origin.y, (style & kPopupAtTop) ? sizeRect.top : sizeRect.bottom)};
}

std::int32_t ChoiceMenu::trackPopup(PaintContext* context) {
    lastResultMenu = nullptr;
    lastResultId = -1;
    std::int32_t running = 0;
    gui::Menu popup = buildMenu(running);
    if (popup != nullptr) {
        lastResultId = gui::trackPopupMenu(popup, frame->window(), popupPosition(context),
                                           (lastButtons & buttons::kRight) != 0);
        // With the sub-menus appended to it.
        gui::destroyMenu(popup);
    }
    forgetMenuHandles();
    frame->setFocusWidget(nullptr);
    return lastResultId;
}

void ChoiceMenu::deliverChoice(PaintContext* context, std::int32_t command) {
    std::int32_t running = 0;
    std::int32_t index = -1;
    ChoiceMenu* chosen = locate(command, running, index);
    if (chosen == nullptr) return;
    lastResultMenu = chosen;
    chosen->setValue(static_cast<float>(index));
    // Told even when the same entry was chosen again: choosing is the event.
    if (listener != nullptr) listener->onValueChange(context, chosen);
}

bool ChoiceMenu::takesPress(PaintContext* context) {
    if (!isMouseEnabled() || frame == nullptr || context == nullptr) return false;
    lastButtons = context->getButtons();
    return (lastButtons & kOpeningButtons) != 0;
}

void ChoiceMenu::mouseDown(PaintContext* context, Point) {
    if (!takesPress(context)) return;
    if (pressedBackground != nullptr) drawBoxAndText(context, currentText(), pressedBackground);
    frame->setFocusWidget(this);
    gainFocus(context);
}

void ChoiceMenu::gainFocus(PaintContext* context) {
    if (frame == nullptr) return;
    const std::int32_t command = trackPopup(context);
    if (command < 0 && pressedBackground == nullptr) return;
    TemporaryContext drawing(frame, context, command >= 0);
    // The pressed face goes at the next redraw.
    if (pressedBackground != nullptr) setDirty(true);
    if (command >= 0) deliverChoice(drawing.get(), command);
}

void ChoiceMenu::loseFocus(PaintContext*) {
    menuHandle = nullptr;
}

} // namespace quorvel
