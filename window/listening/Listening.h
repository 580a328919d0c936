// SPDX-License-Identifier: GPL-3.0-or-later
//
// Everything that brings text into the paste box other than typing and pasting: a decoder's text
// log or a recording opened (File -> Open, a drop, the command line), and the live receiver
// (the Listen menu). Decoded lines are appended to the paste box as ordinary edits, so the
// window decodes them as it decodes any change. While a recording is decoded or the receiver
// listens, the listening strip shows below the window's controls, and the window grows by it.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QSize>
#include <QString>
#include <QThread>

#include "PasteBoxAppender.h"

class DecodeWorker;
class ListeningStrip;
class LiveInput;
class QMenu;
class QPlainTextEdit;
class QTimer;

class Listening : public QObject {
    Q_OBJECT

  public:
    // `client` is the window's fixed-size client area; the strip goes below its controls.
    // `listenMenu` gets the audio inputs, Stop and Start a new pass.
    Listening(QPlainTextEdit& box, QWidget& client, QMenu& listenMenu, QObject* parent);
    ~Listening() override;

    // Opens a text log or a recording; a file that cannot be taken in leaves a message.
    void Open(const QString& path);
    // File -> Open: the operator picks a file.
    void ChooseFile(QWidget& window);
    // Listens to the audio input with this id.
    void Listen(const QByteArray& deviceId);
    void Stop();
    void CancelRecording();
    // The text so far leaves the paste box as one edit, undone by Ctrl+Z.
    void StartNewPass();

    // Decoding a recording or listening: new lines may arrive at any moment.
    bool Active() const { return recording_ || live_; }
    bool Live() const { return live_; }

    // The message the strip shows, empty where there is none.
    QString Message() const { return message_; }

  signals:
    // A recording's decode or a live session began.
    void Began();
    // A recording's decode or a live session ended.
    void Ended();

  private:
    // The audio inputs (asked of the audio server when withInputs), Stop, Start a new pass.
    void FillListenMenu(bool withInputs);
    void ShowMessage(const QString& message);
    void Dismiss();
    void ShowStrip(bool shown);
    void AfterDecode();
    void LinesDecoded(const QStringList& lines, const QList<ReceiveTime>& times, int frames,
                      double wordsPerMinute, double toneHz);
    void FollowTrace(double hz);
    void LetHeldLinesIn();
    void ColumnHeard(const QList<float>& decibels, float levelDb, double toneHz, double seconds);
    void WorkerFinished(const QString& problem, bool cancelled, int lines, int frames, int session);
    void InputFailed(const QString& message);

    QPlainTextEdit& box_;
    QWidget& client_;
    QMenu& listenMenu_;
    PasteBoxAppender appender_;
    ListeningStrip* strip_;
    LiveInput* input_;
    QThread thread_;
    DecodeWorker* worker_;
    QTimer* stripDelay_;  // a short recording's decode shows no strip
    QSize clientSize_;
    bool recording_ = false;
    bool live_ = false;
    // The number of the latest stream or recording started: the end of an earlier one (an input
    // left for another) changes nothing.
    int session_ = 0;
    QString recordingName_;
    double recordingSeconds_ = 0.0;
    QString message_;
    // Decoded lines held back while the box has edits to redo: an append would throw those away.
    QStringList heldLines_;
    QList<ReceiveTime> heldTimes_;
};
