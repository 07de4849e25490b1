// Fuzz target of the MIDI file reader: any bytes are read to their end or refused at a fault,
// never beyond what the input holds (AddressSanitizer), without undefined behaviour
// (UndefinedBehaviorSanitizer), and what comes out keeps the promises the renderer relies on.
#include "tools/plughost/MidiFile.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using namespace quorvel::plughost;

void require(bool promise) {
    if (!promise) std::abort();
}

bool isMessage(const MidiItem& item) {
    const std::uint8_t status = item.bytes[0];
    const int expected = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 2 : 3;
    if (status < 0x80 || status >= 0xF0 || item.length != expected) return false;
    for (int i = 1; i < item.length; ++i)
        if (item.bytes[static_cast<std::size_t>(i)] >= 0x80) return false;
    return true;
}

bool isMark(const MidiItem& item) {
    return item.bytes[0] == 0xFF && ((item.bytes[1] == 0x51 && item.length == 6) ||
                                     (item.bytes[1] == 0x58 && item.length == 7));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MemorySource source(data, size);
    MidiReader reader;
    if (reader.open(source)) {
        MidiItem item;
        std::int64_t pulses = 0;
        double seconds = 0.0;
        std::size_t messages = 0;
        while (reader.next(item)) {
            // One stream in time order: the renderer cuts it into blocks as it comes.
            require(item.pulses >= pulses && std::isfinite(item.seconds) &&
                    item.seconds >= seconds);
            require(item.mark ? isMark(item) : isMessage(item));
            pulses = item.pulses;
            seconds = item.seconds;
            messages += item.mark ? 0 : 1;
        }
        // A second read of the same bytes finds the same: plughost reads a song twice.
        MidiSummary summary;
        MidiFault fault;
        const bool clean = scanMidiFile(source, summary, fault);
        require(clean == !reader.fault().has_value());
        require(!clean || (summary.messages == messages));
    }
    if (reader.fault()) require(reader.fault()->offset <= size && !reader.fault()->what.empty());
    return 0;
}
