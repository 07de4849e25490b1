/*
 * Loads a plug-in DLL as a host does, calls its VSTPluginMain entry with a host callback, and
 * wraps the returned effect record's dispatch and parameter entries. A static callback routes the
 * plug-in's calls to whichever instance the file-scope pointer names, recording automation, edit
 * brackets and idle requests there. The destructor closes the editor and lets the plug-in delete
 * itself, in that order, and only then frees the library.
 */
#include "tests/wine/LoadedEditor.h"

#include <cstdio>

namespace quorvel::wine {

namespace {

// The one editor a host callback reports to: the plug-in calls back before main returns, so
// the record cannot lead to it.
LoadedEditor* current = nullptr;

constexpr std::int32_t kHostVersion = 1;
constexpr std::int32_t kHostIdle = 3;
constexpr std::int32_t kAutomate = 0;
constexpr std::int32_t kBeginEdit = 43;
constexpr std::int32_t kEndEdit = 44;

} // namespace

LoadedEditor::LoadedEditor(const char* libraryName) {
    // The most recently constructed instance receives callbacks until it is destroyed.
    current = this;
    library = LoadLibraryA(libraryName);
    // When loading or the entry fails, record stays null: loaded() is false, and dispatch,
    // setParameter and parameter do nothing.
    if (library == nullptr) return;
    const auto entry = reinterpret_cast<MainEntry>(
        reinterpret_cast<void (*)()>(GetProcAddress(library, "VSTPluginMain")));
    if (entry == nullptr) return;
    record = entry(&LoadedEditor::hostCallback);
    if (record != nullptr) dispatch(0);
}

LoadedEditor::~LoadedEditor() {
    if (record != nullptr) {
        // The editor is closed before the plug-in deletes itself. The library is freed last
        // because its code runs until then.
        dispatch(15);
        dispatch(1); // the plug-in deletes itself
    }
    if (library != nullptr) FreeLibrary(library);
    current = nullptr;
}

std::string LoadedEditor::className() const {
    // Eight hex digits at least, and every digit of a 64-bit handle: two libraries may share
    // the low half.
    char name[32];
    // %08llx pads short values with zeros and prints all digits of longer ones; a handle of
    // 0x10000 gives "Plugin00010000".
    std::snprintf(name, sizeof name, "Plugin%08llx",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(library)));
    return name;
}

IntPtr LoadedEditor::dispatch(std::int32_t opcode, std::int32_t index, IntPtr value, void* pointer,
                              float opt) {
    if (record == nullptr) return 0;
    return record->dispatchEntry(record, opcode, index, value, pointer, opt);
}

void LoadedEditor::setParameter(std::int32_t index, float value) {
    if (record != nullptr) record->setParameterEntry(record, index, value);
}

float LoadedEditor::parameter(std::int32_t index) {
    return record != nullptr ? record->getParameterEntry(record, index) : 0.0f;
}

editortest::EditorTestReport LoadedEditor::report() {
    return readReport<editortest::EditorTestReport>(editortest::kReportAction);
}

void LoadedEditor::resetReport() {
    dispatch(50, editortest::kResetAction);
}

HWND LoadedEditor::open(HWND parent) {
    if (dispatch(14, 0, 0, parent) != 1) return nullptr;
    // The open call returns only a status (1 for success), so the window is looked up among
    // parent's children by the module's class name.
    return FindWindowExA(parent, nullptr, className().c_str(), nullptr);
}

IntPtr QUORVEL_CALL LoadedEditor::hostCallback(EffectRecord*, std::int32_t opcode,
                                               std::int32_t index, IntPtr, void*, float opt) {
    // Answers the version query with a fixed number; every other opcode gets 0.
    if (opcode == kHostVersion) return 2400;
    if ((opcode == kAutomate || opcode == kBeginEdit || opcode == kEndEdit) && current != nullptr) {
        // The value is kept only for automation; edit brackets store 0.
        current->heard.push_back({opcode, index, opcode == kAutomate ? opt : 0.0f});
        if (opcode == kAutomate) current->lastAutomated = opt;
        if (opcode == kBeginEdit) ++current->editsBegun;
        if (opcode == kEndEdit) ++current->editsEnded;
    }
    if (opcode == kHostIdle && current != nullptr) {
        ++current->idleRequests;
        // Runs synchronously inside the plug-in's call, so the handler can read the report while
        // the plug-in waits.
        if (current->onIdleRequest) current->onIdleRequest();
    }
    return 0;
}

} // namespace quorvel::wine
