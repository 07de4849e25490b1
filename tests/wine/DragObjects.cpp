#include "tests/wine/DragObjects.h"

#include "tests/wine/WineSupport.h"

#include <shlobj.h>

#include <cstring>

namespace quorvel::wine {

DataObject* DataObject::withFiles(const std::vector<std::string>& files) {
    // DROPFILES, then the ANSI names one after another, ended by an empty one.
    std::vector<char> bytes(sizeof(DROPFILES));
    DROPFILES header{};
    header.pFiles = sizeof(DROPFILES);
    header.fWide = FALSE;
    std::memcpy(bytes.data(), &header, sizeof header);
    for (const std::string& file : files) {
        bytes.insert(bytes.end(), file.begin(), file.end());
        bytes.push_back('\0');
    }
    bytes.push_back('\0');
    auto* data = new DataObject;
    data->add(CF_HDROP, std::move(bytes));
    return data;
}

DataObject* DataObject::withText(const std::string& text) {
    auto* data = new DataObject;
    std::vector<char> bytes(text.begin(), text.end());
    bytes.push_back('\0');
    data->add(CF_TEXT, std::move(bytes));
    return data;
}

DataObject* DataObject::withOtherData() {
    auto* data = new DataObject;
    data->add(static_cast<CLIPFORMAT>(RegisterClipboardFormatA("Quorvel private")), {'x'});
    return data;
}

HRESULT DataObject::QueryInterface(REFIID requested, void** object) {
    if (IsEqualIID(requested, IID_IUnknown) || IsEqualIID(requested, IID_IDataObject)) {
        *object = static_cast<IDataObject*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG DataObject::AddRef() {
    return static_cast<ULONG>(++references);
}

ULONG DataObject::Release() {
    const LONG left = --references;
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

HRESULT DataObject::QueryGetData(FORMATETC* format) {
    if (format == nullptr) return E_INVALIDARG;
    if ((format->tymed & TYMED_HGLOBAL) == 0) return DV_E_TYMED;
    return formats.count(format->cfFormat) != 0 ? S_OK : DV_E_FORMATETC;
}

HRESULT DataObject::GetData(FORMATETC* format, STGMEDIUM* medium) {
    if (format == nullptr || medium == nullptr) return E_INVALIDARG;
    const HRESULT offered = QueryGetData(format);
    if (offered != S_OK) return offered;
    const std::vector<char>& bytes = formats.at(format->cfFormat);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (memory == nullptr) return E_OUTOFMEMORY;
    std::memcpy(GlobalLock(memory), bytes.data(), bytes.size());
    GlobalUnlock(memory);
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = memory;
    medium->pUnkForRelease = nullptr;
    return S_OK;
}

HRESULT DropSource::QueryInterface(REFIID requested, void** object) {
    if (IsEqualIID(requested, IID_IUnknown) || IsEqualIID(requested, IID_IDropSource)) {
        *object = static_cast<IDropSource*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT DropSource::QueryContinueDrag(BOOL escape, DWORD keyState) {
    if (escape) return DRAGDROP_S_CANCEL;
    return (keyState & MK_LBUTTON) != 0 ? S_OK : DRAGDROP_S_DROP;
}

HRESULT DropSource::GiveFeedback(DWORD effect) {
    lastEffect = effect;
    if (effect == DROPEFFECT_MOVE) sawMove = true;
    if (effect == DROPEFFECT_COPY) sawCopy = true;
    return DRAGDROP_S_USEDEFAULTCURSORS;
}

DragOutcome dragWithPointer(HostWindow& host, IDataObject* data, POINT outside, POINT over,
                            bool withCtrl) {
    DropSource source;
    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};
    DragOutcome outcome;
    host.onPress = [&](POINT) {
        started = true;
        outcome.effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
        outcome.result = DoDragDrop(data, &source, outcome.effect, &outcome.effect);
        finished = true;
    };
    const auto answered = [&](DWORD effect) {
        return waitUntil([&] { return source.lastEffect.load() == effect; });
    };
    outcome.failure = playWhilePumping(
        [&](Steps& step) {
            // Wine reads the button state afresh only after the pointer settled (WINE.md).
            if (!step(pointerTo(outside), "pointer never reached the host window")) return;
            Sleep(80);
            step(input("mousedown 1"), "no press") &&
                step(waitUntil([&] { return started.load(); }), "the press started no drag") &&
                step(pointerTo(over), "pointer never reached the editor") &&
                step(answered(DROPEFFECT_MOVE), "no move effect over the editor") &&
                (!withCtrl || (step(input("keydown ctrl"), "no Ctrl") &&
                               step(answered(DROPEFFECT_COPY), "no copy effect with Ctrl held") &&
                               step(input("keyup ctrl"), "Ctrl stuck") &&
                               step(answered(DROPEFFECT_MOVE), "no move effect after Ctrl"))) &&
                step(input("mouseup 1"), "no release") &&
                step(waitUntil([&] { return finished.load(); }), "the drag never ended");
        },
        "keyup ctrl mouseup 1");
    host.onPress = nullptr;
    return outcome;
}

} // namespace quorvel::wine
