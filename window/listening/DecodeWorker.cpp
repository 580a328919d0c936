// SPDX-License-Identifier: GPL-3.0-or-later
#include "DecodeWorker.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <span>
#include <stdexcept>

#include "AudioFile.h"
#include "Spectrum.h"
#include "StreamDecoder.h"

namespace {

// The 1e-12 keeps log10 away from zero: a power of 0 gives -120 dB, the level Start() also sets,
// and a power of 1 gives about 0 dB.
float Decibels(double power) {
    return static_cast<float>(10.0 * std::log10(power + 1e-12));
}

}  // namespace

DecodeWorker::DecodeWorker() = default;
// Defined here because the header only forward-declares the types its unique_ptr members own, and
// deleting them needs the full types.
DecodeWorker::~DecodeWorker() = default;

void DecodeWorker::Start(int sampleRate) {
    sampleRate_ = sampleRate;
    decoder_ = std::make_unique<cw::StreamDecoder>(sampleRate);
    spectrum_ = std::make_unique<cw::Spectrum>(sampleRate);
    // The range starts inverted, so the first bin inside the band sets both ends and later ones
    // only widen it.
    firstBin_ = spectrum_->BinCount();
    lastBin_ = 0;
    for (std::size_t i = 0; i < spectrum_->BinCount(); ++i) {
        const double hz = spectrum_->BinHz(i);
        if (hz >= LowestHz && hz <= HighestHz) {
            firstBin_ = std::min(firstBin_, i);
            lastBin_ = std::max(lastBin_, i);
        }
    }
    // Whole hops only, and at least one: a hop of 0.03 s gives 3 rows, so a column then spans 0.09
    // s.
    rowsPerColumn_ = std::max<std::size_t>(1, std::lround(ColumnSeconds / spectrum_->HopSeconds()));
    rows_ = 0;
    power_.assign(lastBin_ + 1 - firstBin_, 0.0);
    level_ = -120.0F;
    samplesFed_ = 0;
    streamStartMs_ = 0;
    live_ = false;
    // An invalid timer lets a recording's first column through without a wait.
    sinceColumn_.invalidate();
    lines_ = 0;
    frames_ = 0;
}

void DecodeWorker::Reset() {
    decoder_.reset();
    spectrum_.reset();
}

void DecodeWorker::StartStream(int sampleRate, int session) {
    session_ = session;
    try {
        Start(sampleRate);
        // Must follow Start(), which clears the flag.
        live_ = true;
    } catch (const std::exception& error) {
        // Start() may have made the decoder before it threw. With it gone, later Feed() and
        // EndStream() calls return early, and the session gets no second Finished.
        Reset();
        emit Finished(QStringLiteral("The input cannot be decoded: %1.")
                          .arg(QString::fromStdString(error.what())),
                      false, 0, 0, session_);
    }
}

void DecodeWorker::Feed(const QList<float>& samples) {
    if (!decoder_)
        return;
    if (samplesFed_ == 0) {  // the first block: its first sample came this long ago
        streamStartMs_ = QDateTime::currentMSecsSinceEpoch() -
                         static_cast<qint64>(samples.size()) * 1000 / sampleRate_;
    }
    Samples(samples.constData(), static_cast<std::size_t>(samples.size()));
    Deliver();
}

void DecodeWorker::EndStream() {
    if (!decoder_)
        return;
    // Finish() comes before Deliver() so that the lines it completes are still sent and counted in
    // the totals Finished reports.
    decoder_->Finish();
    Deliver();
    Reset();
    emit Finished({}, false, lines_, frames_, session_);
}

void DecodeWorker::Samples(const float* samples, std::size_t count) {
    const std::span<const float> block(samples, count);
    // The exchange takes the request and clears it in one step, so a tone set meanwhile by another
    // thread is not overwritten.
    if (const double follow = followHz_.exchange(-1.0); follow >= 0.0)
        decoder_->FollowTone(follow);
    decoder_->Feed(block);
    // The level of this block stands for the columns it completes.
    double squares = 0.0;
    for (const float sample : block) {
        // One NaN would spoil the whole sum; a skipped sample still counts in the divisor.
        if (std::isfinite(sample))
            squares += static_cast<double>(sample) * sample;
    }
    if (count > 0)
        level_ = Decibels(squares / static_cast<double>(count));
    samplesFed_ += count;
    // The decoder has already had this block; only the waterfall skips it. Rows summed earlier
    // stay in power_ and count toward the next column.
    if (!live_ && sinceColumn_.isValid() &&
        sinceColumn_.elapsed() < static_cast<qint64>(ColumnSeconds * 1000.0))
        return;
    spectrum_->Feed(block, [this](std::span<const float> power) {
        for (std::size_t i = 0; i < power_.size(); ++i)
            power_[i] += power[firstBin_ + i];
        if (++rows_ < rowsPerColumn_)
            return;
        QList<float> column(static_cast<qsizetype>(power_.size()));
        // Powers are averaged before the conversion: 1 and 0 give about -3 dB, where averaging
        // their decibels would give -60.
        for (std::size_t i = 0; i < power_.size(); ++i)
            column[static_cast<qsizetype>(i)] = Decibels(power_[i] / static_cast<double>(rows_));
        // samplesFed_ already includes the whole block, so the time is that of the block's end.
        emit Column(column, level_, decoder_->ToneHz(),
                    static_cast<double>(samplesFed_) / sampleRate_);
        sinceColumn_.start();
        std::fill(power_.begin(), power_.end(), 0.0);
        rows_ = 0;
    });
}

void DecodeWorker::Deliver() {
    const std::vector<cw::DecodedLine> decoded = decoder_->TakeLines();
    // Returning here keeps back() below valid.
    if (decoded.empty())
        return;
    QStringList lines;
    QList<ReceiveTime> times;
    int frames = 0;
    for (const cw::DecodedLine& line : decoded) {
        lines.append(QString::fromStdString(line.text));
        times.append(live_
                         ? ReceiveTime::Clock(streamStartMs_ + std::llround(line.seconds * 1000.0))
                         : ReceiveTime::IntoRecording(line.seconds, session_));
        frames += line.frame ? 1 : 0;
    }
    lines_ += static_cast<int>(lines.size());
    frames_ += frames;
    emit Lines(lines, times, frames, decoded.back().wordsPerMinute, decoded.back().toneHz);
}

void DecodeWorker::DecodeRecording(const QString& path, int session) {
    session_ = session;
    const QString name = QFileInfo(path).fileName();
    auto fail = [&](const QString& why) {
        Reset();
        emit Finished(QStringLiteral("Cannot decode %1: %2.").arg(name, why), false, 0, 0,
                      session_);
    };
    std::unique_ptr<cw::Recording> recording;
    try {
        recording = std::make_unique<cw::Recording>(QFile::encodeName(path).toStdString());
        Start(recording->SampleRate());
    } catch (const std::exception& error) {
        return fail(QString::fromStdString(error.what()));
    }
    std::int64_t done = 0;
    int permille = -1;
    while (!cancelled_) {
        const std::span<const float> block = recording->Read();
        if (block.empty())
            break;
        Samples(block.data(), block.size());
        Deliver();
        done += static_cast<std::int64_t>(block.size());
        // Clamped to 1000 in case more is read than Frames() states; the divisor of at least 1
        // covers a stated length of 0.
        const int now = static_cast<int>(std::min<std::int64_t>(
            1000, done * 1000 / std::max<std::int64_t>(1, recording->Frames())));
        if (now != permille)
            emit Progress(permille = now);
    }
    // Read once, so that the branch below and the signal agree even if another thread changes the
    // flag. A cancelled decode skips Finish(), but lines already delivered stay counted.
    const bool cancelled = cancelled_;
    if (!cancelled) {
        decoder_->Finish();
        Deliver();
    }
    Reset();
    emit Finished({}, cancelled, lines_, frames_, session_);
}
