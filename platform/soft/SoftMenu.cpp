// Popup menus in memory: a tree of items, a scripted choice instead of a user, and each shown
// popup rendered to pixels (owner-drawn items through the owner window's client) so that a test
// can look at it.
#include "platform/soft/SoftObjects.h"
#include "platform/soft/SoftRaster.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <new>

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

namespace {

struct MenuState {
    std::deque<std::int32_t> answers; // -1 dismisses
    std::function<void()> whileShown;
    soft::ShownMenu last;
    std::int32_t shown = 0;
    std::int32_t live = 0;
};

MenuState& menus() {
    static MenuState instance;
    return instance;
}

void destroyTree(MenuObject* popup) {
    for (MenuObject::Item& item : popup->items)
        if (item.submenu) destroyTree(item.submenu);
    delete popup;
    --menus().live;
}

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
    if (popup) ++menus().live;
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

namespace {

// Whether the chosen command is this item or lies in the submenu it opens.
bool leadsTo(const MenuObject::Item& item, std::int32_t chosen) {
    if (chosen < 0) return false;
    return item.submenu ? offers(*item.submenu, chosen) : !item.separator && item.command == chosen;
}

class PanelRenderer {
public:
    PanelRenderer(WindowObject* owner, std::int32_t chosen) : owner(owner), chosen(chosen) {}

    // The panel of popup, then those of its submenus, depth-first.
    static void render(const MenuObject& popup, WindowObject* owner, std::int32_t chosen,
                       std::vector<ShownMenuPanel>& panels) {
        ShownMenuPanel panel;
        PanelRenderer renderer(owner, chosen);
        renderer.layOut(popup, panel.items);
        renderer.paint(popup, panel);
        panels.push_back(std::move(panel));
        for (const MenuObject::Item& item : popup.items)
            if (item.submenu) render(*item.submenu, owner, chosen, panels);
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
                paintItem(popup.items[i], panel.items[i].box, surface);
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

    void paintItem(const MenuObject::Item& item, const Box& box, Surface surface) const {
        const bool selected = leadsTo(item, chosen);
        std::uint32_t state = selected ? menu::kStateSelected : 0;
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
    std::vector<std::int32_t> bars;
    std::int32_t right = kMenuBorder;
    std::int32_t bottom = kMenuBorder;
};

} // namespace

void chooseMenuCommand(std::int32_t command) {
    menus().answers.push_back(std::max(command, -1));
}

void dismissMenu() {
    menus().answers.push_back(-1);
}

void whileMenuShown(std::function<void()> action) {
    menus().whileShown = std::move(action);
}

std::int32_t popupsShown() {
    return menus().shown;
}

const ShownMenu& lastShownMenu() {
    return menus().last;
}

std::int32_t liveMenus() {
    return menus().live;
}

void resetMenus() {
    MenuState& state = menus();
    state.answers.clear();
    state.whileShown = nullptr;
    state.last = {};
    state.shown = 0;
}

} // namespace quorvel::gui::soft

namespace quorvel::gui {

std::int32_t trackPopupMenu(Menu popup, Window owner, Pos screenPoint, bool rightButton) {
    // Like the system's, a popup needs a live owner window to report to.
    if (!popup || !soft::isLiveWindow(owner) || owner->destroyedByHost) return -1;
    MenuState& state = menus();
    if (state.whileShown) state.whileShown();
    std::int32_t answer = -1;
    if (!state.answers.empty()) {
        answer = state.answers.front();
        state.answers.pop_front();
    }
    if (answer >= 0 && !offers(*popup, answer)) answer = -1;
    soft::ShownMenu shown;
    shown.owner = owner;
    shown.screenPoint = screenPoint;
    shown.rightButton = rightButton;
    shown.answer = answer;
    soft::PanelRenderer::render(*popup, owner, answer, shown.panels);
    state.last = std::move(shown);
    ++state.shown;
    return answer;
}

} // namespace quorvel::gui
