// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChartNote.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTextOption>
#include <QTransform>
#include <QtMath>
#include <algorithm>

// Keeps a row of separately laid-out text pieces and repaints just the strip that a new text
// alters. SetText compares new pieces with the stored ones, prepares those that differ, and has
// Place recompute left edges from the first difference on. Painting and sizing rely on those
// stored edges, so Place must run after any change of text or font and before TextSize.
ChartNote::ChartNote(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
}

void ChartNote::Prepare(QStaticText& text) const {
    text.setTextFormat(Qt::PlainText);
    text.setPerformanceHint(QStaticText::AggressiveCaching);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    // Without this flag the space ending "first 100 of " would not count towards the piece's
    // width, and the next piece would touch it.
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    text.setTextOption(option);
    text.prepare(QTransform(), font());
}

void ChartNote::SetText(const QStringList& pieces) {
    std::size_t changed = 0;
    while (changed < pieces_.size() && changed < static_cast<std::size_t>(pieces.size()) &&
           pieces_[changed].text.text() == pieces[static_cast<qsizetype>(changed)])
        ++changed;
    if (changed == pieces_.size() && changed == static_cast<std::size_t>(pieces.size()))
        return;
    // The pieces after the last new one are drawn again only where they moved.
    std::size_t last = static_cast<std::size_t>(pieces.size());
    // Pieces match by index, so the kept tail exists only where positions agree: going from
    // "2,345" to "2,346" in the middle of three gives changed = 1 and last = 2.
    while (last > changed && last <= pieces_.size() &&
           pieces_[last - 1].text.text() == pieces[static_cast<qsizetype>(last - 1)])
        --last;
    // Read before Place overwrites the edges; it tells later whether the tail moved.
    const double oldEnd = last < pieces_.size() ? pieces_[last].x : -1.0;
    pieces_.resize(static_cast<std::size_t>(pieces.size()));
    for (std::size_t i = changed; i < last; ++i) {
        pieces_[i].text = QStaticText(pieces[static_cast<qsizetype>(i)]);
        Prepare(pieces_[i].text);
    }
    const double left = Place(changed);
    setAccessibleName(Text());
    const QSize size = TextSize();
    if (size != this->size()) {
        resize(size);
        updateGeometry();
        // The resize already repaints the widget, so no partial update is needed.
        return;
    }
    const int from = qFloor(left);
    const bool restInPlace = last < pieces_.size() && pieces_[last].x == oldEnd;
    const int to = restInPlace ? qCeil(oldEnd) : width();
    update(QRect(from, 0, to - from, height()));
}

double ChartNote::Place(std::size_t from) {
    // Pieces before `from` must already have valid edges.
    double x = from == 0 ? 0.0 : pieces_[from - 1].x + pieces_[from - 1].text.size().width();
    const double left = x;
    for (std::size_t i = from; i < pieces_.size(); ++i) {
        pieces_[i].x = x;
        x += pieces_[i].text.size().width();
    }
    return left;
}

QString ChartNote::Text() const {
    QString text;
    for (const Piece& piece : pieces_)
        text += piece.text.text();
    return text;
}

QSize ChartNote::sizeHint() const {
    return TextSize();
}

QSize ChartNote::TextSize() const {
    double width = 0.0;
    double height = 0.0;
    if (!pieces_.empty()) {
        width = pieces_.back().x + pieces_.back().text.size().width();
        for (const Piece& piece : pieces_)
            height = std::max(height, piece.text.size().height());
    }
    // With no pieces the width is 0, but the height stays one line of the font.
    return {qCeil(width), std::max(fontMetrics().height(), qCeil(height))};
}

void ChartNote::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    const QRect exposed = event->rect();
    for (const Piece& piece : pieces_) {
        const QSizeF size = piece.text.size();
        const double top = std::max(0.0, (height() - size.height()) / 2.0);
        // QRect's right() is the last pixel inside, hence the 1 added to reach the true edge.
        if (piece.x > exposed.right() + 1 || piece.x + size.width() < exposed.left())
            continue;
        painter.drawStaticText(QPointF(piece.x, top), piece.text);
    }
}

void ChartNote::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // Widths depend on the font, so every piece is prepared again before Place adds them up.
        for (Piece& piece : pieces_)
            Prepare(piece.text);
        Place(0);
        resize(TextSize());
        updateGeometry();
    }
}
