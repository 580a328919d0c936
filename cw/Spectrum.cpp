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
constexpr std::size_t HopsPerWindow = 8;
constexpr double LowestHz = 200.0;
constexpr double HighestHz = 1600.0;

}  // namespace

Spectrum::Spectrum(int sampleRate) : sampleRate_(sampleRate) {
    if (sampleRate < 8000 || sampleRate > 48000)
        throw std::invalid_argument("sample rate " + std::to_string(sampleRate) +
                                    " Hz is outside 8000..48000 Hz");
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
    window_ = static_cast<std::size_t>(std::lround(WindowSeconds * rate_ / HopsPerWindow)) *
              HopsPerWindow;
    hop_ = window_ / HopsPerWindow;
    fftSize_ = 2 * window_;
    binHz_ = rate_ / static_cast<double>(fftSize_);
    firstBin_ = static_cast<std::size_t>(std::floor(LowestHz / binHz_));
    const auto lastBin = static_cast<std::size_t>(std::ceil(HighestHz / binHz_));
    power_.assign(lastBin - firstBin_ + 1, 0.0F);
    history_.assign(window_, 0.0F);
    taper_.resize(window_);
    for (std::size_t i = 0; i < window_; ++i)
        taper_[i] = static_cast<float>(
            0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * (static_cast<double>(i) + 0.5) /
                                 static_cast<double>(window_)));
    const std::lock_guard lock(PlannerLock());
    in_ = fftwf_alloc_real(fftSize_);
    out_ = fftwf_alloc_complex(fftSize_ / 2 + 1);
    for (std::size_t i = 0; i < fftSize_; ++i)
        in_[i] = 0.0F;
    plan_ = fftwf_plan_dft_r2c_1d(static_cast<int>(fftSize_), in_, out_, FFTW_ESTIMATE);
    if (plan_ == nullptr)
        throw std::runtime_error("FFTW could not plan a transform");
}

float Spectrum::Decimate() {
    if (decimator_ == nullptr)
        return pending_[0];
    float out = 0.0F;
    firdecim_rrrf_execute(decimator_, pending_.data(), &out);
    return out;
}

Spectrum::~Spectrum() {
    if (decimator_ != nullptr)
        firdecim_rrrf_destroy(decimator_);
    const std::lock_guard lock(PlannerLock());
    fftwf_destroy_plan(plan_);
    fftwf_free(in_);
    fftwf_free(out_);
}

double Spectrum::HopsPerIndependentSample() const {
    // A Hann window's equivalent noise bandwidth is 1.5 bins of its own length.
    return static_cast<double>(HopsPerWindow) / 1.5;
}

float Spectrum::Clean(float sample) {
    if (!std::isfinite(sample))
        return 0.0F;
    return std::fmax(-1e3F, std::fmin(1e3F, sample));
}

void Spectrum::Transform() {
    // The oldest sample first; the zero padding after the window stays zero.
    const std::size_t start = written_ % window_;
    for (std::size_t i = 0; i < window_; ++i)
        in_[i] = history_[(start + i) % window_] * taper_[i];
    fftwf_execute(plan_);
    for (std::size_t i = 0; i < power_.size(); ++i) {
        const fftwf_complex& x = out_[firstBin_ + i];
        power_[i] = x[0] * x[0] + x[1] * x[1];
    }
}

}  // namespace cw
