/*
 * Wraps the ready-built widget tree in a top-level window that confirms before it closes, keeps
 * one About box for reuse, and turns resize and window-state events into signals after the base
 * class has handled them.
 */
#include "app/window/MainWindowShell.h"

#include "app/dialogs/AboutBox.h"
#include "app/window/MainWindowLayout.h"
#include "platform/Prompts.h"

#include <QCloseEvent>

namespace korvane {

MainWindowShell::MainWindowShell(QWidget *parent) : QMainWindow(parent) {
    buildMainWindow(*this);
}

AboutBox *MainWindowShell::aboutBox() {
    if (!about_) about_ = new AboutBox(this);
    return about_;
}

void MainWindowShell::showAbout() {
    aboutBox()->exec();
}

void MainWindowShell::closeEvent(QCloseEvent *event) {
    QString question = QStringLiteral("Do you really want to quit Korvane?");
    // An unset callback would throw when called, so it counts as no warning; a non-empty warning
    // goes on the line above the quit question.
    if (const QString warning = quitWarning_ ? quitWarning_() : QString(); !warning.isEmpty())
        question = warning + QLatin1Char('\n') + question;
    if (prompts_ && !prompts_->question(QStringLiteral("Confirm"), question))
        event->ignore();
    else
        event->accept();
}

void MainWindowShell::resizeEvent(QResizeEvent *event) {
    QMainWindow::resizeEvent(event);
    emit resized();
}

void MainWindowShell::changeEvent(QEvent *event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) emit windowStateChanged();
}

} // namespace korvane
