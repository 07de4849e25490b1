// What a command-line tool asks of its own process: whether standard error is a terminal, its
// process number and resident memory, and a last word when a loaded plug-in crashes it. Tools only;
// plug-in libraries never link it.
#pragma once

namespace quorvel::platform {

bool standardErrorIsTerminal();
long processId();
// From now on SIGTERM and SIGINT only set a flag that stopRequested answers, so that a tool's
// loop ends and cleans up instead of the process dying.
void stopOnTermination();
bool stopRequested();
// The memory the process holds in RAM now, in kilobytes; -1 when it cannot be read.
long residentKilobytes();

// From now on a crash (a fatal signal such as a segmentation fault or an abort) removes the
// files named by removeOnCrash, writes message and a newline to standard error and ends the
// process with exit code 3, instead of dying with a half-written file around.
void reportCrashes(const char* message);
// The files a crash removes (a tool writes at most two at once), copied into fixed storage;
// null or "" for none.
void removeOnCrash(const char* path, const char* otherPath = nullptr);

} // namespace quorvel::platform
