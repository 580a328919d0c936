// SPDX-License-Identifier: GPL-3.0-or-later
#include "LiveInput.h"

#include <QAudioFormat>
#include <QAudioSource>
#include <QDir>
#include <QFileInfo>
#include <QMediaDevices>
#include <QTimer>
#include <algorithm>
#include <cstring>

namespace {

// The audio server's client library authenticates with a cookie file, and where the user has
// none it creates one (~/.config/pulse/cookie): a file written by this program. Without one it
// is pointed at /dev/zero, whose zeros it reads as the cookie: a local server does not need it,
// knowing a client of the same user by its socket. Must run before the first connection.
void NoNewAudioCookie() {
    if (qEnvironmentVariableIsSet("PULSE_COOKIE"))
        return;
    const QString config = qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME")
                               ? QDir::homePath() + QStringLiteral("/.config")
                               : qEnvironmentVariable("XDG_CONFIG_HOME");
    for (const QString& cookie : {config + QStringLiteral("/pulse/cookie"),
                                  QDir::homePath() + QStringLiteral("/.pulse-cookie")}) {
        if (QFileInfo(cookie).isFile())
            return;
    }
    qputenv("PULSE_COOKIE", "/dev/zero");
}

}  // namespace

LiveInput::LiveInput(QObject* parent) : QObject(parent), watch_(new QTimer(this)) {
    // The audio server's list of inputs follows a removed device, but Qt does not always say
    // so, nor does the stream of a removed device report an error: the list is looked at every
    // second while listening.
    watch_->setInterval(1000);
    connect(watch_, &QTimer::timeout, this, &LiveInput::InputsChanged);
}

LiveInput::~LiveInput() {
    Stop();
}

QList<QAudioDevice> LiveInput::Inputs() {
    // The audio server is first asked here, when the operator looks for an input, not when the
    // window starts: a window without a server starts without a word about it.
    NoNewAudioCookie();
    return QMediaDevices::audioInputs();
}

bool LiveInput::Start(const QByteArray& deviceId) {
    Stop();
    if (devices_ == nullptr) {
        NoNewAudioCookie();
        devices_ = new QMediaDevices(this);
        connect(devices_, &QMediaDevices::audioInputsChanged, this, &LiveInput::InputsChanged);
    }
    const QList<QAudioDevice> inputs = Inputs();
    const auto found = std::find_if(inputs.begin(), inputs.end(),
                                    [&](const QAudioDevice& d) { return d.id() == deviceId; });
    if (found == inputs.end()) {
        emit Failed(QStringLiteral("The audio input is not there any more."));
        return false;
    }
    device_ = *found;
    QAudioFormat format;
    // The decoder takes 8000 to 48000 Hz; the audio server converts from what the card gives.
    sampleRate_ = std::clamp(device_.preferredFormat().sampleRate(), 8000, 48000);
    format.setSampleRate(sampleRate_);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Float);
    source_ = new QAudioSource(device_, format, this);
    connect(source_, &QAudioSource::stateChanged, this, &LiveInput::StateChanged);
    stream_ = source_->start();
    if (stream_ == nullptr || source_->error() != QAudio::NoError) {
        Fail(QStringLiteral("The audio input %1 cannot be opened.").arg(device_.description()));
        return false;
    }
    connect(stream_, &QIODevice::readyRead, this, &LiveInput::Read);
    watch_->start();
    return true;
}

void LiveInput::Stop() {
    watch_->stop();
    if (source_ == nullptr)
        return;
    source_->disconnect(this);
    source_->stop();
    source_->deleteLater();
    source_ = nullptr;
    stream_ = nullptr;
    pending_.clear();
}

void LiveInput::Read() {
    if (stream_ == nullptr)
        return;
    pending_ += stream_->readAll();
    const auto count = pending_.size() / static_cast<qsizetype>(sizeof(float));
    if (count == 0)
        return;
    QList<float> samples(count);
    const auto bytes = count * static_cast<qsizetype>(sizeof(float));
    std::memcpy(samples.data(), pending_.constData(), static_cast<std::size_t>(bytes));
    pending_.remove(0, bytes);
    emit Samples(samples);
}

void LiveInput::StateChanged() {
    if (source_ != nullptr && source_->error() != QAudio::NoError &&
        source_->state() == QAudio::StoppedState)
        Fail(QStringLiteral("Listening stopped: the audio input %1 went away.")
                 .arg(device_.description()));
}

void LiveInput::InputsChanged() {
    if (source_ == nullptr)
        return;
    const QList<QAudioDevice> inputs = Inputs();
    const bool there = std::any_of(inputs.begin(), inputs.end(),
                                   [&](const QAudioDevice& d) { return d.id() == device_.id(); });
    if (!there)
        Fail(QStringLiteral("Listening stopped: the audio input %1 was removed.")
                 .arg(device_.description()));
}

void LiveInput::Fail(const QString& message) {
    Stop();
    emit Failed(message);
}
