// SPDX-License-Identifier: GPL-3.0-or-later
//
// The audio under a stretch of spectrum rows, summed at the tone over each row's hop: the sum
// over a key-down element is then a difference of two running sums. The tone keeps its phase
// through an element, so that sum hears it against the noise of the whole element, where the
// spectrum's windows each hear a part of it and only their powers add up; and it ends where the
// element ends, not a window's length later.
#pragma once

#include <array>
#include <complex>
#include <vector>

#include "ChunkDecoder.h"

namespace cw {

class ToneSums {
  public:
    // Rows [from, to) of chunk, at hz. Rows without audio under them sum to nothing.
    ToneSums(const ChunkRows& chunk, int from, int to, double hz);

    // Moves the tone to where the sums over the stretches (rows [begin, end)) are strongest
    // together: a frequency within reachHz of hz at the stretches' middle, changing by at most
    // maxDrift hertz a second there, and that change itself by at most a tenth of maxDrift a
    // second. (Each stretch's power is known half a hertz apart and read between; the tone is
    // found to about a quarter hertz, off which an element of 0.3 s keeps 99 % of its sum.)
    void Refine(const std::vector<std::array<int, 2>>& stretches, double reachHz, double maxDrift);

    // The tone at the stretches' middle, and its drift in hertz a second.
    double Hz() const { return hz_ + shift_; }
    double Drift() const { return drift_; }
    // The sum over rows [a, b) and how many samples it holds (rows outside [from, to) count for
    // nothing).
    std::complex<double> Over(int a, int b) const { return sums_[Index(b)] - sums_[Index(a)]; }
    double SamplesOver(int a, int b) const { return counts_[Index(b)] - counts_[Index(a)]; }

  private:
    std::size_t Index(int row) const;
    void Sum();

    int from_;
    double hz_, hopSeconds_, shift_ = 0.0, drift_ = 0.0, bend_ = 0.0;
    double middle_ = 0.0;  // the hop (from from_) the shift is at
    std::vector<std::complex<double>> hops_, sums_;
    std::vector<double> samples_, counts_;
};

}  // namespace cw
