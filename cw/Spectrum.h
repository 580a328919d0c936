// SPDX-License-Identifier: GPL-3.0-or-later
//
// The front end: a short-time power spectrum of the audio (FFTW), one row of the bins around the
// CW band every hop of about 3 ms, whatever the sample rate. Rates of 16 kHz and more are first
// brought down to about 8 kHz by a low-pass decimator (liquid-dsp), since the band ends at
// 1.6 kHz.
#pragma once

#include <fftw3.h>
#include <liquid/liquid.h>

#include <cstddef>
#include <span>
#include <vector>

namespace cw {

class Spectrum {
  public:
    // Throws std::invalid_argument for a rate outside 8000..48000 Hz.
    explicit Spectrum(int sampleRate);
    ~Spectrum();
    Spectrum(const Spectrum&) = delete;
    Spectrum& operator=(const Spectrum&) = delete;

    // Feeds samples; calls row(power) for every hop completed, power holding BinCount() values.
    // Samples that are not finite count as silence; huge ones are clipped.
    template <typename Row>
    void Feed(std::span<const float> samples, Row&& row) {
        for (const float sample : samples) {
            pending_[pendingCount_++] = Clean(sample);
            if (pendingCount_ < decimation_)
                continue;
            pendingCount_ = 0;
            history_[written_ % window_] = Decimate();
            ++written_;
            if (written_ >= window_ && (written_ - window_) % hop_ == 0) {
                Transform();
                row(std::span<const float>(power_));
            }
        }
    }

    int SampleRate() const { return sampleRate_; }
    double HopSeconds() const { return static_cast<double>(hop_) / rate_; }
    // Where a row is in time: the centre of its window (the decimator's delay included).
    double FirstRowSeconds() const { return 0.5 * static_cast<double>(window_) / rate_ + delay_; }
    std::size_t BinCount() const { return power_.size(); }
    // The frequency of bin i of a row.
    double BinHz(std::size_t i) const { return (static_cast<double>(firstBin_ + i)) * binHz_; }
    double BinSpacingHz() const { return binHz_; }
    // How many hops make one independent noise sample of a bin (the window's overlap).
    double HopsPerIndependentSample() const;

  private:
    static float Clean(float sample);
    float Decimate();
    void Transform();

    int sampleRate_;
    std::size_t decimation_ = 1;
    double rate_;         // after decimation
    double delay_ = 0.0;  // the decimator's, in seconds
    std::vector<float> pending_;
    std::size_t pendingCount_ = 0;
    firdecim_rrrf decimator_ = nullptr;
    std::size_t window_;
    std::size_t fftSize_;
    std::size_t hop_;
    std::size_t firstBin_;
    double binHz_;
    std::vector<float> history_;
    std::vector<float> taper_;
    std::vector<float> power_;
    std::size_t written_ = 0;
    float* in_ = nullptr;
    fftwf_complex* out_ = nullptr;
    fftwf_plan plan_ = nullptr;
};

}  // namespace cw
