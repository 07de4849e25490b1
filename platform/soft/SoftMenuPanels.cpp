// The popup menus' item trees, and their panels drawn as the window system draws a menu, for
// every window backend on the drawing core.
#include "platform/soft/SoftMenuPanels.h"
#include "platform/soft/SoftRaster.h"

#include <algorithm>
#include <new>

namespace quorvel::gui {

namespace {

std::int32_t liveMenuCount = 0;

void destroyTree(MenuObject* popup) {
    for (MenuObject::Item& item : popup->items)
        if (item.submenu) destroyTree(item.submenu);
    delete popup;
    --liveMenuCount;
}

bool appendItem(Menu popup, std::uint32_t flags, std::int32_t command, const char* text,
                MenuObject* submenu) {
    if (!popup) return false;
    MenuObject::Item item;
    item.flags = flags;
    item.command = command;
    item.separator = command < 0 && !submenu;
    item.submenu = submenu;
    if (text) item.text = text;
    if (item.flags & menu::kOwnerDrawn) item.ownerText = text;
    popup->items.push_back(std::move(item));
    return true;
}

} // namespace

Menu createPopupMenu() {
    auto* popup = new (std::nothrow) MenuObject;
    if (popup) ++liveMenuCount;
    return popup;
}

void destroyMenu(Menu popup) {
    if (popup && !popup->attached) destroyTree(popup);
}

bool appendMenuItem(Menu popup, std::uint32_t flags, std::int32_t command, const char* text) {
    if (command < 0 || command > 0xFFFF) return false;
    return appendItem(popup, flags, command, text, nullptr);
}

bool appendMenuSeparator(Menu popup, std::uint32_t flags, const char* text) {
    return appendItem(popup, flags, -1, text, nullptr);
}

bool appendSubmenu(Menu popup, Menu submenu, std::uint32_t flags, const char* text) {
    if (!submenu || submenu == popup || submenu->attached) return false;
    if (!appendItem(popup, flags, -1, text, submenu)) return false;
    submenu->attached = true;
    return true;
}

Rgb menuColour(MenuColour which) {
    // What Wine's default scheme answers for these elements (measured under Wine 8).
    switch (which) {
    case MenuColour::menu:
        return {255, 255, 255};
    case MenuColour::highlight:
        return {48, 150, 250};
    case MenuColour::menuText:
        return {0, 0, 0};
    case MenuColour::highlightText:
        return {255, 255, 255};
    case MenuColour::greyText:
        return {166, 166, 166};
    }
    return {};
}

} // namespace quorvel::gui

namespace quorvel::gui::soft {

bool enabledCommand(const MenuObject::Item& item) {
    return !item.separator && !item.submenu &&
           (item.flags & (menu::kGreyed | menu::kDisabled)) == 0;
}

bool offers(const MenuObject& popup, std::int32_t command) {
    return std::any_of(popup.items.begin(), popup.items.end(), [command](const auto& item) {
        return item.submenu ? offers(*item.submenu, command)
                            : enabledCommand(item) && item.command == command;
    });
}

std::int32_t liveMenus() {
    return liveMenuCount;
}

namespace {

// Whether the chosen command is this item or lies in the submenu it opens.
bool leadsTo(const MenuObject::Item& item, std::int32_t chosen) {
    if (chosen < 0) return false;
    return item.submenu ? offers(*item.submenu, chosen) : !item.separator && item.command == chosen;
}

class PanelRenderer {
public:
    // Items are drawn selected when they lead to the chosen command, or when they are item
    // number selected (-1: none).
    PanelRenderer(WindowObject* owner, std::int32_t chosen, std::int32_t selected)
        : owner(owner), chosen(chosen), selected(selected) {}

    ShownMenuPanel render(const MenuObject& popup) {
        ShownMenuPanel panel;
        layOut(popup, panel.items);
        paint(popup, panel);
        return panel;
    }

private:
    struct Size {
        std::int32_t width = 0;
        std::int32_t height = 0;
    };

    Size measure(const MenuObject::Item& item, Surface menuFont) const {
        if ((item.flags & menu::kOwnerDrawn) && owner && owner->client) {
            // In a fresh surface of the owner window, with what a new one has selected.
            Surface surface = newSurface(owner, false);
            Size size;
            const bool measured =
                owner->client->measureMenuItem(surface, item.ownerText, size.width, size.height);
            deleteSurface(surface);
            if (measured) return size;
        }
        if (item.separator) return {kMenuSeparatorHeight, kMenuSeparatorHeight};
        const auto length = static_cast<std::int32_t>(item.text.size());
        // Room for a check mark on the left and a submenu arrow on the right.
        return {textWidth(menuFont, item.text.c_str(), length) + 40, kMenuItemHeight};
    }

    void layOut(const MenuObject& popup, std::vector<ShownMenuItem>& items) {
        Surface surface = newSurface(owner, false);
        Font font = createFont({.face = "Arial", .pixelHeight = 12});
        if (font) selectFont(surface, font);
        std::vector<Size> sizes;
        for (const MenuObject::Item& item : popup.items)
            sizes.push_back(measure(item, surface));
        deleteSurface(surface);
        deleteFont(font);

        // Columns as wide as their widest item, each item as wide as its column.
        std::int32_t x = kMenuBorder;
        std::int32_t y = kMenuBorder;
        std::size_t columnStart = 0;
        auto closeColumn = [&](std::size_t end) {
            std::int32_t width = 0;
            for (std::size_t i = columnStart; i < end; ++i)
                width = std::max(width, sizes[i].width);
            for (std::size_t i = columnStart; i < end; ++i)
                items[i].box.right = items[i].box.left + width;
            bottom = std::max(bottom, y);
            return width;
        };
        for (std::size_t i = 0; i < popup.items.size(); ++i) {
            const MenuObject::Item& item = popup.items[i];
            if ((item.flags & menu::kColumnBreak) && i > columnStart) {
                x += closeColumn(i) + kMenuBarWidth;
                bars.push_back(x - kMenuBarWidth / 2);
                y = kMenuBorder;
                columnStart = i;
            }
            items.push_back({.flags = item.flags,
                             .command = item.submenu || item.separator ? -1 : item.command,
                             .text = item.text,
                             .separator = item.separator,
                             .submenu = item.submenu != nullptr,
                             .box = {x, y, x, y + sizes[i].height}});
            y += sizes[i].height;
        }
        right = x + closeColumn(popup.items.size());
    }

    void paint(const MenuObject& popup, ShownMenuPanel& panel) {
        const Image blank(right + kMenuBorder, std::max(bottom, kMenuBorder) + kMenuBorder,
                          toPixel(menuColour(MenuColour::menu)));
        Bitmap canvas = createBitmap(nullptr, blank.width(), blank.height());
        Surface surface = createMemorySurface(nullptr);
        Bitmap previous = selectBitmap(surface, canvas);
        if (!canvas || !surface || !previous) {
            panel.pixels = blank;
        } else {
            canvas->image = blank;
            paintFrame(canvas->image);
            for (std::size_t i = 0; i < popup.items.size(); ++i)
                paintItem(popup.items[i], static_cast<std::int32_t>(i) == selected,
                          panel.items[i].box, surface);
            panel.pixels = canvas->image;
            selectBitmap(surface, previous);
        }
        deleteMemorySurface(surface);
        deleteBitmap(canvas);
    }

    void paintFrame(Image& image) const {
        const Pixel edge = toPixel(menuColour(MenuColour::greyText));
        const std::int32_t w = image.width();
        const std::int32_t h = image.height();
        drawLine(image, {0, 0}, {w - 1, 0}, edge);
        drawLine(image, {w - 1, 0}, {w - 1, h - 1}, edge);
        drawLine(image, {w - 1, h - 1}, {0, h - 1}, edge);
        drawLine(image, {0, h - 1}, {0, 0}, edge);
        for (std::int32_t x : bars)
            drawLine(image, {x, kMenuBorder}, {x, h - kMenuBorder}, edge);
    }

    void paintItem(const MenuObject::Item& item, bool pointed, const Box& box,
                   Surface surface) const {
        std::uint32_t state = pointed || leadsTo(item, chosen) ? menu::kStateSelected : 0;
        if (item.flags & (menu::kGreyed | menu::kDisabled)) state |= menu::kStateDisabled;
        if (item.flags & menu::kChecked) state |= menu::kStateChecked;
        if ((item.flags & menu::kOwnerDrawn) && owner && owner->client &&
            owner->client->drawMenuItem(surface, item.ownerText, item.command, state, box))
            return;
        paintPlainItem(item, box, state, surface);
    }

    // What the system draws for an item nobody draws for it.
    void paintPlainItem(const MenuObject::Item& item, const Box& box, std::uint32_t state,
                        Surface surface) const {
        Image& image = *surface->target();
        const bool selected = state & menu::kStateSelected;
        const bool disabled = state & menu::kStateDisabled;
        if (item.separator) {
            const std::int32_t middle = box.top + (box.bottom - box.top) / 2;
            drawLine(image, {box.left + 1, middle}, {box.right - 1, middle},
                     toPixel(menuColour(MenuColour::greyText)));
            return;
        }
        fillBox(image, box,
                toPixel(menuColour(selected ? MenuColour::highlight : MenuColour::menu)));
        const Rgb ink = menuColour(disabled   ? MenuColour::greyText
                                   : selected ? MenuColour::highlightText
                                              : MenuColour::menuText);
        if (state & menu::kStateChecked)
            fillBox(image, {box.left + 6, box.top + 6, box.left + 12, box.top + 12}, toPixel(ink));
        if (item.submenu) {
            const std::int32_t middle = box.top + (box.bottom - box.top) / 2;
            const Pos arrow[] = {{box.right - 12, middle - 4},
                                 {box.right - 8, middle},
                                 {box.right - 12, middle + 4}};
            fillPolygon(image, arrow, 3, toPixel(ink));
        }
        Font font = createFont({.face = "Arial", .pixelHeight = 12});
        Font previous = font ? selectFont(surface, font) : nullptr;
        setTextColour(surface, ink);
        setOpaqueText(surface, false);
        drawText(surface, item.text.c_str(), {box.left + 18, box.top, box.right, box.bottom},
                 TextAlign::left);
        if (previous) selectFont(surface, previous);
        deleteFont(font);
    }

    WindowObject* owner;
    std::int32_t chosen;
    std::int32_t selected;
    std::vector<std::int32_t> bars;
    std::int32_t right = kMenuBorder;
    std::int32_t bottom = kMenuBorder;
};

} // namespace

void renderMenuPanels(const MenuObject& popup, WindowObject* owner, std::int32_t chosen,
                      std::vector<ShownMenuPanel>& panels) {
    panels.push_back(PanelRenderer(owner, chosen, -1).render(popup));
    for (const MenuObject::Item& item : popup.items)
        if (item.submenu) renderMenuPanels(*item.submenu, owner, chosen, panels);
}

ShownMenuPanel renderMenuPanel(const MenuObject& popup, WindowObject* owner,
                               std::int32_t selected) {
    return PanelRenderer(owner, -1, selected).render(popup);
}

} // namespace quorvel::gui::soft
