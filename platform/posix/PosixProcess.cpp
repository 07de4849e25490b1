#include "platform/Process.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace quorvel::platform {

namespace {

// The handler may only touch fixed storage and call async-signal-safe functions.
char crashMessage[256];
volatile std::sig_atomic_t stopSignalled = 0;
char crashRemoves[2][4096];
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void copyInto(char* storage, std::size_t capacity, const char* text) {
    storage[0] = '\0';
    if (text == nullptr) return;
    const std::size_t length = std::min(std::strlen(text), capacity - 1);
    std::memcpy(storage, text, length);
    storage[length] = '\0';
}

extern "C" void onCrash(int) {
    for (const char* path : crashRemoves)
        if (path[0] != '\0') unlink(path);
    const std::size_t length = std::strlen(crashMessage);
    ssize_t ignored = write(STDERR_FILENO, crashMessage, length);
    ignored = write(STDERR_FILENO, "\n", 1);
    (void)ignored;
    _exit(3);
}

} // namespace

bool standardErrorIsTerminal() {
    return isatty(STDERR_FILENO) != 0;
}

long processId() {
    return static_cast<long>(getpid());
}

extern "C" void onStopSignal(int) {
    stopSignalled = 1;
}

void stopOnTermination() {
    std::signal(SIGTERM, onStopSignal);
    std::signal(SIGINT, onStopSignal);
}

bool stopRequested() {
    return stopSignalled != 0;
}

long residentKilobytes() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) return -1;
    long size = 0;
    long resident = 0;
    const bool read = std::fscanf(statm, "%ld %ld", &size, &resident) == 2;
    std::fclose(statm);
    return read ? resident * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

void reportCrashes(const char* message) {
    copyInto(crashMessage, sizeof crashMessage, message);
    struct sigaction action {};
    action.sa_handler = onCrash;
    sigemptyset(&action.sa_mask);
    for (int signal : kCrashSignals)
        sigaction(signal, &action, nullptr);
}

void removeOnCrash(const char* path, const char* otherPath) {
    copyInto(crashRemoves[0], sizeof crashRemoves[0], path);
    copyInto(crashRemoves[1], sizeof crashRemoves[1], otherPath);
}

} // namespace quorvel::platform
