#!/usr/bin/env python3
"""Turns QuorvelBench's or Lv2Bench's JSON output into the ratio tables of BENCHMARKS.md.

    report.py RESULTS.json

With --benchmark_repetitions the median of each figure is used, otherwise the single run.
"""
import json
import sys
from collections import defaultdict

STREAMS = ["notes", "controllers", "mix"]
PLUGINS = ["scalomir", "brenlit", "valdrin", "kelvost", "marquil", "tavrune", "lunfeth",
           "gavorn", "pellix"]
SCALOMIR_SETTINGS = ["scalomir", "scalomir_one_note_0", "scalomir_one_note_+5",
                     "scalomir_one_note_+39", "scalomir_one_note_-39"]


def load(path):
    with open(path) as file:
        data = json.load(file)
    runs = defaultdict(list)
    medians = {}
    for run in data["benchmarks"]:
        name = run["run_name"].removesuffix("/manual_time")
        if run.get("run_type") == "aggregate":
            if run.get("aggregate_name") == "median":
                medians[name] = run
        else:
            runs[name].append(run)
    figures = {name: runs[name][0] for name in runs}
    figures.update(medians)
    return data["context"], figures


def row(cells):
    return "| " + " | ".join(cells) + " |"


def table(header, rows):
    lines = [row(header), row(["---"] + ["---:"] * (len(header) - 1))]
    lines += [row(cells) for cells in rows]
    return "\n".join(lines)


def events(figures):
    def figure(stream, name):
        return figures[f"events/{stream}/{name}"]

    rows = []
    for name, label in [("bare_forwarder", "floor"), ("forwarder", "forwarder")]:
        rows.append([f"{label}, reference cycles (ns) per event"] +
                    [f"{figure(s, name)['tsc_per_event']:.2f} ({figure(s, name)['ns_per_event']:.2f})"
                     for s in STREAMS])
    for name in ["forwarder"] + PLUGINS:
        rows.append([name] + [f"{figure(s, name)['x_floor']:.2f}" for s in STREAMS])
    print("Time per event as a ratio to the bare floor (goal: 1.5 or less)\n")
    print(table(["plug-in"] + STREAMS, rows))

    rows = [[name] + [f"{figure(s, name)['x_forwarder']:.2f}" for s in STREAMS]
            for name in PLUGINS]
    print("\nTime per event as a ratio to the forwarder built on host/\n")
    print(table(["plug-in"] + STREAMS, rows))

    for family, host in [("events_copying", "copies every event it is sent"),
                         ("events_answering", "only answers")]:
        def other(stream, name):
            return figures[f"{family}/{stream}/{name}"]

        rows = [["floor, reference cycles per event"] +
                [f"{other(s, 'bare_forwarder')['tsc_per_event']:.2f}" for s in STREAMS]]
        for name in ["forwarder"] + PLUGINS:
            rows.append([name] + [f"{other(s, name)['x_floor']:.2f} / "
                                  f"{other(s, name)['x_forwarder']:.2f}" for s in STREAMS])
        print(f"\nWith a host that {host}: ratio to the bare floor / to the forwarder\n")
        print(table(["plug-in"] + STREAMS, rows))

    rows = []
    for name in SCALOMIR_SETTINGS:
        cells = [name]
        for s in STREAMS:
            cells.append(f"{figure(s, name)['x_floor']:.2f} "
                         f"({figure(s, name)['sent_per_event']:.2f} sent)")
        rows.append(cells)
    print("\nScalomir's settings: ratio to the bare floor (events sent per event received)\n")
    print(table(["settings"] + STREAMS, rows))


def envelope(figures):
    blocks = ["32", "256", "4096"]
    entries = ["accumulating", "overwriting"]

    def frame(kind, entry, block):
        return figures[f"{kind}/{entry}/{block}"]["frame_in_adds"]

    rows = []
    for entry in entries:
        rows.append([f"gain loop, {entry} (float-add latencies per frame)"] +
                    [f"{frame('gain', entry, b):.3f}" for b in blocks])
        for phase in ["sustain", "silence"]:
            rows.append([f"{phase}, {entry}"] +
                        [f"{frame('envelope/' + entry, phase, b) / frame('gain', entry, b):.2f}"
                         for b in blocks])
    print("\nSorvane on a held level: time per frame as a ratio to the plain stereo gain loop "
          "(goal at 256: 1.5 or less)\n")
    print(table(["case", "32", "256", "4096"], rows))

    rows = []
    for entry in entries:
        for phase in ["attack", "decay", "release"]:
            cells = [f"{phase}, {entry}"]
            for b in blocks:
                figure = figures[f"envelope/{entry}/{phase}/{b}"]
                cells.append(f"{figure['frame_in_adds']:.2f} ({figure['tsc_per_frame']:.2f} / "
                             f"{figure['tsc_per_add']:.2f})")
            rows.append(cells)
    print("\nSorvane on ramps: time per frame in float-add latencies "
          "(reference cycles per frame / per add; the floor is 1.00)\n")
    print(table(["case", "32", "256", "4096"], rows))

    rows = []
    for entry in entries:
        rows.append([f"gain loop, {entry}"] +
                    [f"{figures[f'gain/{entry}/{b}']['items_per_second'] / 1e6:.0f}"
                     for b in blocks])
        for phase in ["sustain", "silence", "attack", "decay", "release"]:
            rows.append([f"{phase}, {entry}"] +
                        [f"{figures[f'envelope/{entry}/{phase}/{b}']['items_per_second'] / 1e6:.0f}"
                         for b in blocks])
    print("\nStereo frames per second, millions (mean over the run, so lowered by waits for "
          "the shared processor)\n")
    print(table(["case", "32", "256", "4096"], rows))

    adds = figures["float_add"]
    print(f"\nOne float add on its own: {adds['ns_per_add']:.3f} ns, "
          f"{adds['tsc_per_add']:.2f} reference cycles")


def instances(figures):
    base = figures["instances/forwarder"]
    rows = []
    for name in ["forwarder"] + PLUGINS + ["sorvane"]:
        figure = figures[f"instances/{name}"]
        rows.append([name, f"{figure['bytes_per_instance']:.0f}",
                     f"{figure['bytes_per_instance'] / base['bytes_per_instance']:.1f}",
                     f"{figure['ns_per_instance'] / 1000:.2f}",
                     f"{figure['ns_per_instance'] / base['ns_per_instance']:.1f}"])
    print("\n1000 live instances of each plug-in\n")
    print(table(["plug-in", "heap bytes each", "x forwarder", "µs to construct", "x forwarder"],
                rows))


LV2_PEERS = {"floor": "passthru", "scalomir": "enforcescale", "brenlit": "scalecc",
             "valdrin": "keyrange", "kelvost": "velocityrange", "marquil": "channelmap",
             "tavrune": "miditranspose", "lunfeth": "keyrange", "gavorn": "velocityscale",
             "pellix": "mapcc", "sorvane": "darc (stereo)"}


def lv2(figures):
    def figure(stream, name):
        return figures[f"lv2/{stream}/{name}"]

    rows = [["floor, ns per event"] +
            [f"{figure(s, 'floor')['ns_per_event']:.2f}" for s in STREAMS]]
    for name in PLUGINS + ["sorvane"]:
        rows.append([name] + [f"{figure(s, name)['ns_per_event']:.2f} "
                              f"({figure(s, name)['x_floor']:.2f})" for s in STREAMS])
    if "x_forwarder" in figure(STREAMS[0], "sorvane"):
        rows.append(["sorvane against the forwarder"] +
                    [f"{figure(s, 'sorvane')['x_forwarder']:.2f}" for s in STREAMS])
    print("LV2: ns per event (ratio to the floor; Sorvane's floor is the stereo gain)\n")
    print(table(["plug-in"] + STREAMS, rows))

    rows = []
    for name in ["floor"] + PLUGINS + ["sorvane"]:
        rows.append([name, LV2_PEERS[name]] +
                    [f"{figure(s, name)['peer_ns_per_event']:.2f} "
                     f"({figure(s, name)['x_peer']:.2f})" for s in STREAMS])
    print("\nLV2: the peer's ns per event (ours as a ratio to the peer)\n")
    print(table(["plug-in", "peer"] + STREAMS, rows))

    rows = [[name] + [f"{figure(s, name)['sent_per_event']:.2f} / "
                      f"{figure(s, name)['peer_sent_per_event']:.2f}" for s in STREAMS]
            for name in PLUGINS]
    print("\nLV2: events sent per event received, ours / the peer's\n")
    print(table(["plug-in"] + STREAMS, rows))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    context, figures = load(sys.argv[1])
    print(f"{context.get('host_name', '?')}, {context.get('num_cpus', '?')} processors, "
          f"{context.get('date', '')}\n")
    lv2_run = any(name.startswith("lv2/") for name in figures)
    for section in (lv2,) if lv2_run else (events, envelope, instances):
        try:
            section(figures)
        except KeyError as missing:
            print(f"\n({section.__name__}: no figure {missing})")


if __name__ == "__main__":
    main()
