// Native popup menus, and the owner-drawn items' measure and draw requests that the owner window
// receives while one is shown.
#include "platform/win32/Win32Gui.h"

#include <iterator>

namespace quorvel::gui {

namespace {

HMENU toMenu(Menu popup) {
    return reinterpret_cast<HMENU>(popup);
}

// The contract's flags are the system's own values; only these are passed on.
UINT systemFlags(std::uint32_t flags) {
    return flags & (menu::kGreyed | menu::kDisabled | menu::kChecked | menu::kColumnBreak |
                    menu::kOwnerDrawn);
}

} // namespace

Menu createPopupMenu() {
    return reinterpret_cast<Menu>(CreatePopupMenu());
}

void destroyMenu(Menu popup) {
    // The system destroys the submenus appended to it too.
    if (popup != nullptr) DestroyMenu(toMenu(popup));
}

bool appendMenuItem(Menu popup, std::uint32_t flags, std::int32_t command, const char* text) {
    if (popup == nullptr || command < 0 || command > 0xFFFF) return false;
    // An owner-drawn item's text travels as its item data, handed back in WM_MEASUREITEM and
    // WM_DRAWITEM.
    return AppendMenuA(toMenu(popup), MF_STRING | systemFlags(flags),
                       static_cast<UINT_PTR>(command), text) != FALSE;
}

bool appendMenuSeparator(Menu popup, std::uint32_t flags, const char* text) {
    if (popup == nullptr) return false;
    return AppendMenuA(toMenu(popup), MF_SEPARATOR | systemFlags(flags), 0, text) != FALSE;
}

bool appendSubmenu(Menu popup, Menu submenu, std::uint32_t flags, const char* text) {
    if (popup == nullptr || submenu == nullptr) return false;
    return AppendMenuA(toMenu(popup), MF_POPUP | systemFlags(flags),
                       reinterpret_cast<UINT_PTR>(toMenu(submenu)), text) != FALSE;
}

std::int32_t trackPopupMenu(Menu popup, Window owner, Pos screenPoint, bool rightButton) {
    HWND window = win32::toWindowHandle(owner);
    if (popup == nullptr || window == nullptr) return -1;
    const UINT button = rightButton ? TPM_RIGHTBUTTON : TPM_LEFTBUTTON;
    if (!TrackPopupMenu(toMenu(popup), TPM_LEFTALIGN | TPM_TOPALIGN | button, screenPoint.x,
                        screenPoint.y, 0, window, nullptr))
        return -1;
    // The choice arrives as a WM_COMMAND posted to the owner; a menu's has a zero high word, so
    // command 0 is a choice like any other.
    MSG message{};
    if (!PeekMessageA(&message, window, WM_COMMAND, WM_COMMAND, PM_REMOVE)) return -1;
    if (message.wParam >= 0x10000) return -1;
    return static_cast<std::int32_t>(message.wParam & 0xFFFF);
}

Rgb menuColour(MenuColour which) {
    // In the order of MenuColour.
    constexpr int kElements[] = {COLOR_MENU, COLOR_HIGHLIGHT, COLOR_MENUTEXT, COLOR_HIGHLIGHTTEXT,
                                 COLOR_GRAYTEXT};
    const auto index = static_cast<std::size_t>(which);
    if (index >= std::size(kElements)) return {};
    const COLORREF colour = GetSysColor(kElements[index]);
    return {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
}

namespace win32 {

bool menuItemMessage(HWND window, WindowClient& client, UINT message, LPARAM lParam,
                     LRESULT& result) {
    if (message == WM_MEASUREITEM) {
        auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (item == nullptr || item->CtlType != ODT_MENU || item->itemData == 0) return false;
        HDC dc = GetDC(window);
        std::int32_t width = 0;
        std::int32_t height = 0;
        const bool measured = client.measureMenuItem(
            toSurface(dc), reinterpret_cast<const char*>(item->itemData), width, height);
        if (dc != nullptr) ReleaseDC(window, dc);
        if (!measured) return false;
        item->itemWidth = static_cast<UINT>(width > 0 ? width : 0);
        item->itemHeight = static_cast<UINT>(height > 0 ? height : 0);
        result = TRUE;
        return true;
    }
    if (message == WM_DRAWITEM) {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        if (item == nullptr || item->CtlType != ODT_MENU || item->itemData == 0) return false;
        std::uint32_t state = 0;
        if (item->itemState & ODS_SELECTED) state |= menu::kStateSelected;
        if (item->itemState & (ODS_GRAYED | ODS_DISABLED)) state |= menu::kStateDisabled;
        if (item->itemState & ODS_CHECKED) state |= menu::kStateChecked;
        const RECT& box = item->rcItem;
        if (!client.drawMenuItem(toSurface(item->hDC),
                                 reinterpret_cast<const char*>(item->itemData),
                                 static_cast<std::int32_t>(item->itemID), state,
                                 Box{box.left, box.top, box.right, box.bottom}))
            return false;
        result = TRUE;
        return true;
    }
    return false;
}

} // namespace win32

} // namespace quorvel::gui
