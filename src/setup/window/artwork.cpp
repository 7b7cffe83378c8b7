/*
 * Turns the artwork resource into a bitmap once, and blends that bitmap into a window's device
 * context on request. LoadArtwork checks the sizes before it copies pixels, and DrawArtwork does
 * nothing when there is no bitmap.
 */
#include "setup/window/artwork.h"

#include <cstring>

#include "setup/services/resource.h"

namespace {

struct Header {
  uint32_t width;
  uint32_t height;
};

constexpr size_t kBytesPerPixel = 4;

}  // namespace

Artwork LoadArtwork() {
  const std::optional<ByteView> resource = FindPayload("ARTWORK");
  Header header;
  if (!resource || resource->size() < sizeof header) return {};
  std::memcpy(&header, resource->data(), sizeof header);
  const ByteView pixels = resource->subspan(sizeof header);
  const uint64_t count = uint64_t{header.width} * header.height;
  // Dividing the size avoids a product that could overflow. A picture of 2 by 3 needs 6 pixels, so
  // at least 24 bytes must follow the header.
  if (count == 0 || count > pixels.size() / kBytesPerPixel) return {};

  const int width = header.width;
  const int height = header.height;
  // A negative height puts the top row first.
  const BITMAPINFO format{{.biSize = sizeof(BITMAPINFOHEADER),
                           .biWidth = width,
                           .biHeight = -height,
                           .biPlanes = 1,
                           .biBitCount = 8 * kBytesPerPixel,
                           .biCompression = BI_RGB}};
  void* bits = nullptr;
  GdiObject<HBITMAP> bitmap(CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap) return {};
  // Rows of 32-bit pixels have no padding, so one copy fills the whole bitmap.
  std::memcpy(bits, pixels.data(), count * kBytesPerPixel);
  return {std::move(bitmap), width, height};
}

void DrawArtwork(HDC context, const Artwork& artwork, int left, int bottom) {
  if (!artwork.bitmap) return;
  HDC memory = CreateCompatibleDC(context);
  HGDIOBJ previous = SelectObject(memory, artwork.bitmap.get());
  // The picture stands on `bottom`: at 300, with a height of 200, its top row is drawn at 100.
  GdiAlphaBlend(context, left, bottom - artwork.height, artwork.width, artwork.height, memory, 0, 0,
                artwork.width, artwork.height, {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
  // The bitmap must be deselected before the context goes, so that it can be selected again or
  // deleted.
  SelectObject(memory, previous);
  DeleteDC(memory);
}
