/*
 * Converts between the component's Variant and Text values and the automation VARIANT, BSTR and
 * SAFEARRAY types, and calls the members of IDispatch objects by name. Dispatch holds a counted
 * reference to an object plus an IdCache, shared by its copies, that maps member names to
 * identifiers; an object obtained through a member gets the cache kept for that member and that
 * object's interface table, so objects made by the same code share their identifiers. Each call
 * turns its Args into a VariantArray in reverse order, goes through Invoke, and turns any failure
 * into an Error carrying a host-language number through RaiseFailure. FailureOf maps an Error back
 * to an HRESULT that NumberOf reads back to the same number. Two-dimensional arrays are kept row
 * by row on the component's side and with the first dimension varying fastest on the SAFEARRAY
 * side.
 */
#include "platform/automation/dispatch.h"

#include <dispex.h>
#include <oleauto.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>

namespace quillary::automation {

namespace {

// The host language's numbers for the standard automation failures.
long NumberOf(HRESULT hr) {
  // Both name-lookup failures count as a missing member, and both argument-count failures as 450.
  switch (hr) {
    case DISP_E_UNKNOWNNAME:
    case DISP_E_MEMBERNOTFOUND: return err::kNoSuchMember;
    case DISP_E_TYPEMISMATCH: return err::kTypeMismatch;
    case DISP_E_BADINDEX: return err::kSubscript;
    case DISP_E_OVERFLOW: return err::kOverflow;
    case E_OUTOFMEMORY: return err::kOutOfMemory;
    case DISP_E_BADPARAMCOUNT:
    case DISP_E_PARAMNOTOPTIONAL: return 450;  // Wrong number of arguments or invalid property assignment
    default: break;
  }
  // A control-facility HRESULT carries a host number in its low word: MAKE_HRESULT(SEVERITY_ERROR,
  // FACILITY_CONTROL, 1004) gives 1004, which is the form that FailureOf and FromVariant produce.
  // Any other HRESULT is passed on as its own negative value.
  if (HRESULT_FACILITY(hr) == FACILITY_CONTROL) return HRESULT_CODE(hr);
  return static_cast<long>(hr);
}

std::string DescriptionOf(HRESULT hr) {
  // Goes through NumberOf, so the text always agrees with the number that RaiseFailure reports;
  // unmapped numbers read "Automation error".
  switch (NumberOf(hr)) {
    case err::kNoSuchMember: return "Object doesn't support this property or method";
    case err::kTypeMismatch: return "Type mismatch";
    case err::kSubscript: return "Subscript out of range";
    case err::kOverflow: return "Overflow";
    case err::kOutOfMemory: return "Out of memory";
    case 450: return "Wrong number of arguments or invalid property assignment";
    default: return "Automation error";
  }
}

// Copies unit for unit, which keeps the text as it was where wchar_t is 16 bits, as it is on
// Windows.
std::wstring Wide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }

// Owns an array of VARIANTs for one call.
class VariantArray {
 public:
  // Every slot is initialised first, so the destructor's VariantClear is harmless on slots that
  // were never filled because FromArg threw partway through; VariantClear frees the BSTRs, arrays
  // and references the slots own.
  explicit VariantArray(std::size_t n) : items_(n) {
    for (VARIANT& v : items_) VariantInit(&v);
  }
  ~VariantArray() {
    for (VARIANT& v : items_) VariantClear(&v);
  }
  VariantArray(const VariantArray&) = delete;
  VariantArray& operator=(const VariantArray&) = delete;
  VARIANT* Data() { return items_.data(); }
  VARIANT& operator[](std::size_t i) { return items_[i]; }
  std::size_t Size() const { return items_.size(); }

 private:
  std::vector<VARIANT> items_;
};

class ScopedVariant {
 public:
  ScopedVariant() { VariantInit(&v_); }
  ~ScopedVariant() { VariantClear(&v_); }
  ScopedVariant(const ScopedVariant&) = delete;
  ScopedVariant& operator=(const ScopedVariant&) = delete;
  // Unary & is overloaded so that &result hands out the inner VARIANT* as an out parameter; the
  // wrapper's own address cannot be taken this way.
  VARIANT* operator&() { return &v_; }
  const VARIANT& operator*() const { return v_; }

 private:
  VARIANT v_;
};

// A one-dimensional array of VARIANTs, owned by the caller.
SAFEARRAY* VectorOf(std::size_t n) {
  // Lower bound 0, so items run from 0 to n - 1.
  SAFEARRAYBOUND bound{static_cast<ULONG>(n), 0};
  SAFEARRAY* array = SafeArrayCreate(VT_VARIANT, 1, &bound);
  if (array == nullptr) throw std::bad_alloc();
  return array;
}

void FromArg(const Arg& arg, VARIANT& out) {
  // The outer vector and each two-element vector are owned by `out`, and VariantClear frees the
  // nested arrays with it. For example, pairs (1,2),(3,4) become [[1,2],[3,4]].
  if (arg.IsPairs()) {
    const auto& pairs = arg.PairList();
    SAFEARRAY* outer = VectorOf(pairs.size());
    VARIANT* items = nullptr;
    SafeArrayAccessData(outer, reinterpret_cast<void**>(&items));
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      SAFEARRAY* inner = VectorOf(2);
      VARIANT* two = nullptr;
      SafeArrayAccessData(inner, reinterpret_cast<void**>(&two));
      FromVariant(Variant(pairs[i].first), two[0]);
      FromVariant(Variant(pairs[i].second), two[1]);
      SafeArrayUnaccessData(inner);
      items[i].vt = VT_ARRAY | VT_VARIANT;
      items[i].parray = inner;
    }
    SafeArrayUnaccessData(outer);
    out.vt = VT_ARRAY | VT_VARIANT;
    out.parray = outer;
    return;
  }
  // A column becomes a 1-based array of values.size() rows by 1 column.
  if (arg.IsColumn()) {
    const auto& values = arg.ColumnValues();
    out.vt = VT_ARRAY | VT_VARIANT;
    out.parray = MakeArray(static_cast<long>(values.size()), 1, values);
    return;
  }
  // An omitted optional argument is passed as VT_ERROR with DISP_E_PARAMNOTFOUND, following the
  // automation convention.
  if (arg.IsMissing()) {
    out.vt = VT_ERROR;
    out.scode = DISP_E_PARAMNOTFOUND;
    return;
  }
  if (arg.Object() != nullptr) {
    out.vt = VT_DISPATCH;
    out.pdispVal = arg.Object();
    // The extra reference belongs to the VARIANT and is released when the array clears it.
    out.pdispVal->AddRef();
    return;
  }
  FromVariant(arg.Value(), out);
}

// Fills `out` (in the callee's reverse order) from args given in the member's order.
void FillArgs(std::span<const Arg> args, VariantArray& out, std::size_t offset = 0) {
  // Invoke expects arguments last to first, so the first Arg goes to the highest slot: with three
  // args, args[0] lands in slot 2 and args[2] in slot 0. A nonzero offset leaves the top `offset`
  // slots untouched.
  std::size_t i = out.Size() - offset;
  for (const Arg& a : args) FromArg(a, out[--i]);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Values

Text FromBstr(BSTR text) {
  // A null BSTR is read as empty text; SysStringLen keeps embedded nulls.
  if (text == nullptr) return Text();
  return Text(reinterpret_cast<const char16_t*>(text), SysStringLen(text));
}

BSTR ToBstr(TextView text) {
  // The caller owns the returned BSTR and must free it; allocation failure is thrown as bad_alloc.
  BSTR b = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()), static_cast<UINT>(text.size()));
  if (b == nullptr) throw std::bad_alloc();
  return b;
}

Variant ToVariant(const VARIANT& in) {
  // A by-reference VARIANT is first copied out of its pointer, then converted like a plain one.
  if (in.vt & VT_BYREF) {
    ScopedVariant copy;
    const HRESULT hr = VariantCopyInd(&copy, const_cast<VARIANT*>(&in));
    if (FAILED(hr)) RaiseFailure(hr, nullptr, u"");
    return ToVariant(*copy);
  }
  switch (in.vt) {
    case VT_EMPTY: return Variant();
    case VT_NULL: return Variant::Null();
    case VT_BSTR: return Variant(FromBstr(in.bstrVal));
    case VT_BOOL: return Variant(in.boolVal != VARIANT_FALSE);
    // HRESULT_CODE keeps the low word, which undoes the MAKE_SCODE in FromVariant.
    case VT_ERROR: return Variant(static_cast<CellError>(HRESULT_CODE(in.scode)));
    case VT_R8: return Variant(in.dblVal);
    // The component keeps every number as a double.
    case VT_I4: return Variant(static_cast<double>(in.lVal));
    case VT_DISPATCH:
    // Objects fall through to here from both dispatch cases and are refused as values.
    case VT_UNKNOWN: Raise(err::kTypeMismatch, "Type mismatch: an object where a value was expected");
    default: break;
  }
  if (in.vt & VT_ARRAY) Raise(err::kTypeMismatch, "Type mismatch: an array where a value was expected");
  // Remaining scalar types (other integer widths, currency, dates, decimals) are coerced to a
  // double; VT_I2 holding 5 becomes 5.0.
  ScopedVariant number;
  const HRESULT hr = VariantChangeType(&number, const_cast<VARIANT*>(&in), 0, VT_R8);
  if (FAILED(hr)) Raise(err::kTypeMismatch, "Type mismatch");
  return Variant((*number).dblVal);
}

void FromVariant(const Variant& value, VARIANT& out) {
  switch (value.Type()) {
    case VarType::Empty: out.vt = VT_EMPTY; return;
    case VarType::Null: out.vt = VT_NULL; return;
    case VarType::Number: {
      const double n = value.AsNumber();
      // Whole numbers within LONG range go out as VT_I4 and anything else as VT_R8: 3.0 becomes I4
      // 3, while 2.5, 3e10 and NaN stay doubles.
      if (std::floor(n) == n && n >= std::numeric_limits<LONG>::min() && n <= std::numeric_limits<LONG>::max()) {
        out.vt = VT_I4;
        out.lVal = static_cast<LONG>(n);
      } else {
        out.vt = VT_R8;
        out.dblVal = n;
      }
      return;
    }
    case VarType::String:
      out.vt = VT_BSTR;
      out.bstrVal = ToBstr(value.AsText());
      return;
    case VarType::Boolean:
      out.vt = VT_BOOL;
      out.boolVal = value.AsBool() ? VARIANT_TRUE : VARIANT_FALSE;
      return;
    case VarType::Error:
      out.vt = VT_ERROR;
      // Cell errors are packed as control-facility codes, which ToVariant and NumberOf read back
      // as the same value.
      out.scode = MAKE_SCODE(SEVERITY_ERROR, FACILITY_CONTROL, static_cast<int>(value.AsError()));
      return;
  }
}

// ---------------------------------------------------------------------------------------
// Errors

void RaiseFailure(HRESULT hr, const EXCEPINFO* info, std::u16string_view member) {
  // DISP_E_EXCEPTION means the callee described the error in EXCEPINFO, and any deferred fill-in
  // has to run before the fields are read. The scode is preferred; otherwise wCode is wrapped in
  // the control facility.
  if (hr == DISP_E_EXCEPTION && info != nullptr) {
    EXCEPINFO filled = *info;
    if (filled.pfnDeferredFillIn != nullptr) filled.pfnDeferredFillIn(&filled);
    const HRESULT code =
        filled.scode != 0 ? filled.scode : MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, filled.wCode);
    const long number = filled.wCode != 0 ? filled.wCode : NumberOf(code);
    std::string source = ToUtf8(FromBstr(filled.bstrSource));
    std::string description = ToUtf8(FromBstr(filled.bstrDescription));
    // The caller of Invoke owns the three BSTRs in EXCEPINFO, so they are freed here after being
    // copied.
    SysFreeString(filled.bstrSource);
    SysFreeString(filled.bstrDescription);
    SysFreeString(filled.bstrHelpFile);
    if (description.empty()) description = DescriptionOf(code);
    throw Error(number, source.empty() ? "Quillary" : source, description);
  }
  // Any other failure has no description from the callee; the member's name is appended, so
  // DISP_E_UNKNOWNNAME for Foo reads "Object doesn't support this property or method (Foo)". When
  // member is empty, as in ToVariant, nothing is appended.
  std::string description = DescriptionOf(hr);
  if (!member.empty()) description += " (" + ToUtf8(Text(member)) + ")";
  throw Error(NumberOf(hr), "Quillary", description);
}

HRESULT FailureOf(const Error& e) {
  const long n = e.Number();
  // 1 to 65535 goes out in the control facility, so NumberOf turns it back into the same number,
  // for example 1004 into 1004. A negative number is taken to be an HRESULT already; zero and
  // larger values become E_FAIL.
  if (n > 0 && n <= 0xFFFF) return MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, n);
  return n < 0 ? static_cast<HRESULT>(n) : E_FAIL;
}

// ---------------------------------------------------------------------------------------
// Arg

Arg::Arg(const Dispatch& object) : object_(object.Get()) {
  // The Arg keeps its own reference to the object and releases it in the destructor.
  if (object_ != nullptr) object_->AddRef();
}

Arg Arg::Pairs(std::span<const std::pair<long, long>> pairs) {
  // Pairs and Column start from an Empty value and set their kind flag; FromArg tests pairs before
  // column.
  Arg a{Variant()};
  a.pairs_.assign(pairs.begin(), pairs.end());
  a.isPairs_ = true;
  return a;
}

Arg Arg::Column(std::span<const Variant> values) {
  Arg a{Variant()};
  a.column_.assign(values.begin(), values.end());
  a.isColumn_ = true;
  return a;
}

Arg::Arg(const Arg& other)
    : value_(other.value_),
      object_(other.object_),
      missing_(other.missing_),
      pairs_(other.pairs_),
      isPairs_(other.isPairs_),
      column_(other.column_),
      isColumn_(other.isColumn_) {
  if (object_ != nullptr) object_->AddRef();
}

Arg& Arg::operator=(const Arg& other) {
  if (this != &other) {
    // AddRef comes before Release so that the object stays alive when both Args hold the same
    // object.
    if (other.object_ != nullptr) other.object_->AddRef();
    if (object_ != nullptr) object_->Release();
    value_ = other.value_;
    object_ = other.object_;
    missing_ = other.missing_;
    pairs_ = other.pairs_;
    isPairs_ = other.isPairs_;
    column_ = other.column_;
    isColumn_ = other.isColumn_;
  }
  return *this;
}

Arg::~Arg() {
  if (object_ != nullptr) object_->Release();
}

// ---------------------------------------------------------------------------------------
// IdCache

std::optional<DISPID> IdCache::Find(std::u16string_view member) const {
  const auto found = ids_.find(member);
  if (found == ids_.end()) return std::nullopt;
  return found->second;
}

// Replaces any identifier already stored under the name, so an identifier that is looked up again
// overwrites the stale one.
void IdCache::Remember(std::u16string_view member, DISPID id) { ids_.insert_or_assign(Text(member), id); }

void IdCache::Forget(std::u16string_view member) {
  if (const auto found = ids_.find(member); found != ids_.end()) ids_.erase(found);
}

const std::shared_ptr<IdCache>& IdCache::Returned(std::u16string_view member, const void* table) {
  // One cache per pair of member name and interface table, created on first request and kept
  // inside this cache from then on.
  std::shared_ptr<IdCache>& cache = returned_[{Text(member), table}];
  if (cache == nullptr) cache = std::make_shared<IdCache>();
  return cache;
}

// ---------------------------------------------------------------------------------------
// Dispatch

Dispatch::Dispatch(IDispatch* object, std::shared_ptr<IdCache> ids) : object_(object), ids_(std::move(ids)) {
  if (object_ != nullptr) object_->AddRef();
  // A null cache is replaced by a new one, so a constructed Dispatch always has one for IdOf to
  // use.
  if (ids_ == nullptr) ids_ = std::make_shared<IdCache>();
}

Dispatch::Dispatch(const Dispatch& other) : object_(other.object_), ids_(other.ids_) {
  if (object_ != nullptr) object_->AddRef();
}

Dispatch::Dispatch(Dispatch&& other) noexcept
    : object_(std::exchange(other.object_, nullptr)), ids_(std::move(other.ids_)) {}

// The parameter is taken by value, so both copy and move assignment work by swapping; the old
// object is released when `other` goes out of scope.
Dispatch& Dispatch::operator=(Dispatch other) noexcept {
  std::swap(object_, other.object_);
  std::swap(ids_, other.ids_);
  return *this;
}

Dispatch::~Dispatch() {
  if (object_ != nullptr) object_->Release();
}

const void* Dispatch::Identity() const {
  if (object_ == nullptr) return nullptr;
  IUnknown* unknown = nullptr;
  // By the COM identity rule, a query for IUnknown returns the same pointer for every interface of
  // one object, so two Dispatches on different interfaces of one object give the same Identity. If
  // the query fails, the held interface pointer stands in.
  if (FAILED(object_->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)))) return object_;
  // The pointer stays usable only as a key for comparison.
  unknown->Release();  // the object holds it while we hold the object
  return unknown;
}

namespace {

// The member's identifier. Script objects that answer names only through IDispatchEx
// (some script engines' class instances) are asked there when GetIDsOfNames is not
// implemented.
HRESULT FindId(IDispatch* object, std::u16string_view member, DISPID& id) {
  // Only E_NOTIMPL from GetIDsOfNames leads on to IDispatchEx, which is asked without regard to
  // case. An object without IDispatchEx returns the original E_NOTIMPL.
  std::wstring name = Wide(member);
  LPOLESTR names[1] = {name.data()};
  id = DISPID_UNKNOWN;
  HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (hr != E_NOTIMPL) return hr;
  IDispatchEx* ex = nullptr;
  if (FAILED(object->QueryInterface(__uuidof(IDispatchEx), reinterpret_cast<void**>(&ex)))) return hr;
  BSTR text = ToBstr(member);
  hr = ex->GetDispID(text, fdexNameCaseInsensitive, &id);
  SysFreeString(text);
  ex->Release();
  return hr;
}

}  // namespace

DISPID Dispatch::IdOf(std::u16string_view member, bool& kept) const {
  // kept tells Invoke whether the identifier came from the cache; a failed lookup is never cached
  // and raises an error naming the member.
  if (object_ == nullptr) Raise(err::kObjectNotSet, err::kObjectNotSetText);
  if (const std::optional<DISPID> known = ids_->Find(member)) {
    kept = true;
    return *known;
  }
  kept = false;
  DISPID id = DISPID_UNKNOWN;
  const HRESULT hr = FindId(object_, member, id);
  if (FAILED(hr)) RaiseFailure(hr, nullptr, member);
  ids_->Remember(member, id);
  return id;
}

Dispatch Dispatch::Returned(std::u16string_view member, IDispatch* object) const {
  // A COM object begins with its interface table: objects made by the same code share it.
  const void* table = *reinterpret_cast<void* const*>(object);
  return Dispatch(object, ids_->Returned(member, table));
}

bool Dispatch::Has(std::u16string_view member) const {
  // Asks the object directly, so the cache is neither read nor filled, and a null object answers
  // false.
  if (object_ == nullptr) return false;
  DISPID id = DISPID_UNKNOWN;
  return SUCCEEDED(FindId(object_, member, id));
}

void Dispatch::Invoke(std::u16string_view member, WORD flags, VARIANT* args, unsigned count, VARIANT* result) const {
  bool kept = false;
  DISPID id = IdOf(member, kept);
  DISPID putId = DISPID_PROPERTYPUT;
  DISPPARAMS params{args, nullptr, count, 0};
  // Automation requires the value of a property put to be passed as the named argument
  // DISPID_PROPERTYPUT.
  if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
    params.rgdispidNamedArgs = &putId;
    params.cNamedArgs = 1;
  }
  EXCEPINFO info{};
  UINT badArg = 0;
  HRESULT hr = object_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, &info, &badArg);
  // A cached identifier can come from a cache shared with other objects. When the object rejects
  // it, the name is looked up again and the call retried, but only when the new identifier
  // differs; otherwise the original failure is raised.
  if (kept && (hr == DISP_E_MEMBERNOTFOUND || hr == DISP_E_UNKNOWNNAME)) {
    // A kept identifier this object does not know: its own, and the call once more.
    ids_->Forget(member);
    const DISPID fresh = IdOf(member, kept);
    if (fresh != id) hr = object_->Invoke(fresh, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, &info, &badArg);
  }
  if (FAILED(hr)) RaiseFailure(hr, &info, member);
}

Variant Dispatch::Value(std::u16string_view member, std::initializer_list<Arg> args) const {
  VariantArray in(args.size());
  FillArgs(args, in);
  ScopedVariant result;
  // Both get and method flags are set, so the member can be a property or a method.
  Invoke(member, DISPATCH_PROPERTYGET | DISPATCH_METHOD, in.Data(), static_cast<unsigned>(in.Size()), &result);
  return ToVariant(*result);
}

Dispatch Dispatch::Object(std::u16string_view member, std::initializer_list<Arg> args) const {
  return Object(member, std::span<const Arg>(args.begin(), args.size()));
}

Dispatch Dispatch::Object(std::u16string_view member, std::span<const Arg> args) const {
  VariantArray in(args.size());
  FillArgs(args, in);
  ScopedVariant result;
  Invoke(member, DISPATCH_PROPERTYGET | DISPATCH_METHOD, in.Data(), static_cast<unsigned>(in.Size()), &result);
  const VARIANT& r = *result;
  // Returned takes its own reference, and the ScopedVariant releases the one held by the result.
  if (r.vt == VT_DISPATCH) return r.pdispVal == nullptr ? Dispatch() : Returned(member, r.pdispVal);
  if (r.vt == (VT_DISPATCH | VT_BYREF)) return *r.ppdispVal == nullptr ? Dispatch() : Returned(member, *r.ppdispVal);
  // An Empty, Null or null-IUnknown result gives an empty Dispatch rather than an error; an
  // IUnknown that supports IDispatch is wrapped after the query.
  if (r.vt == VT_EMPTY || r.vt == VT_NULL) return Dispatch();
  if (r.vt == VT_UNKNOWN && r.punkVal == nullptr) return Dispatch();
  if (r.vt == VT_UNKNOWN) {
    IDispatch* d = nullptr;
    if (SUCCEEDED(r.punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&d)))) {
      Dispatch out = Returned(member, d);
      d->Release();
      return out;
    }
  }
  // Any other result, including an IUnknown without IDispatch, is a type mismatch that names the
  // member.
  throw Error(err::kTypeMismatch, "Quillary", "Type mismatch: " + ToUtf8(Text(member)) + " is not an object");
}

void Dispatch::Put(std::u16string_view member, const Arg& value, std::initializer_list<Arg> args) const {
  VariantArray in(args.size() + 1);
  // The new value is last in the member's order, so it goes in slot 0, and FillArgs puts the index
  // arguments in the slots from the top down to 1.
  FromArg(value, in[0]);
  FillArgs(args, in);
  const WORD flags = value.Object() != nullptr ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT;
  Invoke(member, flags, in.Data(), static_cast<unsigned>(in.Size()), nullptr);
}

Variant Dispatch::Call(std::u16string_view member, std::initializer_list<Arg> args) const {
  VariantArray in(args.size());
  FillArgs(args, in);
  ScopedVariant result;
  Invoke(member, DISPATCH_METHOD, in.Data(), static_cast<unsigned>(in.Size()), &result);
  const VARIANT& r = *result;
  // An object result is released by the ScopedVariant and reported as Empty instead of being
  // refused by ToVariant.
  if (r.vt == VT_DISPATCH || r.vt == VT_UNKNOWN) return Variant();  // an object result nobody asked for
  return ToVariant(r);
}

Variant Dispatch::CallByRef(std::u16string_view member, std::span<Variant> args) const {
  VariantArray values(args.size());
  VariantArray refs(args.size());
  // Each argument is held in `values`, and `refs` passes a VT_BYREF pointer to it in reverse
  // order: with (a, b, c), a sits in slot 2. Clearing a by-reference VARIANT does not free what it
  // points to, so each value is freed once, by `values`.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::size_t slot = args.size() - 1 - i;
    FromVariant(args[i], values[slot]);
    refs[slot].vt = VT_BYREF | VT_VARIANT;
    refs[slot].pvarVal = &values[slot];
  }
  ScopedVariant result;
  Invoke(member, DISPATCH_METHOD, refs.Data(), static_cast<unsigned>(refs.Size()), &result);
  // Whatever the callee wrote through the references is copied back into args in the member's
  // order.
  for (std::size_t i = 0; i < args.size(); ++i) args[i] = ToVariant(values[args.size() - 1 - i]);
  const VARIANT& r = *result;
  if (r.vt == VT_DISPATCH || r.vt == VT_UNKNOWN) return Variant();
  return ToVariant(r);
}

void Dispatch::Values(std::u16string_view member, std::vector<Variant>& out) const {
  ScopedVariant result;
  VARIANT none;
  // With a count of 0 the argument pointer is never read.
  Invoke(member, DISPATCH_PROPERTYGET, &none, 0, &result);
  const VARIANT& r = *result;
  out.clear();
  // A single value comes back as a one-element vector.
  if (!(r.vt & VT_ARRAY)) {
    out.push_back(ToVariant(r));
    return;
  }
  if ((r.vt & VT_TYPEMASK) != VT_VARIANT) Raise(err::kTypeMismatch, "Type mismatch: not an array of values");
  long rows = 0, columns = 0;
  // A by-reference array is dereferenced; the dimensions read here are thrown away.
  ReadArray((r.vt & VT_BYREF) ? *r.pparray : r.parray, rows, columns, out);
}

void Dispatch::PutValues(std::u16string_view member, long rows, long columns, std::span<const Variant> values) const {
  VARIANT in[1];
  in[0].vt = VT_ARRAY | VT_VARIANT;
  // MakeArray raises before anything is invoked when the values do not fill rows by columns.
  in[0].parray = MakeArray(rows, columns, values);
  try {
    Invoke(member, DISPATCH_PROPERTYPUT, in, 1, nullptr);
  } catch (...) {
    // The raw VARIANT is never cleared for us, so the array is destroyed on both the error path
    // and the normal path.
    SafeArrayDestroy(in[0].parray);
    throw;
  }
  SafeArrayDestroy(in[0].parray);
}

// ---------------------------------------------------------------------------------------
// Arrays

void ReadArray(SAFEARRAY* array, long& rows, long& columns, std::vector<Variant>& out) {
  // Only two-dimensional arrays are accepted; a one-dimensional or null array is a type mismatch.
  if (array == nullptr || SafeArrayGetDim(array) != 2) {
    Raise(err::kTypeMismatch, "Type mismatch: not a two-dimensional array of values");
  }
  LONG lowRow = 0, highRow = 0, lowCol = 0, highCol = 0;
  SafeArrayGetLBound(array, 1, &lowRow);
  SafeArrayGetUBound(array, 1, &highRow);
  SafeArrayGetLBound(array, 2, &lowCol);
  SafeArrayGetUBound(array, 2, &highCol);
  // The bounds can start anywhere: rows 1 to 3 give 3.
  rows = highRow - lowRow + 1;
  columns = highCol - lowCol + 1;
  VARIANT* data = nullptr;
  if (FAILED(SafeArrayAccessData(array, reinterpret_cast<void**>(&data)))) Raise(err::kTypeMismatch, "Type mismatch");
  out.clear();
  out.reserve(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns));
  try {
    for (long row = 0; row < rows; ++row) {
      // The first dimension varies fastest, so element (row, col) is data[row + col * rows]: with
      // 2 rows and 3 columns, row 0 column 1 is data[2]. Out is filled row by row.
      for (long col = 0; col < columns; ++col) out.push_back(ToVariant(data[row + col * rows]));
    }
  } catch (...) {
    // The array is unlocked even when a conversion throws.
    SafeArrayUnaccessData(array);
    throw;
  }
  SafeArrayUnaccessData(array);
}

SAFEARRAY* MakeArray(long rows, long columns, std::span<const Variant> values) {
  // The sizes are checked before anything is allocated, so a mismatch leaves nothing to free.
  if (static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns) != values.size()) {
    Raise(err::kApplication, "The values do not fill the area");
  }
  // Both dimensions are 1-based.
  SAFEARRAYBOUND bounds[2] = {{static_cast<ULONG>(rows), 1}, {static_cast<ULONG>(columns), 1}};
  SAFEARRAY* array = SafeArrayCreate(VT_VARIANT, 2, bounds);
  if (array == nullptr) throw std::bad_alloc();
  VARIANT* data = nullptr;
  SafeArrayAccessData(array, reinterpret_cast<void**>(&data));
  for (long row = 0; row < rows; ++row) {
    for (long col = 0; col < columns; ++col) {
      // values are row by row, so for a 2 by 2 area values[1] (row 0, column 1) goes to data[2].
      FromVariant(
          values[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(col)],
          data[row + col * rows]);
    }
  }
  SafeArrayUnaccessData(array);
  return array;
}

}  // namespace quillary::automation
