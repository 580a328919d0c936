// SPDX-License-Identifier: GPL-3.0-or-later
//
// The CW decoder: audio in, lines of text out. Fed mono samples in chunks of any size as they
// come, it finds the tone, follows its level, speed and drift, and writes one line per
// transmission. A line that is the beacon's frame has its six hexadecimal digits decided as
// whole characters, each with a confidence; a digit below the confidence threshold is written
// as '?', so the text's hex reader flags its field unreadable.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace cw {

class Spectrum;

struct DecodedLine {
    double seconds = 0.0;           // when its first character began, from the stream's start
    std::string text;               // upper case; spaces between words
    std::vector<float> confidence;  // one per character of text, 0..1 (1 for spaces)
    bool frame = false;             // decoded as a beacon frame
    double toneHz = 0.0;
    double wordsPerMinute = 0.0;

    bool operator==(const DecodedLine&) const = default;
};

struct DecoderOptions {
    // A frame digit whose posterior is below this is written as '?'.
    double digitConfidence = 0.95;
    // 0: the strongest tone of 300..1500 Hz is decoded. Otherwise the strongest tone within
    // FollowReachHz of this one, so that the operator can pick one trace of several.
    double followHz = 0.0;
};

// How far from the tone to follow the decoder looks for it (a drifting beacon stays inside).
inline constexpr double FollowReachHz = 40.0;

class StreamDecoder {
  public:
    // Throws std::invalid_argument for a rate outside 8000..48000 Hz.
    explicit StreamDecoder(int sampleRate, DecoderOptions options = {});
    ~StreamDecoder();
    StreamDecoder(const StreamDecoder&) = delete;
    StreamDecoder& operator=(const StreamDecoder&) = delete;

    // Feeds mono samples (full scale about 1; any finite scale works). Lines completed by a
    // long enough gap become available from TakeLines.
    void Feed(std::span<const float> samples);
    // Ends the stream: decodes what is still held.
    void Finish();
    // The lines decoded since the last call, oldest first.
    std::vector<DecodedLine> TakeLines();

    double SecondsFed() const;

    // The tone the stream is listened to at now (the strongest of the band over the last
    // seconds, or the one followed), in Hz.
    double ToneHz() const;

    // Follows the tone nearest hz from now on (0: the strongest again). Lines still being
    // received are decoded at the new tone.
    void FollowTone(double hz);

  private:
    void Row(std::span<const float> power);
    void UpdateTone();
    // Decodes the first rows held; complete when a quiet or the stream's end follows them.
    void DecodeHeld(std::size_t rows, bool complete);
    void DropSlowRows();
    void DropAudio(std::size_t rows);

    DecoderOptions options_;
    std::unique_ptr<Spectrum> spectrum_;
    std::size_t bins_;
    std::size_t samplesFed_ = 0;
    std::size_t rowsSeen_ = 0;
    // The rows held for the transmission being received (or the lead-in before one), flat.
    std::vector<float> held_;
    std::size_t heldFirstRow_ = 0;
    // The audio of the rows held: for each row, the hop of samples that ended its window.
    std::vector<float> heldAudio_;
    // The slow spectrum's rows of the same stretch, flat.
    std::vector<float> heldSlow_;
    std::size_t heldSlowFirstRow_ = 0;
    bool active_ = false;
    std::size_t quietRows_ = 0;
    // A long-term average spectrum, for where the tone is.
    std::vector<double> average_;
    std::size_t toneBin_ = 0;
    std::deque<float> activity_;
    double activitySum_ = 0.0;
    std::vector<float> scratch_;
    std::vector<DecodedLine> lines_;
};

}  // namespace cw
