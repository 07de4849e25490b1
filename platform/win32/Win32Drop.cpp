// The OLE drop target of the editor's window: files and text dropped on it are offered to the
// window's client, shortcuts replaced by what they point to.
#include "platform/win32/Win32Gui.h"

#include <ole2.h>
#include <shellapi.h>
#include <shlobj.h>

#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace quorvel::gui {

namespace {

constexpr UINT kNameBytes = 1024;
using Name = std::array<char, kNameBytes>;

constexpr GUID kShellLinkClass = {0x00021401, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr GUID kShellLinkAnsi = {0x000214EE, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr GUID kPersistFile = {0x0000010B, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// No user interface, any match, and at most 500 ms (the high word) looking for a moved target.
constexpr DWORD kResolveFlags = 0x01F40003;

FORMATETC formatOf(CLIPFORMAT format) {
    return FORMATETC{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

bool offers(IDataObject* data, CLIPFORMAT format) {
    FORMATETC wanted = formatOf(format);
    return data != nullptr && data->QueryGetData(&wanted) == S_OK;
}

DWORD effectFor(DWORD keyState) {
    return (keyState & MK_CONTROL) != 0 ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

bool hasShortcutSuffix(const char* name) {
    const char* dot = std::strrchr(name, '.');
    return dot != nullptr && lstrcmpiA(dot, ".lnk") == 0;
}

template <typename Interface> struct Released {
    void operator()(Interface* object) const { object->Release(); }
};
template <typename Interface> using ComPointer = std::unique_ptr<Interface, Released<Interface>>;

// Replaces the shortcut's name by its target's (short) path; on any failure, or for a target
// that would not fit, the name stays as it was.
void resolveShortcut(Name& name) {
    IShellLinkA* rawLink = nullptr;
    if (FAILED(CoCreateInstance(kShellLinkClass, nullptr, CLSCTX_INPROC_SERVER, kShellLinkAnsi,
                                reinterpret_cast<void**>(&rawLink))) ||
        rawLink == nullptr)
        return;
    ComPointer<IShellLinkA> link(rawLink);
    IPersistFile* rawFile = nullptr;
    if (FAILED(link->QueryInterface(kPersistFile, reinterpret_cast<void**>(&rawFile))) ||
        rawFile == nullptr)
        return;
    ComPointer<IPersistFile> file(rawFile);
    std::array<WCHAR, kNameBytes> wide{};
    if (MultiByteToWideChar(CP_ACP, 0, name.data(), -1, wide.data(),
                            static_cast<int>(wide.size())) == 0)
        return;
    if (FAILED(file->Load(wide.data(), STGM_READ))) return;
    if (FAILED(link->Resolve(nullptr, kResolveFlags))) return;
    Name target{};
    if (link->GetPath(target.data(), static_cast<int>(target.size()), nullptr, SLGP_SHORTPATH) !=
        S_OK)
        return;
    const std::size_t length = strnlen(target.data(), target.size());
    // A path that fills the whole buffer may have been cut: refuse it rather than pass on a
    // name that points somewhere else.
    if (length == 0 || length >= target.size() - 1) return;
    name = target;
}

class DropTarget final : public IDropTarget {
public:
    explicit DropTarget(HWND window) : window(window) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID requested, void** object) override {
        if (object == nullptr) return E_POINTER;
        if (IsEqualIID(requested, IID_IUnknown) || IsEqualIID(requested, IID_IDropTarget)) {
            *object = static_cast<IDropTarget*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = InterlockedDecrement(&references);
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keyState, POINTL,
                                        DWORD* effect) override {
        acceptable = offers(data, CF_TEXT) || offers(data, CF_HDROP);
        return DragOver(keyState, POINTL{}, effect);
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keyState, POINTL, DWORD* effect) override {
        if (effect != nullptr) *effect = acceptable ? effectFor(keyState) : DROPEFFECT_NONE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override {
        acceptable = false;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keyState, POINTL screen,
                                   DWORD* effect) override {
        acceptable = false;
        bool accepted = false;
        try {
            accepted = offerDrop(data, screen);
        } catch (const std::bad_alloc&) {
            accepted = false;
        }
        // A source that sees "moved" may delete what it dragged: only a drop that a widget took
        // reports an effect.
        if (effect != nullptr) *effect = accepted ? effectFor(keyState) : DROPEFFECT_NONE;
        return S_OK;
    }

private:
    ~DropTarget() = default;

    bool offerDrop(IDataObject* data, POINTL screen) {
        WindowClient* client = win32::clientOf(window);
        if (data == nullptr || client == nullptr) return false;
        const POINT origin = win32::screenOriginOf(window);
        const Pos point{screen.x - origin.x, screen.y - origin.y};
        STGMEDIUM medium{};
        FORMATETC text = formatOf(CF_TEXT);
        if (data->GetData(&text, &medium) == S_OK) {
            const bool accepted = offerText(*client, medium, point);
            ReleaseStgMedium(&medium);
            return accepted;
        }
        FORMATETC files = formatOf(CF_HDROP);
        if (data->GetData(&files, &medium) == S_OK) {
            const bool accepted = offerFiles(*client, medium, point);
            ReleaseStgMedium(&medium);
            return accepted;
        }
        return false;
    }

    static bool offerText(WindowClient& client, const STGMEDIUM& medium, Pos point) {
        if (medium.tymed != TYMED_HGLOBAL || medium.hGlobal == nullptr) return false;
        const char* text = static_cast<const char*>(GlobalLock(medium.hGlobal));
        if (text == nullptr) return false;
        const SIZE_T bytes = GlobalSize(medium.hGlobal);
        const auto count = static_cast<std::int32_t>(bytes > 0x7FFFFFFF ? 0x7FFFFFFF : bytes);
        const bool accepted = client.dropped(&text, count, 1, point);
        GlobalUnlock(medium.hGlobal);
        return accepted;
    }

    static bool offerFiles(WindowClient& client, const STGMEDIUM& medium, Pos point) {
        if (medium.tymed != TYMED_HGLOBAL || medium.hGlobal == nullptr) return false;
        HDROP drop = static_cast<HDROP>(medium.hGlobal);
        const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
        if (count == 0 || count > 0x7FFFFFFF) return false;
        std::vector<Name> names(count);
        std::vector<const char*> pointers(count);
        for (UINT i = 0; i < count; ++i) {
            // An unreadable name is offered as an empty one, keeping the system's count.
            names[i][0] = '\0';
            if (DragQueryFileA(drop, i, names[i].data(), kNameBytes) != 0 &&
                hasShortcutSuffix(names[i].data()))
                resolveShortcut(names[i]);
            pointers[i] = names[i].data();
        }
        return client.dropped(pointers.data(), static_cast<std::int32_t>(count), 0, point);
    }

    LONG references = 1;
    HWND window;
    bool acceptable = false;
};

} // namespace

// Marks a window we registered, so that its registration is revoked once, while it lives,
// whichever of the window's destruction and the editor's close comes first.
constexpr const char* kRegisteredProperty = "QuorvelDropRegistered";

void win32::revokeDrop(HWND window) {
    if (window == nullptr || !IsWindow(window)) return;
    if (RemovePropA(window, kRegisteredProperty) != nullptr) RevokeDragDrop(window);
}

bool enableDrop(Window window) {
    if (window == nullptr) return false;
    HWND handle = win32::toWindowHandle(window);
    auto* target = new (std::nothrow) DropTarget(handle);
    if (target == nullptr) return false;
    const HRESULT result = RegisterDragDrop(handle, target);
    // The registration holds its own reference.
    target->Release();
    if (FAILED(result)) return false;
    if (!SetPropA(handle, kRegisteredProperty, handle)) {
        RevokeDragDrop(handle);
        return false;
    }
    return true;
}

void disableDrop(Window window) {
    if (window != nullptr) win32::revokeDrop(win32::toWindowHandle(window));
}

} // namespace quorvel::gui
