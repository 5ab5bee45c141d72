#pragma once
#include "platform/Prompts.h"

#include <QStringList>
#include <deque>
#include <functional>

namespace korvane::test {

// Prompts that never block: records what was shown, answers from queues set up by the test.
class ScriptedPrompts : public Prompts {
public:
    void information(const QString &text) override { informations << text; }
    void error(const QString &caption, const QString &text) override { errors << caption + ": " + text; }
    void failure(const QString &text) override {
        failures << text;
        if (whileFailureShown) whileFailureShown();
    }
    bool question(const QString &caption, const QString &text) override;
    std::optional<QString> openFileName(const QString &filter, const QString &initialName) override;
    std::optional<QString> saveFileName(const QString &filter, const QString &initialName,
                                        QString *selectedFilter) override;

    std::optional<QString> nextFileName();

    QStringList informations, errors, failures, questions;
    QStringList fileDialogs;       // "open|save <filter> <initial name>"
    std::deque<bool> answers;      // for question(); No when empty
    std::deque<QString> fileNames; // for the file dialogs; a null string or none left cancels
    QString selectedFilter;        // reported by saveFileName when not empty
    // Runs while the failure box is "open", as the window's events run under a modal box.
    std::function<void()> whileFailureShown;
};

} // namespace korvane::test
