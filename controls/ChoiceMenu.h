// A list of text entries shown as a native popup menu when the control is clicked; choosing an
// entry makes its index the value of the menu it belongs to (this one or a sub-menu) and tells
// this menu's listener. The face shows the current entry's text. User-interface thread only,
// except setValue (any thread, as for every control).
#pragma once

#include "controls/ValueDisplay.h"
#include "platform/Gui.h"

#include <cstdint>

namespace quorvel {

class MenuColourScheme;

class ChoiceMenu : public ValueDisplay {
public:
    // Style bits added to those of ValueDisplay.
    static constexpr std::int32_t kMultipleCheck = 1;  // every entry has its own check mark
    static constexpr std::int32_t kPopupAtTop = 0x200; // the popup opens at the top edge
    static constexpr std::int32_t kCheckStyle = 0x400; // the current entry shows a check mark
    static constexpr std::int32_t kMaxEntries = 1024;
    // Every entry's stored text, prefix or number included, fits this many characters with its
    // terminating zero; longer ones are cut.
    static constexpr std::int32_t kEntryCapacity = 256;

    // background and pressedBackground may be null; both are retained.
    ChoiceMenu(const Rect& size, ValueListener* listener, std::int32_t tag, Picture* background,
               Picture* pressedBackground, std::int32_t style);
    // Removes every entry (releasing the sub-menus) and releases the pressed background.
    ~ChoiceMenu() override;

    // Entry texts: "-" a separator, "-M" a sub-menu (made by addSubMenu), "-G" a greyed entry,
    // "-T" a title; numbered entries store their number first. position -1 appends; an entry
    // inserted at or before the current one keeps the same entry current.
    virtual bool addEntry(const char* caption, std::int32_t position = -1);
    // Appends an entry that opens subMenu, which is retained.
    virtual bool addSubMenu(ChoiceMenu* subMenu, const char* caption);
    // -1 without current entry. Raw: the current index; otherwise the number of selectable
    // entries (not separators or titles) before it. Copies its stored text into text (256
    // characters) when text is not null.
    virtual std::int32_t getCurrent(char* text, bool raw) const;
    // Raw: index becomes current unless it is a separator. Otherwise index counts selectable
    // entries only (the last entry when there are fewer). False outside the list.
    virtual bool setCurrent(std::int32_t index, bool raw);
    virtual bool getEntry(std::int32_t index, char* buffer) const;
    virtual bool setEntry(std::int32_t index, const char* text);
    // Later entries move up; check flags go with them, sub-menus stay.
    virtual bool removeEntry(std::int32_t index);
    virtual bool removeAllEntries();
    virtual std::int32_t getEntryCount() const { return entryCount; }
    // The first entry whose stored text is text; -1 for none.
    virtual std::int32_t findIndex(const char* text) const;
    virtual bool checkEntry(std::int32_t index, bool checked);
    virtual bool checkEntryAlone(std::int32_t index);
    virtual bool isCheckedEntry(std::int32_t index) const;
    // Entries per popup column; 0 or less for one column.
    virtual void setItemsPerColumn(std::int32_t count) { itemsPerColumn = count; }
    virtual std::int32_t getItemsPerColumn() const { return itemsPerColumn; }
    virtual MenuColourScheme* getScheme() const { return scheme; }
    // 0 (none), 2, 3 or 4: entries added from now on are stored as their one-, two- or
    // three-digit number, a blank and the caption; the face skips that many characters.
    virtual void setPrefixNumbers(std::int32_t digitsAndBlank) { prefixNumbers = digitsAndBlank; }

    void draw(PaintContext* context) override;
    void mouseDown(PaintContext* context, Point point) override;
    // Shows the popup and handles the choice.
    void gainFocus(PaintContext* context) override;
    void loseFocus(PaintContext* context) override;
    // The entry at v truncated becomes current (its check flag toggled with kMultipleCheck);
    // a value outside the list changes nothing.
    void setValue(float newValue) override;
    MenuItemPainter* menuItemPainter() override;

    std::int32_t getLastResultId() const { return lastResultId; }
    ChoiceMenu* getLastResultMenu() const { return lastResultMenu; }
    std::int32_t getCurrentIndex() const { return currentIndex; }
    ChoiceMenu* subMenuAt(std::int32_t index) const;
    std::int32_t getSubMenuCount() const { return subMenuCount; }
    std::int32_t getLastButtons() const { return lastButtons; }

protected:
    void setScheme(MenuColourScheme* newScheme) { scheme = newScheme; }
    // The current entry's text with its number skipped, or null without current entry.
    const char* faceText() const;
    const char* currentText() const;
    // Where the popup opens: below (or above) the control, in screen coordinates.
    gui::Pos popupPosition(PaintContext* context) const;
    // Builds, shows and destroys the native popup, then gives up the focus; answers the chosen
    // command number, -1 for none (also kept as the last result id).
    std::int32_t trackPopup(PaintContext* context);
    // Makes the entry behind command current in its menu and tells the listener.
    void deliverChoice(PaintContext* context, std::int32_t command);
    // Whether a press with these buttons opens the popup (kept as the last buttons).
    bool takesPress(PaintContext* context);

    std::int32_t lastButtons = 4;

private:
    gui::Menu buildMenu(std::int32_t& running);
    bool appendEntry(gui::Menu popup, std::int32_t index, std::int32_t ordinal,
                     std::int32_t command, std::int32_t& nextSubMenu, std::int32_t& running);
    void forgetMenuHandles();
    ChoiceMenu* locate(std::int32_t command, std::int32_t& running, std::int32_t& index);
    bool growEntries();
    bool isSelectable(std::int32_t index) const;
    void storeCaption(char* buffer, const char* caption, bool subMenu, std::int32_t number) const;

    gui::Menu menuHandle = nullptr;
    char** entryTexts = nullptr;
    ChoiceMenu** subMenus = nullptr;
    std::uint8_t* entryChecks = nullptr;
    std::int32_t entryCount = 0;
    std::int32_t subMenuCount = 0;
    std::int32_t currentIndex = -1;
    Picture* pressedBackground;
    std::int32_t itemsPerColumn = -1;
    std::int32_t entryCapacity = 0;
    std::int32_t subMenuCapacity = 0;
    std::int32_t lastResultId = -1;
    std::int32_t prefixNumbers = 0;
    ChoiceMenu* lastResultMenu = nullptr;
    MenuColourScheme* scheme = nullptr;
};

} // namespace quorvel
