/*
 * Prepares a channel's shift, field mask and table of widened values, so that unpacking a pixel
 * needs no arithmetic on bit widths.
 */
#include "converter/formats/packed_pixels.h"

#include <algorithm>
#include <bit>

namespace texwain {

PixelUnpacker::Channel::Channel(uint32_t mask) {
  if (mask == 0) return;
  const int stored_bits = std::popcount(mask);
  const int kept_bits = std::min(stored_bits, 8);
  const uint32_t highest_field = (1u << kept_bits) - 1;
  // For the mask 0x3FF this is 0 + 10 - 8 = 2, dropping the two lowest bits.
  shift_ = std::countr_zero(mask) + stored_bits - kept_bits;
  field_mask_ = mask >> shift_ & highest_field;
  for (uint32_t field = 0; field <= highest_field; ++field) {
    widened_[field] = WidenChannel(field, kept_bits);
  }
}

}  // namespace texwain
