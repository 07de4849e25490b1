// The source side of an OLE drag, as a file manager or an editor offers it: a data object with
// files (CF_HDROP), text (CF_TEXT) or only a format nobody reads, and a drop source that drops
// when the left button comes up and records the feedback the target gave.
#pragma once

#include <ole2.h>
#include <windows.h>

#include <atomic>
#include <map>
#include <string>
#include <vector>

namespace quorvel::wine {

class DataObject final : public IDataObject {
public:
    static DataObject* withFiles(const std::vector<std::string>& files);
    static DataObject* withText(const std::string& text);
    // Offered in a format the editor does not read (a private clipboard format).
    static DataObject* withOtherData();
    void add(CLIPFORMAT format, std::vector<char> bytes) { formats[format] = std::move(bytes); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID requested, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override;
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
        if (out != nullptr) out->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC** out) override {
        if (out != nullptr) *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }

private:
    DataObject() = default;
    ~DataObject() = default;
    std::atomic<LONG> references{1};
    std::map<CLIPFORMAT, std::vector<char>> formats;
};

class DropSource final : public IDropSource {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID requested, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD keyState) override;
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) override;

    // The last effect the target answered, and whether it was ever the one asked about.
    std::atomic<DWORD> lastEffect{DROPEFFECT_NONE};
    std::atomic<bool> sawMove{false};
    std::atomic<bool> sawCopy{false};
};

class HostWindow;

struct DragOutcome {
    std::string failure; // the first step that did not happen, or ""
    HRESULT result = E_FAIL;
    DWORD effect = DROPEFFECT_NONE; // what DoDragDrop reported to the source
};
// A real OLE drag with the X pointer: pressed at outside (a point of host), carried to over,
// where Ctrl is held and let go again when withCtrl (the effect must turn from move to copy
// and back), and dropped there. host's press starts DoDragDrop, as a file manager's would.
DragOutcome dragWithPointer(HostWindow& host, IDataObject* data, POINT outside, POINT over,
                            bool withCtrl);

} // namespace quorvel::wine
