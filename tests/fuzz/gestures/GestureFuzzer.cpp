// The libFuzzer target of the editors: each input is played on one editor (GestureSession.h).
// A broken rule is reported and stops the run like a crash, so libFuzzer keeps the input.
#include "tests/fuzz/gestures/GestureSession.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The editor named by QUORVEL_FUZZ_EDITOR (0 to 8), or -1 to let the input choose.
int forcedEditor() {
    static const int forced = [] {
        const char* text = std::getenv("QUORVEL_FUZZ_EDITOR");
        if (text == nullptr || *text == '\0') return -1;
        const int count = quorvel::fuzz::kGestureEditorCount;
        return (std::atoi(text) % count + count) % count;
    }();
    return forced;
}

// QUORVEL_FUZZ_IGNORE names rules to set aside ("repeats,pixels") while a fault they find is
// being fixed; QUORVEL_FUZZ_PICTURES a folder for the two pictures of a drawing that differs;
// QUORVEL_FUZZ_TRACE set shows the actions and what the host hears.
const quorvel::fuzz::GestureOptions& options() {
    static const quorvel::fuzz::GestureOptions chosen = [] {
        quorvel::fuzz::GestureOptions options;
        options.editor = forcedEditor();
        options.ignoredRules = quorvel::fuzz::rulesNamed(std::getenv("QUORVEL_FUZZ_IGNORE"));
        if (const char* folder = std::getenv("QUORVEL_FUZZ_PICTURES"))
            options.pictureFolder = folder;
        options.trace = std::getenv("QUORVEL_FUZZ_TRACE") != nullptr;
        return options;
    }();
    return chosen;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string fault = quorvel::fuzz::playGestures(data, size, options());
    if (!fault.empty()) {
        std::fprintf(stderr, "gesture fuzzer: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

// Keeps byte 0 on the editor being fuzzed, so that an input replays as it is.
extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t maxSize, unsigned int) {
    size = LLVMFuzzerMutate(data, size, maxSize);
    const int forced = forcedEditor();
    if (forced >= 0 && maxSize > 0) {
        if (size == 0) size = 1;
        data[0] = static_cast<std::uint8_t>(forced);
    }
    return size;
}
