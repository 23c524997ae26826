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
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layOutBar();

    QTabBar *m_bar;
    int m_selected = -1; // as the tab bar counts, from 0
};

// The tab strip as assistive technology reads it: its row of tabs a page-tab list whose
// selected tab says so, and the pages beside it that lie out of view neither visible nor
// showing, with none of their controls in the tree, as their disabled state keeps them
// out of the focus chain.
namespace TabStripAccessible {

// Installs the interface factory; later calls do nothing.
void install();

// The selected tab changed from `from` to `to` (0-based; -1 for none).
void selectionChanged(TabStrip *strip, int from, int to);

// The row of tabs took the focus: the selected tab takes it on to the screen reader.
void focusEntered(TabStrip *strip);

// Whether `page` is a page container beside a tab strip that lies outside its window.
bool isOffView(const QWidget *page);

} // namespace TabStripAccessible
