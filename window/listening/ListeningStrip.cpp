// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListeningStrip.h"

#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "Waterfall.h"

namespace {

// Builds the strip's widgets and decides which of them show in each phase of a run. Begin sets the
// mode and clears the readings, the setters update them while the run lasts, and End hides the
// controls that need a run. The flag running_ ties these together: it lets "Start a new pass" show
// beside a note only during a run, and holds Dismiss back until the run is over. Button clicks
// leave as signals and change nothing here, so the owner has to answer them by calling back in.
template <typename Widget>
Widget* Named(Widget* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

}  // namespace

ListeningStrip::ListeningStrip(QWidget* parent)
    : QWidget(parent),
      waterfall_(new Waterfall(this)),
      source_(Named(new QLabel(this), "ListeningSource")),
      level_(Named(new QProgressBar(this), "InputLevel")),
      heard_(Named(new QLabel(this), "HeardSpeed")),
      time_(Named(new QLabel(this), "HeardTime")),
      progress_(Named(new QProgressBar(this), "DecodeProgress")),
      cancel_(Named(new QPushButton(QStringLiteral("Cancel"), this), "CancelDecode")),
      stop_(Named(new QPushButton(QStringLiteral("Stop"), this), "StopListening")),
      note_(Named(new QLabel(this), "StoreNote")),
      newPass_(Named(new QPushButton(QStringLiteral("Start a new pass"), this), "StartNewPass")),
      message_(Named(new QLabel(this), "ListeningMessage")),
      dismiss_(Named(new QPushButton(QStringLiteral("Dismiss"), this), "DismissMessage")) {
    setObjectName(QStringLiteral("ListeningStrip"));
    setFixedHeight(Height);
    // 84 - 12 leaves 72 pixels, the height inside the grid's 6 pixel margins above and below. The
    // width equals Waterfall::Columns, so each column gets one pixel.
    waterfall_->setFixedSize(300, Height - 12);
    level_->setRange(-60, 0);
    level_->setTextVisible(false);
    level_->setAccessibleName(QStringLiteral("Input level"));
    level_->setFixedHeight(10);
    // Progress is counted in thousandths: 250 fills a quarter of the bar.
    progress_->setRange(0, 1000);
    progress_->setAccessibleName(QStringLiteral("Recording decoded"));
    for (QLabel* label : {note_, message_})
        label->setWordWrap(true);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(2);
    grid->addWidget(waterfall_, 0, 0, 4, 1);
    grid->addWidget(source_, 0, 1);
    grid->addWidget(level_, 1, 1);
    grid->addWidget(heard_, 2, 1);
    grid->addWidget(time_, 3, 1);
    grid->addWidget(progress_, 0, 2);
    grid->addWidget(cancel_, 1, 2, Qt::AlignLeft);
    // Shares its cell with Cancel; this works because Begin shows at most one of the two,
    // depending on the mode.
    grid->addWidget(stop_, 1, 2, Qt::AlignLeft);
    grid->addWidget(note_, 0, 3, 2, 1);
    grid->addWidget(newPass_, 2, 3, Qt::AlignLeft);
    grid->addWidget(message_, 0, 4, 3, 1);
    grid->addWidget(dismiss_, 3, 4, Qt::AlignRight);
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(4, 2);
    grid->setColumnMinimumWidth(1, 130);

    // Signal to signal: a click is passed on as the strip's own signal.
    connect(cancel_, &QPushButton::clicked, this, &ListeningStrip::CancelClicked);
    connect(stop_, &QPushButton::clicked, this, &ListeningStrip::StopClicked);
    connect(newPass_, &QPushButton::clicked, this, &ListeningStrip::NewPassClicked);
    connect(dismiss_, &QPushButton::clicked, this, &ListeningStrip::DismissClicked);
    Begin(Mode::Message, {});
}

// A message for the new run must be set after this call, since a recording or live mode clears the
// old one. Mode::Message leaves the message and the hidden readings as they are.
void ListeningStrip::Begin(Mode mode, const QString& source) {
    mode_ = mode;
    // Set before SetMessage and SetStoreNote below, which read it to decide on their buttons.
    running_ = mode != Mode::Message;
    const bool receiving = mode != Mode::Message;
    for (QWidget* part : {static_cast<QWidget*>(waterfall_), static_cast<QWidget*>(source_),
                          static_cast<QWidget*>(level_), static_cast<QWidget*>(heard_),
                          static_cast<QWidget*>(time_)})
        part->setVisible(receiving);
    progress_->setVisible(mode == Mode::Recording);
    cancel_->setVisible(mode == Mode::Recording);
    stop_->setVisible(mode == Mode::Live);
    if (receiving) {
        waterfall_->Clear();
        source_->setText(source);
        level_->setValue(level_->minimum());
        heard_->setText(QStringLiteral("Speed: --"));
        time_->clear();
        progress_->setValue(0);
        SetMessage({});
    }
    SetStoreNote({});
}

// Leaves mode_ alone, so CurrentMode still tells which kind of run has ended. A message that
// arrived during the run gets its Dismiss button here.
void ListeningStrip::End() {
    running_ = false;
    progress_->setVisible(false);
    cancel_->setVisible(false);
    stop_->setVisible(false);
    newPass_->setVisible(false);
    level_->setValue(level_->minimum());
    dismiss_->setVisible(!message_->text().isEmpty());
}

void ListeningStrip::SetLevel(float levelDb) {
    // QProgressBar ignores a value outside its range, so without the clamp the bar would keep an
    // old level. At -72 dB the bar stands at -60 while the tooltip still says -72.
    level_->setValue(static_cast<int>(std::lround(std::clamp(levelDb, -60.0F, 0.0F))));
    level_->setToolTip(
        QStringLiteral("Input level: %1 dBFS").arg(QLocale().toString(levelDb, 'f', 0)));
}

void ListeningStrip::SetHeard(double wordsPerMinute, double toneHz) {
    const QLocale locale;
    heard_->setText(
        QStringLiteral("Speed: %1 WPM at %2 Hz")
            .arg(locale.toString(wordsPerMinute, 'f', 0), locale.toString(toneHz, 'f', 0)));
    // The same tone goes to the waterfall, so its wedges agree with the figure shown.
    waterfall_->SetTone(toneHz);
}

void ListeningStrip::SetTime(const QString& time) {
    time_->setText(time);
}

void ListeningStrip::SetProgress(int permille) {
    progress_->setValue(permille);
}

void ListeningStrip::SetStoreNote(const QString& note) {
    note_->setText(note);
    note_->setVisible(!note.isEmpty());
    newPass_->setVisible(!note.isEmpty() && running_);
}

void ListeningStrip::SetMessage(const QString& message) {
    message_->setText(message);
    message_->setVisible(!message.isEmpty());
    dismiss_->setVisible(!message.isEmpty() && !running_);
}
