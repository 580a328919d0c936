// SPDX-License-Identifier: GPL-3.0-or-later
#include "DecodeWorker.h"

#include <sndfile.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <span>
#include <stdexcept>

#include "Spectrum.h"
#include "StreamDecoder.h"

namespace {

struct CloseFile {
    void operator()(SNDFILE* file) const { sf_close(file); }
};

float Decibels(double power) {
    return static_cast<float>(10.0 * std::log10(power + 1e-12));
}

}  // namespace

DecodeWorker::DecodeWorker() = default;
DecodeWorker::~DecodeWorker() = default;

void DecodeWorker::Start(int sampleRate) {
    sampleRate_ = sampleRate;
    decoder_ = std::make_unique<cw::StreamDecoder>(sampleRate);
    spectrum_ = std::make_unique<cw::Spectrum>(sampleRate);
    firstBin_ = spectrum_->BinCount();
    lastBin_ = 0;
    for (std::size_t i = 0; i < spectrum_->BinCount(); ++i) {
        const double hz = spectrum_->BinHz(i);
        if (hz >= LowestHz && hz <= HighestHz) {
            firstBin_ = std::min(firstBin_, i);
            lastBin_ = std::max(lastBin_, i);
        }
    }
    rowsPerColumn_ = std::max<std::size_t>(1, std::lround(ColumnSeconds / spectrum_->HopSeconds()));
    rows_ = 0;
    power_.assign(lastBin_ + 1 - firstBin_, 0.0);
    level_ = -120.0F;
    samplesFed_ = 0;
    lines_ = 0;
    frames_ = 0;
}

void DecodeWorker::Reset() {
    decoder_.reset();
    spectrum_.reset();
}

void DecodeWorker::StartStream(int sampleRate) {
    try {
        Start(sampleRate);
    } catch (const std::exception& error) {
        Reset();
        emit Finished(QStringLiteral("The input cannot be decoded: %1.")
                          .arg(QString::fromStdString(error.what())),
                      false, 0, 0);
    }
}

void DecodeWorker::Feed(const QList<float>& samples) {
    if (!decoder_)
        return;
    Samples(samples.constData(), static_cast<std::size_t>(samples.size()));
    Deliver();
}

void DecodeWorker::EndStream() {
    if (!decoder_)
        return;
    decoder_->Finish();
    Deliver();
    Reset();
    emit Finished({}, false, lines_, frames_);
}

void DecodeWorker::Samples(const float* samples, std::size_t count) {
    const std::span<const float> block(samples, count);
    decoder_->Feed(block);
    // The level of this block stands for the columns it completes.
    double squares = 0.0;
    for (const float sample : block) {
        if (std::isfinite(sample))
            squares += static_cast<double>(sample) * sample;
    }
    if (count > 0)
        level_ = Decibels(squares / static_cast<double>(count));
    samplesFed_ += count;
    spectrum_->Feed(block, [this](std::span<const float> power) {
        for (std::size_t i = 0; i < power_.size(); ++i)
            power_[i] += power[firstBin_ + i];
        if (++rows_ < rowsPerColumn_)
            return;
        QList<float> column(static_cast<qsizetype>(power_.size()));
        for (std::size_t i = 0; i < power_.size(); ++i)
            column[static_cast<qsizetype>(i)] = Decibels(power_[i] / static_cast<double>(rows_));
        emit Column(column, level_, static_cast<double>(samplesFed_) / sampleRate_);
        std::fill(power_.begin(), power_.end(), 0.0);
        rows_ = 0;
    });
}

void DecodeWorker::Deliver() {
    const std::vector<cw::DecodedLine> decoded = decoder_->TakeLines();
    if (decoded.empty())
        return;
    QStringList lines;
    int frames = 0;
    for (const cw::DecodedLine& line : decoded) {
        lines.append(QString::fromStdString(line.text));
        frames += line.frame ? 1 : 0;
    }
    lines_ += static_cast<int>(lines.size());
    frames_ += frames;
    emit Lines(lines, frames, decoded.back().wordsPerMinute, decoded.back().toneHz);
}

void DecodeWorker::DecodeRecording(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    SF_INFO info{};
    const std::unique_ptr<SNDFILE, CloseFile> file(
        sf_open(QFile::encodeName(path).constData(), SFM_READ, &info));
    auto fail = [&](const QString& why) {
        Reset();
        emit Finished(QStringLiteral("Cannot decode %1: %2.").arg(name, why), false, 0, 0);
    };
    if (!file)
        return fail(QString::fromUtf8(sf_strerror(nullptr)));
    if (info.channels < 1 || info.channels > 64 || info.frames <= 0)
        return fail(QStringLiteral("it holds no sound"));
    if (info.samplerate < 8000 || info.samplerate > 48000)
        return fail(QStringLiteral("its sample rate, %1 Hz, is outside 8000 to 48000 Hz")
                        .arg(info.samplerate));
    try {
        Start(info.samplerate);
    } catch (const std::exception& error) {
        return fail(QString::fromStdString(error.what()));
    }
    constexpr sf_count_t Block = 8192;
    const auto channels = static_cast<std::size_t>(info.channels);
    std::vector<float> interleaved(static_cast<std::size_t>(Block) * channels);
    std::vector<float> mono(static_cast<std::size_t>(Block));
    sf_count_t done = 0;
    int permille = -1;
    while (!cancelled_) {
        const sf_count_t read = sf_readf_float(file.get(), interleaved.data(), Block);
        if (read <= 0)
            break;
        const auto frames = static_cast<std::size_t>(read);
        for (std::size_t i = 0; i < frames; ++i) {
            float sum = 0.0F;
            for (std::size_t c = 0; c < channels; ++c)
                sum += interleaved[i * channels + c];
            mono[i] = sum / static_cast<float>(channels);
        }
        Samples(mono.data(), frames);
        Deliver();
        done += read;
        const int now = static_cast<int>(std::min<sf_count_t>(1000, done * 1000 / info.frames));
        if (now != permille)
            emit Progress(permille = now);
    }
    const bool cancelled = cancelled_;
    if (!cancelled) {
        decoder_->Finish();
        Deliver();
    }
    Reset();
    emit Finished({}, cancelled, lines_, frames_);
}
