// The pixel work behind see-through textures. The game marks see-through pixels with a key colour,
// and picture editors with alpha; these functions turn each into the other. They also hide the key
// from upscalers and texture filters, which would smear it over the edges of what is visible.
#pragma once

#include "converter/formats/material_file.h"
#include "converter/formats/picture.h"

namespace texwain {

// Gives nearly invisible pixels the colours of the visible ones around them, ring by ring, up to
// 64 pixels deep. Alpha stays as it is.
void BleedColours(Picture& picture);

// Makes the pixels that have the key colour, at the precision of 565, transparent, and bleeds
// colours into them. A picture that has none is left alone.
void MaskKeyColour(Picture& picture, const ColourKey& key);

// Leaves an opaque picture in which the see-through pixels, and no others, have the key colour at
// the precision of 565. Returns their number. A `resized` picture has been through a filter, so its
// key colour is taken to be a little off, and its lone visible pixels to be dirt.
int RestoreKeyColour(Picture& picture, const ColourKey& key, bool resized);

}  // namespace texwain
