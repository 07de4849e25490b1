// Edit fields: the system's "EDIT" class with our procedure in front of its own, which hands all
// keys to the field, reports Enter and the loss of the keyboard focus, and keeps the typed text
// when the field goes with its parent. The frame window colours it (WM_CTLCOLOREDIT).
#include "platform/win32/Win32Gui.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace quorvel::gui {

struct EditFieldObject {
    HWND window = nullptr; // null once the window is gone
    WNDPROC previous = nullptr;
    EditFieldClient* client = nullptr;
    HBRUSH brush = nullptr;
    COLORREF textColour = 0;
    COLORREF backColour = 0;
    char keptText[kEditFieldLimit + 1] = {}; // the text when the window went
    int calls = 0;                           // our procedure's frames for this field on the stack
    bool ended = false;     // the client has been told, or the field is being destroyed
    bool going = false;     // the window is being destroyed
    bool freeLater = false; // destroyed from inside our procedure: freed when it returns
};

namespace {

LRESULT CALLBACK fieldProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The field of a window of unknown origin: only windows running our procedure carry a field in
// their user data.
EditFieldObject* fieldOf(HWND window) {
    if (window == nullptr ||
        GetWindowLongPtrA(window, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(fieldProcedure))
        return nullptr;
    return reinterpret_cast<EditFieldObject*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

void freeField(EditFieldObject* field) {
    if (field->brush != nullptr) DeleteObject(field->brush);
    delete field;
}

// Gives the window back to the edit class's own procedure: nothing reaches the field after.
void detach(EditFieldObject& field) {
    if (field.window == nullptr) return;
    SetWindowLongPtrA(field.window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(field.previous));
    SetWindowLongPtrA(field.window, GWLP_USERDATA, 0);
}

void keepText(EditFieldObject& field) {
    const int length = GetWindowTextA(field.window, field.keptText, sizeof field.keptText);
    field.keptText[std::clamp(length, 0, kEditFieldLimit)] = '\0';
}

// Answers whether the window still runs our procedure afterwards.
bool endEdit(EditFieldObject& field) {
    if (!field.ended && field.client != nullptr) {
        field.ended = true;
        field.client->editEnded(&field);
    }
    field.ended = true;
    return field.window != nullptr && !field.freeLater;
}

LRESULT handle(EditFieldObject& field, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETDLGCODE:
        // The field wants every key, so that a host's dialog handling takes none of them.
        return DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
        // Enter is not passed on: a single-line field only beeps at it.
        if (wParam == VK_RETURN) {
            endEdit(field);
            return 0;
        }
        break;
    case WM_KILLFOCUS:
        if (!endEdit(field)) return 0;
        break;
    case WM_DESTROY:
        field.going = true;
        keepText(field);
        break;
    case WM_NCDESTROY: {
        const LRESULT result = CallWindowProcA(field.previous, window, message, wParam, lParam);
        detach(field);
        field.window = nullptr;
        return result;
    }
    default:
        break;
    }
    return CallWindowProcA(field.previous, window, message, wParam, lParam);
}

LRESULT CALLBACK fieldProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* field = reinterpret_cast<EditFieldObject*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (field == nullptr) return DefWindowProcA(window, message, wParam, lParam);
    ++field->calls;
    const LRESULT result = handle(*field, window, message, wParam, lParam);
    if (--field->calls == 0 && field->freeLater) freeField(field);
    return result;
}

DWORD alignmentStyle(TextAlign align) {
    switch (align) {
    case TextAlign::centre:
        return ES_CENTER;
    case TextAlign::right:
        return ES_RIGHT;
    case TextAlign::left:
        break;
    }
    return ES_LEFT;
}

} // namespace

EditField createEditField(Window parent, const Box& box, const char* text,
                          const EditFieldLook& look, EditFieldClient* client) {
    HWND parentWindow = win32::toWindowHandle(parent);
    if (parentWindow == nullptr || !IsWindow(parentWindow)) return nullptr;
    auto* field = new (std::nothrow) EditFieldObject;
    if (field == nullptr) return nullptr;
    // The field never holds more than its limit, whatever it is given.
    char initial[kEditFieldLimit + 1] = {};
    if (text != nullptr) std::strncpy(initial, text, kEditFieldLimit);
    const DWORD style = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | alignmentStyle(look.align);
    field->window = CreateWindowExA(0, "EDIT", initial, style, box.left, box.top,
                                    box.right - box.left, box.bottom - box.top, parentWindow,
                                    nullptr, win32::moduleInstance(), nullptr);
    if (field->window == nullptr) {
        delete field;
        return nullptr;
    }
    field->client = client;
    field->textColour = win32::toColorRef(look.textColour);
    field->backColour = win32::toColorRef(look.backColour);
    field->brush = CreateSolidBrush(field->backColour);
    SetWindowLongPtrA(field->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(field));
    field->previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(field->window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(fieldProcedure)));
    if (look.font != nullptr)
        SendMessageA(field->window, WM_SETFONT, reinterpret_cast<WPARAM>(look.font), TRUE);
    SendMessageA(field->window, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
    SendMessageA(field->window, EM_SETSEL, 0, -1);
    SendMessageA(field->window, EM_LIMITTEXT, kEditFieldLimit, 0);
    SetFocus(field->window);
    return field;
}

void destroyEditField(EditField field) {
    if (field == nullptr) return;
    // Its own focus loss while it goes is not an end the client should hear of.
    field->ended = true;
    if (field->window != nullptr) {
        if (field->going) {
            // Already on its way out with its parent: only let go of it.
            detach(*field);
            field->window = nullptr;
        } else {
            DestroyWindow(field->window);
        }
    }
    if (field->calls > 0) {
        field->freeLater = true;
    } else {
        freeField(field);
    }
}

void editFieldText(EditField field, char* text, std::int32_t capacity) {
    if (text == nullptr || capacity <= 0) return;
    text[0] = '\0';
    if (field == nullptr || field->freeLater) return;
    if (field->window != nullptr && !field->going) keepText(*field);
    const std::size_t length =
        std::min(std::strlen(field->keptText), static_cast<std::size_t>(capacity - 1));
    std::memcpy(text, field->keptText, length);
    text[length] = '\0';
}

namespace win32 {

HBRUSH colourEditField(HWND edit, HDC dc) {
    EditFieldObject* field = fieldOf(edit);
    if (field == nullptr || dc == nullptr) return nullptr;
    if (field->brush == nullptr) field->brush = CreateSolidBrush(field->backColour);
    SetTextColor(dc, field->textColour);
    SetBkColor(dc, field->backColour);
    return field->brush;
}

} // namespace win32

} // namespace quorvel::gui
