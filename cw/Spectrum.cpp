// SPDX-License-Identifier: GPL-3.0-or-later
#include "Spectrum.h"

#include <cmath>
#include <mutex>
#include <numbers>
#include <stdexcept>
#include <string>

namespace cw {

namespace {

// FFTW's planner is not thread-safe; its plans are.
std::mutex& PlannerLock() {
    static std::mutex lock;
    return lock;
}

constexpr double WindowSeconds = 0.024;
// Successive rows share seven eighths of their window. At 8000 Hz a hop is 24 samples or 3 ms, and
// twice that in the slow transform.
constexpr std::size_t HopsPerWindow = 8;
constexpr double LowestHz = 200.0;
constexpr double HighestHz = 1600.0;

}  // namespace

Spectrum::Spectrum(int sampleRate, bool withSlow) : sampleRate_(sampleRate) {
    if (sampleRate < 8000 || sampleRate > 48000)
        throw std::invalid_argument("sample rate " + std::to_string(sampleRate) +
                                    " Hz is outside 8000..48000 Hz");
    // The division rounds down, so the working rate is at least 8000 Hz and below 16000 Hz: 48000
    // gives 6 and 8000 Hz, 44100 gives 5 and 8820 Hz.
    decimation_ = static_cast<std::size_t>(sampleRate / 8000);
    rate_ = static_cast<double>(sampleRate) / static_cast<double>(decimation_);
    pending_.assign(decimation_, 0.0F);
    if (decimation_ > 1) {
        // A windowed-sinc low-pass cutting at the new rate's Nyquist frequency, 60 dB down,
        // four output samples long on either side.
        constexpr unsigned Half = 4;
        decimator_ = firdecim_rrrf_create_kaiser(static_cast<unsigned>(decimation_), Half, 60.0F);
        if (decimator_ == nullptr)
            throw std::runtime_error("liquid-dsp could not make a decimator");
        delay_ = Half / rate_;
    }
    // Rounds the hop, not the window, so that the window divides exactly into hops: 208 samples at
    // 8820 Hz, from hops of 26.
    const std::size_t window =
        static_cast<std::size_t>(std::lround(WindowSeconds * rate_ / HopsPerWindow)) *
        HopsPerWindow;
    fast_ = std::make_unique<Transform>(window, rate_, delay_);
    if (withSlow)
        slow_ = std::make_unique<Transform>(2 * window, rate_, delay_);
    // Both transforms can read one ring, which therefore has to hold the longer window.
    history_.assign(slow_ ? slow_->window : window, 0.0F);
}

Spectrum::Transform::Transform(std::size_t length, double rate, double delay)
    : window(length), hop(length / HopsPerWindow) {
    // Padding to twice the window halves the bin spacing. With 192 samples at 8000 Hz it is 20.83
    // Hz, and rounding outwards keeps bins 9 to 77, which cover 200 to 1600 Hz.
    const std::size_t fftSize = 2 * window;
    grid.hopSeconds = static_cast<double>(hop) / rate;
    grid.firstRowSeconds = 0.5 * static_cast<double>(window) / rate + delay;
    grid.binSpacingHz = rate / static_cast<double>(fftSize);
    firstBin = static_cast<std::size_t>(std::floor(LowestHz / grid.binSpacingHz));
    const auto lastBin = static_cast<std::size_t>(std::ceil(HighestHz / grid.binSpacingHz));
    grid.firstBinHz = static_cast<double>(firstBin) * grid.binSpacingHz;
    grid.bins = lastBin - firstBin + 1;
    // A Hann window's equivalent noise bandwidth is 1.5 bins of its own length.
    grid.hopsPerIndependentSample = static_cast<double>(HopsPerWindow) / 1.5;
    power.assign(grid.bins, 0.0F);
    taper.resize(window);
    for (std::size_t i = 0; i < window; ++i)
        taper[i] = static_cast<float>(
            0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * (static_cast<double>(i) + 0.5) /
                                 static_cast<double>(window)));
    const std::lock_guard lock(PlannerLock());
    in = fftwf_alloc_real(fftSize);
    out = fftwf_alloc_complex(fftSize / 2 + 1);
    // Run overwrites just the first half of this buffer, so the padding needs zeroing once.
    // FFTW_ESTIMATE leaves the arrays untouched while planning.
    for (std::size_t i = 0; i < fftSize; ++i)
        in[i] = 0.0F;
    plan = fftwf_plan_dft_r2c_1d(static_cast<int>(fftSize), in, out, FFTW_ESTIMATE);
    if (plan == nullptr)
        throw std::runtime_error("FFTW could not plan a transform");
}

Spectrum::Transform::~Transform() {
    // Destroying a plan also goes through FFTW's planner state, so it takes the same lock as
    // making one.
    const std::lock_guard lock(PlannerLock());
    if (plan != nullptr)
        fftwf_destroy_plan(plan);
    fftwf_free(in);
    fftwf_free(out);
}

float Spectrum::Decimate() {
    // Without a decimator, decimation_ is 1 and the single pending sample passes through;
    // otherwise the filter reads decimation_ samples for one output.
    if (decimator_ == nullptr)
        return pending_[0];
    float out = 0.0F;
    firdecim_rrrf_execute(decimator_, pending_.data(), &out);
    return out;
}

Spectrum::~Spectrum() {
    if (decimator_ != nullptr)
        firdecim_rrrf_destroy(decimator_);
}

float Spectrum::Clean(float sample) {
    // One NaN or infinity in a window would spoil every bin of its row, so such samples become
    // silence.
    if (!std::isfinite(sample))
        return 0.0F;
    return std::fmax(-1e3F, std::fmin(1e3F, sample));
}

void Spectrum::Transform::Run(const std::vector<float>& history, std::size_t written) {
    // The latest `window` samples, the oldest first; the zero padding after them stays zero.
    const std::size_t size = history.size();
    // The subtraction is unsigned, so written must be at least window. With a window of 192, a
    // ring of 384 and 500 written, reading starts at 308, wraps past 383 and ends at 115, the
    // newest sample.
    const std::size_t start = (written - window) % size;
    for (std::size_t i = 0; i < window; ++i)
        in[i] = history[(start + i) % size] * taper[i];
    fftwf_execute(plan);
    for (std::size_t i = 0; i < power.size(); ++i) {
        const fftwf_complex& x = out[firstBin + i];
        // Squared magnitude, not scaled by window length: a steady tone gives about four times the
        // power in the slow transform.
        power[i] = x[0] * x[0] + x[1] * x[1];
    }
}

}  // namespace cw
