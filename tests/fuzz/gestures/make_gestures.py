#!/usr/bin/env python3
"""Writes the seed corpus of gesture_fuzzer: short scripts of a user and a host per editor, in
the encoding GestureSession.cpp reads, and the shortest scripts of the faults it found.

    python3 tests/fuzz/gestures/make_gestures.py    rewrites tests/fuzz/gestures/corpus/<editor>/
                                                    and regressions/<editor>/

A script listed in PENDING breaks a rule through a fault being fixed: it is written to
pending/<editor>/ instead, which neither the replay test nor scripts/fuzz.sh reads. Once the
fault is fixed, take it off the list and run this again.
"""
import pathlib

# Byte 0 of an input selects the editor in this order (kGestureEditors).
EDITORS = ["scalomir", "brenlit", "valdrin", "sorvane", "kelvost",
           "marquil", "tavrune", "lunfeth", "gavorn"]

SIZES = {"scalomir": (284, 110), "brenlit": (470, 100), "valdrin": (470, 100),
         "sorvane": (300, 300), "kelvost": (470, 65), "marquil": (250, 70),
         "tavrune": (250, 70), "lunfeth": (250, 70), "gavorn": (250, 70)}
OUTSIDE = 20

# Where each editor's controls lie: a slider's two ends on its middle row, a number field, a
# menu, a keyboard's row.
SLIDER_FIELD = {"slider": ((12, 50), (238, 50))}
LAYOUT = {
    "scalomir": {"slider": ((264, 95), (264, 15)), "field": (228, 37), "menu": (117, 19),
                 "keys": ((20, 90), (240, 90))},
    "brenlit": {"slider": ((12, 75), (223, 75)), "field": (95, 49), "menu": (205, 19),
                "other": (400, 75)},
    "valdrin": {"slider": ((12, 45), (223, 45)), "field": (95, 19), "keys": ((12, 75), (458, 75)),
                "other": (400, 45)},
    # The peak handle with attack 0.5.
    "sorvane": {"slider": ((30, 270), (180, 270)), "view": ((45, 52), (150, 120))},
    "kelvost": {"slider": ((12, 45), (223, 45)), "field": (95, 19), "other": (400, 45)},
    "marquil": dict(SLIDER_FIELD, field=(120, 19)),
    "tavrune": dict(SLIDER_FIELD, field=(105, 19)),
    "lunfeth": dict(SLIDER_FIELD, field=(110, 19)),
    "gavorn": dict(SLIDER_FIELD, field=(155, 19)),
}


class Script:
    def __init__(self, editor):
        self.editor = editor
        self.width, self.height = SIZES[editor]
        self.data = bytearray([EDITORS.index(editor)])

    # A point inside the window (presses) or up to OUTSIDE past its edges (moves).
    def inside(self, x, y):
        return bytes([min(255, -(-x * 256 // self.width)), min(255, -(-y * 256 // self.height))])

    def anywhere(self, x, y):
        w, h = self.width + 2 * OUTSIDE, self.height + 2 * OUTSIDE
        return bytes([min(255, -(-(x + OUTSIDE) * 256 // w)),
                      min(255, -(-(y + OUTSIDE) * 256 // h))])

    def gesture(self, at, steps=(), button=0, shift=False, ctrl=False, alt=False):
        flags = button | (4 if shift else 0) | (8 if ctrl else 0) | (16 if alt else 0)
        body = bytearray()
        for step in steps:
            kind = step[0]
            if kind == "move":
                body += bytes([0]) + self.anywhere(*step[1])
            elif kind == "hold":
                body += bytes([1])
            elif kind in ("shift", "ctrl", "alt"):
                body += bytes([{"shift": 2, "ctrl": 3, "alt": 4}[kind]])
            elif kind == "host":
                body += bytes([5]) + step[1]
            elif kind == "nudge":
                body += bytes([6, (step[1] * 8) & 0xFF, (step[2] * 8) & 0xFF])
            elif kind == "hold8":
                body += bytes([7])
        assert len(steps) < 16
        self.data += bytes([0, flags]) + self.inside(*at) + bytes([len(steps)]) + body
        return self

    def click(self, at, button=0, **modifiers):
        return self.gesture(at, (), button, **modifiers)

    def drag(self, start, end, extra=()):
        return self.gesture(start, [("hold",), ("move", end), *extra, ("hold",)])

    def double_click(self, at):
        self.data += bytes([1]) + self.inside(*at)
        return self

    def host_key(self, key, shift=False):
        self.data += bytes([2, HOST_KEYS.index(key), 1 if shift else 0])
        return self

    def type(self, text):
        for c in text:
            self.data += bytes([3, FIELD_KEYS.index(c)])
        return self

    def enter(self):
        self.data += bytes([3, len(FIELD_KEYS)])
        return self

    def focus_away(self):
        self.data += bytes([3, len(FIELD_KEYS) + 1])
        return self

    def menu(self, command=None, while_shown=None):
        if command is None:
            self.data += bytes([4, 0])
        elif while_shown is None:
            self.data += bytes([4, 1, command])
        else:
            self.data += bytes([4, 2, command]) + while_shown
        return self

    def host(self, action):
        self.data += bytes([5 + action[0]]) + action[1:]
        return self

    def idle(self):
        return self.host(IDLE)


HOST_KEYS = ["0", "1", "2", "5", "9", "-", ".", "a", "Z", " ", "enter", "escape", "backspace",
             "left", "up", "right", "down"]
FIELD_KEYS = "0123456789-.ax\b"


# Host actions: the kind byte, then its arguments.
def set_parameter(index, value):
    return bytes([0, index, round(value * 200), 0])


def program_change(program):
    return bytes([1, 0, program, 0])


def controller(number, value):
    # Sorvane's controllers 16 to 20 (kind 1), any other (kind 2).
    if 16 <= number <= 20:
        return bytes([1, 1, number - 16, value])
    return bytes([1, 2, number, value])


IDLE = bytes([2])


def reopen(mode=2):
    return bytes([3, mode])


DESTROY = bytes([4])


def program(number):
    return bytes([5, number])


def clock(milliseconds):
    return bytes([6, milliseconds // 10])


def scripts(editor):
    layout = LAYOUT[editor]
    low, high = layout["slider"]
    middle = ((low[0] + high[0]) // 2, (low[1] + high[1]) // 2)
    quarter = ((3 * low[0] + high[0]) // 4, (3 * low[1] + high[1]) // 4)
    made = {}

    def new():
        return Script(editor)

    made["drag"] = new().drag(low, high, [("shift",), ("nudge", 5, 0), ("shift",),
                                          ("move", quarter)]).idle()
    made["drag-outside"] = new().drag(middle, (high[0] + 15, high[1] + 15)).idle() \
        .drag(middle, (low[0] - 15, low[1] - 15)).idle()
    made["held"] = new().gesture(quarter, [("hold8",), ("hold8",), ("host", IDLE)]).idle()
    made["click-twice"] = new().click(quarter).click(quarter).idle()
    made["reset"] = new().drag(low, quarter).click(middle, button=1).idle() \
        .click(high, ctrl=True).idle()
    made["keys"] = new().click(middle).host_key("right").host_key("right", shift=True) \
        .host_key("left").idle().host_key("up").host_key("down", shift=True).idle()
    made["automation"] = new().host(set_parameter(0, 0.25)).idle() \
        .drag(low, high, [("host", set_parameter(0, 0.75)), ("hold",), ("host", IDLE),
                          ("move", middle)]).idle() \
        .host(program_change(1)).host(program(0)).idle()
    made["destroyed-mid-drag"] = new().drag(low, middle, [("host", DESTROY), ("move", high)]) \
        .idle().host(reopen()).idle()
    made["reopen"] = new().host(reopen(0)).host(set_parameter(0, 0.5)).idle() \
        .host(reopen(1)).click(middle).host(reopen()).idle()
    if "field" in layout:
        field = layout["field"]
        made["typed"] = new().click(field).type("12").enter().idle() \
            .click(field).type("-3\b7").host_key("enter").idle()
        made["typed-host-keys"] = new().click(field).host_key("5").host_key("backspace") \
            .host_key("9").host_key("escape").idle().click(field).host_key("1").focus_away().idle()
        made["destroyed-with-field"] = new().click(field).type("7").host(DESTROY).idle() \
            .host(reopen()).idle()
        made["double-click"] = new().double_click(field).type("a").click(middle).idle()
    if "menu" in layout:
        menu = layout["menu"]
        made["menu"] = new().menu(2).click(menu).idle().menu().click(menu).idle() \
            .menu(1).click(menu, button=1).idle()
        made["destroyed-with-menu"] = new().menu(3, DESTROY).click(menu).idle() \
            .host(reopen()).idle()
        made["menu-automation"] = new().menu(1, set_parameter(13 if editor == "scalomir" else 2,
                                                              0.5)) \
            .click(menu).idle()
    if "keys" in layout:
        left, right = layout["keys"]
        made["keyboard"] = new().click(left).idle().drag(left, right).idle() \
            .click(right).click(right).idle()
    if "view" in layout:
        peak, other = layout["view"]
        made["envelope"] = new().host(set_parameter(0, 0.5)).idle().click(peak).click(peak) \
            .idle().drag(peak, other).idle() \
            .drag(other, peak, [("host", controller(16, 100)), ("host", controller(18, 10))]) \
            .idle()
    if "other" in layout:
        made["both-limits"] = new().drag(layout["other"], low).idle() \
            .drag(low, layout["other"]).idle()
    return made


STEPPED = ("marquil", "tavrune", "lunfeth")
# None waits at present.
PENDING = set()


def regressions():
    """The shortest scripts of the faults the fuzzer found, by editor and name."""
    made = {}
    for editor in STEPPED:
        low, high = LAYOUT[editor]["slider"]
        # A held press repeats the slider's stepped value.
        made[(editor, "held-press-repeats")] = Script(editor).gesture(
            ((3 * low[0] + high[0]) // 4, low[1]), [("hold8",)])
    # Shift with an arrow key moves nothing yet tells the host again.
    made[("marquil", "shift-arrow-repeats")] = Script("marquil").host_key("right", shift=True) \
        .host_key("right", shift=True)
    made[("valdrin", "held-press-repeats")] = Script("valdrin").gesture(
        LAYOUT["valdrin"]["keys"][0], [("hold8",)])
    # After an arrow key the slider is drawn where the plug-in's value is not.
    # (The range filters' right limit starts at the top, so the key there is Left.)
    for editor in EDITORS:
        key = "left" if editor in ("brenlit", "valdrin", "kelvost") else "right"
        made[(editor, "arrow-drawn-elsewhere")] = Script(editor).host_key(key).idle()
    # A click on a key of Valdrin's keyboard sets the note below it, out of the range drawn.
    made[("valdrin", "clicked-key-not-set")] = Script("valdrin").click((200, 85)).idle()
    # A number typed, then a reset gesture on the slider: the commit moves the slider without
    # drawing it, the reset moves it back to the value last drawn, and nobody is told.
    made[("gavorn", "reset-after-typing")] = Script("gavorn").click(LAYOUT["gavorn"]["field"]) \
        .type("4").click((67, 50), ctrl=True).idle()
    # A drag to the value just typed tells the host that value again.
    made[("gavorn", "drag-after-typing-repeats")] = Script("gavorn") \
        .click(LAYOUT["gavorn"]["field"]).type("0").gesture((11, 50), [("hold",)])
    # The same with a press where the slider was last drawn, after the host moved the value.
    made[("kelvost", "press-after-typing")] = Script("kelvost").click((376, 52)).idle() \
        .click(LAYOUT["kelvost"]["field"]).type("1").host(set_parameter(1, 0.02)) \
        .click((376, 52)).idle()
    # Scalomir draws a pitch class at exactly 0.5 as on, which the plug-in treats as off.
    made[("scalomir", "half-drawn-on")] = Script("scalomir").host(set_parameter(1, 0.5)).idle()
    # A second click on Sorvane's peak handle, without motion, moves it again.
    made[("sorvane", "click-moves-handle")] = Script("sorvane").host(set_parameter(0, 0.5)) \
        .idle().click(LAYOUT["sorvane"]["view"][0]).click(LAYOUT["sorvane"]["view"][0])
    return made


def main():
    root = pathlib.Path(__file__).resolve().parent
    for editor in EDITORS:
        for folder in ("corpus", "pending"):
            target = root / folder / editor
            if target.is_dir():
                for old in target.glob("seed-*"):
                    old.unlink()
        for name, script in scripts(editor).items():
            folder = "pending" if f"{editor}/{name}" in PENDING else "corpus"
            target = root / folder / editor
            target.mkdir(parents=True, exist_ok=True)
            (target / f"seed-{name}").write_bytes(bytes(script.data))
    for (editor, name), script in regressions().items():
        folder = "pending" if f"{editor}/{name}" in PENDING else "regressions"
        for other in ("pending", "regressions"):
            (root / other / editor / name).unlink(missing_ok=True)
        target = root / folder / editor
        target.mkdir(parents=True, exist_ok=True)
        (target / name).write_bytes(bytes(script.data))


if __name__ == "__main__":
    main()
