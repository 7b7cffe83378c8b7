// Random choices that are the same with every standard library, which its distributions are not.
#pragma once

#include <cstdint>
#include <iterator>
#include <random>

class Dice {
 public:
  explicit Dice(uint32_t seed) : engine_(seed) {}

  uint32_t Below(size_t limit) { return static_cast<uint32_t>(engine_() % limit); }
  uint32_t Between(uint32_t first, uint32_t last) { return first + Below(last - first + 1); }
  bool Chance(uint32_t percent) { return Below(100) < percent; }

  const auto& OneOf(const auto& choices) { return choices[Below(std::size(choices))]; }

  // One of the rows, in proportion to their field `weight`.
  const auto& Weighted(const auto& rows) {
    uint32_t total = 0;
    for (const auto& row : rows) total += row.weight;
    auto row = std::begin(rows);
    for (uint32_t roll = Below(total); roll >= row->weight; ++row) roll -= row->weight;
    return *row;
  }

 private:
  std::mt19937 engine_;
};
