#pragma once
#include "platform/Prompts.h"

class QWidget;

namespace korvane {

// Prompts as message boxes and file dialogs over the main window.
class QtPrompts : public Prompts {
public:
    // applicationTitle captions the information and failure boxes.
    QtPrompts(QWidget *parent, QString applicationTitle);

    void information(const QString &text) override;
    void error(const QString &caption, const QString &text) override;
    void failure(const QString &text) override;
    bool question(const QString &caption, const QString &text) override;
    std::optional<QString> openFileName(const QString &filter, const QString &initialName) override;
    std::optional<QString> saveFileName(const QString &filter, const QString &initialName,
                                        QString *selectedFilter = nullptr) override;

private:
    QWidget *parent_;
    QString title_;
};

} // namespace korvane
