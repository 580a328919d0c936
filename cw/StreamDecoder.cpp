// SPDX-License-Identifier: GPL-3.0-or-later
//
// The stream's bookkeeping: spectrum rows are held from a little before a transmission starts
// until a long quiet follows it (or a length limit is reached), then decoded as one chunk. Where
// the tone is comes from a long-term average spectrum; whether a transmission is on, from the
// power at that tone against the row's noise floor, averaged over about half a second.
#include "StreamDecoder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ChunkDecoder.h"
#include "Spectrum.h"

namespace cw {

namespace {

constexpr double LeadInSeconds = 1.0;
constexpr double QuietSeconds = 1.2;
constexpr double LongestChunkSeconds = 40.0;
// A line ending this close to the end of a chunk cut for its length may go on after it.
constexpr double TailSeconds = 2.0;
constexpr double ActivitySeconds = 0.5;
constexpr double AverageSeconds = 20.0;
// The averaged excess power at the tone over the noise floor (in units of the noise's mean)
// that counts as a transmission: about four standard deviations of noise alone.
constexpr double ActiveExcess = 0.6;

}  // namespace

StreamDecoder::StreamDecoder(int sampleRate, DecoderOptions options)
    : options_(options),
      spectrum_(std::make_unique<Spectrum>(sampleRate, true)),
      bins_(spectrum_->BinCount()),
      average_(bins_, 0.0) {}

StreamDecoder::~StreamDecoder() = default;

double StreamDecoder::SecondsFed() const {
    return static_cast<double>(samplesFed_) / spectrum_->SampleRate();
}

void StreamDecoder::Feed(std::span<const float> samples) {
    samplesFed_ += samples.size();
    spectrum_->Feed(
        samples, [this](std::span<const float> power) { Row(power); },
        [this](std::span<const float> power) {
            heldSlow_.insert(heldSlow_.end(), power.begin(), power.end());
        });
}

std::vector<DecodedLine> StreamDecoder::TakeLines() {
    std::vector<DecodedLine> out;
    out.swap(lines_);
    return out;
}

double StreamDecoder::ToneHz() const {
    return spectrum_->BinHz(toneBin_);
}

void StreamDecoder::UpdateTone() {
    const double first = spectrum_->BinHz(0), spacing = spectrum_->BinSpacingHz();
    std::size_t best = bins_;
    for (std::size_t b = 0; b < bins_; ++b) {
        const double hz = first + static_cast<double>(b) * spacing;
        if (hz < 300.0 || hz > 1500.0)
            continue;
        if (options_.followHz > 0.0 && std::abs(hz - options_.followHz) > FollowReachHz)
            continue;
        if (best == bins_ || average_[b] > average_[best])
            best = b;
    }
    toneBin_ = best == bins_ ? 0 : best;
}

void StreamDecoder::FollowTone(double hz) {
    options_.followHz = std::isfinite(hz) && hz > 0.0 ? hz : 0.0;
    UpdateTone();
}

void StreamDecoder::Row(std::span<const float> power) {
    const double hop = spectrum_->HopSeconds();
    scratch_.assign(power.begin(), power.end());
    const auto middle = scratch_.begin() + static_cast<long>(scratch_.size() / 2);
    std::nth_element(scratch_.begin(), middle, scratch_.end());
    const double noise = std::max(1e-30, static_cast<double>(*middle) / std::numbers::ln2);

    // The average is of each row over its own noise floor, bounded, so that a loud burst does
    // not outweigh a tone for long.
    const double weight = std::min(1.0, hop / std::min(AverageSeconds, (rowsSeen_ + 1) * hop));
    for (std::size_t b = 0; b < bins_; ++b)
        average_[b] += weight * (std::min(20.0, power[b] / noise) - average_[b]);
    if (rowsSeen_ % 64 == 0)
        UpdateTone();
    ++rowsSeen_;

    const double excess = std::min(50.0, power[toneBin_] / noise - 1.0);
    activity_.push_back(static_cast<float>(excess));
    activitySum_ += excess;
    const auto window = static_cast<std::size_t>(ActivitySeconds / hop);
    while (activity_.size() > window) {
        activitySum_ -= activity_.front();
        activity_.pop_front();
    }
    const bool on = activitySum_ / static_cast<double>(activity_.size()) > ActiveExcess;

    held_.insert(held_.end(), power.begin(), power.end());
    spectrum_->AppendLastHop(heldAudio_);
    std::size_t heldRows = held_.size() / bins_;
    if (!active_) {
        if (on) {
            active_ = true;
            quietRows_ = 0;
        } else {
            const auto leadIn = static_cast<std::size_t>(LeadInSeconds / hop);
            if (heldRows > 2 * leadIn) {
                const std::size_t drop = heldRows - leadIn;
                held_.erase(held_.begin(), held_.begin() + static_cast<long>(drop * bins_));
                DropAudio(drop);
                heldFirstRow_ += drop;
                DropSlowRows();
            }
        }
        return;
    }
    quietRows_ = on ? 0 : quietRows_ + 1;
    if (quietRows_ * hop >= QuietSeconds) {
        DecodeHeld(heldRows, true);
        active_ = false;
    } else if (heldRows * hop >= LongestChunkSeconds) {
        DecodeHeld(heldRows, false);
    }
}

void StreamDecoder::DecodeHeld(std::size_t rows, bool complete) {
    ChunkRows chunk;
    chunk.power = std::span<const float>(held_.data(), rows * bins_);
    chunk.bins = bins_;
    chunk.hopSeconds = spectrum_->HopSeconds();
    chunk.firstRowSeconds =
        spectrum_->FirstRowSeconds() + static_cast<double>(heldFirstRow_) * chunk.hopSeconds;
    chunk.firstBinHz = spectrum_->BinHz(0);
    chunk.binSpacingHz = spectrum_->BinSpacingHz();
    chunk.hopsPerIndependentSample = spectrum_->HopsPerIndependentSample();
    chunk.windowSamples = spectrum_->WindowSamples();
    // Row q's hop of audio ends its window, half a window after the row's time.
    chunk.audio = heldAudio_;
    chunk.audioRate = spectrum_->AudioRate();
    chunk.audioFirstSeconds =
        chunk.firstRowSeconds +
        (0.5 * static_cast<double>(spectrum_->WindowSamples()) -
         static_cast<double>(spectrum_->HopSamples())) /
            chunk.audioRate;
    // The slow spectrum's rows up to the chunk's end.
    const SpectrumGrid& grid = spectrum_->SlowGrid();
    const double end = chunk.firstRowSeconds + static_cast<double>(rows) * chunk.hopSeconds;
    std::size_t slowRows = heldSlow_.size() / grid.bins;
    while (slowRows > 0 &&
           grid.firstRowSeconds +
                   static_cast<double>(heldSlowFirstRow_ + slowRows - 1) * grid.hopSeconds >=
               end)
        --slowRows;
    ChunkRows slow;
    slow.power = std::span<const float>(heldSlow_.data(), slowRows * grid.bins);
    slow.bins = grid.bins;
    slow.hopSeconds = grid.hopSeconds;
    slow.firstRowSeconds =
        grid.firstRowSeconds + static_cast<double>(heldSlowFirstRow_) * grid.hopSeconds;
    slow.firstBinHz = grid.firstBinHz;
    slow.binSpacingHz = grid.binSpacingHz;
    slow.hopsPerIndependentSample = grid.hopsPerIndependentSample;
    slow.windowSamples = spectrum_->SlowWindowSamples();
    slow.audio = chunk.audio;
    slow.audioRate = chunk.audioRate;
    slow.audioFirstSeconds = chunk.audioFirstSeconds;
    std::vector<ChunkLine> lines = DecodeChunk(chunk, &slow, options_);
    // A chunk cut for its length may end inside a line: the line still running near its end
    // is left, with the rows from a little before it, to the next chunk.
    std::size_t used = rows;
    if (!complete) {
        const auto tail = static_cast<std::size_t>(TailSeconds / chunk.hopSeconds);
        const auto lead = static_cast<std::size_t>(LeadInSeconds / chunk.hopSeconds);
        used = rows > tail ? rows - tail : 0;
        while (!lines.empty() && lines.back().lastRow + tail >= rows) {
            used = std::min(used, lines.back().firstRow);
            lines.pop_back();
        }
        used = used > lead ? used - lead : 0;
        if (used == 0) {  // no progress: one line longer than a chunk
            used = rows;
            lines = DecodeChunk(chunk, &slow, options_);
        }
    }
    for (ChunkLine& line : lines)
        lines_.push_back(std::move(line.line));
    held_.erase(held_.begin(), held_.begin() + static_cast<long>(used * bins_));
    DropAudio(used);
    heldFirstRow_ += used;
    DropSlowRows();
    quietRows_ = 0;
}

// The audio of the first rows held goes with them.
void StreamDecoder::DropAudio(std::size_t rows) {
    const std::size_t samples = std::min(heldAudio_.size(), rows * spectrum_->HopSamples());
    heldAudio_.erase(heldAudio_.begin(), heldAudio_.begin() + static_cast<long>(samples));
}

void StreamDecoder::DropSlowRows() {
    // The slow rows before the first row held go.
    const SpectrumGrid& grid = spectrum_->SlowGrid();
    const double first =
        spectrum_->FirstRowSeconds() + static_cast<double>(heldFirstRow_) * spectrum_->HopSeconds();
    std::size_t drop = 0;
    const std::size_t rows = heldSlow_.size() / grid.bins;
    while (drop < rows &&
           grid.firstRowSeconds + static_cast<double>(heldSlowFirstRow_ + drop) * grid.hopSeconds <
               first)
        ++drop;
    heldSlow_.erase(heldSlow_.begin(), heldSlow_.begin() + static_cast<long>(drop * grid.bins));
    heldSlowFirstRow_ += drop;
}

void StreamDecoder::Finish() {
    const std::size_t rows = held_.size() / bins_;
    if (active_ && rows > 0)
        DecodeHeld(rows, true);
    active_ = false;
}

}  // namespace cw
