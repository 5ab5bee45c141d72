/*
 * Builds the page for the results database and carries its driver and sslmode lists to and from
 * DatabaseSettings. The functions look controls up by object name under the given root, so the
 * page must be built before they are called. The driver list's index decides which controls are
 * enabled, after building, on a change and after settings are shown. The connection test works on
 * a thread of its own and returns its text to the page when that thread finishes.
 */
#include "app/dialogs/DatabasePage.h"

#include "app/widgets/FindControl.h"
#include "app/widgets/KeyFilter.h"
#include "core/ControlNames.h"
#include "history/HistoryService.h"
#include "settings/SettingsDescription.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>
#include <memory>

namespace korvane {

namespace {

namespace dialog = names::settingsDialog;

// Indexed by the driver list's position, so the order must match the entries databasePage adds.
const char *const DriverNames[] = {"sqlite", "postgresql"};
// libpq's words, weakest first.
const char *const SslModes[] = {"disable", "allow", "prefer", "require", "verify-ca", "verify-full"};

// The SQLite path only means something for SQLite, the server fields only for PostgreSQL.
void enableForDriver(QWidget &root) {
    const bool postgres = child<QComboBox>(root, dialog::DatabaseDriverList)->currentIndex() == 1;
    child<QLineEdit>(root, dialog::DatabasePathEdit)->setEnabled(!postgres);
    for (QLatin1StringView name : {dialog::DatabaseHostEdit, dialog::DatabasePortEdit,
                                   dialog::DatabaseNameEdit, dialog::DatabaseUserEdit})
        child<QLineEdit>(root, name)->setEnabled(postgres);
    child<QComboBox>(root, dialog::DatabaseSslModeList)->setEnabled(postgres);
}

} // namespace

QWidget *databasePage() {
    auto *widget = new QWidget;
    auto *form = new QFormLayout;
    auto *driver = new QComboBox;
    driver->setObjectName(dialog::DatabaseDriverList);
    driver->addItems({QStringLiteral("SQLite file beside the program"), QStringLiteral("PostgreSQL server")});
    auto *driverCaption = new QLabel(QStringLiteral("Store unit records in:"));
    driverCaption->setBuddy(driver);
    form->addRow(driverCaption, driver);
    // The fields hold pointers into this object, so it must outlive the loop. Only names, captions
    // and types are used here; the edits stay empty until the dialog shows values.
    Settings defaults = defaultSettings();
    for (const SettingField &field : settingsFields(defaults)) {
        if (field.dialog.page != DialogField::Page::Database) continue;
        auto *edit = new QLineEdit;
        edit->setObjectName(field.dialog.name);
        if (std::holds_alternative<uint16_t *>(field.value)) { // the port
            KeyFilter::install(edit, KeyFilter::Digits);
            // Five digits hold 65535, the largest port. 65536 to 99999 can still be typed and are
            // refused when the dialog takes the field.
            edit->setMaxLength(5);
        }
        auto *label = new QLabel(field.dialog.caption);
        label->setBuddy(edit);
        form->addRow(label, edit);
    }
    auto *ssl = new QComboBox;
    ssl->setObjectName(dialog::DatabaseSslModeList);
    for (const char *mode : SslModes)
        ssl->addItem(QLatin1String(mode));
    ssl->setToolTip(QStringLiteral("verify-full checks the server's certificate and name; a Unix socket "
                                   "never uses TLS."));
    auto *sslCaption = new QLabel(QStringLiteral("Encryption (sslmode):"));
    sslCaption->setBuddy(ssl);
    form->addRow(sslCaption, ssl);
    auto *note = new QLabel(QStringLiteral(
        "No password is stored here. For a server that asks for one, libpq reads it from the "
        "user's password file (~/.pgpass, or %APPDATA%\\postgresql\\pgpass.conf on Windows) or "
        "from PGPASSWORD; a local server can trust the login over its Unix socket."));
    note->setWordWrap(true);
    form->addRow(note);
    auto *test = new QPushButton(QStringLiteral("Test connection"));
    test->setObjectName(dialog::bTestConnection);
    // Otherwise Enter in one of the dialog's edits could start a test.
    test->setAutoDefault(false);
    auto *result = new QLabel;
    result->setObjectName(dialog::DatabaseTestResult);
    result->setWordWrap(true);
    result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *testRow = new QHBoxLayout; // a button of its own size, not a bar across the page
    testRow->addWidget(test);
    testRow->addStretch();
    form->addRow(testRow);
    form->addRow(result);

    auto *box = new QGroupBox(QStringLiteral("Results database"));
    box->setLayout(form);
    auto *layout = new QVBoxLayout(widget);
    layout->addWidget(box);
    layout->addStretch();
    QObject::connect(driver, &QComboBox::currentIndexChanged, widget, [widget] { enableForDriver(*widget); });
    // The list was filled before the signal was connected, so the first state is set by hand.
    enableForDriver(*widget);
    return widget;
}

void databaseListsToControls(QWidget &root, const DatabaseSettings &s) {
    child<QComboBox>(root, dialog::DatabaseDriverList)->setCurrentIndex(s.isPostgres() ? 1 : 0);
    // A word the list lacks (written by hand) shows as it is, so saving keeps it.
    auto *ssl = child<QComboBox>(root, dialog::DatabaseSslModeList);
    if (ssl->findText(s.SslMode) < 0) ssl->addItem(s.SslMode);
    // On a list that is not editable this does nothing for a text without an entry, hence the
    // entry added first.
    ssl->setCurrentText(s.SslMode);
    // An earlier outcome need not hold for the values now shown.
    child<QLabel>(root, dialog::DatabaseTestResult)->clear();
    enableForDriver(root);
}

void controlsToDatabaseLists(const QWidget &root, DatabaseSettings &s) {
    // The comparison gives 0 or 1, so a list without a selection (-1) means sqlite and never reads
    // outside the array.
    s.Driver =
        QLatin1String(DriverNames[child<QComboBox>(root, dialog::DatabaseDriverList)->currentIndex() == 1]);
    s.SslMode = child<QComboBox>(root, dialog::DatabaseSslModeList)->currentText();
}

void testDatabaseFromControls(QWidget &root, const DatabaseSettings &settings, const QString &basePath) {
    auto *button = child<QPushButton>(root, dialog::bTestConnection);
    QPointer<QLabel> result = child<QLabel>(root, dialog::DatabaseTestResult);
    button->setEnabled(false);
    result->setStyleSheet(QString());
    result->setText(QStringLiteral("Testing..."));
    // The thread writes only this string and works on its own copy of the settings. Shared
    // ownership keeps the string alive until both lambdas are gone.
    auto outcome = std::make_shared<QString>();
    QThread *thread = QThread::create(
        [settings, basePath, outcome] { *outcome = testDatabaseConnection(settings, basePath); });
    // With the button as context the lambda runs in the GUI thread, where widgets may be touched,
    // and is dropped if the button is destroyed during the test.
    QObject::connect(thread, &QThread::finished, button, [button, result, outcome] {
        button->setEnabled(true);
        if (!result) return;
        // The colour hangs on the wording: a text that starts with "Connected" is green, any other
        // red. Rewording that start in testDatabaseConnection needs the same change here.
        const bool ok = outcome->startsWith(QLatin1String("Connected"));
        result->setStyleSheet(ok ? QStringLiteral("color: #008000") : QStringLiteral("color: #C00000"));
        result->setText(*outcome);
    });
    // Connected apart from the button, so the thread object is freed even when the page has closed
    // meanwhile.
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

} // namespace korvane
