// Every kept gesture script, the seed corpus and the inputs of faults since fixed, played on its
// editor in the regular build, one test per file, so a broken rule names its input. Inputs of
// faults not fixed yet wait in pending/, which is not replayed.
#include "tests/fuzz/KeptInputs.h"
#include "tests/fuzz/gestures/GestureSession.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace quorvel::fuzz {
namespace {

class GestureReplayTest : public ::testing::TestWithParam<KeptInput> {};

TEST_P(GestureReplayTest, KeepsEveryRule) {
    ASSERT_TRUE(std::filesystem::is_regular_file(GetParam().path)) << GetParam().path;
    const std::vector<std::uint8_t> bytes = bytesOf(GetParam());
    EXPECT_EQ(playGestures(bytes.data(), bytes.size()), "");
}

INSTANTIATE_TEST_SUITE_P(
    Kept, GestureReplayTest,
    ::testing::ValuesIn(keptInputs({QUORVEL_GESTURE_CORPUS_DIR, QUORVEL_GESTURE_REGRESSION_DIR})),
    [](const ::testing::TestParamInfo<KeptInput>& info) { return info.param.name; });

} // namespace
} // namespace quorvel::fuzz
