#pragma once
#include "history/ResultsDatabase.h"
#include "plans/TestPlan.h"

#include <QList>
#include <QString>

namespace korvane {

// One revision of a plan as the floor's database keeps it: the file's text as published.
struct PublishedPlan {
    QString name;
    QString revision;
    QString fingerprint;
    QString content;
    QString publishedAt; // UTC, ISO 8601
    QString publishedBy; // the database login that published it
};

enum class PublishOutcome { Published, AlreadyPublished };

// Adds the plan (read from `content`) as a new revision. The same content under its name and
// revision again changes nothing; different content there is refused, for a published revision
// may already have judged units. Throws HistoryError, naming the rights an account lacks.
PublishOutcome publishPlan(ResultsDatabase &db, const TestPlan &plan, const QString &content);
QString publishOutcomeText(const TestPlan &plan, PublishOutcome outcome);

// The newest revision of every published plan, by name.
QList<PublishedPlan> latestPublishedPlans(ResultsDatabase &db);

// Keeps the stand's copy in `folder`, one file per plan named after it, so the stand tests on
// by them while the server is away. Returns how many files changed; throws HistoryError when
// one cannot be written (the old copy then stays whole).
int keepPublishedCopies(const QList<PublishedPlan> &plans, const QString &folder);

} // namespace korvane
