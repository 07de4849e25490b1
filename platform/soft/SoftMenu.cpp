// Popup menus and edit fields have no software version yet: every creation answers null, which
// the contract lets every caller survive.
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

EditField createEditField(Window, const Box&, const char*, Font, Rgb, Rgb, EditFieldClient*) {
    return nullptr;
}
void destroyEditField(EditField) {}
void editFieldText(EditField, char* text, std::int32_t capacity) {
    if (text && capacity > 0) text[0] = '\0';
}

} // namespace quorvel::gui
