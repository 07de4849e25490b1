// Popup menus of the drawing core: the tree of items the contract builds, and the panels the
// window backends show, drawn as the window system draws a menu (owner-drawn items through
// the owner window's client). Internal to platform/soft and platform/x11.
#pragma once

#include "platform/soft/SoftObjects.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quorvel::gui {

struct MenuObject {
    struct Item {
        std::uint32_t flags = 0;
        std::int32_t command = -1;
        std::string text;                // what the system shows of a plain item
        const char* ownerText = nullptr; // handed back to the owner for owner-drawn items
        bool separator = false;
        MenuObject* submenu = nullptr; // owned
    };
    std::vector<Item> items;
    bool attached = false; // appended to another menu as its submenu
};

namespace soft {

// Whether the item can be chosen: a command that is neither greyed nor disabled.
bool enabledCommand(const MenuObject::Item& item);
// Whether command is an enabled command of the menu or of its submenus.
bool offers(const MenuObject& popup, std::int32_t command);

// The panel of popup, then those of its submenus depth-first, with the item of the chosen
// command and the items opening its submenus drawn selected.
void renderMenuPanels(const MenuObject& popup, WindowObject* owner, std::int32_t chosen,
                      std::vector<ShownMenuPanel>& panels);
// The panel of popup alone, with item number selected (-1 for none) drawn selected.
ShownMenuPanel renderMenuPanel(const MenuObject& popup, WindowObject* owner, std::int32_t selected);

} // namespace soft
} // namespace quorvel::gui
