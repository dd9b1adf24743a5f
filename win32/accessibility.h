#pragma once

#include "win32/labelcontrol.h"

#include <windows.h>
#include <oleacc.h>

namespace win32ui {

class LoadedWindow;

// What a screen reader finds in the client area over MSAA: every label
// around the board, the two push buttons, the 25 boxes and the 60 lines,
// each line and box named by its place and state as on every platform, each
// value with its title ("RED Score: 0"), and an alert that carries the
// sentence said of each move. The dots and the title line carry nothing to
// read and are left out.
class ClientAccessible final : public IAccessible {
public:
    explicit ClientAccessible(LoadedWindow &window);

    // The window is going: every call from now on fails as disconnected.
    void disconnect();
    // A line, box or label shows something else: readers hear of it.
    void nameChanged(const LabelControl &label);
    // The window's announcement changed.
    static void announced(HWND window);

    // The child ids: labels, buttons, squares, sides, then the alert.
    static long childCount();
    static long sideChild(std::int16_t side);

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // IDispatch: not offered; readers use the vtable.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo **) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR *, UINT, LCID, DISPID *) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS *, VARIANT *, EXCEPINFO *, UINT *) override;
    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch **parent) override;
    HRESULT STDMETHODCALLTYPE get_accChildCount(long *count) override;
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch **dispatch) override;
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR *name) override;
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR *value) override;
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR *description) override;
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT *role) override;
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT *state) override;
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR *help) override;
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR *file, VARIANT child, long *topic) override;
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR *shortcut) override;
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT *child) override;
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT *children) override;
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR *action) override;
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override;
    HRESULT STDMETHODCALLTYPE accLocation(long *left, long *top, long *width, long *height, VARIANT child) override;
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT *end) override;
    HRESULT STDMETHODCALLTYPE accHitTest(long left, long top, VARIANT *child) override;
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override;
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override;
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override;

private:
    ~ClientAccessible();
    // What a child id stands for.
    struct Child {
        enum Kind { Self, Label, Button, Square, Side, Alert, None } kind = None;
        std::size_t index = 0; // from 0 in its kind; a side's or square's index - 1
    };
    Child child(const VARIANT &id) const;
    const LabelControl *labelOf(const Child &child) const;
    HRESULT standard(IAccessible **object) const;

    LONG references_ = 1;
    LoadedWindow *window_;
    IAccessible *standard_ = nullptr; // the system's object for the window's client area
};

} // namespace win32ui
