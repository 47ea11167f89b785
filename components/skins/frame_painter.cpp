#include "frame_painter.hpp"

#include <string>

#include "handles.hpp"

namespace tivolda::skins {
namespace {

// The window's client area and whole extent, in window coordinates.
struct Window_Geometry {
  RECT whole{};
  RECT client{};
};

Window_Geometry Geometry_Of(HWND window) {
  Window_Geometry geometry;
  RECT screen{};
  GetWindowRect(window, &screen);
  geometry.whole = {0, 0, screen.right - screen.left, screen.bottom - screen.top};
  GetClientRect(window, &geometry.client);
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&geometry.client), 2);
  OffsetRect(&geometry.client, -screen.left, -screen.top);
  return geometry;
}

bool Has_Caption(HWND window) {
  const LONG style = GetWindowLongW(window, GWL_STYLE);
  const LONG ex_style = GetWindowLongW(window, GWL_EXSTYLE);
  return (style & WS_CAPTION) == WS_CAPTION && !(ex_style & WS_EX_TOOLWINDOW);
}

HICON Small_Icon_Of(HWND window) {
  auto icon = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_SMALL, 0));
  if (!icon) icon = reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICONSM));
  if (!icon) icon = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_BIG, 0));
  if (!icon) icon = reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICON));
  return icon;
}

// The caption buttons from the right: close, then maximise and minimise.
struct Caption_Button {
  UINT state;
  bool shown;
};

void Paint_Caption(HWND window, HDC dc, const RECT& caption, const Window_Style& style, bool active) {
  Unique_Brush fill(CreateSolidBrush(To_Colorref(active ? style.caption : style.caption_inactive)));
  FillRect(dc, &caption, fill.get());

  const LONG window_style = GetWindowLongW(window, GWL_STYLE);
  const LONG ex_style = GetWindowLongW(window, GWL_EXSTYLE);
  const int height = caption.bottom - caption.top;
  const int button_width = GetSystemMetrics(SM_CXSIZE) - 2;
  const int button_height = height - 4;
  int right = caption.right - 2;
  if (window_style & WS_SYSMENU) {
    const bool sizable = (window_style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX)) != 0;
    const Caption_Button buttons[] = {
        {DFCS_CAPTIONCLOSE, true},
        {static_cast<UINT>(IsZoomed(window) ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMAX) |
             ((window_style & WS_MAXIMIZEBOX) ? 0u : DFCS_INACTIVE),
         sizable},
        {static_cast<UINT>(DFCS_CAPTIONMIN) | ((window_style & WS_MINIMIZEBOX) ? 0u : DFCS_INACTIVE), sizable},
    };
    bool first = true;
    for (const Caption_Button& button : buttons) {
      if (!button.shown) continue;
      RECT place{right - button_width, caption.top + 2, right, caption.top + 2 + button_height};
      DrawFrameControl(dc, &place, DFC_CAPTION, button.state);
      right = place.left - (first ? 2 : 0);
      first = false;
    }
  }

  int left = caption.left + 2;
  if ((window_style & WS_SYSMENU) && !(ex_style & WS_EX_DLGMODALFRAME)) {
    if (HICON icon = Small_Icon_Of(window)) {
      const int size = GetSystemMetrics(SM_CXSMICON);
      DrawIconEx(dc, left, caption.top + (height - size) / 2, icon, size, size, 0, nullptr, DI_NORMAL);
      left += size + 2;
    }
  }

  const int length = GetWindowTextLengthW(window);
  if (length <= 0) return;
  std::wstring title(static_cast<std::size_t>(length) + 1, L'\0');
  title.resize(static_cast<std::size_t>(GetWindowTextW(window, title.data(), length + 1)));
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  Unique_Font font(CreateFontIndirectW(&metrics.lfCaptionFont));
  const HGDIOBJ old_font = SelectObject(dc, font.get());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, To_Colorref(style.caption_text));
  RECT text{left + 2, caption.top, right - 4, caption.bottom};
  DrawTextW(dc, title.c_str(), static_cast<int>(title.size()), &text,
            DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS | DT_NOPREFIX);
  SelectObject(dc, old_font);
}

}  // namespace

RECT Caption_Rect(HWND window) {
  if (!Has_Caption(window) || IsIconic(window)) return RECT{};
  const Window_Geometry geometry = Geometry_Of(window);
  const int side = geometry.client.left;
  RECT caption{side, side, geometry.whole.right - (geometry.whole.right - geometry.client.right), geometry.client.top};
  if (GetMenu(window)) caption.bottom = caption.top + GetSystemMetrics(SM_CYCAPTION);
  if (caption.bottom <= caption.top) return RECT{};
  return caption;
}

void Paint_Frame(HWND window, const Window_Style& style, bool active) {
  if (IsIconic(window)) return;
  const Window_Dc dc(window, GetWindowDC(window));
  if (!dc) return;
  const Window_Geometry geometry = Geometry_Of(window);
  const RECT& whole = geometry.whole;
  const RECT& client = geometry.client;
  const int side = client.left;
  const int right_side = whole.right - client.right;
  const int bottom_side = whole.bottom - client.bottom;

  // The frame band: everything outside the caption and the client area.
  if (side > 0 || right_side > 0 || bottom_side > 0) {
    const int saved = SaveDC(dc.get());
    ExcludeClipRect(dc.get(), side, side, whole.right - right_side, whole.bottom - bottom_side);
    Unique_Brush frame(CreateSolidBrush(To_Colorref(style.frame)));
    FillRect(dc.get(), &whole, frame.get());
    // A darker outline sets the window off from what lies behind it.
    const Rgb dark{static_cast<std::uint8_t>(style.frame.red / 2), static_cast<std::uint8_t>(style.frame.green / 2),
                   static_cast<std::uint8_t>(style.frame.blue / 2)};
    Unique_Brush outline(CreateSolidBrush(To_Colorref(dark)));
    FrameRect(dc.get(), &whole, outline.get());
    RestoreDC(dc.get(), saved);
  }
  const RECT caption = Caption_Rect(window);
  if (caption.bottom > caption.top) Paint_Caption(window, dc.get(), caption, style, active);
}

}  // namespace tivolda::skins
