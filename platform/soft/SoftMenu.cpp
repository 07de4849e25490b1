// Popup menus in memory: a scripted choice instead of a user, and each shown popup rendered to
// pixels so that a test can look at it.
#include "platform/soft/SoftMenuPanels.h"

#include <algorithm>
#include <deque>
#include <functional>

namespace quorvel::gui {

namespace {

struct MenuState {
    std::deque<std::int32_t> answers; // -1 dismisses
    std::function<void()> whileShown;
    soft::ShownMenu last;
    std::int32_t shown = 0;
};

MenuState& menus() {
    static MenuState instance;
    return instance;
}

} // namespace

} // namespace quorvel::gui

namespace quorvel::gui::soft {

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
    if (answer >= 0 && !soft::offers(*popup, answer)) answer = -1;
    soft::ShownMenu shown;
    shown.owner = owner;
    shown.screenPoint = screenPoint;
    shown.rightButton = rightButton;
    shown.answer = answer;
    soft::renderMenuPanels(*popup, owner, answer, shown.panels);
    state.last = std::move(shown);
    ++state.shown;
    return answer;
}

} // namespace quorvel::gui
