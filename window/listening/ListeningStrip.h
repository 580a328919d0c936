// SPDX-License-Identifier: GPL-3.0-or-later
//
// The strip below the window's controls while it listens or decodes a recording: the input
// level, the waterfall with the tone followed, the speed heard and the time; a recording's
// progress with Cancel, or Stop for the live input; how many frames the text holds once the store
// is about to fill, with "Start a new pass"; and a message when something could not be done.
#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class Waterfall;

class ListeningStrip : public QWidget {
    Q_OBJECT

  public:
    // Height in pixels; the window grows by it while the strip shows.
    static constexpr int Height = 84;

    explicit ListeningStrip(QWidget* parent = nullptr);

    enum class Mode { Message, Recording, Live };
    // Clears the readings and shows the parts of the mode.
    void Begin(Mode mode, const QString& source);
    Mode CurrentMode() const { return mode_; }

    void SetLevel(float levelDb);
    void SetHeard(double wordsPerMinute, double toneHz);
    void SetTime(const QString& time);
    void SetProgress(int permille);
    // Empty hides the note and its button.
    void SetStoreNote(const QString& note);
    // A message for the operator; empty hides it.
    void SetMessage(const QString& message);
    // Recording or live: ended; the strip keeps its last readings and message.
    void End();

    Waterfall* waterfall() const { return waterfall_; }

  signals:
    void CancelClicked();
    void StopClicked();
    void NewPassClicked();
    void DismissClicked();

  private:
    Mode mode_ = Mode::Message;
    bool running_ = false;
    Waterfall* waterfall_;
    QLabel* source_;
    QProgressBar* level_;
    QLabel* heard_;
    QLabel* time_;
    QProgressBar* progress_;
    QPushButton* cancel_;
    QPushButton* stop_;
    QLabel* note_;
    QPushButton* newPass_;
    QLabel* message_;
    QPushButton* dismiss_;
};
