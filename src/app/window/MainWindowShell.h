#pragma once
#include <QMainWindow>
#include <functional>

namespace korvane {

class AboutBox;
class Prompts;

// The main window itself: asks before closing and reports resizes; the widget tree comes
// from buildMainWindow and the binding from the application.
class MainWindowShell : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindowShell(QWidget *parent = nullptr);

    // Without prompts the window closes without asking.
    void setPrompts(Prompts *prompts) { prompts_ = prompts; }
    // Something the quit question must mention first (records not yet stored); empty for nothing.
    void setQuitWarning(std::function<QString()> warning) { quitWarning_ = std::move(warning); }
    // Created on first use and kept for later ones.
    AboutBox *aboutBox();
    void showAbout();

signals:
    void resized();
    void windowStateChanged();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    Prompts *prompts_ = nullptr;
    std::function<QString()> quitWarning_;
    AboutBox *about_ = nullptr;
};

} // namespace korvane
