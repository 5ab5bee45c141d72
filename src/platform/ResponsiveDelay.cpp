/*
 * Runs a nested event loop ended by a one-shot timer, repeating for the time left if it returns
 * early, so other handlers may run before the call returns.
 */
#include "platform/ResponsiveDelay.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace korvane {

void ResponsiveDelay(uint32_t ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < static_cast<qint64>(ms)) {
        QEventLoop loop;
        QTimer::singleShot(static_cast<int>(ms - clock.elapsed()), Qt::PreciseTimer, &loop,
                           &QEventLoop::quit);
        loop.exec();
    }
    QCoreApplication::processEvents();
}

} // namespace korvane
