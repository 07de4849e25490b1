#!/usr/bin/env python3
"""Peak resident memory and time of plughost on short and long songs.

    plughost_memory.py [--build build/native] [--plughost PROGRAM] [--limit-mb N]
                       [--cases NAME,...]

Writes the songs into a temporary folder (a 10-hour file is a few megabytes; nothing is kept),
runs build/native/bin/plughost on each through /usr/bin/time and prints a Markdown table:

    midi-1min, midi-1h, midi-10h    Tavrune, Marquil and Pellix, MIDI in and out, no audio
    audio-1min, audio-1h            Sorvane on a 220 Hz tone, MIDI and a stereo WAV out

--limit-mb caps each run's address space (a run that needs more fails and is reported so), for
measuring a plughost that holds the whole song in memory without taking the machine's.
"""
import argparse
import os
import resource
import struct
import subprocess
import sys
import tempfile

PPQN = 480
# 120 beats per minute: a beat is half a second.
BEATS_PER_SECOND = 2


def variable_length(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, 0x80 | (value & 0x7F))
        value >>= 7
    return bytes(out)


def write_song(path, seconds):
    """A format 1 file: a tempo track, then eight notes a second on two channels with a
    controller every beat, the way a long sequencer export looks."""
    tempo = (variable_length(0) + bytes([0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20]) +
             variable_length(0) + bytes([0xFF, 0x2F, 0x00]))
    step = PPQN // 4  # sixteenth notes: eight a second at 120 bpm
    pitches = [60, 64, 67, 72, 67, 64, 62, 65]
    with open(path, "wb") as out:
        out.write(b"MThd" + struct.pack(">IHHH", 6, 1, 2, PPQN))
        out.write(b"MTrk" + struct.pack(">I", len(tempo)) + tempo)
        body = bytearray()
        steps = seconds * BEATS_PER_SECOND * 4
        delta = 0
        for i in range(steps):
            pitch = pitches[i % len(pitches)]
            channel = i % 2
            if i % 4 == 0:
                body += variable_length(delta) + bytes([0xB0 | channel, 1, (i // 4) % 128])
                delta = 0
            body += variable_length(delta) + bytes([0x90 | channel, pitch, 90])
            body += variable_length(step - 10) + bytes([0x80 | channel, pitch, 0])
            delta = 10
        body += variable_length(delta) + bytes([0xFF, 0x2F, 0x00])
        out.write(b"MTrk" + struct.pack(">I", len(body)) + body)


CASES = {
    "midi-1min": (60, ["tavrune", "marquil", "pellix"], ["--out", "{dir}/out.mid"]),
    "midi-1h": (3600, ["tavrune", "marquil", "pellix"], ["--out", "{dir}/out.mid"]),
    "midi-10h": (36000, ["tavrune", "marquil", "pellix"], ["--out", "{dir}/out.mid"]),
    "audio-1min": (60, ["sorvane"],
                   ["--tone", "220", "--out", "{dir}/out.mid", "--audio-out", "{dir}/out.wav"]),
    "audio-1h": (3600, ["sorvane"],
                 ["--tone", "220", "--out", "{dir}/out.mid", "--audio-out", "{dir}/out.wav"]),
}


def run_case(name, build, plughost, folder, limit_mb):
    seconds, plugins, options = CASES[name]
    song = os.path.join(folder, f"{name}.mid")
    write_song(song, seconds)
    command = ["/usr/bin/time", "-f", "%M %e", plughost or os.path.join(build, "bin", "plughost"), "run"]
    command += [os.path.join(build, "bin", plugin + ".so") for plugin in plugins]
    command += ["--midi", song] + [option.replace("{dir}", folder) for option in options]

    def cap():
        if limit_mb:
            size = limit_mb * 1024 * 1024
            resource.setrlimit(resource.RLIMIT_AS, (size, size))

    result = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                            text=True, preexec_fn=cap)
    lines = result.stderr.strip().splitlines()
    peak_kb, wall = lines[-1].split()
    outputs = sum(os.path.getsize(os.path.join(folder, f))
                  for f in ("out.mid", "out.wav") if os.path.exists(os.path.join(folder, f)))
    for leftover in ("out.mid", "out.wav"):
        if os.path.exists(os.path.join(folder, leftover)):
            os.remove(os.path.join(folder, leftover))
    os.remove(song)
    said = [line for line in lines if line.startswith("plughost:")]
    status = f"exit {result.returncode}" + (f" ({said[-1]})" if said else "")
    return int(peak_kb) / 1024, float(wall), outputs / 1e6, status


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build/native")
    parser.add_argument("--plughost", help="the program, if not the build's")
    parser.add_argument("--limit-mb", type=int, default=0)
    parser.add_argument("--cases", default=",".join(CASES))
    arguments = parser.parse_args()
    print("| Case | Song | Peak RSS (MB) | Wall time (s) | Output (MB) | Result |")
    print("| ---- | ---: | ---: | ---: | ---: | ---- |")
    with tempfile.TemporaryDirectory(prefix="plughost-bench-") as folder:
        for name in arguments.cases.split(","):
            peak, wall, output, status = run_case(name, arguments.build, arguments.plughost, folder,
                                                  arguments.limit_mb)
            seconds = CASES[name][0]
            length = f"{seconds // 3600} h" if seconds >= 3600 else f"{seconds // 60} min"
            print(f"| {name} | {length} | {peak:.1f} | {wall:.1f} | {output:.2f} | {status} |",
                  flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
