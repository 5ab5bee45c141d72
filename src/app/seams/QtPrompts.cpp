#include "app/seams/QtPrompts.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QRegularExpression>

namespace korvane {

namespace {
std::optional<QString> chosen(const QString &name) {
    if (name.isEmpty()) return std::nullopt;
    return name;
}
// "Data files (*.dat)" -> "dat"
QString filterSuffix(const QString &filter) {
    static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
    return pattern.match(filter).captured(1);
}

// Adds the extension of the filter selected when the operator accepts, so the dialog's own
// overwrite question is about the name that is really written.
class SaveDialog : public QFileDialog {
public:
    SaveDialog(QWidget *parent, const QString &initialName, const QString &filter)
        : QFileDialog(parent, QString(), initialName, filter) {
        setAcceptMode(QFileDialog::AcceptSave);
        setFileMode(QFileDialog::AnyFile);
    }
    void accept() override {
        setDefaultSuffix(filterSuffix(selectedNameFilter()));
        QFileDialog::accept();
    }
};
} // namespace

QtPrompts::QtPrompts(QWidget *parent, QString applicationTitle)
    : parent_(parent), title_(std::move(applicationTitle)) {}

void QtPrompts::information(const QString &text) {
    QMessageBox::information(parent_, title_, text);
}

void QtPrompts::error(const QString &caption, const QString &text) {
    QMessageBox::critical(parent_, caption, text);
}

void QtPrompts::failure(const QString &text) {
    QMessageBox::critical(parent_, title_, text);
}

bool QtPrompts::question(const QString &caption, const QString &text) {
    QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Yes | QMessageBox::No, parent_);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> QtPrompts::openFileName(const QString &filter, const QString &initialName) {
    return chosen(QFileDialog::getOpenFileName(parent_, QString(), initialName, filter));
}

std::optional<QString> QtPrompts::saveFileName(const QString &filter, const QString &initialName,
                                               bool confirmOverwrite, QString *selectedFilter) {
    SaveDialog dialog(parent_, initialName, filter);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !confirmOverwrite);
    if (selectedFilter && !selectedFilter->isEmpty()) dialog.selectNameFilter(*selectedFilter);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    auto name = chosen(dialog.selectedFiles().constFirst());
    if (name && selectedFilter) *selectedFilter = dialog.selectedNameFilter();
    return name;
}

} // namespace korvane
