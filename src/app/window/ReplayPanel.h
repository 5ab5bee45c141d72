#pragma once
#include "operations/receive/LogReplay.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace korvane {

// "File -> Replay Traffic Log...": a small window beside the main one with the speed, the
// progress and Cancel, so the pages can be watched while the log plays.
class ReplayPanel : public QDialog {
    Q_OBJECT
public:
    ReplayPanel(Program &program, QWidget *parent);
    // Asks for a log and replays it; while one plays, the panel is only shown again. Throws the
    // reason when no replay can start now.
    void chooseAndStart();
    LogReplay &replay() { return replay_; }

protected:
    void reject() override; // Escape and the close box cancel a replay that runs

private:
    void start(const QString &path);
    void finished();

    Program &program_;
    LogReplay replay_;
    QString path_;
    QLabel *info_;
    QComboBox *speed_;
    QProgressBar *progress_;
    QPushButton *cancel_;
};

} // namespace korvane
