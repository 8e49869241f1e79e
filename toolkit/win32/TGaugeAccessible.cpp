/*
 * Answers a screen reader's questions about one gauge window through a COM object that mixes its
 * own replies with those of the system's standard accessible object. Answer creates the object and
 * hands it to the system, and from then on the reference count alone decides how long it lives.
 * Name, value, role and the absence of children are settled here, state is the standard reply with
 * one bit added, and most other questions are forwarded unchanged. The window handle is the only
 * link to the gauge, so the percentage is asked for by message on each call and never cached.
 */
#include "TGaugeAccessible.h"

#include "GaugeText.h"
#include "Win32Text.h"

#include <commctrl.h>

#include <string>

// Interface ids come from __uuidof: oleacc.dll exports IID_IAccessible as data, which its
// import library would hand a static link as the address of a thunk.

namespace {

// The string is allocated for the caller, who frees it with SysFreeString. An empty text still
// gives a non-null BSTR, so null can only mean that memory ran out.
HRESULT Text(const std::wstring &text, BSTR *out)
{
    if (!out)
        return E_POINTER;
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

} // namespace

TGaugeAccessible::TGaugeAccessible(HWND gauge, UniqueCom<IAccessible> standard)
    : gauge_(gauge), standard_(std::move(standard))
{}

LRESULT TGaugeAccessible::Answer(HWND gauge, WPARAM wParam)
{
    IAccessible *standard = nullptr;
    if (FAILED(CreateStdAccessibleObject(gauge, OBJID_CLIENT, __uuidof(IAccessible),
                                         reinterpret_cast<void **>(&standard))))
        return 0;
    // The new object starts with one reference, held by this function, and takes over the standard
    // object's reference.
    auto *object = new TGaugeAccessible(gauge, UniqueCom<IAccessible>(standard));
    const LRESULT result = LresultFromObject(__uuidof(IAccessible), wParam, static_cast<IAccessible *>(object));
    // Gives up the creator's reference. LresultFromObject keeps references of its own while a
    // client needs the object; if it failed, this call deletes the object and releases the
    // standard one with it.
    object->Release();
    // A failure arrives as a negative error code, which must not go out as the answer to
    // WM_GETOBJECT.
    return result < 0 ? 0 : result;
}

HRESULT TGaugeAccessible::check(const VARIANT &child) const
{
    if (!IsWindow(gauge_))
        return RPC_E_DISCONNECTED;
    // The gauge has no parts, so only CHILDID_SELF, which is 0, passes; a child id of 1 or a
    // variant of another type is refused.
    if (child.vt != VT_I4 || child.lVal != CHILDID_SELF)
        return E_INVALIDARG;
    return S_OK;
}

HRESULT TGaugeAccessible::QueryInterface(REFIID id, void **object)
{
    if (!object)
        return E_POINTER;
    // Both base interfaces derive from IUnknown, so a plain cast would be ambiguous. Going through
    // IAccessible also returns the same IUnknown pointer every time, which COM uses to compare
    // identities.
    if (IsEqualIID(id, __uuidof(IUnknown)) || IsEqualIID(id, __uuidof(IDispatch))
        || IsEqualIID(id, __uuidof(IAccessible))) {
        *object = static_cast<IAccessible *>(this);
    } else if (IsEqualIID(id, __uuidof(IOleWindow))) {
        *object = static_cast<IOleWindow *>(this);
    } else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The pointer handed out carries a reference that the caller must release.
    AddRef();
    return S_OK;
}

ULONG TGaugeAccessible::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&references_));
}

ULONG TGaugeAccessible::Release()
{
    // The count is kept in a local because references_ no longer exists once the object has
    // deleted itself.
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0)
        delete this;
    return static_cast<ULONG>(left);
}

HRESULT TGaugeAccessible::GetTypeInfoCount(UINT *count)
{
    if (!count)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT TGaugeAccessible::GetTypeInfo(UINT, LCID, ITypeInfo **info)
{
    if (info)
        *info = nullptr;
    return E_NOTIMPL;
}

HRESULT TGaugeAccessible::GetIDsOfNames(REFIID, LPOLESTR *, UINT, LCID, DISPID *)
{
    return E_NOTIMPL;
}

HRESULT TGaugeAccessible::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS *, VARIANT *, EXCEPINFO *, UINT *)
{
    return E_NOTIMPL;
}

HRESULT TGaugeAccessible::get_accParent(IDispatch **parent)
{
    // Forwarded without check(), so the result, failures included, is the standard object's own.
    return standard_->get_accParent(parent);
}

HRESULT TGaugeAccessible::get_accChildCount(long *count)
{
    if (!count)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT TGaugeAccessible::get_accChild(VARIANT, IDispatch **object)
{
    if (object)
        *object = nullptr;
    // Agrees with the child count of 0: no id names a child object.
    return E_INVALIDARG;
}

HRESULT TGaugeAccessible::get_accName(VARIANT child, BSTR *name)
{
    if (const HRESULT checked = check(child); FAILED(checked))
        return checked;
    return Text(Widen(kGaugeAccessibleName), name);
}

// The position and range as a progress bar reports them, which the gauge answers with the
// percentage it shows.
HRESULT TGaugeAccessible::get_accValue(VARIANT child, BSTR *value)
{
    if (const HRESULT checked = check(child); FAILED(checked))
        return checked;
    const auto percent = static_cast<int>(SendMessageW(gauge_, PBM_GETPOS, 0, 0));
    return Text(Widen(GaugeText(percent)), value);
}

HRESULT TGaugeAccessible::get_accDescription(VARIANT child, BSTR *description)
{
    return standard_->get_accDescription(child, description);
}

HRESULT TGaugeAccessible::get_accRole(VARIANT child, VARIANT *role)
{
    if (const HRESULT checked = check(child); FAILED(checked))
        return checked;
    if (!role)
        return E_POINTER;
    // The caller's variant may be uninitialised, so it is initialised rather than cleared, which
    // could free garbage.
    VariantInit(role);
    role->vt = VT_I4;
    role->lVal = ROLE_SYSTEM_PROGRESSBAR;
    return S_OK;
}

HRESULT TGaugeAccessible::get_accState(VARIANT child, VARIANT *state)
{
    if (const HRESULT checked = check(child); FAILED(checked))
        return checked;
    const HRESULT result = standard_->get_accState(child, state);
    // The bit is added only to a successful numeric state, keeping what the system reported:
    // 0x8000 (invisible) becomes 0x8040.
    if (SUCCEEDED(result) && state && state->vt == VT_I4)
        state->lVal |= STATE_SYSTEM_READONLY;
    return result;
}

HRESULT TGaugeAccessible::get_accHelp(VARIANT child, BSTR *help)
{
    return standard_->get_accHelp(child, help);
}

HRESULT TGaugeAccessible::get_accHelpTopic(BSTR *file, VARIANT child, long *topic)
{
    return standard_->get_accHelpTopic(file, child, topic);
}

HRESULT TGaugeAccessible::get_accKeyboardShortcut(VARIANT child, BSTR *shortcut)
{
    return standard_->get_accKeyboardShortcut(child, shortcut);
}

HRESULT TGaugeAccessible::get_accFocus(VARIANT *focus)
{
    return standard_->get_accFocus(focus);
}

HRESULT TGaugeAccessible::get_accSelection(VARIANT *selection)
{
    return standard_->get_accSelection(selection);
}

HRESULT TGaugeAccessible::get_accDefaultAction(VARIANT child, BSTR *action)
{
    return standard_->get_accDefaultAction(child, action);
}

HRESULT TGaugeAccessible::accSelect(long flags, VARIANT child)
{
    return standard_->accSelect(flags, child);
}

HRESULT TGaugeAccessible::accLocation(long *left, long *top, long *width, long *height, VARIANT child)
{
    return standard_->accLocation(left, top, width, height, child);
}

HRESULT TGaugeAccessible::accNavigate(long direction, VARIANT start, VARIANT *end)
{
    return standard_->accNavigate(direction, start, end);
}

HRESULT TGaugeAccessible::accHitTest(long left, long top, VARIANT *child)
{
    return standard_->accHitTest(left, top, child);
}

HRESULT TGaugeAccessible::accDoDefaultAction(VARIANT child)
{
    return standard_->accDoDefaultAction(child);
}

HRESULT TGaugeAccessible::put_accName(VARIANT, BSTR)
{
    return E_NOTIMPL;
}

HRESULT TGaugeAccessible::put_accValue(VARIANT, BSTR)
{
    // The value follows the gauge's progress and cannot be set from outside, in line with the
    // read-only state.
    return E_NOTIMPL;
}

HRESULT TGaugeAccessible::GetWindow(HWND *window)
{
    if (!window)
        return E_POINTER;
    *window = gauge_;
    return S_OK;
}

HRESULT TGaugeAccessible::ContextSensitiveHelp(BOOL)
{
    return E_NOTIMPL;
}
