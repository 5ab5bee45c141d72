/*
 * Publishes test plans to the results database and keeps local copies of the newest ones.
 * publishPlan() looks up the name and revision and inserts in one transaction, so a revision
 * already there is answered without a write. latestPublishedPlans() reads the newest row of each
 * name, and its list is what keepPublishedCopies() takes to write one .ini file per plan, leaving
 * files with equal bytes untouched.
 */
#include "history/PublishedPlans.h"

#include "history/HistoryError.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>

namespace korvane {

namespace {

// Ends the open transaction before throwing, so the connection is usable afterwards. SQLSTATE
// 42501 is PostgreSQL's insufficient privilege, which gets a message saying which role is needed.
[[noreturn]] void fail(ResultsDatabase &db, const QSqlError &error) {
    db.connection().rollback();
    if (error.nativeErrorCode() == QLatin1String("42501"))
        throw HistoryError(QStringLiteral("This account may not publish test plans to the results database "
                                          "%1: a publisher logs in with a role of korvane_publisher, which "
                                          "the database's owner grants with \"korvane --init-database\".")
                               .arg(db.where()));
    throw HistoryError(databaseErrorText(db.where(), error));
}

bool isPostgres(ResultsDatabase &db) {
    return db.connection().driverName() == QLatin1String("QPSQL");
}

} // namespace

PublishOutcome publishPlan(ResultsDatabase &db, const TestPlan &plan, const QString &content) {
    QSqlDatabase &c = db.connection();
    if (!c.transaction()) fail(db, c.lastError());
    QSqlQuery q(c);
    q.prepare(QStringLiteral("SELECT fingerprint FROM plans WHERE name = ? AND revision = ?"));
    q.addBindValue(plan.name);
    q.addBindValue(plan.revision);
    if (!q.exec()) fail(db, q.lastError());
    // The revision exists: an equal fingerprint is a harmless repeat, any other is refused. The
    // fingerprint is copied out first, since the rollback ends the transaction it was read in.
    if (q.next()) {
        const QString published = q.value(0).toString();
        c.rollback();
        if (published == plan.fingerprint) return PublishOutcome::AlreadyPublished;
        throw HistoryError(QStringLiteral("%1 is already published with other content (fingerprint %2, this "
                                          "file's %3). A published revision never changes: give the plan a "
                                          "new Revision.")
                               .arg(planTitle(plan), published.left(12), plan.shortFingerprint()));
    }
    // The same query object is prepared again below, so its finished SELECT is released first.
    q.finish();
    // The server names the publisher, so a login cannot claim to be another.
    q.prepare(
        QStringLiteral("INSERT INTO plans (name, revision, fingerprint, content, published_at, published_by)"
                       " VALUES (?, ?, ?, ?, ?, %1)")
            .arg(isPostgres(db) ? QStringLiteral("CURRENT_USER") : QStringLiteral("?")));
    // Bound by position in the order of the column list. PostgreSQL has five placeholders, as
    // CURRENT_USER stands in the statement itself; other drivers have a sixth, filled by the extra
    // bind below.
    q.addBindValue(plan.name);
    q.addBindValue(plan.revision);
    q.addBindValue(plan.fingerprint);
    q.addBindValue(content);
    q.addBindValue(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    // A session without a login name in its environment still publishes, as nobody in particular.
    if (!isPostgres(db))
        q.addBindValue(qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME", QStringLiteral(""))));
    if (!q.exec()) fail(db, q.lastError());
    if (!c.commit()) fail(db, c.lastError());
    return PublishOutcome::Published;
}

QString publishOutcomeText(const TestPlan &plan, PublishOutcome outcome) {
    return outcome == PublishOutcome::Published
               ? QStringLiteral("Published %1 (fingerprint %2).")
                     .arg(planTitle(plan), plan.shortFingerprint())
               : QStringLiteral(
                     "%1 is already published with this content (fingerprint %2); nothing changed.")
                     .arg(planTitle(plan), plan.shortFingerprint());
}

QList<PublishedPlan> latestPublishedPlans(ResultsDatabase &db) {
    QSqlQuery q(db.connection());
    // Newest means the highest id, so the revision published last wins whatever its text: "9"
    // published after "10" is the one returned.
    if (!q.exec(QStringLiteral("SELECT name, revision, fingerprint, content, published_at, published_by"
                               " FROM plans p WHERE id = (SELECT MAX(id) FROM plans WHERE name = p.name)"
                               " ORDER BY name")))
        throw HistoryError(databaseErrorText(db.where(), q.lastError()));
    QList<PublishedPlan> plans;
    while (q.next())
        plans.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                      q.value(3).toString(), q.value(4).toString(), q.value(5).toString()});
    return plans;
}

int keepPublishedCopies(const QList<PublishedPlan> &plans, const QString &folder) {
    if (!QDir().mkpath(folder))
        throw HistoryError(
            QStringLiteral("The folder %1 for the published test plans cannot be made.").arg(folder));
    // Counts files actually written. If a later plan fails, the files replaced before it stay
    // replaced.
    int changed = 0;
    for (const PublishedPlan &plan : plans) {
        // A name is the engineer's text: only what is safe in a file name of any system stays,
        // and a name that lost characters gets a mark of its own, so "PX 500" and "PX/500" do
        // not share one file.
        QString file = plan.name;
        file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
        // "PX 500" becomes "PX_500-" and eight hex digits of the hash of the original name, while
        // a plan really named "PX_500" keeps its plain name. The hash depends on the name alone,
        // so a new revision replaces the file of the one before. A leading dot earns the mark too,
        // because the next step changes that name as well.
        if (file != plan.name || file.startsWith(QLatin1Char('.')))
            file +=
                QLatin1Char('-') +
                QString::fromLatin1(
                    QCryptographicHash::hash(plan.name.toUtf8(), QCryptographicHash::Sha256).toHex().left(8));
        if (file.startsWith(QLatin1Char('.'))) file.prepend(QLatin1Char('_')); // hidden files are not read
        const QString path = QDir(folder).filePath(file + QStringLiteral(".ini"));
        const QByteArray bytes = plan.content.toUtf8();
        // Equal bytes mean nothing to write and nothing to count. The old file is closed again
        // when this statement ends, before its replacement is written.
        if (QFile old(path); old.open(QIODevice::ReadOnly) && old.readAll() == bytes) continue;
        // QSaveFile writes to a temporary file and puts it in place on commit(), so a failure
        // before that leaves the old copy as it was.
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
            throw HistoryError(QStringLiteral("The published test plan %1 cannot be kept in %2: %3")
                                   .arg(plan.name, path, out.errorString()));
        ++changed;
    }
    return changed;
}

} // namespace korvane
