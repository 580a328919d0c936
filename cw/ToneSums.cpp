// SPDX-License-Identifier: GPL-3.0-or-later
#include "ToneSums.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace cw {

namespace {

// exp(-2 pi i hz seconds)
std::complex<double> Turn(double hz, double seconds) {
    return std::polar(1.0, -2.0 * std::numbers::pi * hz * seconds);
}

// The turn of each hop of a tone at hz0 + drift t + bend t^2 / 2 (t from the middle), from the
// hop at t on: phase *= step, step *= twist, twist *= kink turn it hop by hop.
struct Phases {
    Phases(double hz0, double drift, double bend, double t, double h)
        : phase(Turn(hz0 + drift * t / 2 + bend * t * t / 6, t)),
          step(Turn(hz0 + drift * (t + h / 2) + bend * (t * t + t * h + h * h / 3) / 2, h)),
          twist(Turn(drift * h + bend * h * (t + h), h)),
          kink(Turn(bend * h * h, h)) {}
    void Next() {
        phase *= step;
        step *= twist;
        twist *= kink;
    }
    std::complex<double> phase, step, twist, kink;
};

}  // namespace

ToneSums::ToneSums(const ChunkRows& chunk, int from, int to, double hz)
    : from_(from), hz_(hz), hopSeconds_(chunk.hopSeconds) {
    // Row r's hop: the samples within half a hop of its time.
    const auto sampleAt = [&](int row) {
        const double seconds = chunk.firstRowSeconds + (row - 0.5) * chunk.hopSeconds;
        const double n = std::round((seconds - chunk.audioFirstSeconds) * chunk.audioRate);
        return static_cast<std::size_t>(
            std::clamp(n, 0.0, static_cast<double>(chunk.audio.size())));
    };
    const double step = chunk.audioRate > 0.0 ? 1.0 / chunk.audioRate : 0.0;
    for (int r = from; r < to; ++r) {
        const std::size_t begin = sampleAt(r), end = sampleAt(r + 1);
        std::complex<double> sum = 0.0;
        for (std::size_t k = begin; k < end; ++k) {
            // The tone's cycles up to sample k, whole cycles left out: the same turn on every
            // machine, however far into the audio.
            const double cycles = hz * static_cast<double>(k) * step;
            sum += static_cast<double>(chunk.audio[k]) * Turn(cycles - std::floor(cycles), 1.0);
        }
        hops_.push_back(sum);
        samples_.push_back(static_cast<double>(end - begin));
    }
    Sum();
}

void ToneSums::Refine(const std::vector<std::array<int, 2>>& stretches, double reachHz,
                      double maxDrift) {
    if (stretches.empty())
        return;
    const double h = hopSeconds_;
    double first = static_cast<double>(Index(stretches.front()[0]));
    double last = first;
    for (const auto& [begin, end] : stretches) {
        first = std::min(first, static_cast<double>(Index(begin)));
        last = std::max(last, static_cast<double>(Index(end)));
    }
    middle_ = 0.5 * (first + last);
    const double half = 0.5 * (last - first) * h;
    const double maxBend = 0.1 * maxDrift;
    // Each stretch's power over a grid of frequencies half a hertz apart around hz: a stretch
    // is short enough that a drifting tone is as good as steady over it, at the frequency it has
    // at the stretch's middle; and its power changes little over half a hertz.
    constexpr double Step = 0.5;
    const auto reach = static_cast<int>(
        std::ceil((reachHz + maxDrift * half + maxBend * half * half / 2.0) / Step));
    const auto width = static_cast<std::size_t>(2 * reach + 1);
    std::vector<double> powers(stretches.size() * width), times(stretches.size());
    for (std::size_t k = 0; k < stretches.size(); ++k) {
        const std::size_t a = Index(stretches[k][0]), b = Index(stretches[k][1]);
        times[k] = (0.5 * static_cast<double>(a + b) - middle_) * h;
        for (int g = -reach; g <= reach; ++g) {
            const double hz = g * Step;
            std::complex<double> phase = Turn(hz, -0.5 * static_cast<double>(b - a) * h);
            std::complex<double> sum = 0.0;
            const std::complex<double> step = Turn(hz, h);
            for (std::size_t i = a; i < b; ++i) {
                sum += hops_[i] * phase;
                phase *= step;
            }
            powers[k * width + static_cast<std::size_t>(g + reach)] = std::norm(sum);
        }
    }
    // Their power together (each read between its grid's points) for a tone at
    // shift + drift t + bend t^2 / 2 from hz.
    const auto power = [&](double shift, double drift, double bend) {
        double total = 0.0;
        for (std::size_t k = 0; k < times.size(); ++k) {
            const double t = times[k];
            const double x = (shift + drift * t + bend * t * t / 2.0) / Step + reach;
            const double g = std::floor(x);
            if (g >= 0.0 && g + 1.0 < static_cast<double>(width)) {
                const double* p = &powers[k * width + static_cast<std::size_t>(g)];
                total += p[0] + (x - g) * (p[1] - p[0]);
            }
        }
        return total;
    };
    // The best of a grid around where the tone is now.
    const auto search = [&](double shiftReach, double shiftStep, double driftReach,
                            double driftStep, double bendReach, double bendStep) {
        const auto steps = [](double range, double step) {
            return static_cast<int>(std::lround(range / step));
        };
        const int xs = steps(shiftReach, shiftStep), ys = steps(driftReach, driftStep),
                  zs = steps(bendReach, bendStep);
        double most = -1.0, shift = shift_, drift = drift_, bend = bend_;
        for (int x = -xs; x <= xs; ++x)
            for (int y = -ys; y <= ys; ++y)
                for (int z = -zs; z <= zs; ++z) {
                    const double p = power(shift_ + x * shiftStep, drift_ + y * driftStep,
                                           bend_ + z * bendStep);
                    if (p > most) {
                        most = p;
                        shift = shift_ + x * shiftStep;
                        drift = drift_ + y * driftStep;
                        bend = bend_ + z * bendStep;
                    }
                }
        shift_ = shift;
        drift_ = drift;
        bend_ = bend;
    };
    // The shift and the drift together, then how the drift changes, then all three finely.
    search(reachHz, 0.25, maxDrift, 0.1, 0.0, 1.0);
    search(0.0, 1.0, 0.0, 1.0, maxBend, 0.01);
    search(0.25, 0.05, 0.1, 0.02, 0.02, 0.005);
    Sum();
}

std::size_t ToneSums::Index(int row) const {
    return static_cast<std::size_t>(std::clamp(row - from_, 0, static_cast<int>(hops_.size())));
}

void ToneSums::Sum() {
    // Each hop turned back by the phase the tone gained, so that it adds up in phase.
    sums_.assign(hops_.size() + 1, 0.0);
    counts_.assign(hops_.size() + 1, 0.0);
    Phases turn(shift_, drift_, bend_, -middle_ * hopSeconds_, hopSeconds_);
    for (std::size_t i = 0; i < hops_.size(); ++i) {
        sums_[i + 1] = sums_[i] + hops_[i] * turn.phase;
        counts_[i + 1] = counts_[i] + samples_[i];
        turn.Next();
    }
}

}  // namespace cw
