/*
 * Answers questions and file dialogs from the front of the test's queues, using up one entry per
 * call. Each call is recorded before its answer is taken, so a cancelled or unanswered prompt is
 * logged too.
 */
#include "support/ScriptedPrompts.h"

namespace korvane::test {

std::optional<QString> ScriptedPrompts::nextFileName() {
    if (fileNames.empty()) return std::nullopt;
    const QString name = fileNames.front();
    fileNames.pop_front();
    // A null entry is used up and cancels this one dialog; an empty but non-null string is
    // returned as a name.
    if (name.isNull()) return std::nullopt;
    return name;
}

bool ScriptedPrompts::question(const QString &caption, const QString &text) {
    questions << caption + ": " + text;
    if (answers.empty()) return false;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

std::optional<QString> ScriptedPrompts::openFileName(const QString &filter, const QString &initialName) {
    fileDialogs << "open " + filter + " " + initialName;
    return nextFileName();
}

std::optional<QString> ScriptedPrompts::saveFileName(const QString &filter, const QString &initialName,
                                                     QString *selected) {
    fileDialogs << "save " + filter + " " + initialName;
    if (selected) *selected = selectedFilter.isEmpty() ? filter : selectedFilter;
    return nextFileName();
}

} // namespace korvane::test
