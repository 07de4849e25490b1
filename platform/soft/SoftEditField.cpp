// Edit fields drawn by us into their parent window, with typing, Enter, Escape and focus loss
// played by the tests or by the X11 backend's key handling.
#include "platform/soft/SoftObjects.h"
#include "platform/soft/SoftRaster.h"

#include <algorithm>
#include <new>

namespace quorvel::gui {

using soft::state;

namespace {

void drawField(EditFieldObject& field) {
    WindowObject* window = field.parent;
    if (!window || window->destroyedByHost) return;
    soft::fillBox(window->pixels, field.box, soft::toPixel(field.look.backColour));
    SurfaceObject* surface = soft::newSurface(window, false);
    if (field.look.font) selectFont(surface, field.look.font);
    const auto length = static_cast<std::int32_t>(field.text.size());
    // A user in front of a window system sees the selection and the caret; windows in memory
    // show the text alone.
    const bool shown = window->native != nullptr && field.focused && !field.ended;
    const bool selected = shown && field.allSelected && length > 0;
    surface->textColour = selected ? menuColour(MenuColour::highlightText) : field.look.textColour;
    surface->backgroundColour = menuColour(MenuColour::highlight);
    surface->opaqueText = selected;
    soft::drawTextLine(*surface, field.text.data(), length, field.box, field.look.align);
    if (shown && !selected) {
        const Box cell =
            soft::textCell(surface->font, field.text.data(), length, field.box, field.look.align);
        soft::fillBox(
            window->pixels,
            soft::intersection({cell.right, cell.top, cell.right + 1, cell.bottom}, field.box),
            soft::toPixel(field.look.textColour));
    }
    soft::deleteSurface(surface);
    soft::windowDrawn(*window);
}

// The client hears of the end of an edit once; afterwards the field only holds its text.
void endEdit(EditFieldObject* field) {
    if (field->ended) return;
    field->ended = true;
    // The client may destroy the field: nothing of it is touched after the call.
    if (field->client) field->client->editEnded(field);
}

} // namespace

EditField createEditField(Window parent, const Box& box, const char* text,
                          const EditFieldLook& look, EditFieldClient* client) {
    if (!soft::isLiveWindow(parent) || parent->destroyedByHost) return nullptr;
    if (soft::creationFails(soft::Creation::editField)) return nullptr;
    auto* field = new (std::nothrow) EditFieldObject;
    if (!field) return nullptr;
    field->parent = parent;
    field->box = box;
    if (text) field->text.assign(text, std::find(text, text + kEditFieldLimit, '\0'));
    field->original = field->text;
    field->look = look;
    field->client = client;
    parent->editFields.push_back(field);
    state().editFields.push_back(field);
    ++state().live.editFields;
    drawField(*field);
    soft::editFieldOpened(*parent);
    return field;
}

void destroyEditField(EditField field) {
    if (!soft::isLiveEditField(field)) return;
    if (WindowObject* window = field->parent) {
        std::erase(window->editFields, field);
        // What lay under the field shows again once the window paints it.
        soft::invalidate(window, field->box);
    }
    std::erase(state().editFields, field);
    delete field;
    --state().live.editFields;
}

void editFieldText(EditField field, char* text, std::int32_t capacity) {
    if (!text || capacity <= 0) return;
    const std::size_t length =
        soft::isLiveEditField(field)
            ? std::min(field->text.size(), static_cast<std::size_t>(capacity - 1))
            : 0;
    if (length > 0) std::copy_n(field->text.data(), length, text);
    text[length] = '\0';
}

} // namespace quorvel::gui

namespace quorvel::gui::soft {

bool isLiveEditField(EditField field) {
    const std::vector<EditFieldObject*>& fields = state().editFields;
    return field && std::find(fields.begin(), fields.end(), field) != fields.end();
}

void drawEditFields(WindowObject& window) {
    for (EditFieldObject* field : window.editFields)
        drawField(*field);
}

bool insideEditField(const WindowObject& window, Pos point) {
    return std::any_of(window.editFields.begin(), window.editFields.end(),
                       [point](const EditFieldObject* field) {
                           const Box& box = field->box;
                           return box.left <= point.x && point.x < box.right &&
                                  box.top <= point.y && point.y < box.bottom;
                       });
}

void orphanEditFields(WindowObject& window) {
    for (EditFieldObject* field : window.editFields) {
        field->parent = nullptr;
        field->focused = false;
    }
    window.editFields.clear();
}

std::vector<EditField> liveEditFields() {
    return state().editFields;
}

EditFieldView editFieldView(EditField field) {
    if (!isLiveEditField(field)) return {};
    return {.parent = field->parent,
            .box = field->box,
            .text = field->text,
            .look = field->look,
            .allSelected = field->allSelected,
            .focused = field->focused};
}

void typeText(EditField field, const std::string& text) {
    if (!isLiveEditField(field) || !field->focused) return;
    for (const char typed : text) {
        if (field->allSelected) field->text.clear();
        field->allSelected = false;
        if (typed == '\b') {
            if (!field->text.empty()) field->text.pop_back();
        } else if (field->text.size() < static_cast<std::size_t>(kEditFieldLimit)) {
            field->text.push_back(typed);
        }
    }
    drawField(*field);
}

void pressEnter(EditField field) {
    if (isLiveEditField(field) && field->focused) endEdit(field);
}

void cancelEdit(EditFieldObject* field) {
    if (!isLiveEditField(field) || !field->focused) return;
    field->text = field->original;
    drawField(*field);
    endEdit(field);
}

void typeCharacter(EditFieldObject* field, std::int32_t character) {
    switch (character) {
    case 8:
        typeText(field, "\b");
        return;
    case 13:
        pressEnter(field);
        return;
    case 27:
        cancelEdit(field);
        return;
    default:
        // The characters a field holds are single bytes of the Windows code page.
        if ((character >= 0x20 && character < 0x7F) || (character >= 0xA0 && character <= 0xFF))
            typeText(field, std::string(1, static_cast<char>(character)));
    }
}

void takeFocusAway(EditField field) {
    if (!isLiveEditField(field) || !field->focused) return;
    field->focused = false;
    endEdit(field);
}

} // namespace quorvel::gui::soft
