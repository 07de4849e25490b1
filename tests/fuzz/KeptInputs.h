// The fuzzing inputs kept in the repository (seed corpora and the inputs of faults since
// fixed), listed for a replay test of one test per file, so that a failure names its input.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace quorvel::fuzz {

struct KeptInput {
    std::filesystem::path path;
    std::string name; // the folder's name and the path below it, as a test name
};

inline void PrintTo(const KeptInput& input, std::ostream* out) {
    *out << input.path.generic_string();
}

// Every file below the folders (those missing are skipped), hidden files left out, by name.
inline std::vector<KeptInput> keptInputs(std::initializer_list<std::filesystem::path> folders) {
    namespace fs = std::filesystem;
    std::vector<KeptInput> inputs;
    for (const fs::path& folder : folders) {
        if (!fs::is_directory(folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file() || entry.path().filename().string().front() == '.')
                continue;
            std::string name = folder.filename().string() + "_" +
                               fs::relative(entry.path(), folder).generic_string();
            std::replace_if(
                name.begin(), name.end(), [](char c) { return !std::isalnum(c & 0xFF); }, '_');
            inputs.push_back({entry.path(), name});
        }
    }
    std::sort(inputs.begin(), inputs.end(),
              [](const KeptInput& a, const KeptInput& b) { return a.name < b.name; });
    return inputs;
}

inline std::vector<std::uint8_t> bytesOf(const KeptInput& input) {
    std::ifstream file(input.path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

} // namespace quorvel::fuzz
