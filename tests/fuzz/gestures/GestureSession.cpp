// Action bytes (mod 12) and their arguments; a point is two bytes spread over the editor's
// window, x then y:
//   0 gesture   flags (bits 0-1 button: left, right, middle, left; 4 Shift, 8 Ctrl, 16 Alt
//               held from the press), point, step count (mod 16), then each step: kind (mod 8)
//               0 move (point), 1 hold, 2 Shift, 3 Ctrl, 4 Alt (each toggles), 5 a host action
//               (below) at the host's next idle call, 6 move by (two signed bytes / 8), 7 eight
//               holds; the button and the modifiers are let go at the end
//   1 double click at a point
//   2 host key      opcodes 59 and 60: key (kHostKeys), modifier bits
//   3 window key    into the open field: kFieldKeys, Enter or the focus taken away
//   4 menu answer   for the next popup: 0 dismiss, 1 choose (command byte), 2 choose (command
//                   byte) and run a host action while the popup is shown
//   5..11           the host actions 0..6:
//   host actions (mod 7): 0 set parameter (index, value byte mod 201 / 200), 1 MIDI (kind:
//   program change, one of Sorvane's controllers 16 to 20 or any controller, then its data
//   bytes), 2 idle (opcode 19, pending paints, 100 ms), 3 close and/or reopen (mod 3: close,
//   open, both), 4 the host's window destroyed, 5 program (opcode 2), 6 the clock (byte x 10 ms)
// Host actions run inside a gesture or a popup too, except close and reopen, which a host never
// does from inside the editor's own calls.
#include "tests/fuzz/gestures/GestureSession.h"

#include "host/EventLists.h"
#include "host/PluginMain.h"
#include "platform/soft/SoftTesting.h"
#include "plugins/valdrin/NoteRangeFilterEditor.h"
#include "tests/fuzz/gestures/GestureOracles.h"
#include "tools/editors/BuiltInEditors.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvel::fuzz {
namespace {

namespace soft = gui::soft;
using gui::Key;

constexpr std::int32_t kActionCount = 12;
constexpr std::int32_t kHostActionCount = 7;
constexpr std::int32_t kFirstHostAction = 5;
constexpr std::int32_t kMostSteps = 16;
constexpr std::uint32_t kIdleMilliseconds = 100;
// Moves reach this far past the window's edges; presses land inside it.
constexpr std::int32_t kOutside = 20;

struct HostKey {
    std::int32_t character;
    std::uint8_t virtualKey;
};
// Digits, minus, a point, letters, space, Enter, Escape, Backspace and the arrows.
constexpr HostKey kHostKeys[] = {{'0', 0}, {'1', 0}, {'2', 0}, {'5', 0}, {'9', 0}, {'-', 0},
                                 {'.', 0}, {'a', 0}, {'Z', 0}, {' ', 0}, {13, 0},  {27, 0},
                                 {8, 0},   {0, 11},  {0, 12},  {0, 13},  {0, 14}};
constexpr std::int32_t kHostKeyCount = sizeof kHostKeys / sizeof kHostKeys[0];
constexpr char kFieldKeys[] = "0123456789-.ax\b";
constexpr std::int32_t kFieldKeyCount = sizeof kFieldKeys - 1;

struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position = 0;
    bool exhausted() const { return position >= size; }
    std::uint8_t byte() { return exhausted() ? 0 : data[position++]; }
};

struct HostAction {
    std::int32_t kind = 2;
    std::int32_t a = 0;
    std::int32_t b = 0;
    std::int32_t c = 0;
};

HostAction readHostAction(Reader& input, std::int32_t kind) {
    HostAction action{.kind = kind};
    switch (kind) {
    case 0:
    case 1:
        action.a = input.byte();
        action.b = input.byte();
        action.c = input.byte();
        break;
    case 3:
    case 5:
    case 6:
        action.a = input.byte();
        break;
    default:
        break;
    }
    return action;
}

struct Pending {
    std::size_t afterSteps;
    HostAction action;
};

// A motionless click, to tell whether the next action repeats it.
struct Click {
    gui::Pos point;
    std::uint8_t flags;
    friend bool operator==(const Click&, const Click&) = default;
};

std::string formatted(const char* format, double a = 0, double b = 0, double c = 0) {
    char text[200];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

class Session;
Session* current = nullptr;

class Session {
public:
    Session(int editorIndex, const GestureOptions& options)
        : editorIndex(editorIndex), options(options),
          entry(tools::findBuiltInEditor(kGestureEditors[editorIndex])) {}

    std::string run(Reader& input);
    IntPtr hostCall(std::int32_t opcode, std::int32_t index, float value);

private:
    void act(Reader& input);
    void gesture(Reader& input);
    void doubleClick(gui::Pos point);
    void hostKey(std::uint8_t which, std::uint8_t modifiers);
    void fieldKey(std::uint8_t which);
    void menuAnswer(Reader& input);
    void runHostAction(const HostAction& action, bool inside);
    void midi(const HostAction& action);
    void idle();
    bool openEditor();
    void closeEditor();
    void destroyHostWindow();
    void readModel();
    gui::Window window() const;
    gui::Pos pointFrom(Reader& input, bool inside);
    void checkAfterAction();
    void checkState();
    void checkPixels();
    void dump(const soft::Image& shown, const soft::Image& fresh) const;
    void checkClickedKey(gui::Pos at);
    void checkPitchClasses();
    std::vector<float> heldValues() const;
    void fail(GestureRule rule, std::string what) {
        if (fault.empty() && (options.ignoredRules & ruleBit(rule)) == 0) fault = std::move(what);
    }
    const char* name() const { return kGestureEditors[editorIndex]; }

    int editorIndex;
    const GestureOptions& options;
    const tools::BuiltInEditor* entry;
    EffectRecord* record = nullptr;
    std::int32_t parameterCount = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    // The host's windows, one per opening: a destroyed one is never reused.
    int hostWindows[64] = {};
    int hostWindowsUsed = 0;
    void* hostWindow = nullptr;
    bool editorOpen = false;
    bool opened = false; // by the current action, which gave it its first paint and idle
    // What the host knows of each parameter: the last value it heard or set.
    std::vector<float> known;
    std::vector<int> editing; // begin edits not yet ended, per parameter
    std::vector<Pending> pending;
    std::size_t gestureSteps = 0;
    bool inGesture = false;
    // The host or MIDI changed a parameter since the editor's last idle.
    bool hostChangeUnshown = false;
    std::int32_t popupsBefore = 0;
    bool fieldBefore = false;
    // A second click where the first left the pointer changes nothing.
    bool repeatedClick = false;
    bool lastWasClick = false;
    Click lastClick{};
    std::vector<HostAction> whileShown;
    // A plain click on Valdrin's keyboard, checked at the idle right after it.
    std::optional<gui::Pos> clickedKey;
    std::string fault;
};

IntPtr QUORVEL_CALL sessionHost(EffectRecord*, std::int32_t opcode, std::int32_t index, IntPtr,
                                void*, float opt) {
    if (opcode == 1) return 2400;
    if (current == nullptr) return 0;
    return current->hostCall(opcode, index, opt);
}

IntPtr Session::hostCall(std::int32_t opcode, std::int32_t index, float value) {
    if (options.trace && (opcode == 0 || opcode == 43 || opcode == 44))
        std::fprintf(stderr, "  host hears %s %d %.9g\n",
                     opcode == 0    ? "automate"
                     : opcode == 43 ? "begin"
                                    : "end",
                     index, static_cast<double>(value));
    const bool knownIndex = index >= 0 && index < parameterCount;
    switch (opcode) {
    case 0: {
        if (!knownIndex) {
            fail(GestureRule::host,
                 formatted("automation of parameter %.0f, which the plug-in does not have", index));
            return 0;
        }
        if (std::isnan(value) || value < 0.0f || value > 1.0f) {
            fail(GestureRule::host,
                 formatted("automation of parameter %.0f with %g, outside 0 to 1", index, value));
            return 0;
        }
        const auto i = static_cast<std::size_t>(index);
        const bool bracketed = editing[i] > 0;
        // Menus and typed text tell the host by their own tests.
        const bool ownTests = !bracketed && (soft::popupsShown() != popupsBefore || fieldBefore ||
                                             !soft::liveEditFields().empty());
        // A control acts on what it shows, which catches up with the host's changes at idle:
        // until the host's next idle a click may repeat what the host just set.
        if (value == known[i] && !ownTests && !hostChangeUnshown)
            fail(GestureRule::repeats,
                 formatted(bracketed ? "automation of parameter %.0f repeats %g during a drag"
                                     : "automation of parameter %.0f repeats %g",
                           index, value));
        if (repeatedClick && bracketed && value != known[i])
            fail(GestureRule::click,
                 formatted("a click where the last one left the pointer moved parameter %.0f "
                           "from %g to %g",
                           index, known[i], value));
        known[i] = value;
        return 0;
    }
    case 43:
        if (!knownIndex) {
            fail(GestureRule::host,
                 formatted("begin edit of parameter %.0f, which the plug-in does not have", index));
        } else if (editing[static_cast<std::size_t>(index)]++ > 0) {
            fail(GestureRule::host,
                 formatted("begin edit of parameter %.0f while its edit is open", index));
        }
        return 0;
    case 44:
        if (!knownIndex || editing[static_cast<std::size_t>(index)] == 0)
            fail(GestureRule::host,
                 formatted("end edit of parameter %.0f without its begin", index));
        else
            --editing[static_cast<std::size_t>(index)];
        return 0;
    case 3: {
        // The host's timers run while the editor tracks the mouse.
        if (!inGesture) return 0;
        const std::size_t taken = gestureSteps - soft::stepsLeft();
        std::vector<Pending> due;
        for (auto it = pending.begin(); it != pending.end();) {
            if (it->afterSteps <= taken) {
                due.push_back(*it);
                it = pending.erase(it);
            } else {
                ++it;
            }
        }
        for (const Pending& p : due)
            runHostAction(p.action, true);
        return 0;
    }
    case 8:
        return 1;
    default:
        return 0;
    }
}

gui::Window Session::window() const {
    if (!editorOpen || hostWindow == nullptr) return nullptr;
    return static_cast<gui::Window>(gui::newestChildHandle(hostWindow));
}

gui::Pos Session::pointFrom(Reader& input, bool inside) {
    const std::int32_t bx = input.byte();
    const std::int32_t by = input.byte();
    if (inside) return {bx * width / 256, by * height / 256};
    return {bx * (width + 2 * kOutside) / 256 - kOutside,
            by * (height + 2 * kOutside) / 256 - kOutside};
}

void Session::readModel() {
    for (std::int32_t i = 0; i < parameterCount; ++i)
        known[static_cast<std::size_t>(i)] = record->getParameterEntry(record, i);
}

bool Session::openEditor() {
    if (editorOpen) return true;
    if (hostWindowsUsed == static_cast<int>(std::size(hostWindows))) return false;
    hostWindow = &hostWindows[hostWindowsUsed++];
    if (record->dispatchEntry(record, 14, 0, 0, hostWindow, 0.0f) != 1) {
        fail(GestureRule::host, "the editor did not open");
        return false;
    }
    editorOpen = true;
    opened = true;
    gui::dispatchPendingPaint();
    idle();
    return true;
}

void Session::closeEditor() {
    record->dispatchEntry(record, 15, 0, 0, nullptr, 0.0f);
    editorOpen = false;
}

void Session::destroyHostWindow() {
    if (gui::Window w = window()) soft::deliverDestroy(w);
}

void Session::idle() {
    for (int i = 0; i < 4; ++i)
        gui::dispatchPendingPaint();
    record->dispatchEntry(record, 19, 0, 0, nullptr, 0.0f);
    hostChangeUnshown = false;
    for (int i = 0; i < 4; ++i)
        gui::dispatchPendingPaint();
    soft::setTickCount(gui::tickCount() + kIdleMilliseconds);
}

void Session::midi(const HostAction& action) {
    MidiEventRecord event{};
    event.type = 1;
    event.byteSize = sizeof event;
    switch (action.a % 3) {
    case 0:
        event.status = kProgramChange;
        event.data1 = static_cast<std::uint8_t>(action.b % 32);
        break;
    case 1:
        event.status = kControlChange;
        event.data1 = static_cast<std::uint8_t>(16 + action.b % 5);
        event.data2 = static_cast<std::uint8_t>(action.c & 0x7F);
        break;
    default:
        event.status = kControlChange;
        event.data1 = static_cast<std::uint8_t>(action.b & 0x7F);
        event.data2 = static_cast<std::uint8_t>(action.c & 0x7F);
        break;
    }
    EventListOf<1> list{};
    list.count = 1;
    list.events[0] = reinterpret_cast<Event*>(&event);
    record->dispatchEntry(record, 25, 0, 0, &list, 0.0f);
    // MIDI moves parameters without telling the host, which reads them again.
    readModel();
    hostChangeUnshown = true;
}

void Session::runHostAction(const HostAction& action, bool inside) {
    if (options.trace)
        std::fprintf(stderr, "  host action %d (%d, %d, %d)%s\n", action.kind, action.a, action.b,
                     action.c, inside ? " inside" : "");
    switch (action.kind) {
    case 0: {
        if (parameterCount == 0) return;
        const std::int32_t index = action.a % parameterCount;
        const float value = static_cast<float>(action.b % 201) / 200.0f;
        record->setParameterEntry(record, index, value);
        known[static_cast<std::size_t>(index)] = value;
        hostChangeUnshown = true;
        return;
    }
    case 1:
        midi(action);
        return;
    case 2:
        if (inside) {
            // Inside the editor's own idle (a drag) the editor answers at once.
            record->dispatchEntry(record, 19, 0, 0, nullptr, 0.0f);
            if (!inGesture) hostChangeUnshown = false;
        } else
            idle();
        return;
    case 3:
        if (inside) return;
        if (action.a % 3 != 1) closeEditor();
        if (action.a % 3 != 0) openEditor();
        return;
    case 4:
        destroyHostWindow();
        return;
    case 5:
        if (record->programCount > 0) {
            record->dispatchEntry(record, 2, 0, action.a % record->programCount, nullptr, 0.0f);
            readModel();
            hostChangeUnshown = true;
        }
        return;
    default:
        soft::setTickCount(gui::tickCount() + static_cast<std::uint32_t>(action.a) * 10u);
        return;
    }
}

void Session::gesture(Reader& input) {
    const std::uint8_t flags = input.byte();
    const gui::Pos at = pointFrom(input, true);
    const std::int32_t count = input.byte() % kMostSteps;
    static constexpr Key kButtons[] = {Key::leftButton, Key::rightButton, Key::middleButton,
                                       Key::leftButton};
    const Key button = kButtons[flags & 3];
    bool shift = (flags & 4) != 0, control = (flags & 8) != 0, alt = (flags & 16) != 0;
    std::vector<soft::Step> steps{soft::press(at.x, at.y, button)};
    gui::Pos cursor = at;
    bool moved = false;
    for (std::int32_t i = 0; i < count && !input.exhausted(); ++i) {
        switch (input.byte() % 8) {
        case 0:
            cursor = pointFrom(input, false);
            steps.push_back(soft::move(cursor.x, cursor.y));
            moved = true;
            break;
        case 1:
            steps.push_back(soft::hold());
            break;
        case 2:
            shift = !shift;
            steps.push_back(soft::shift(shift));
            moved = true;
            break;
        case 3:
            control = !control;
            steps.push_back(soft::control(control));
            moved = true;
            break;
        case 4:
            alt = !alt;
            steps.push_back(soft::alt(alt));
            moved = true;
            break;
        case 5: {
            const std::int32_t kind = input.byte() % kHostActionCount;
            pending.push_back({steps.size(), readHostAction(input, kind)});
            moved = true;
            break;
        }
        case 6:
            cursor.x += static_cast<std::int8_t>(input.byte()) / 8;
            cursor.y += static_cast<std::int8_t>(input.byte()) / 8;
            steps.push_back(soft::move(cursor.x, cursor.y));
            moved = true;
            break;
        default:
            steps.insert(steps.end(), 8, soft::hold());
            break;
        }
    }
    steps.push_back(soft::release(button));
    steps.push_back(soft::shift(false));
    steps.push_back(soft::control(false));
    steps.push_back(soft::alt(false));

    const Click click{at, flags};
    // A press with shift held takes the fine mode's anchor from the value, not from the pointer,
    // so it moves the value a tenth of the way to the pointer each time: such clicks may repeat.
    repeatedClick = !moved && lastWasClick && lastClick == click && (flags & 4) == 0;
    lastClick = click;

    if (options.trace)
        std::fprintf(stderr, "  press %d at (%d, %d), modifiers %d, %zu steps\n", flags & 3, at.x,
                     at.y, (flags >> 2) & 7, steps.size());
    soft::setKeyDown(Key::shift, (flags & 4) != 0);
    soft::setKeyDown(Key::control, (flags & 8) != 0);
    soft::setKeyDown(Key::alt, (flags & 16) != 0);
    gestureSteps = steps.size();
    inGesture = true;
    const gui::Window target = window();
    const bool played = target != nullptr && soft::play(target, steps);
    inGesture = false;
    if (!played) {
        for (Key key : {button, Key::shift, Key::control, Key::alt})
            soft::setKeyDown(key, false);
    }
    std::vector<Pending> left;
    left.swap(pending);
    for (const Pending& p : left)
        runHostAction(p.action, false);
    lastWasClick = played && !moved;
    const Rect keyboard = NoteRangeFilterEditor::kKeyboardRect;
    if (std::string_view(name()) == "valdrin" && lastWasClick && flags == 0 &&
        at.x > keyboard.left && at.x < keyboard.right - 1 && at.y > keyboard.top &&
        at.y < keyboard.bottom - 2)
        clickedKey = at;
}

void Session::doubleClick(gui::Pos point) {
    if (options.trace) std::fprintf(stderr, "  double click at (%d, %d)\n", point.x, point.y);
    for (int i = 0; i < 2; ++i) {
        const gui::Window target = window();
        if (target == nullptr) return;
        soft::play(target, {soft::press(point.x, point.y), soft::release()});
    }
}

void Session::hostKey(std::uint8_t which, std::uint8_t modifiers) {
    const HostKey key = kHostKeys[which % kHostKeyCount];
    if (options.trace)
        std::fprintf(stderr, "  host key %d, virtual %d, modifiers %d\n", key.character,
                     key.virtualKey, modifiers & 0x0F);
    const float modifierBits = static_cast<float>(modifiers & 0x0F);
    record->dispatchEntry(record, 59, key.character, key.virtualKey, nullptr, modifierBits);
    record->dispatchEntry(record, 60, key.character, key.virtualKey, nullptr, modifierBits);
}

void Session::fieldKey(std::uint8_t which) {
    const std::vector<gui::EditField> fields = soft::liveEditFields();
    if (fields.empty()) return;
    const std::int32_t choice = which % (kFieldKeyCount + 2);
    if (choice < kFieldKeyCount)
        soft::typeText(fields.back(), std::string(1, kFieldKeys[choice]));
    else if (choice == kFieldKeyCount)
        soft::pressEnter(fields.back());
    else
        soft::takeFocusAway(fields.back());
}

void Session::menuAnswer(Reader& input) {
    const std::int32_t kind = input.byte() % 3;
    if (kind == 0) {
        soft::dismissMenu();
        return;
    }
    soft::chooseMenuCommand(input.byte());
    if (kind == 2) whileShown.push_back(readHostAction(input, input.byte() % kHostActionCount));
}

void Session::act(Reader& input) {
    const std::int32_t action = input.byte() % kActionCount;
    if (options.trace) std::fprintf(stderr, "action %d\n", action);
    popupsBefore = soft::popupsShown();
    fieldBefore = !soft::liveEditFields().empty();
    if (action != 0) {
        lastWasClick = false;
        repeatedClick = false;
    }
    // Only the idle right after a click on the keyboard shows what the click did.
    const std::optional<gui::Pos> clicked = std::exchange(clickedKey, std::nullopt);
    opened = false;
    switch (action) {
    case 0:
        gesture(input);
        break;
    case 1:
        doubleClick(pointFrom(input, true));
        break;
    case 2: {
        const std::uint8_t which = input.byte();
        hostKey(which, input.byte());
        break;
    }
    case 3:
        fieldKey(input.byte());
        break;
    case 4:
        menuAnswer(input);
        break;
    default: {
        const std::int32_t kind = action - kFirstHostAction;
        runHostAction(readHostAction(input, kind), false);
        break;
    }
    }
    repeatedClick = false;
    checkAfterAction();
    if (action == kFirstHostAction + 2 || (action == kFirstHostAction + 3 && opened)) checkState();
    if (action == kFirstHostAction + 2 && clicked) checkClickedKey(*clicked);
}

void Session::checkAfterAction() {
    for (std::int32_t i = 0; i < parameterCount; ++i)
        if (editing[static_cast<std::size_t>(i)] > 0)
            fail(GestureRule::host,
                 formatted("begin edit of parameter %.0f not ended by the end of its gesture", i));
}

// After idle: the plug-in holds what the host knows, and the editor shows what a freshly opened
// one shows for the same values.
void Session::checkState() {
    if (!options.compareState || !fault.empty()) return;
    for (std::int32_t i = 0; i < parameterCount; ++i) {
        const float held = record->getParameterEntry(record, i);
        const float heard = known[static_cast<std::size_t>(i)];
        if (held != heard && !(std::isnan(held) && std::isnan(heard)))
            fail(GestureRule::values,
                 formatted("parameter %.0f holds %.9g, the host last heard or set %.9g", i, held,
                           heard));
    }
    if (fault.empty()) checkPixels();
    checkPitchClasses();
}

// Scalomir: each pitch class drawn as the plug-in treats it.
void Session::checkPitchClasses() {
    if (std::string_view(name()) != "scalomir" || !fault.empty()) return;
    std::string error;
    const std::string wrong = scalomirPitchClassDrawnWrong(*entry, heldValues(), error);
    if (!error.empty()) fail(GestureRule::pixels, error);
    if (!wrong.empty()) fail(GestureRule::keys, wrong);
}

std::vector<float> Session::heldValues() const {
    std::vector<float> values;
    for (std::int32_t i = 0; i < parameterCount; ++i)
        values.push_back(record->getParameterEntry(record, i));
    return values;
}

void Session::checkPixels() {
    const gui::Window w = window();
    if (w == nullptr) return;
    const soft::Image* drawn = soft::windowPixels(w);
    if (drawn == nullptr) return;
    std::string error;
    const soft::Image* picture = freshEditorPicture(*entry, heldValues(), error);
    if (picture == nullptr) {
        fail(GestureRule::pixels, error);
        return;
    }
    const soft::Image& fresh = *picture;
    std::vector<gui::Box> skipped;
    for (gui::EditField field : soft::liveEditFields()) {
        const soft::EditFieldView view = soft::editFieldView(field);
        if (view.parent == w) skipped.push_back(view.box);
    }
    const soft::Pixel background = soft::toPixel(soft::kWindowBackground);
    for (std::int32_t y = 0; y < fresh.height(); ++y) {
        for (std::int32_t x = 0; x < fresh.width(); ++x) {
            bool skip = false;
            for (const gui::Box& box : skipped)
                skip = skip || (x >= box.left && x < box.right && y >= box.top && y < box.bottom);
            if (skip) continue;
            const soft::Pixel shown =
                x < drawn->width() && y < drawn->height() ? drawn->at(x, y) : background;
            if (shown != fresh.at(x, y)) {
                char text[160];
                std::snprintf(text, sizeof text,
                              "after idle the editor draws %06x at (%d, %d) where a freshly "
                              "opened one draws %06x",
                              static_cast<unsigned>(shown), static_cast<int>(x),
                              static_cast<int>(y), static_cast<unsigned>(fresh.at(x, y)));
                dump(*drawn, fresh);
                fail(GestureRule::pixels, text);
                return;
            }
        }
    }
}

void Session::checkClickedKey(gui::Pos at) {
    const gui::Window w = window();
    const soft::Image* drawn = w != nullptr ? soft::windowPixels(w) : nullptr;
    if (fault.empty() && drawn != nullptr && keyUnmarkedAt(*drawn, at))
        fail(GestureRule::keys, formatted("a click on the keyboard at (%.0f, %.0f) left the key "
                                          "under the pointer out of the range",
                                          at.x, at.y));
}

void Session::dump(const soft::Image& shown, const soft::Image& fresh) const {
    if (options.pictureFolder.empty() || !fault.empty() ||
        (options.ignoredRules & ruleBit(GestureRule::pixels)) != 0)
        return;
    soft::writePng(shown, options.pictureFolder + "/shown.png");
    soft::writePng(fresh, options.pictureFolder + "/fresh.png");
}

std::string Session::run(Reader& input) {
    if (entry == nullptr) return std::string("no editor named ") + name();
    record = runMain(sessionHost, entry->create);
    if (record == nullptr) return std::string(name()) + " could not be created";
    parameterCount = record->parameterCount;
    known.assign(static_cast<std::size_t>(parameterCount), 0.0f);
    editing.assign(static_cast<std::size_t>(parameterCount), 0);
    readModel();
    record->dispatchEntry(record, 0, 0, 0, nullptr, 0.0f);
    record->dispatchEntry(record, 12, 0, 1, nullptr, 0.0f);
    EditorSize* size = nullptr;
    if (record->dispatchEntry(record, 13, 0, 0, &size, 0.0f) == 1 && size != nullptr) {
        width = size->right - size->left;
        height = size->bottom - size->top;
    }
    if (options.started) options.started(record);
    soft::whileMenuShown([this] {
        std::vector<HostAction> actions;
        actions.swap(whileShown);
        for (const HostAction& action : actions)
            runHostAction(action, true);
    });
    openEditor();
    checkState();
    while (!input.exhausted() && fault.empty())
        act(input);
    if (fault.empty()) {
        idle();
        checkState();
    }
    soft::whileMenuShown(nullptr);
    if (options.stopping) options.stopping();
    closeEditor();
    record->dispatchEntry(record, 12, 0, 0, nullptr, 0.0f);
    record->dispatchEntry(record, 1, 0, 0, nullptr, 0.0f);
    record = nullptr;
    if (soft::liveMenus() != 0) fail(GestureRule::host, "a popup menu outlived the editor");
    if (!soft::liveEditFields().empty())
        fail(GestureRule::host, "an edit field outlived the editor");
    if (!soft::liveWindows().empty()) fail(GestureRule::host, "a window outlived the editor");
    return fault;
}

} // namespace

std::uint32_t rulesNamed(const char* names) {
    static constexpr const char* kNames[] = {"host",   "repeats", "click",
                                             "values", "pixels",  "keys"};
    std::uint32_t rules = 0;
    const std::string list = names != nullptr ? names : "";
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
        const std::string name = kNames[i];
        for (std::size_t at = list.find(name); at != std::string::npos;
             at = list.find(name, at + 1)) {
            const bool starts = at == 0 || list[at - 1] == ',';
            const std::size_t end = at + name.size();
            if (starts && (end == list.size() || list[end] == ','))
                rules |= ruleBit(static_cast<GestureRule>(i));
        }
    }
    return rules;
}

std::string playGestures(const std::uint8_t* data, std::size_t size,
                         const GestureOptions& options) {
    Reader input{data, size};
    const std::uint8_t selector = input.byte();
    const int editor =
        options.editor >= 0 ? options.editor % kGestureEditorCount : selector % kGestureEditorCount;
    soft::reset();
    Session session(editor, options);
    current = &session;
    std::string fault = session.run(input);
    current = nullptr;
    soft::reset();
    if (!fault.empty()) fault = std::string(kGestureEditors[editor]) + ": " + fault;
    return fault;
}

} // namespace quorvel::fuzz
