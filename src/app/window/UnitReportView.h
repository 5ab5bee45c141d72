#pragma once
#include "program/Program.h"
#include "unit/UnitReport.h"

#include <QObject>
#include <QTimer>

class QLineEdit;
class QMainWindow;

namespace korvane {

// Keeps the test progress bar and the Report page in step with the unit: a change of the unit
// asks for a redraw a moment later, so the points of a 12 000-point run are drawn together and
// cost the reply handler one signal each. While something runs a clock moves the bar's times.
class UnitReportView : public QObject {
    Q_OBJECT
public:
    UnitReportView(QMainWindow &window, Program &program);

    // Binds the page's boxes and buttons and follows the unit.
    void bind();
    // Redraws what changed; `force` redraws the page even when nothing did (a limit may have).
    void refresh(bool force = false);

private:
    void bindPlans();
    void redrawSoon();
    void showProgress();
    void showReport(bool force);
    void showUnit();
    static void followRecord(QLineEdit &box, const QString &record, QString &shown);
    void showVerdict(const UnitReport &report);
    void showChecks(const std::vector<CheckRow> &checks);

    QMainWindow &window_;
    Program &program_;
    QTimer redraw_; // single shot: the changes since it started are drawn at once
    QTimer clock_;  // the elapsed and left times of what runs
    UnitReport shown_;
    bool shownOnce_ = false;
    QString shownSerial_, shownOperator_; // the records' values last put into the boxes
};

} // namespace korvane
