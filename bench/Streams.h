// The MIDI streams of the event benchmarks, shared by the VST 2 and the LV2 programs: 64 events
// each, at delta frames 4 apart (0 to 252).
#pragma once

#include "host/Abi.h"

#include <vector>

namespace quorvel::bench {

// Streams a host might deliver in one block; every note started in a stream also ends in it,
// so repeating a stream leaves each plug-in where it started.
std::vector<MidiEventRecord> noteStream();
std::vector<MidiEventRecord> controllerStream();
std::vector<MidiEventRecord> mixedStream();

} // namespace quorvel::bench
