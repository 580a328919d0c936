// SPDX-License-Identifier: GPL-3.0-or-later
//
// One line of text in the band above the plot ("first 100 of 2,345 frames"), given in pieces
// ("first 100 of ", "2,345", " frames"). Each piece is laid out once and kept (a label lays its
// whole text out again for its size and on every paint), and a new piece draws only itself and
// what follows it: a new count while the operator types costs the layout and drawing of the
// count alone. The widget takes the text's size and is drawn on the palette's window colour in
// its window-text colour.
#pragma once

#include <QStaticText>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

class ChartNote : public QWidget {
    Q_OBJECT

  public:
    explicit ChartNote(QWidget* parent = nullptr);

    // Shows the pieces one after the other and takes their size.
    void SetText(const QStringList& pieces);
    QString Text() const;

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    struct Piece {
        QStaticText text;
        double x = 0.0;
    };
    // Lays the pieces out one after the other from the first that moved; the left edge of it.
    double Place(std::size_t from);
    QSize TextSize() const;
    void Prepare(QStaticText& text) const;

    std::vector<Piece> pieces_;
};
