// How long the tip window takes to show a tip: for each folder named (each holding a
// TIPOFDAY.TXT), the time from creating the window to its first full paint, and the median
// time of a Next Tip click and the repaint that follows it. Prints "<first ms> <next ms>" a line.
//   tip_display_bench FOLDER...        (run by bench/tip_bench.sh)
#include "frmtip.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    for (int i = 1; i < argc; ++i) {
        QElapsedTimer clock;
        clock.start();
        frmTip window([](quint64) { return quint64{0}; }, QString::fromLocal8Bit(argv[i]));
        while (window.state() == frmTip::State::Reading) // a large file, still being indexed
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        window.show();
        window.grab(); // lays out and paints everything that is on view
        const double first = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        std::vector<double> next;
        auto *button = window.findChild<QPushButton *>(QStringLiteral("cmdNextTip"));
        for (int k = 0; k < 7; ++k) {
            clock.restart();
            button->click();
            window.grab();
            next.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        }
        std::sort(next.begin(), next.end());
        std::printf("%.1f %.1f\n", first, next[next.size() / 2]);
    }
    return 0;
}
