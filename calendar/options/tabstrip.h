#pragma once

// tbsOptions: a row of tabs over a framed pane. The pages are not its children: they lie
// over the pane and the dialog moves them itself when click() reports a new selection.

#include <QWidget>

class QTabBar;

class TabStrip : public QWidget
{
    Q_OBJECT

public:
    explicit TabStrip(QWidget *parent = nullptr);

    // Appends a tab and returns its 1-based index; the key is kept with the tab.
    int addTab(const QString &caption, const QString &key, const QString &toolTip);

    // The number of tabs.
    int count() const;

    // The selected tab's 1-based index (0 while there are no tabs).
    int selectedIndex() const;

    // Selects the tab with this 1-based index; click() follows if it was not selected.
    void setSelectedIndex(int index);

    QString caption(int index) const;
    QString key(int index) const;
    QString toolTip(int index) const;

    // Where the tab with this 1-based index is drawn, in the strip's coordinates.
    QRect tabRect(int index) const;

    QTabBar *tabBar() const { return m_bar; }

signals:
    // The selected tab changed, by the user or from code.
    void click();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layOutBar();

    QTabBar *m_bar;
};
