// Owners for the drawing objects of Windows: brushes, fonts and bitmaps, and a paint in progress.
#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

struct GdiDeleter {
  void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
template <typename GdiHandle>
using GdiObject = std::unique_ptr<std::remove_pointer_t<GdiHandle>, GdiDeleter>;

class Painting {
 public:
  explicit Painting(HWND window) : window_(window) { BeginPaint(window_, &paint_); }
  Painting(const Painting&) = delete;
  Painting& operator=(const Painting&) = delete;
  ~Painting() { EndPaint(window_, &paint_); }

  HDC Context() const { return paint_.hdc; }

 private:
  HWND window_;
  PAINTSTRUCT paint_{};
};
