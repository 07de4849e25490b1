// The entry list of a choice menu: texts with their prefixes and numbers, check flags,
// sub-menus and the current entry.
#include "controls/ChoiceMenu.h"

#include "controls/MenuColourScheme.h"
#include "widgets/Picture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace quorvel {

namespace {

// The entry arrays grow by this many slots at a time, the sub-menu array by kSubMenuGrowth.
constexpr std::int32_t kEntryGrowth = 32;
constexpr std::int32_t kSubMenuGrowth = 10;
constexpr auto kCapacity = static_cast<std::size_t>(ChoiceMenu::kEntryCapacity);

// Copies text into a 256-character buffer, cut to fit.
void copyCut(char* buffer, const char* text) {
    std::snprintf(buffer, kCapacity, "%s", text != nullptr ? text : "");
}

// Grows an array from count to capacity slots, the new ones zero.
template <typename Item> bool grow(Item*& items, std::int32_t count, std::int32_t capacity) {
    // The trailing () value-initialises the array, so new slots start null or zero. With nothrow,
    // a failed allocation returns false and leaves items and its old contents untouched.
    auto* larger = new (std::nothrow) Item[static_cast<std::size_t>(capacity)]();
    if (larger == nullptr) return false;
    if (count > 0) std::copy(items, items + count, larger);
    delete[] items;
    items = larger;
    return true;
}

} // namespace

ChoiceMenu::ChoiceMenu(const Rect& size, ValueListener* listener, std::int32_t tag,
                       Picture* background, Picture* pressedBackground, std::int32_t style)
    : ValueDisplay(size, background, style), pressedBackground(pressedBackground) {
    this->listener = listener;
    this->tag = tag;
    if (pressedBackground != nullptr) pressedBackground->retain();
}

ChoiceMenu::~ChoiceMenu() {
    removeAllEntries();
    if (pressedBackground != nullptr) pressedBackground->release();
}

bool ChoiceMenu::growEntries() {
    // Nothing is allocated while a free slot remains, so every add has room for one more text.
    if (entryCount < entryCapacity) return true;
    const std::int32_t grown = entryCapacity + kEntryGrowth;
    // Both arrays grow or neither does, so a failure leaves the list as it was.
    char** texts = nullptr;
    std::uint8_t* checks = nullptr;
    // With a count of 0, grow only allocates zeroed arrays. If checks fails, the new texts array
    // is freed; if texts fails, texts is still null.
    if (!grow(texts, 0, grown) || !grow(checks, 0, grown)) {
        delete[] texts;
        return false;
    }
    std::copy(entryTexts, entryTexts + entryCount, texts);
    std::copy(entryChecks, entryChecks + entryCount, checks);
    delete[] entryTexts;
    delete[] entryChecks;
    entryTexts = texts;
    entryChecks = checks;
    entryCapacity = grown;
    return true;
}

void ChoiceMenu::storeCaption(char* buffer, const char* caption, bool subMenu,
                              std::int32_t number) const {
    const char* text = caption != nullptr ? caption : "";
    const char* opener = subMenu ? "-M" : "";
    // snprintf cuts what does not fit, number and prefix included.
    switch (prefixNumbers) {
    case 2:
        std::snprintf(buffer, kCapacity, "%s%1d %s", opener, number, text);
        break;
    case 3:
        std::snprintf(buffer, kCapacity, "%s%02d %s", opener, number, text);
        break;
    case 4:
        std::snprintf(buffer, kCapacity, "%s%03d %s", opener, number, text);
        break;
    default:
        std::snprintf(buffer, kCapacity, "%s%s", opener, text);
        break;
    }
}

bool ChoiceMenu::addEntry(const char* caption, std::int32_t position) {
    // Fails at kMaxEntries entries or when an allocation fails. A null caption leaves an empty
    // text. The stored number is the 1-based slot at insertion; later entries keep the numbers
    // they already have.
    if (entryCount >= kMaxEntries || !growEntries()) return false;
    auto* buffer = new (std::nothrow) char[kCapacity]();
    if (buffer == nullptr) return false;
    std::int32_t slot = entryCount;
    if (position >= 0) {
        // Texts only: check flags and sub-menus stay where they are.
        slot = std::min(position, entryCount);
        // There is room for this one-slot shift because growEntries guaranteed a free slot.
        std::copy_backward(entryTexts + slot, entryTexts + entryCount, entryTexts + entryCount + 1);
        // For example, with entry 2 current, inserting at 1 makes the current index 3, which is
        // the same entry. A position past the end is clamped to an append, which moves nothing.
        if (currentIndex >= position) ++currentIndex;
    }
    entryTexts[slot] = buffer;
    if (caption != nullptr) storeCaption(buffer, caption, false, slot + 1);
    ++entryCount;
    // The first entry added becomes current.
    if (currentIndex < 0) currentIndex = 0;
    return true;
}

bool ChoiceMenu::addSubMenu(ChoiceMenu* subMenu, const char* caption) {
    // Unlike addEntry, a sub-menu needs a caption.
    if (entryCount >= kMaxEntries || subMenu == nullptr || caption == nullptr) return false;
    if (!growEntries()) return false;
    if (subMenuCount == subMenuCapacity) {
        if (!grow(subMenus, subMenuCount, subMenuCapacity + kSubMenuGrowth)) return false;
        // The capacity is raised only after grow has succeeded, so a failure leaves both values
        // consistent.
        subMenuCapacity += kSubMenuGrowth;
    }
    auto* buffer = new (std::nothrow) char[kCapacity]();
    if (buffer == nullptr) return false;
    storeCaption(buffer, caption, true, entryCount + 1);
    entryTexts[entryCount++] = buffer;
    subMenus[subMenuCount++] = subMenu;
    // The matching release is in removeAllEntries.
    subMenu->retain();
    return true;
}

bool ChoiceMenu::isSelectable(std::int32_t index) const {
    // The index is not checked here; callers keep it inside the list. Greyed entries and sub-menus
    // count as selectable.
    const char* text = entryTexts[index];
    return std::strcmp(text, "-") != 0 && std::strncmp(text, "-T", 2) != 0;
}

std::int32_t ChoiceMenu::getCurrent(char* text, bool raw) const {
    if (currentIndex < 0 || currentIndex >= entryCount) return -1;
    if (text != nullptr) copyCut(text, entryTexts[currentIndex]);
    if (raw) return currentIndex;
    std::int32_t selectable = 0;
    // For example, with entries "-T Title", "A", "-", "B" and B current, only "A" comes before it,
    // so the result is 1.
    for (std::int32_t k = 0; k < currentIndex; ++k)
        if (isSelectable(k)) ++selectable;
    return selectable;
}

bool ChoiceMenu::setCurrent(std::int32_t index, bool raw) {
    if (index < 0 || index >= entryCount) return false;
    if (raw) {
        // Only a plain separator is refused, so a title can still be made current in raw mode.
        if (std::strcmp(entryTexts[index], "-") == 0) return false;
        currentIndex = index;
    } else {
        std::int32_t chosen = entryCount - 1;
        std::int32_t selectable = 0;
        for (std::int32_t k = 0; k < entryCount; ++k) {
            // With the same list, index 1 skips "A" (its count reaches only 1) and stops at "B"
            // (count 2), matching getCurrent.
            if (isSelectable(k) && ++selectable > index) {
                chosen = k;
                break;
            }
        }
        currentIndex = chosen;
    }
    setDirty(true);
    return true;
}

bool ChoiceMenu::getEntry(std::int32_t index, char* buffer) const {
    if (index < 0 || index >= entryCount) return false;
    if (buffer != nullptr) copyCut(buffer, entryTexts[index]);
    return true;
}

bool ChoiceMenu::setEntry(std::int32_t index, const char* text) {
    if (index < 0 || index >= entryCount) return false;
    // The text is stored as given: no number or prefix is added, and it is cut to 256 characters.
    copyCut(entryTexts[index], text);
    return true;
}

bool ChoiceMenu::removeEntry(std::int32_t index) {
    if (index < 0 || index >= entryCount) return false;
    char* removed = entryTexts[index];
    --entryCount;
    // entryCount has already been decremented, so the +1 still covers the old last entry.
    std::copy(entryTexts + index + 1, entryTexts + entryCount + 1, entryTexts + index);
    std::copy(entryChecks + index + 1, entryChecks + entryCount + 1, entryChecks + index);
    // Removing an entry at or before the current one moves the current index back one. If entry 0
    // is removed while it is current, the index becomes -1 even when entries remain.
    if (currentIndex >= index) --currentIndex;
    // The freed buffer is the removed entry's: the list closed the gap over it.
    delete[] removed;
    // Clears the vacated slot so it looks like a freshly grown one.
    entryTexts[entryCount] = nullptr;
    entryChecks[entryCount] = 0;
    if (entryCount == 0) currentIndex = -1;
    return true;
}

bool ChoiceMenu::removeAllEntries() {
    for (std::int32_t k = 0; k < entryCount; ++k)
        delete[] entryTexts[k];
    for (std::int32_t k = 0; k < subMenuCount; ++k)
        subMenus[k]->release();
    // The arrays themselves are freed and the capacities reset, so the next add grows them from
    // nothing.
    delete[] entryTexts;
    delete[] entryChecks;
    delete[] subMenus;
    entryTexts = nullptr;
    entryChecks = nullptr;
    subMenus = nullptr;
    entryCount = subMenuCount = entryCapacity = subMenuCapacity = 0;
    currentIndex = -1;
    return true;
}

std::int32_t ChoiceMenu::findIndex(const char* text) const {
    if (text == nullptr) return -1;
    for (std::int32_t k = 0; k < entryCount; ++k)
        if (std::strcmp(entryTexts[k], text) == 0) return k;
    return -1;
}

bool ChoiceMenu::checkEntry(std::int32_t index, bool checked) {
    if (index < 0 || index >= entryCount) return false;
    entryChecks[index] = checked ? 1 : 0;
    return true;
}

bool ChoiceMenu::checkEntryAlone(std::int32_t index) {
    if (index < 0 || index >= entryCount) return false;
    // Only the slots in use are cleared, then the one entry is checked.
    std::fill(entryChecks, entryChecks + entryCount, std::uint8_t{0});
    entryChecks[index] = 1;
    return true;
}

bool ChoiceMenu::isCheckedEntry(std::int32_t index) const {
    return index >= 0 && index < entryCount && entryChecks[index] != 0;
}

ChoiceMenu* ChoiceMenu::subMenuAt(std::int32_t index) const {
    return index >= 0 && index < subMenuCount ? subMenus[index] : nullptr;
}

void ChoiceMenu::setValue(float newValue) {
    // Compared as floats first, so that no value (NaN, huge) is converted out of range.
    if (!(newValue > -1.0f && newValue < static_cast<float>(entryCount))) return;
    const auto index = static_cast<std::int32_t>(newValue);
    currentIndex = index;
    if (style & kMultipleCheck) entryChecks[index] = entryChecks[index] != 0 ? 0 : 1;
    // The base class gets the float as given, not truncated: 2.7 makes entry 2 current but stores
    // 2.7.
    ValueDisplay::setValue(newValue);
    setDirty(true);
}

const char* ChoiceMenu::currentText() const {
    if (currentIndex < 0 || currentIndex >= entryCount) return nullptr;
    return entryTexts[currentIndex];
}

const char* ChoiceMenu::faceText() const {
    const char* text = currentText();
    if (text == nullptr) return nullptr;
    // Never past the end of a text shorter than its number.
    const std::size_t skip = static_cast<std::size_t>(std::max(prefixNumbers, 0));
    // For example, with prefixNumbers 3, "07 Sine" gives "Sine"; a two-character text gives an
    // empty string.
    return text + std::min(skip, std::strlen(text));
}

void ChoiceMenu::draw(PaintContext* context) {
    // Draws faceText, so the stored number is hidden on the face.
    drawBoxAndText(context, faceText(), nullptr);
}

MenuItemPainter* ChoiceMenu::menuItemPainter() {
    return scheme;
}

} // namespace quorvel
