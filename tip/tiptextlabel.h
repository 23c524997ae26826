#pragma once

// The label that shows a tip. It lays its text out once per width and keeps that layout, so
// that a long tip in a scroll area scrolls without being laid out again on every paint, and
// it breaks a word that is wider than the label anywhere rather than cutting it off.

#include <QHash>
#include <QLabel>
#include <QTextLayout>

class TipTextLabel : public QLabel
{
    Q_OBJECT

public:
    explicit TipTextLabel(QWidget *parent = nullptr);

    // Shows `caption`; CR LF, LF and a lone CR each start a new line.
    void setCaption(const QString &caption);

    // The caption exactly as last set, line breaks as they were given.
    const QString &caption() const { return m_caption; }

    // The caption as displayed: every line break is one LF.
    static QString displayForm(const QString &caption);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void layOut(int width) const;

    QString m_caption;
    mutable QTextLayout m_layout;
    mutable int m_layoutWidth = -1;
    // Heights already measured: a scroll area asks for a width with and without its bar
    // in turn, and each new layout of a long tip costs milliseconds.
    mutable QHash<int, int> m_heights;
};
