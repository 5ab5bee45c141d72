/*
 * Builds a fixed-size box with its children placed by coordinates and gives two ways to open the
 * site: the link label and a click on the emblem. A QLabel has no clicked signal, so the box
 * installs itself as the picture's event filter and picks the click out there. Both ways start
 * from siteAddress(), so the address is kept in one place.
 */
#include "app/dialogs/AboutBox.h"

#include <QDesktopServices>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace korvane {

namespace {

// A small drawn emblem: a plug outline over a square wave, in place of a shipped bitmap.
QPixmap drawEmblem() {
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(40, 90, 170));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(2, 2, 60, 60, 10, 10);
    p.setPen(QPen(Qt::white, 3));
    // The wave rises at x 20, falls at 32, rises again at 44 and ends high; y grows downwards, so
    // 22 is the upper level. The count passed to drawPolyline must match the points listed here.
    const QPoint wave[] = {{10, 44}, {20, 44}, {20, 22}, {32, 22}, {32, 44}, {44, 44}, {44, 22}, {54, 22}};
    p.drawPolyline(wave, 8);
    return pixmap;
}

} // namespace

QUrl AboutBox::siteAddress() {
    return QUrl(QStringLiteral("https://korvane.example/"));
}

AboutBox::AboutBox(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("About"));
    // CustomizeWindowHint drops the default title bar buttons and WindowTitleHint brings back just
    // the title, so the box is left with OK or Escape.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(300, 148);

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("AboutPicture"));
    picture->setPixmap(drawEmblem());
    picture->setGeometry(16, 16, 64, 64);
    picture->setCursor(Qt::PointingHandCursor);
    picture->installEventFilter(this);
    picture_ = picture;

    auto *name = new QLabel(QStringLiteral("Korvane"), this);
    name->setObjectName(QStringLiteral("ProductLabel"));
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    name->setGeometry(96, 16, 190, 18);

    // The literals are joined by the compiler, so KORVANE_VERSION_TEXT has to be a string literal
    // itself.
    auto *version = new QLabel(QStringLiteral("Version: " KORVANE_VERSION_TEXT), this);
    version->setObjectName(QStringLiteral("VersionLabel"));
    version->setGeometry(96, 38, 190, 18);

    auto *link = new QLabel(
        QStringLiteral("<a href=\"%1\">%2</a>").arg(siteAddress().toString(), siteAddress().host()), this);
    link->setObjectName(QStringLiteral("LinkLabel"));
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    link->setGeometry(96, 60, 190, 18);
    // QLabel emits linkActivated instead of opening the page itself because openExternalLinks is
    // left at its default, off.
    connect(link, &QLabel::linkActivated, this,
            [](const QString &url) { QDesktopServices::openUrl(QUrl(url)); });

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    ok->setGeometry(112, 110, 76, 26);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

bool AboutBox::eventFilter(QObject *watched, QEvent *event) {
    if (watched == picture_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        QDesktopServices::openUrl(siteAddress());
        // True ends the handling of this release; other events go on to the base class and reach
        // the label as usual.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Centred on the screen rather than on the main window.
void AboutBox::showEvent(QShowEvent *event) {
    // Subtracting the box's own centre gives its top left corner. On an available area of 1920 by
    // 1040 at the origin that is (959 - 149, 519 - 73), or (810, 446).
    if (const QScreen *where = screen()) move(where->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}

} // namespace korvane
