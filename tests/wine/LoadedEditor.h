// A test plug-in (editortest by default) loaded from its DLL the way a host loads it: through its
// entry point, with a host callback that counts the idle requests a tracking loop makes and can
// look at the editor's report from inside them.
#pragma once

#include "host/Abi.h"
#include "tests/editortest/EditorTestReport.h"

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace quorvel::wine {

class LoadedEditor {
public:
    explicit LoadedEditor(const char* libraryName = "editortest.dll");
    ~LoadedEditor();
    LoadedEditor(const LoadedEditor&) = delete;
    LoadedEditor& operator=(const LoadedEditor&) = delete;

    bool loaded() const { return record != nullptr; }
    HMODULE module() const { return library; }
    // "Plugin" and the module handle in hex: the class of the editor's window.
    std::string className() const;

    IntPtr dispatch(std::int32_t opcode, std::int32_t index = 0, IntPtr value = 0,
                    void* pointer = nullptr, float opt = 0.0f);
    void setParameter(std::int32_t index, float value);
    float parameter(std::int32_t index);
    editortest::EditorTestReport report();
    // Any test plug-in's report: opcode 50 with the plug-in's report action.
    template <typename Report> Report readReport(std::int32_t action) {
        Report read{};
        dispatch(50, action, sizeof read, &read);
        return read;
    }
    void resetReport();
    std::int32_t draws(const editortest::EditorTestReport& report, editortest::Part part) const {
        return report.draws[static_cast<std::int32_t>(part)];
    }

    // Opens the editor in parent and answers its window (null when none was made).
    HWND open(HWND parent);
    void close() { dispatch(15); }

    // Called on the user-interface thread for every idle request (host opcode 3).
    std::function<void()> onIdleRequest;
    int idleRequests = 0;
    // What the plug-in told the host, in order: automation (opcode 0, with its value) and edit
    // brackets (43 and 44). Written on the user-interface thread.
    struct HostCall {
        std::int32_t opcode;
        std::int32_t index;
        float value;
    };
    std::vector<HostCall> heard;
    // The same, counted for a gesture's thread.
    std::atomic<int> editsBegun{0};
    std::atomic<int> editsEnded{0};
    std::atomic<float> lastAutomated{-1.0f};

private:
    static IntPtr QUORVEL_CALL hostCallback(EffectRecord* effect, std::int32_t opcode,
                                            std::int32_t index, IntPtr value, void* pointer,
                                            float opt);
    HMODULE library = nullptr;
    EffectRecord* record = nullptr;
};

} // namespace quorvel::wine
