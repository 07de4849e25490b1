// Every editor driven by gesture scripts on the user-interface thread (the kept inputs of the
// gesture fuzzer, then random ones) while another thread automates its plug-in through the
// record's set-parameter entry and changes programs, as hosts do from their automation or audio
// thread. Built with ThreadSanitizer, a data race fails it; the host's own rules (values 0 to 1,
// edits begun and ended, nothing left open) hold throughout.
#include "tests/fuzz/KeptInputs.h"
#include "tests/fuzz/gestures/GestureSession.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace quorvel::fuzz {
namespace {

constexpr int kRandomScripts = 24;
constexpr std::size_t kRandomScriptBytes = 160;

// A second thread that automates the plug-in from the moment it runs until it closes.
class Automation {
public:
    GestureOptions options(int editor) {
        GestureOptions options;
        options.editor = editor;
        options.compareState = false;
        // What the editor shows may lag the other thread's changes until the next idle, so the
        // rules that compare it with the plug-in's values cannot hold here.
        options.ignoredRules = ruleBit(GestureRule::repeats) | ruleBit(GestureRule::click) |
                               ruleBit(GestureRule::keys);
        options.started = [this](EffectRecord* record) { start(record); };
        options.stopping = [this] { stop(); };
        return options;
    }

private:
    void start(EffectRecord* record) {
        running.store(true, std::memory_order_relaxed);
        thread = std::thread([this, record] {
            std::mt19937 random(7);
            std::uniform_real_distribution<float> value(0.0f, 1.0f);
            for (unsigned i = 0; running.load(std::memory_order_relaxed); ++i) {
                const auto count = static_cast<unsigned>(record->parameterCount);
                record->setParameterEntry(record, static_cast<std::int32_t>(random() % count),
                                          value(random));
                if (i % 16 == 0 && record->programCount > 0)
                    record->dispatchEntry(
                        record, 2, 0,
                        static_cast<IntPtr>(random() % static_cast<unsigned>(record->programCount)),
                        nullptr, 0.0f);
                std::this_thread::yield();
            }
        });
    }
    void stop() {
        running.store(false, std::memory_order_relaxed);
        if (thread.joinable()) thread.join();
    }

    std::atomic<bool> running{false};
    std::thread thread;
};

class EditorRaceTest : public ::testing::TestWithParam<int> {};

TEST_P(EditorRaceTest, GesturesWhileAutomated) {
    const int editor = GetParam();
    Automation automation;
    for (const KeptInput& input :
         keptInputs({QUORVEL_GESTURE_CORPUS_DIR, QUORVEL_GESTURE_REGRESSION_DIR})) {
        if (input.path.parent_path().filename() != kGestureEditors[editor]) continue;
        const std::vector<std::uint8_t> bytes = bytesOf(input);
        EXPECT_EQ(playGestures(bytes.data(), bytes.size(), automation.options(editor)), "")
            << input.path;
    }
    std::mt19937 random(static_cast<unsigned>(editor));
    for (int i = 0; i < kRandomScripts; ++i) {
        std::vector<std::uint8_t> bytes(kRandomScriptBytes);
        for (std::uint8_t& byte : bytes)
            byte = static_cast<std::uint8_t>(random());
        EXPECT_EQ(playGestures(bytes.data(), bytes.size(), automation.options(editor)), "")
            << "random script " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Editors, EditorRaceTest, ::testing::Range(0, kGestureEditorCount),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(kGestureEditors[info.param]);
                         });

} // namespace
} // namespace quorvel::fuzz
