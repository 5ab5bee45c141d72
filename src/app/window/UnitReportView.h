#pragma once
#include "program/Program.h"
#include "unit/UnitReport.h"

#include <QObject>
#include <QTimer>

class QLineEdit;
class QMainWindow;

namespace korvane {

// Keeps the test progress bar and the Report page in step with the unit: both are read from the
// records on a short timer, so a 12 000-point run costs the reply handler nothing extra.
class UnitReportView : public QObject {
    Q_OBJECT
public:
    UnitReportView(QMainWindow &window, Program &program);

    // Binds the page's boxes and buttons and starts the timer.
    void bind();
    // Redraws what changed; `force` redraws the page even when nothing did (a limit may have).
    void refresh(bool force = false);

private:
    void showProgress();
    void showReport(bool force);
    void showUnit();
    static void followRecord(QLineEdit &box, const QString &record, QString &shown);
    void showVerdict(const UnitReport &report);
    void showChecks(const std::vector<CheckRow> &checks);

    QMainWindow &window_;
    Program &program_;
    QTimer timer_;
    UnitReport shown_;
    bool shownOnce_ = false;
    QString shownSerial_, shownOperator_; // the records' values last put into the boxes
};

} // namespace korvane
