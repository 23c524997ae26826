#pragma once

// The main window's menu bar. Alt alone, and F10, give it the keyboard; the title that has
// it is marked as a chosen title is, also before its menu opens, in colours that read: the
// title at 4.5:1 inside the mark, the mark's edge at 3:1 against the bar.

#include <QMenuBar>

class MenuBar : public QMenuBar
{
    Q_OBJECT

public:
    explicit MenuBar(QWidget *parent = nullptr);

    // The title the bar marks: the one with the keyboard, or the one whose menu is open.
    QAction *markedTitle() const;

protected:
    void initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void toggleKeyboard();

    // The time of the last Alt press seen whose second delivery may still come.
    quint64 m_altPressTime = 0;
};
