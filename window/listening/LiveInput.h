// SPDX-License-Identifier: GPL-3.0-or-later
//
// The sound card's input through Qt Multimedia: one audio input, picked by its id, read as mono
// float samples. It says when the input goes away (the device unplugged, the audio server gone)
// and then stops.
#pragma once

#include <QAudioDevice>
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class QAudioSource;
class QIODevice;
class QMediaDevices;
class QTimer;

class LiveInput : public QObject {
    Q_OBJECT

  public:
    explicit LiveInput(QObject* parent = nullptr);
    ~LiveInput() override;

    // The inputs there are now; empty where there is no audio server.
    static QList<QAudioDevice> Inputs();

    // Starts reading the input with this id; false, with Failed emitted, where it cannot.
    bool Start(const QByteArray& deviceId);
    void Stop();
    bool Running() const { return source_ != nullptr; }
    int SampleRate() const { return sampleRate_; }
    QString DeviceName() const { return device_.description(); }
    QByteArray DeviceId() const { return device_.id(); }

  signals:
    void Samples(const QList<float>& samples);
    // The input stopped by itself, or could not start: why, for the operator.
    void Failed(const QString& message);

  private:
    void Read();
    void StateChanged();
    void InputsChanged();
    void Fail(const QString& message);

    QMediaDevices* devices_ = nullptr;
    QTimer* watch_ = nullptr;
    QAudioDevice device_;
    QAudioSource* source_ = nullptr;
    QIODevice* stream_ = nullptr;
    QByteArray pending_;  // the bytes of a sample not yet whole
    int sampleRate_ = 0;
};
