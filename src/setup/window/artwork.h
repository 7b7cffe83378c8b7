// The picture beside the form. Its resource is a width, a height and premultiplied BGRA pixels,
// which is what GdiAlphaBlend takes, so the setup needs no picture decoder.
#pragma once

#include "setup/window/gdi.h"

// Without a usable resource there is no bitmap, and the size is 0 by 0.
struct Artwork {
  GdiObject<HBITMAP> bitmap;
  int width = 0;
  int height = 0;
};

Artwork LoadArtwork();
void DrawArtwork(HDC context, const Artwork& artwork, int left, int bottom);
