/*
 * Shows the program's prompts as modal message boxes and file dialogs over one parent widget. Each
 * call returns after the user has answered, and a cancelled file dialog gives an empty optional,
 * not an empty name.
 */
#include "app/seams/QtPrompts.h"

#include <QFileDialog>
#include <QMessageBox>

namespace korvane {

namespace {
// Qt's getOpenFileName reports a cancel as a null string, which becomes nullopt here.
std::optional<QString> chosen(const QString &name) {
    if (name.isEmpty()) return std::nullopt;
    return name;
}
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
    // Enter on a freshly opened box answers No; Escape and the close box also count as No, so just
    // a deliberate Yes returns true.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> QtPrompts::openFileName(const QString &filter, const QString &initialName) {
    return chosen(QFileDialog::getOpenFileName(parent_, QString(), initialName, filter));
}

std::optional<QString> QtPrompts::saveFileName(const QString &filter, const QString &initialName,
                                               QString *selectedFilter) {
    QFileDialog dialog(parent_, QString(), initialName, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A native dialog would ask about the name before our extension is added; we ask afterwards.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // selectedFilter works both ways: a non-empty value preselects a filter, and the user's choice
    // is written back only when a name is returned.
    if (selectedFilter && !selectedFilter->isEmpty()) dialog.selectNameFilter(*selectedFilter);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    auto name = chosen(dialog.selectedFiles().constFirst());
    if (name && selectedFilter) *selectedFilter = dialog.selectedNameFilter();
    return name;
}

} // namespace korvane
