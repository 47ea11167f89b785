// The windows a library has skinned. Each one is subclassed: its caption and
// frame are painted in the skin after the window's own procedure has drawn
// them. Forgetting a window (or the whole set) gives it its own procedure
// back and redraws it plainly. One set lives on one thread, the thread that
// owns its windows.
#pragma once

#include <windows.h>

#include <map>
#include <memory>

#include "skin_text.hpp"

namespace tivolda::skins {

class Skinned_Windows {
 public:
  Skinned_Windows() = default;
  Skinned_Windows(const Skinned_Windows&) = delete;
  Skinned_Windows& operator=(const Skinned_Windows&) = delete;
  ~Skinned_Windows() { Release_All(); }

  // Skins a window that has a caption; a window skinned already takes the
  // new style. False for windows without a caption or not of this process.
  bool Skin(HWND window, const Window_Style& style);
  void Forget(HWND window);
  void Forget_All();
  // As Forget_All, but without redrawing: sends no message, so it is safe
  // while the library is being unloaded.
  void Release_All();
  bool Has(HWND window) const { return windows_.count(window) != 0; }
  std::size_t Count() const { return windows_.size(); }

  struct Entry {
    Skinned_Windows* owner;
    WNDPROC own_procedure;
    Window_Style style;
    bool active;
  };

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void Drop(HWND window, bool redraw);

  std::map<HWND, std::unique_ptr<Entry>> windows_;
};

}  // namespace tivolda::skins
