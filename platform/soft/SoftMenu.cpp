// Popup menus have no software version yet: every creation answers null, which the contract lets
// every caller survive.
#include "platform/Gui.h"

namespace quorvel::gui {

Menu createPopupMenu() {
    return nullptr;
}
void destroyMenu(Menu) {}
bool appendMenuItem(Menu, std::uint32_t, std::int32_t, const char*, std::uintptr_t) {
    return false;
}
bool appendSubmenu(Menu, Menu, std::uint32_t, const char*) {
    return false;
}
std::int32_t trackPopupMenu(Menu, Window, Pos) {
    return 0;
}

} // namespace quorvel::gui
