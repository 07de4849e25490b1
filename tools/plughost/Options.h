// The command line of plughost.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quorvel::plughost {

// A setting for one plug-in of the chain; stage counts from 0 (the command line from 1).
struct ParameterSetting {
    int stage;
    int index;
    float value;
};

struct ProgramSetting {
    int stage;
    int program;
};

struct Options {
    enum class Command { help, version, info, run, snapshot, gui } command = Command::help;
    std::vector<std::string> plugins;
    bool json = false;
    bool print = false;
    bool quiet = false;
    std::string midiIn;
    std::string midiOut;
    std::string audioIn;
    std::string audioOut;
    std::optional<int> rate;
    int block = 512;
    std::optional<double> toneHz;
    std::optional<double> tailSeconds;
    std::vector<ParameterSetting> parameters;
    std::vector<ProgramSetting> programs;
    // snapshot: the PNG file written, and how many times larger than the editor.
    std::string snapshotOut;
    int scale = 1;
    // gui: print the host requests heard; open and close each editor this many times first;
    // the X window to open the editors in instead of windows of our own (0: our own).
    bool report = false;
    int cycles = 0;
    unsigned long parentWindow = 0;
};

// False with a one-line reason for anything malformed: unknown options, missing values,
// numbers that do not parse, parameter values outside 0 to 1.
bool parseOptions(int argc, char** argv, Options& options, std::string& error);

extern const char* const kUsage;

} // namespace quorvel::plughost
