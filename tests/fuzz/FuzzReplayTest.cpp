// Every kept fuzzing input, the seed corpus and the inputs of crashes since fixed, runs through
// the fuzz target in the regular build, one test per file, so a crash names its input.
#include "tests/fuzz/KeptInputs.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace quorvel::fuzz {
namespace {

class FuzzReplayTest : public ::testing::TestWithParam<KeptInput> {};

TEST_P(FuzzReplayTest, RunsWithoutFault) {
    ASSERT_TRUE(std::filesystem::is_regular_file(GetParam().path)) << GetParam().path;
    const std::vector<std::uint8_t> bytes = bytesOf(GetParam());
    EXPECT_EQ(LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Kept, FuzzReplayTest,
    ::testing::ValuesIn(keptInputs({QUORVEL_FUZZ_CORPUS_DIR, QUORVEL_FUZZ_REGRESSION_DIR})),
    [](const ::testing::TestParamInfo<KeptInput>& info) { return info.param.name; });

} // namespace
} // namespace quorvel::fuzz
