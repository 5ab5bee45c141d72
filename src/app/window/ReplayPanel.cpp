/*
 * Runs a small dialog that lets the operator pick a traffic log, plays it through LogReplay and
 * reports how it ended. chooseAndStart checks and asks, start resets the widgets and launches the
 * replay, and finished turns the outcome into text. The button and Escape both go through reject,
 * which cancels a running replay and otherwise closes the panel.
 */
#include "app/window/ReplayPanel.h"
#include "core/ControlNames.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvane {

ReplayPanel::ReplayPanel(Program &program, QWidget *parent)
    : QDialog(parent), program_(program), replay_(program) {
    setObjectName(names::ReplayForm);
    setWindowTitle(QStringLiteral("Replay Traffic Log"));
    info_ = new QLabel(this);
    info_->setObjectName(names::ReplayInfo);
    info_->setWordWrap(true);
    speed_ = new QComboBox(this);
    speed_->setObjectName(names::ReplaySpeed);
    speed_->addItems({QStringLiteral("As fast as possible"), QStringLiteral("As recorded")});
    progress_ = new QProgressBar(this);
    progress_->setObjectName(names::ReplayProgress);
    progress_->setRange(0, 100);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(names::bReplayCancel);

    auto *speedLabel = new QLabel(QStringLiteral("Speed:"), this);
    speedLabel->setBuddy(speed_);
    auto *form = new QFormLayout;
    form->addRow(speedLabel, speed_);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(info_);
    layout->addLayout(form);
    layout->addWidget(progress_);
    layout->addWidget(cancel_, 0, Qt::AlignRight);
    setMinimumWidth(360);

    // Passes a change of speed on to the replay object at once. Index 1 must stay "As recorded" in
    // the list above; start relies on the same index.
    connect(speed_, &QComboBox::currentIndexChanged, this, [this](int index) {
        replay_.setPace(index == 1 ? ReplayPace::AsRecorded : ReplayPace::Fastest);
    });
    connect(cancel_, &QPushButton::clicked, this, &ReplayPanel::reject);
    connect(&replay_, &LogReplay::progressed, progress_, &QProgressBar::setValue);
    connect(&replay_, &LogReplay::finished, this, &ReplayPanel::finished);
}

void ReplayPanel::chooseAndStart() {
    if (!replay_.running()) {
        // Throws when no replay can start now, so the operator is not asked for a file in vain.
        refuseReplay(program_);
        const ProgramState &s = program_.state;
        // "log" is appended without a separator, so the base path has to bring its own: "data/"
        // gives "data/log". If that folder does not exist, the file dialog gets an empty start
        // folder.
        const QString logFolder =
            (s.logBasePath.isEmpty() ? s.basePath : s.logBasePath) + QStringLiteral("log");
        const auto chosen =
            program_.prompts.openFileName(QStringLiteral("Traffic logs (*.txt);;All files (*)"),
                                          QDir(logFolder).exists() ? logFolder : QString());
        // Backing out of the file dialog leaves the panel as it was, without showing it.
        if (!chosen) return;
        start(*chosen);
    }
    show();
    raise();
}

void ReplayPanel::start(const QString &path) {
    path_ = path;
    progress_->setValue(0);
    cancel_->setText(QStringLiteral("Cancel"));
    info_->setText(QStringLiteral("Replaying %1").arg(QFileInfo(path).fileName()));
    // A start that is turned down goes straight to finished, so its reason is shown like that of a
    // replay that failed later.
    if (!replay_.start(path, speed_->currentIndex() == 1 ? ReplayPace::AsRecorded : ReplayPace::Fastest))
        finished();
}

// While a replay runs this only cancels it and leaves the dialog open. finished then relabels the
// button "Close", and the next press closes the panel.
void ReplayPanel::reject() {
    if (replay_.running())
        replay_.cancel();
    else
        QDialog::reject();
}

void ReplayPanel::finished() {
    cancel_->setText(QStringLiteral("Close"));
    const QString name = QFileInfo(path_).fileName();
    switch (replay_.outcome()) {
    // The joining text lands before each warning: 12 chunks and one warning give "Replayed a.txt:
    // 12 received chunks." followed by a line "Warning: ...". Without warnings only the first
    // sentence remains.
    case LogReplay::Outcome::Done:
        // A shift's log without unit marks is judged as one unit: the panel says so.
        info_->setText(
            (QStringList(QStringLiteral("Replayed %1: %2 received chunks.").arg(name).arg(replay_.chunks())) +
             replay_.warnings())
                .join(QStringLiteral("\nWarning: ")));
        break;
    case LogReplay::Outcome::Cancelled:
        info_->setText(QStringLiteral("Replay of %1 cancelled after %2 received chunks.")
                           .arg(name)
                           .arg(replay_.chunks()));
        break;
    case LogReplay::Outcome::Failed:
    case LogReplay::Outcome::Running: {
        const QString text = QStringLiteral("%1 cannot be replayed: %2").arg(name, replay_.error());
        info_->setText(text);
        // Also shown as a prompt, because chooseAndStart calls start before show and the panel may
        // not be visible yet.
        program_.prompts.error(QStringLiteral("Error"), text);
        break;
    }
    }
}

} // namespace korvane
