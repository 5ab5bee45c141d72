/*
 * Renders the list of published plans and the comparison of two revisions as HTML, using the
 * shared page pieces. The list links each revision to its comparison with the row before it,
 * through an address built by diffHref. Both pages show a paragraph with the id "none" in place of
 * an empty table.
 */
#include "analytics/PlanPages.h"

#include "analytics/Markup.h"
#include "analytics/PageParts.h"

namespace korvane {

using namespace pageparts;

// A fingerprint of fewer than 12 characters comes back whole.
QString shortFingerprint(const QString &fingerprint) {
    return fingerprint.left(12);
}

namespace {

// Names and revisions are encoded, so one holding "&" or "=" cannot split the query. The
// separators stay plain, as link() escapes the finished address.
QString diffHref(const QString &name, const QString &from, const QString &to) {
    return QStringLiteral("/plans/diff?name=") + queryValue(name) + QStringLiteral("&from=") +
           queryValue(from) + QStringLiteral("&to=") + queryValue(to);
}

} // namespace

QString plansPage(const PlanList &plans, const QString &context) {
    if (plans.revisions.empty())
        return page(QStringLiteral("Test plans"),
                    QStringLiteral("<p id=\"none\">No plans published to this database.</p>"), context);
    QString body = QStringLiteral("<table id=\"plans\">") +
                   header({"Plan", "Revision", "Fingerprint", "Published", "Published by", "Changes"});
    // The row before counts as the earlier revision when it has the same name, so this relies on
    // the list keeping a plan's revisions together, oldest first. For rows A 1, A 2, B 1, the
    // second links "from 1" and the other two get an empty cell.
    for (std::size_t i = 0; i < plans.revisions.size(); ++i) {
        const PlanRevision &r = plans.revisions[i];
        const bool hasEarlier = i > 0 && plans.revisions[i - 1].name == r.name;
        // The cell is written by hand in the first case because cell() would escape the link's
        // markup.
        const QString changes =
            hasEarlier ? QStringLiteral("<td class=\"text\">%1</td>")
                             .arg(link(diffHref(r.name, plans.revisions[i - 1].revision, r.revision),
                                       QStringLiteral("from ") + plans.revisions[i - 1].revision))
                       : cell(QString(), QStringLiteral("text"));
        // The row's key joins name and revision, since neither alone identifies a row.
        body += QStringLiteral("<tr data-key=\"%1\">").arg(escaped(r.name + QLatin1Char('|') + r.revision)) +
                cell(r.name, QStringLiteral("text")) + cell(r.revision, QStringLiteral("text")) +
                cell(shortFingerprint(r.fingerprint), QStringLiteral("text")) +
                cell(shownTime(r.publishedAt)) + cell(r.publishedBy, QStringLiteral("text")) + changes +
                QStringLiteral("</tr>");
    }
    body += QStringLiteral("</table>") + csvLink(QStringLiteral("/csv/plans"), context);
    return page(QStringLiteral("Test plans"), body, context);
}

QString planDiffPage(const PlanComparison &c) {
    QString body = QStringLiteral("<p id=\"compared\">Plan %1, revision %2 against revision %3.</p>")
                       .arg(escaped(c.name), escaped(c.from), escaped(c.to));
    // Equal keys and values do not mean equal texts: the revisions may still differ in what the
    // comparison passes over, such as the order of keys.
    if (c.changes.empty()) {
        body += QStringLiteral("<p id=\"none\">The two revisions hold the same keys and values.</p>");
    } else {
        body += QStringLiteral("<table id=\"changes\">") +
                header({"Section", "Key", "Change", "Old value", "New value"});
        for (const PlanChange &ch : c.changes)
            body +=
                QStringLiteral("<tr data-key=\"%1\">").arg(escaped(ch.section + QLatin1Char('.') + ch.key)) +
                cell(ch.section, QStringLiteral("text")) + cell(ch.key, QStringLiteral("text")) +
                cell(planChangeKindText(ch.kind), QStringLiteral("text")) +
                cell(ch.oldValue, QStringLiteral("text")) + cell(ch.newValue, QStringLiteral("text")) +
                QStringLiteral("</tr>");
        body += QStringLiteral("</table>");
    }
    body += QStringLiteral("<p>") + link(QStringLiteral("/plans"), QStringLiteral("Every published plan")) +
            QStringLiteral("</p>");
    // No context is passed, so the menu links of this page carry no range or filter.
    return page(QStringLiteral("Test plan changes"), body);
}

} // namespace korvane
