// The controls of one window, found by their form names.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <string_view>

namespace tivolda {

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
