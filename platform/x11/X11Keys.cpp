// The keyboard for our edit fields: a field takes the focus when it opens (some hosts never hand
// it to a plug-in's window), and the keys typed in our window reach it through the input
// context, so dead keys and compose work. Enter and focus loss commit, Escape cancels. Without a
// field open the window takes no keys: they go on to the host's window, and the focus goes back
// to where the field found it.
#include "platform/x11/X11Connection.h"

#include <X11/keysym.h>

#include <cstdint>
#include <string>

namespace quorvel::gui::x11 {

namespace {

// The field with the keyboard: the last one opened that is still editing.
EditFieldObject* editing(WindowObject& window) {
    for (auto field = window.editFields.rbegin(); field != window.editFields.rend(); ++field)
        if ((*field)->focused && !(*field)->ended) return *field;
    return nullptr;
}

// The characters a field holds are single bytes of the Windows code page, which agrees with
// Unicode from U+00A0 on; printable ASCII and those are what a field accepts of typed UTF-8.
std::string acceptedBytes(const char* utf8, int length) {
    std::string accepted;
    for (int i = 0; i < length;) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        char32_t code = lead;
        int size = 1;
        if (lead >= 0xC0 && lead < 0xE0 && i + 1 < length) {
            code = ((lead & 0x1FU) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3FU);
            size = 2;
        } else if (lead >= 0xE0) {
            size = lead < 0xF0 ? 3 : 4;
            code = 0; // beyond what a field holds
        }
        i += size;
        if ((code >= 0x20 && code < 0x7F) || (code >= 0xA0 && code <= 0xFF))
            accepted.push_back(static_cast<char>(code));
    }
    return accepted;
}

} // namespace

void takeKeyboard(WindowObject& window) {
    NativeWindow* native = window.native;
    if (native == nullptr || native->gone) return;
    // A window that is not viewable cannot take the focus; that is no reason to fail the field.
    ErrorTrap trap(native->display);
    if (!native->keysSelected) {
        XSelectInput(native->display, native->window,
                     kWindowEvents | KeyPressMask | native->inputMethodEvents);
        native->keysSelected = true;
        XGetInputFocus(native->display, &native->focusBefore, &native->revertBefore);
    }
    XSetInputFocus(native->display, native->window, RevertToParent, CurrentTime);
    if (native->inputContext != nullptr) XSetICFocus(native->inputContext);
    trap.succeeded();
}

void releaseKeyboardWhenDone(WindowObject& window) {
    NativeWindow* native = window.native;
    if (native->gone || !native->keysSelected || editing(window) != nullptr) return;
    native->keysSelected = false;
    ErrorTrap trap(native->display);
    XSelectInput(native->display, native->window, kWindowEvents);
    if (native->inputContext != nullptr) XUnsetICFocus(native->inputContext);
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(native->display, &focus, &revert);
    if (focus == native->window && native->focusBefore != native->window) {
        XSetInputFocus(native->display, native->focusBefore, native->revertBefore, CurrentTime);
        // Where the focus was may be gone since; the host's window then has it.
        if (!trap.succeeded())
            XSetInputFocus(native->display,
                           static_cast<::Window>(reinterpret_cast<std::uintptr_t>(window.parent)),
                           RevertToParent, CurrentTime);
    }
    trap.succeeded();
}

void keyPressed(WindowObject& window, XKeyEvent& event) {
    EditFieldObject* field = editing(window);
    if (field == nullptr) return;
    char text[64] = {};
    KeySym key = NoSymbol;
    int length = 0;
    if (window.native->inputContext != nullptr) {
        Status status = 0;
        length = Xutf8LookupString(window.native->inputContext, &event, text, sizeof text - 1, &key,
                                   &status);
        if (status == XBufferOverflow) return;
        if (status != XLookupChars && status != XLookupBoth) length = 0;
        if (status != XLookupKeySym && status != XLookupBoth) key = NoSymbol;
    } else {
        length = XLookupString(&event, text, sizeof text - 1, &key, nullptr);
    }
    switch (key) {
    case XK_Return:
    case XK_KP_Enter:
        soft::pressEnter(field);
        return;
    case XK_Escape:
        soft::cancelEdit(field);
        return;
    case XK_BackSpace:
        soft::typeText(field, "\b");
        return;
    default:
        break;
    }
    const std::string accepted = acceptedBytes(text, length);
    if (!accepted.empty()) soft::typeText(field, accepted);
}

void focusLost(WindowObject& window) {
    if (EditFieldObject* field = editing(window)) soft::takeFocusAway(field);
}

} // namespace quorvel::gui::x11

namespace quorvel::gui {

bool forwardKeyToEditField(EditField field, std::int32_t character) {
    if (!soft::isLiveEditField(field) || !field->focused || field->ended) return false;
    WindowObject* window = field->parent;
    if (window == nullptr || window->native == nullptr) return false;
    // Keys the server sends us are read from our queue first; the host's copy of one is ignored.
    x11::handleQueued(window);
    if (!soft::isLiveEditField(field) || field->ended) return true;
    if (!window->native->hasFocus) soft::typeCharacter(field, character);
    return true;
}

} // namespace quorvel::gui
