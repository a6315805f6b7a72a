// xorshift32: a small seeded generator that gives the same numbers on every machine, so the
// forge's noise is part of the design and two runs write the same bytes.
#pragma once

#include <cstdint>

namespace forge {

class Rng {
  public:
    explicit Rng(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    uint32_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    // Uniform in [0, 1).
    double unit() { return static_cast<double>(next()) / 4294967296.0; }
    // Uniform in [-1, 1).
    double bipolar() { return static_cast<double>(next()) / 2147483648.0 - 1.0; }

  private:
    uint32_t state_;
};

} // namespace forge
