// SPDX-License-Identifier: GPL-3.0-or-later
//
// The CW decoder's side of listening, run on a thread of its own so that the window stays
// usable: audio in (a recording read block by block, or the live input's samples as they come),
// decoded lines out, and for the listening strip the spectrum of the CW band and the level, one
// column every tenth of a second of audio.
#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <vector>

#include "ReceiveTime.h"

namespace cw {
class Spectrum;
class StreamDecoder;
struct DecodedLine;
}  // namespace cw

class DecodeWorker : public QObject {
    Q_OBJECT

  public:
    // The band the strip's waterfall shows.
    static constexpr double LowestHz = 300.0;
    static constexpr double HighestHz = 1500.0;
    static constexpr double ColumnSeconds = 0.1;

    DecodeWorker();
    ~DecodeWorker() override;

    // From any thread: ends a recording's decode at its next block. Rearm before the next one.
    void Cancel() { cancelled_ = true; }
    void Rearm() { cancelled_ = false; }
    // From any thread: from the next block on, the decoder follows the tone nearest hz (a trace
    // the operator picked on the waterfall), also in the middle of a recording's decode.
    void FollowTone(double hz) { followHz_ = hz; }
    // From any thread, before a stream or recording starts: forgets a tone not yet handed on.
    void ForgetTone() { followHz_ = -1.0; }

    // On the worker's thread:
    // A live stream at this rate; Feed its samples, EndStream at its end.
    // Each stream or recording carries the session number it is started with; Finished names it.
    void StartStream(int sampleRate, int session);
    void Feed(const QList<float>& samples);
    void EndStream();

    // Reads and decodes a whole recording, reporting its progress; Finished at its end.
    void DecodeRecording(const QString& path, int session);

  signals:
    // Lines completed, oldest first, each with the time it was received (the clock's for a live
    // stream, from the start of a recording), and the speed and tone of the last of them.
    void Lines(const QStringList& lines, const QList<ReceiveTime>& times, int frames,
               double wordsPerMinute, double toneHz);
    // The band's power in dB, lowest frequency first, the level in dBFS and the tone listened
    // to (Hz), for `seconds` of audio from the start.
    void Column(const QList<float>& decibels, float levelDb, double toneHz, double seconds);
    // A recording's share decoded, 0..1000.
    void Progress(int permille);
    // The stream or recording ended: `problem` empty when it was decoded to its end (or
    // cancelled), else what went wrong, for the operator.
    void Finished(const QString& problem, bool cancelled, int lines, int frames, int session);

  private:
    void Start(int sampleRate);
    void Samples(const float* samples, std::size_t count);
    void Deliver();
    void Reset();

    std::unique_ptr<cw::StreamDecoder> decoder_;
    std::unique_ptr<cw::Spectrum> spectrum_;
    std::atomic<bool> cancelled_{false};
    std::atomic<double> followHz_{-1.0};  // a tone to follow not yet handed on; -1 for none
    int sampleRate_ = 0;
    int session_ = 0;
    std::size_t firstBin_ = 0;
    std::size_t lastBin_ = 0;
    std::size_t rowsPerColumn_ = 1;
    std::size_t rows_ = 0;
    std::vector<double> power_;
    float level_ = -120.0F;  // dBFS of the latest block
    std::size_t samplesFed_ = 0;
    // A live stream's first sample by the clock (ms since the epoch); 0 for a recording.
    qint64 streamStartMs_ = 0;
    bool live_ = false;
    // A recording decodes many times faster than real time: its waterfall gets a column of the
    // audio at hand every tenth of a second of the clock, not of the audio.
    QElapsedTimer sinceColumn_;
    int lines_ = 0;
    int frames_ = 0;
};
