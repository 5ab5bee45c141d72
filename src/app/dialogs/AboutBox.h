#pragma once
#include <QDialog>
#include <QUrl>

namespace korvane {

// The "About" box: product name, version, a picture and a link that open the maker's site.
class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget *parent = nullptr);
    static QUrl siteAddress();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *picture_;
};

} // namespace korvane
