// The controls of one window, found by their form names.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <string_view>

namespace tivolda {

// A field's caption as the page shows it: its form name without the
// control's kind ("网站名称编辑框" gives "网站名称").
inline std::wstring Caption_Of_Field(std::wstring_view form_name) {
  for (const std::wstring_view kind : {std::wstring_view(L"编辑框"), std::wstring_view(L"列表框")})
    if (form_name.size() > kind.size() && form_name.substr(form_name.size() - kind.size()) == kind)
      return std::wstring(form_name.substr(0, form_name.size() - kind.size()));
  return std::wstring(form_name);
}

class Form {
 public:
  void Add(std::wstring name, HWND control) { controls_[std::move(name)] = control; }
  // The control of that name, or nullptr when the form has none.
  HWND Find(std::wstring_view name) const {
    const auto it = controls_.find(name);
    return it == controls_.end() ? nullptr : it->second;
  }
  // The form name of a control, or empty text.
  std::wstring Name_Of(HWND control) const {
    for (const auto& [name, window] : controls_)
      if (window == control) return name;
    return {};
  }

 private:
  std::map<std::wstring, HWND, std::less<>> controls_;
};

}  // namespace tivolda
