// SPDX-License-Identifier: GPL-3.0-or-later
//
// The front end: a short-time power spectrum of the audio (FFTW), one row of the bins around the
// CW band every hop of about 3 ms, whatever the sample rate. Rates of 16 kHz and more are first
// brought down to about 8 kHz by a low-pass decimator (liquid-dsp), since the band ends at
// 1.6 kHz. On request a second spectrum of the same samples with windows twice as long (narrower
// bins, a hop of about 6 ms), for slow keying: its elements are long enough for the longer
// window, which hears a weak tone in half the noise.
#pragma once

#include <fftw3.h>
#include <liquid/liquid.h>

#include <cstddef>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace cw {

// Where a spectrum's rows and bins are.
struct SpectrumGrid {
    double hopSeconds = 0.0;
    double firstRowSeconds = 0.0;  // the centre of row 0's window (the decimator's delay included)
    double firstBinHz = 0.0;
    double binSpacingHz = 0.0;
    std::size_t bins = 0;
    // How many hops make one independent noise sample of a bin (the window's overlap).
    double hopsPerIndependentSample = 1.0;
};

class Spectrum {
  public:
    // Throws std::invalid_argument for a rate outside 8000..48000 Hz.
    explicit Spectrum(int sampleRate, bool withSlow = false);
    ~Spectrum();
    Spectrum(const Spectrum&) = delete;
    Spectrum& operator=(const Spectrum&) = delete;

    // Feeds samples; calls row(power) for every hop completed, power holding BinCount() values,
    // and (made withSlow) slowRow(power) for every hop of the slow spectrum.
    // Samples that are not finite count as silence; huge ones are clipped.
    template <typename Row, typename SlowRow>
    void Feed(std::span<const float> samples, Row&& row, SlowRow&& slowRow) {
        for (const float sample : samples) {
            pending_[pendingCount_++] = Clean(sample);
            if (pendingCount_ < decimation_)
                continue;
            pendingCount_ = 0;
            history_[written_ % history_.size()] = Decimate();
            ++written_;
            if (fast_->Due(written_)) {
                fast_->Run(history_, written_);
                row(std::span<const float>(fast_->power));
            }
            if (slow_ && slow_->Due(written_)) {
                slow_->Run(history_, written_);
                slowRow(std::span<const float>(slow_->power));
            }
        }
    }
    template <typename Row>
    void Feed(std::span<const float> samples, Row&& row) {
        Feed(samples, std::forward<Row>(row), [](std::span<const float>) {});
    }

    int SampleRate() const { return sampleRate_; }
    double HopSeconds() const { return fast_->grid.hopSeconds; }
    // Where a row is in time: the centre of its window (the decimator's delay included).
    double FirstRowSeconds() const { return fast_->grid.firstRowSeconds; }
    std::size_t BinCount() const { return fast_->grid.bins; }
    // The frequency of bin i of a row.
    double BinHz(std::size_t i) const {
        return fast_->grid.firstBinHz + static_cast<double>(i) * fast_->grid.binSpacingHz;
    }
    double BinSpacingHz() const { return fast_->grid.binSpacingHz; }
    // How many hops make one independent noise sample of a bin (the window's overlap).
    double HopsPerIndependentSample() const { return fast_->grid.hopsPerIndependentSample; }
    const SpectrumGrid& Grid() const { return fast_->grid; }
    // The slow spectrum's grid (made withSlow only).
    const SpectrumGrid& SlowGrid() const { return slow_->grid; }
    // The audio under the rows, as the decimator gives it (AudioRate() samples a second):
    // AppendLastHop appends the fast spectrum's last hop of samples to out, for a row callback
    // that keeps the audio of its rows. The hop and the windows in those samples.
    void AppendLastHop(std::vector<float>& out) const {
        for (std::size_t i = written_ - fast_->hop; i < written_; ++i)
            out.push_back(history_[i % history_.size()]);
    }
    double AudioRate() const { return rate_; }
    std::size_t HopSamples() const { return fast_->hop; }
    std::size_t WindowSamples() const { return fast_->window; }
    std::size_t SlowWindowSamples() const { return slow_ ? slow_->window : 0; }

  private:
    // One windowed transform of the latest samples every hop.
    struct Transform {
        Transform(std::size_t window, double rate, double delay);
        ~Transform();
        Transform(const Transform&) = delete;
        Transform& operator=(const Transform&) = delete;
        bool Due(std::size_t written) const {
            return written >= window && (written - window) % hop == 0;
        }
        void Run(const std::vector<float>& history, std::size_t written);

        std::size_t window, hop, firstBin;
        SpectrumGrid grid;
        std::vector<float> taper, power;
        float* in = nullptr;
        fftwf_complex* out = nullptr;
        fftwf_plan plan = nullptr;
    };

    static float Clean(float sample);
    float Decimate();

    int sampleRate_;
    std::size_t decimation_ = 1;
    double rate_;         // after decimation
    double delay_ = 0.0;  // the decimator's, in seconds
    std::vector<float> pending_;
    std::size_t pendingCount_ = 0;
    firdecim_rrrf decimator_ = nullptr;
    std::vector<float> history_;
    std::size_t written_ = 0;
    std::unique_ptr<Transform> fast_, slow_;
};

}  // namespace cw
