#include "dispatch.hpp"

#include <cstring>
#include <cwctype>
#include <string>
#include <tuple>
#include <utility>

namespace tivolda::flash {

namespace {

class Variant {
 public:
  Variant() { VariantInit(&v_); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
  ~Variant() { VariantClear(&v_); }
  VARIANT* get() { return &v_; }
  const VARIANT& ref() const { return v_; }

 private:
  VARIANT v_;
};

// In-parameters: the variant type they are converted to and how they are read.
template <typename T>
struct In;
template <>
struct In<long> {
  static constexpr VARTYPE kType = VT_I4;
  static long Get(const VARIANT& v) { return v.lVal; }
};
template <>
struct In<int> {
  static constexpr VARTYPE kType = VT_I4;
  static int Get(const VARIANT& v) { return static_cast<int>(v.lVal); }
};
template <>
struct In<VARIANT_BOOL> {
  static constexpr VARTYPE kType = VT_BOOL;
  static VARIANT_BOOL Get(const VARIANT& v) { return v.boolVal; }
};
template <>
struct In<BSTR> {
  static constexpr VARTYPE kType = VT_BSTR;
  static BSTR Get(const VARIANT& v) { return v.bstrVal; }
};
template <>
struct In<double> {
  static constexpr VARTYPE kType = VT_R8;
  static double Get(const VARIANT& v) { return v.dblVal; }
};
template <>
struct In<IUnknown*> {
  static constexpr VARTYPE kType = VT_UNKNOWN;
  static IUnknown* Get(const VARIANT& v) { return v.punkVal; }
};

// Out-parameters: the value the member writes and how it becomes the result.
template <typename T>
struct Out {
  static constexpr bool kIs = false;
};
template <>
struct Out<long*> {
  static constexpr bool kIs = true;
  using Value = long;
  static void Give(Value v, VARIANT* r) {
    if (r) {
      r->vt = VT_I4;
      r->lVal = v;
    }
  }
};
template <>
struct Out<int*> {
  static constexpr bool kIs = true;
  using Value = int;
  static void Give(Value v, VARIANT* r) {
    if (r) {
      r->vt = VT_I4;
      r->lVal = v;
    }
  }
};
template <>
struct Out<VARIANT_BOOL*> {
  static constexpr bool kIs = true;
  using Value = VARIANT_BOOL;
  static void Give(Value v, VARIANT* r) {
    if (r) {
      r->vt = VT_BOOL;
      r->boolVal = v;
    }
  }
};
template <>
struct Out<double*> {
  static constexpr bool kIs = true;
  using Value = double;
  static void Give(Value v, VARIANT* r) {
    if (r) {
      r->vt = VT_R8;
      r->dblVal = v;
    }
  }
};
template <>
struct Out<BSTR*> {
  static constexpr bool kIs = true;
  using Value = BSTR;
  static void Give(Value v, VARIANT* r) {
    if (r) {
      r->vt = VT_BSTR;
      r->bstrVal = v;
    } else {
      SysFreeString(v);
    }
  }
};
template <>
struct Out<IUnknown**> {
  static constexpr bool kIs = true;
  using Value = IUnknown*;
  static void Give(Value v, VARIANT* r) {
    if (r) {
      r->vt = VT_UNKNOWN;
      r->punkVal = v;
    } else if (v) {
      v->Release();
    }
  }
};

template <typename M>
struct Invoker;

template <typename... A>
struct Invoker<HRESULT (STDMETHODCALLTYPE IShockwaveFlash::*)(A...)> {
  using Args = std::tuple<A...>;
  static constexpr std::size_t kCount = sizeof...(A);
  static constexpr bool kHasOut = kCount > 0 && Out<std::tuple_element_t<(kCount > 0 ? kCount - 1 : 0), std::tuple<A..., void>>>::kIs;
  static constexpr std::size_t kIn = kHasOut ? kCount - 1 : kCount;

  template <auto M, std::size_t... I>
  static HRESULT Call(IShockwaveFlash* self, DISPPARAMS* params, VARIANT* result, std::index_sequence<I...>) {
    if (params == nullptr || params->cArgs < kIn) return DISP_E_BADPARAMCOUNT;
    Variant converted[kIn > 0 ? kIn : 1];
    const VARTYPE types[kIn > 0 ? kIn : 1] = {In<std::tuple_element_t<I, Args>>::kType...};
    for (std::size_t i = 0; i < kIn; ++i) {
      if (FAILED(VariantChangeType(converted[i].get(), &params->rgvarg[params->cArgs - 1 - i], 0, types[i])))
        return DISP_E_TYPEMISMATCH;
    }
    if constexpr (kHasOut) {
      using Last = std::tuple_element_t<kCount - 1, Args>;
      typename Out<Last>::Value value{};
      const HRESULT hr = (self->*M)(In<std::tuple_element_t<I, Args>>::Get(converted[I].ref())..., &value);
      if (SUCCEEDED(hr)) Out<Last>::Give(value, result);
      return hr;
    } else {
      (void)result;
      return (self->*M)(In<std::tuple_element_t<I, Args>>::Get(converted[I].ref())...);
    }
  }
};

template <auto M>
HRESULT Invoke_Member(IShockwaveFlash* self, DISPPARAMS* params, VARIANT* result) {
  using I = Invoker<decltype(M)>;
  return I::template Call<M>(self, params, result, std::make_index_sequence<I::kIn>{});
}

// One row a member of the list, in its order: its name and its invoker,
// which calls it through the interface as the compiler dispatches it.
const Dispatch_Member kMembers[] = {
#define TIVOLDA_SHOCKWAVE_MEMBER(member, parameters, answer) {#member, &Invoke_Member<&IShockwaveFlash::member>},
#include "shockwave_members.def"
#undef TIVOLDA_SHOCKWAVE_MEMBER
};

constexpr std::size_t kMemberCount = sizeof kMembers / sizeof kMembers[0];

enum class Kind { Get, Put, Method };

Kind Kind_Of(const char* name) {
  if (std::strncmp(name, "get_", 4) == 0) return Kind::Get;
  if (std::strncmp(name, "put_", 4) == 0) return Kind::Put;
  return Kind::Method;
}

const char* Dispatch_Name(const char* name) { return Kind_Of(name) == Kind::Method ? name : name + 4; }

bool Same_Name(const wchar_t* wide, const char* narrow) {
  for (; *wide != 0 && *narrow != 0; ++wide, ++narrow) {
    if (std::towlower(*wide) != std::towlower(static_cast<wchar_t>(*narrow))) return false;
  }
  return *wide == 0 && *narrow == 0;
}

// The DISPID of a name: one more than the first row that carries it.
DISPID Id_Of_Row(std::size_t row) {
  const char* name = Dispatch_Name(kMembers[row].name);
  for (std::size_t i = 0; i < row; ++i) {
    if (std::strcmp(Dispatch_Name(kMembers[i].name), name) == 0) return static_cast<DISPID>(i + 1);
  }
  return static_cast<DISPID>(row + 1);
}

}  // namespace

const Dispatch_Member* Dispatch_Members(std::size_t& count) {
  count = kMemberCount;
  return kMembers;
}

HRESULT Dispatch_Ids_Of_Names(LPOLESTR* names, UINT count, DISPID* ids) {
  if (names == nullptr || ids == nullptr || count == 0) return E_INVALIDARG;
  HRESULT hr = S_OK;
  for (UINT n = 0; n < count; ++n) ids[n] = DISPID_UNKNOWN;
  for (std::size_t i = 0; i < kMemberCount; ++i) {
    if (Same_Name(names[0], Dispatch_Name(kMembers[i].name))) {
      ids[0] = Id_Of_Row(i);
      break;
    }
  }
  if (ids[0] == DISPID_UNKNOWN || count > 1) hr = DISP_E_UNKNOWNNAME;  // no named arguments
  return hr;
}

HRESULT Dispatch_Invoke(IShockwaveFlash* self, DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result) {
  if (id < 1 || static_cast<std::size_t>(id) > kMemberCount) return DISP_E_MEMBERNOTFOUND;
  const char* name = Dispatch_Name(kMembers[id - 1].name);
  for (std::size_t i = static_cast<std::size_t>(id - 1); i < kMemberCount; ++i) {
    if (std::strcmp(Dispatch_Name(kMembers[i].name), name) != 0) continue;
    const Kind kind = Kind_Of(kMembers[i].name);
    const bool wanted = kind == Kind::Put ? (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0
                                          : (flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)) != 0;
    if (!wanted) continue;
    if (result) VariantInit(result);
    return kMembers[i].invoke(self, params, result);
  }
  return DISP_E_MEMBERNOTFOUND;
}

}  // namespace tivolda::flash
