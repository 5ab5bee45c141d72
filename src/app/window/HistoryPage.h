#pragma once
#include "program/Program.h"
#include "unit/UnitRecorder.h"

#include <QObject>
#include <QString>
#include <memory>

class QLabel;
class QMainWindow;
class QTabWidget;
class QTableView;
class QTimer;

namespace korvane {

class HistoryModel;
class HistoryService;

// The History page (TSHistory) and everything behind it: the results database of the current
// settings, the list of recorded units, opening one into the store, exporting the list, and
// the status-bar count of records waiting for the server. It records into the database of the
// current settings, whichever service that is now.
class HistoryPage : public QObject, public UnitRecorder {
    Q_OBJECT
public:
    // Adds the page to `pages` right after "Report", or last while there is none.
    HistoryPage(Program &program, QMainWindow &window, QTabWidget &pages);
    ~HistoryPage() override;

    HistoryService &service() { return *service_; }
    HistoryModel &model() { return *model_; }
    // After the settings dialog: a new connection when the [Database] settings changed.
    void settingsApplied();
    // Stores a composed record; throws HistoryError (the unit stays in memory) or refuses an
    // empty serial number.
    qint64 record(UnitRecord record) override;
    // The quit question's text while records wait for the server; empty when none do.
    QString quitWarning() const;
    // Asks the worker for the latest published plans, answered by plansRefreshed or plansNotRefreshed.
    void refreshPlans(const QString &folder);

signals:
    void plansRefreshed(int published, int changed);
    void plansNotRefreshed(QString reason);

private:
    void startService();
    void applyFilter();
    void openSelected();
    void exportList();
    void showWaiting(int waiting, const QString &problem);
    void showRefused(int refused, const QString &reason);
    void exportRefused();
    void unitLoaded(quint64 request, const UnitRecord &record);
    void requestFailed(quint64 request, const QString &text);

    Program &program_;
    QMainWindow &window_;
    QTabWidget &pages_;
    QWidget *page_;
    QTableView *table_;
    QLabel *problem_;
    QLabel *waiting_;
    QLabel *refused_;
    QTimer *typing_;
    std::unique_ptr<HistoryService> service_;
    std::unique_ptr<HistoryModel> model_;
    DatabaseSettings active_;
    quint64 openRequest_ = 0;
    quint64 exportRequest_ = 0;
    quint64 plansRequest_ = 0;
};

// "1 unit record refused by the database: <reason>", "N unit records refused ..."; empty for none.
QString refusedText(int refused, const QString &reason);
// "1 unit record waiting for the database", "N unit records waiting ..."; empty for none.
QString waitingText(int waiting);

} // namespace korvane
