// The drop target: what it answers while something is dragged over the window, what it offers
// the client when it is dropped, and a real OLE drag driven by the X pointer.
#include "tests/wine/ChildWindowFixture.h"
#include "tests/wine/DragObjects.h"

#include <shlobj.h>

#include <fstream>

namespace quorvel::wine {
namespace {

constexpr DWORD kAnyEffect = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;

template <typename Object> struct Releasing {
    Object* object;
    ~Releasing() { object->Release(); }
    Object* operator->() const { return object; }
    operator Object*() const { return object; }
};

std::string temporaryFolder() {
    char path[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, path);
    std::string folder = std::string(path) + "quorvel drop test\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

std::string makeFile(const std::string& path, const std::string& contents) {
    std::ofstream(path, std::ios::binary) << contents;
    return path;
}

std::string shortPath(const std::string& path) {
    char buffer[MAX_PATH] = {};
    GetShortPathNameA(path.c_str(), buffer, MAX_PATH);
    return buffer;
}

// A shell shortcut at path that points to target.
bool makeShortcut(const std::string& path, const std::string& target) {
    IShellLinkA* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(&link))))
        return false;
    Releasing<IShellLinkA> linkOwner{link};
    IPersistFile* file = nullptr;
    if (FAILED(link->SetPath(target.c_str())) ||
        FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))))
        return false;
    Releasing<IPersistFile> fileOwner{file};
    WCHAR wide[MAX_PATH] = {};
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
    return SUCCEEDED(file->Save(wide, TRUE));
}

class BackendDrop : public ChildWindowFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(gui::initialiseOle());
        ChildWindowFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE();
        ASSERT_TRUE(gui::enableDrop(window));
        // Where OLE keeps the registered target of a window, for Windows and Wine alike.
        target = static_cast<IDropTarget*>(GetPropA(child(), "OleDropTargetInterface"));
        ASSERT_NE(target, nullptr);
    }
    void TearDown() override {
        gui::disableDrop(window);
        EXPECT_EQ(GetPropA(child(), "OleDropTargetInterface"), nullptr);
        ChildWindowFixture::TearDown();
        gui::releaseOle();
    }

    POINTL screenPoint(LONG x, LONG y) const {
        const POINT origin = childOrigin();
        return POINTL{origin.x + x, origin.y + y};
    }

    DWORD drop(IDataObject* data, DWORD keys, POINTL point) {
        DWORD effect = kAnyEffect;
        EXPECT_EQ(target->DragEnter(data, keys, point, &effect), S_OK);
        effect = kAnyEffect;
        EXPECT_EQ(target->Drop(data, keys, point, &effect), S_OK);
        return effect;
    }

    IDropTarget* target = nullptr;
};

TEST_F(BackendDrop, AnswersMoveOrWithCtrlCopyForTextAndFilesAndNothingForOtherData) {
    struct Case {
        const char* what;
        DataObject* (*make)();
        DWORD keys;
        DWORD expected;
    };
    const Case cases[] = {
        {"files", [] { return DataObject::withFiles({"C:\\a.txt"}); }, 0, DROPEFFECT_MOVE},
        {"files, Ctrl", [] { return DataObject::withFiles({"C:\\a.txt"}); }, MK_CONTROL,
         DROPEFFECT_COPY},
        {"text, button held", [] { return DataObject::withText("x"); }, MK_LBUTTON,
         DROPEFFECT_MOVE},
        {"text, Ctrl and Shift", [] { return DataObject::withText("x"); }, MK_CONTROL | MK_SHIFT,
         DROPEFFECT_COPY},
        {"other data", [] { return DataObject::withOtherData(); }, 0, DROPEFFECT_NONE},
        {"other data, Ctrl", [] { return DataObject::withOtherData(); }, MK_CONTROL,
         DROPEFFECT_NONE},
    };
    for (const Case& sample : cases) {
        Releasing<DataObject> data{sample.make()};
        DWORD effect = kAnyEffect;
        EXPECT_EQ(target->DragEnter(data, sample.keys, screenPoint(5, 5), &effect), S_OK);
        EXPECT_EQ(effect, sample.expected) << sample.what << ", entering";
        effect = kAnyEffect;
        EXPECT_EQ(target->DragOver(sample.keys, screenPoint(6, 6), &effect), S_OK);
        EXPECT_EQ(effect, sample.expected) << sample.what << ", over";
        EXPECT_EQ(target->DragLeave(), S_OK);
    }
    EXPECT_TRUE(client.drops.empty());
}

TEST_F(BackendDrop, TextComesFirstAsOneBlockOfBytesAndOnlyATakenDropReportsAnEffect) {
    Releasing<DataObject> data{DataObject::withText("Quorvel")};
    std::vector<char> files(sizeof(DROPFILES) + 2, '\0');
    data->add(CF_HDROP, files);

    EXPECT_EQ(drop(data, 0, screenPoint(30, 40)), DWORD{DROPEFFECT_NONE});
    ASSERT_EQ(client.drops.size(), 1u);
    const Drop& offered = client.drops[0];
    EXPECT_EQ(offered.kind, 1);
    EXPECT_EQ(offered.count, 8); // the bytes of the memory block, terminator included
    EXPECT_EQ(offered.names[0], "Quorvel");
    EXPECT_EQ(offered.point, (gui::Pos{30, 40}));

    client.acceptDrops = true;
    EXPECT_EQ(drop(data, 0, screenPoint(1, 2)), DWORD{DROPEFFECT_MOVE});
    EXPECT_EQ(drop(data, MK_CONTROL, screenPoint(1, 2)), DWORD{DROPEFFECT_COPY});
}

TEST_F(BackendDrop, FilesAreOfferedByNameWithShortcutsReplacedByTheirTarget) {
    const std::string folder = temporaryFolder();
    const std::string plain = makeFile(folder + "plain.txt", "plain");
    const std::string longName = makeFile(folder + "A target with a long name.txt", "target");
    const std::string shortcut = folder + "Shortcut.LNK";
    ASSERT_TRUE(makeShortcut(shortcut, longName));
    const std::string notShortcut = makeFile(folder + "notes.lnk.txt", "text");
    const std::string broken = makeFile(folder + "broken.lnk", "not a shortcut");

    Releasing<DataObject> data{
        DataObject::withFiles({plain, shortcut, notShortcut, broken, std::string(1100, 'x')})};
    EXPECT_EQ(drop(data, MK_CONTROL, screenPoint(100, 50)), DWORD{DROPEFFECT_NONE});
    ASSERT_EQ(client.drops.size(), 1u);
    const Drop& offered = client.drops[0];
    EXPECT_EQ(offered.kind, 0);
    EXPECT_EQ(offered.count, 5);
    ASSERT_EQ(offered.names.size(), 5u);
    EXPECT_EQ(offered.names[0], plain);
    // The target, in whichever form the shell gives it (Wine's is the long one).
    EXPECT_EQ(shortPath(offered.names[1]), shortPath(longName));
    EXPECT_NE(offered.names[1], shortcut);
    EXPECT_EQ(offered.names[2], notShortcut);
    EXPECT_EQ(offered.names[3], broken);
    // A name longer than the buffer is cut to it, terminator included.
    EXPECT_EQ(offered.names[4], std::string(1023, 'x'));
    EXPECT_EQ(offered.point, (gui::Pos{100, 50}));
}

TEST_F(BackendDrop, ARealDragOfFilesOntoTheWindowEndsInADropThatChangesNothing) {
    if (!inputAvailable()) GTEST_SKIP() << "needs the X input of run-wine-gui-tests.sh";
    const std::string folder = temporaryFolder();
    const std::string plain = makeFile(folder + "dragged.txt", "dragged");
    Releasing<DataObject> data{DataObject::withFiles({plain})};
    const POINT origin = childOrigin();
    const DragOutcome drag =
        dragWithPointer(*host, data, {origin.x + scene::kSceneWidth + 80, origin.y + 40},
                        {origin.x + 150, origin.y + 100}, true);

    EXPECT_EQ(drag.failure, "");
    EXPECT_EQ(drag.result, DRAGDROP_S_DROP);
    EXPECT_EQ(drag.effect, DWORD{DROPEFFECT_NONE});
    ASSERT_EQ(client.drops.size(), 1u);
    EXPECT_EQ(client.drops[0].kind, 0);
    ASSERT_EQ(client.drops[0].names.size(), 1u);
    EXPECT_EQ(client.drops[0].names[0], plain);
    EXPECT_EQ(client.drops[0].point, (gui::Pos{150, 100}));
}

} // namespace
} // namespace quorvel::wine
