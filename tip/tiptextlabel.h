#pragma once

// The label that shows a tip. It lays its text out in pieces of a few hundred characters and
// only as far as is on view, so that the first paint of a long tip in glyphs that need other
// fonts (CJK, the control pictures) costs milliseconds; the rest is laid out a slice at a time
// while the program is idle, and what is scrolled to is laid out at once. A piece ends where a
// line of the whole text would, so the pieces wrap as one text. Words wider than the label
// break anywhere rather than being cut off.

#include <QLabel>
#include <QTextLayout>
#include <QTimer>

#include <memory>
#include <vector>

class TipTextLabel : public QLabel
{
    Q_OBJECT

public:
    explicit TipTextLabel(QWidget *parent = nullptr);
    ~TipTextLabel() override;

    // Shows `caption`; CR LF, LF and a lone CR each start a new line.
    void setCaption(const QString &caption);

    // The caption exactly as last set, line breaks as they were given.
    const QString &caption() const { return m_caption; }

    // The caption as displayed: every line break is one LF.
    static QString displayForm(const QString &caption);

    // Whether the whole caption is laid out at the label's width (and its height exact).
    bool isLaidOut() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Piece
    {
        std::unique_ptr<QTextLayout> layout;
        int lines = 0; // the layout's lines that are shown; a last, partial one is not
        qreal top = 0;
        qreal height = 0;
    };
    struct Layout
    {
        int width = 0;
        std::vector<Piece> pieces;
        qsizetype laidTo = 0; // the text laid out so far
        qreal height = 0;
    };

    Layout &layoutFor(int width) const;
    void layOutPiece(Layout &layout) const;
    void extend(Layout &layout, qreal bottom) const;
    int estimatedHeight(const Layout &layout) const;
    void layOutInBackground();
    void reset();

    QString m_caption;
    QString m_laidOut; // the display form with line separators
    bool m_cheap = true; // glyphs of the label's own fonts: laid out whole, at once
    mutable std::vector<Layout> m_layouts; // the latest widths asked for, newest first
    QTimer m_background;
};
