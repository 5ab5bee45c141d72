// Controls over the real window, the graph image view, the About box, the quit question and
// the Qt prompts.
#include "app/dialogs/AboutBox.h"
#include "app/seams/QtPrompts.h"
#include "app/seams/WidgetControls.h"
#include "app/widgets/FindControl.h"
#include "app/widgets/GraphImageView.h"
#include "app/widgets/TrafficView.h"
#include "app/window/MainWindowLayout.h"
#include "app/window/MainWindowShell.h"
#include "core/ControlNames.h"
#include "support/RecordingControls.h"
#include "support/ScriptedPrompts.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <memory>

using namespace korvane;

namespace {

class WindowControls : public ::testing::Test {
protected:
    // Looks a widget up by object name and kind below the window. It throws MissingControl instead
    // of returning null, so the tests use the result without a check.
    template <typename W = QWidget> W *child(const QString &name) { return korvane::child<W>(window, name); }

    // Members are built in the order they are declared and destroyed in reverse, so the window
    // exists for as long as the controls refer to it. Keep this order.
    MainWindowShell window; // builds the widget tree, so the controls find it
    WidgetControls controls{window};
};

TEST_F(WindowControls, TextRoundTripsOnEveryKindOfControl) {
    // One call serves widgets that keep their text in different properties; for a group box it is
    // the title, which is checked on the widget itself below.
    for (const QString &name : QStringList{names::standErrorLabel, names::bConnect, names::channelGroup(3),
                                           names::DebugEdit1, names::cbTREnable}) {
        controls.setText(name, "changed");
        EXPECT_EQ(controls.text(name), "changed") << name;
    }
    EXPECT_EQ(child<QGroupBox>(names::channelGroup(3))->title(), "changed");
}

// A misspelt or forgotten name must not pass quietly: the window throws naming the control and
// the kind asked for; recorded, the test fails.
TEST_F(WindowControls, UnknownNameFailsTheTest) {
    // Turns the outcome into a string, so a lookup that wrongly succeeds shows up as "no
    // exception" beside the expected message. An exception of another type is not caught here and
    // fails the test.
    const auto thrown = [](const std::function<void()> &use) -> std::string {
        try {
            use();
        } catch (const MissingControl &e) {
            return e.what();
        }
        return "no exception";
    };
    EXPECT_EQ(thrown([&] { controls.setText("ConnectInfoLabell", "x"); }),
              "MForm has no QWidget named ConnectInfoLabell");
    EXPECT_EQ(thrown([&] { controls.setTimer("GVTimerr", 100, true); }),
              "MForm has no QTimer named GVTimerr");
    // This name does exist, but it belongs to a label. A control of the wrong kind is reported
    // just like a missing one.
    EXPECT_EQ(thrown([&] { controls.setChecked(names::ConnectInfoLabel, true); }),
              "MForm has no QAbstractButton named ConnectInfoLabel");
    test::RecordingControls recording;
    // EXPECT_NONFATAL_FAILURE passes when the statement inside raises exactly one non-fatal
    // failure containing the given text, so here the failure is the wanted result.
    EXPECT_NONFATAL_FAILURE(recording.setEnabled("bConect", true), "No control bConect");
    // The rails end at 11, so number 12 forms a well-shaped name, "PSUC12Bar", that no control
    // has.
    EXPECT_NONFATAL_FAILURE(recording.text(names::loadBar(12)), "No control PSUC12Bar");
}

TEST_F(WindowControls, FontColourBackgroundEnabledAndChecked) {
    // The palette role depends on the kind of widget: a label draws its text with WindowText, a
    // button with ButtonText. Setting the wrong role would leave the visible colour as it was.
    controls.setFontColour(names::verdictLabel(4), Red);
    EXPECT_EQ(child(names::verdictLabel(4))->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    controls.setFontColour(names::bATStart, Green);
    EXPECT_EQ(child(names::bATStart)->palette().color(QPalette::ButtonText), QColor(0, 128, 0));

    controls.setBackground(names::channelGroup(1), colourFromRgb(255, 242, 230));
    // A plain child widget lets its parent show through. Without autoFillBackground the new Window
    // colour would sit in the palette and not be painted.
    EXPECT_TRUE(child(names::channelGroup(1))->autoFillBackground());
    EXPECT_EQ(child(names::channelGroup(1))->palette().color(QPalette::Window), QColor(255, 242, 230));

    controls.setEnabled(names::bDisconnect, true);
    controls.setEnabled(names::bConnect, false);
    EXPECT_TRUE(child(names::bDisconnect)->isEnabled());
    EXPECT_FALSE(child(names::bConnect)->isEnabled());

    controls.setChecked(names::cbTREnable, true);
    EXPECT_TRUE(controls.isChecked(names::cbTREnable));
    controls.setChecked(names::cbTREnable, false);
    EXPECT_FALSE(controls.isChecked(names::cbTREnable));
}

TEST_F(WindowControls, SliderPositionRaisesChangeOnlyWhenItChanges) {
    auto *bar = child<QSlider>(names::loadBar(5));
    QSignalSpy changes(bar, &QSlider::valueChanged);
    // The range has to be widened before the position is set, or 12 could be cut to the old
    // maximum. Raising the maximum leaves the position at 0, so the spy has counted nothing yet.
    controls.setSliderMaximum(names::loadBar(5), 30);
    controls.setSliderPosition(names::loadBar(5), 12);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).toInt(), 12);
    // Setting the same position again must stay silent, so the count remains 1. The later jump
    // from 12 to 30 is a real change and makes it 2.
    controls.setSliderPosition(names::loadBar(5), 12);
    EXPECT_EQ(changes.count(), 1);
    controls.setSliderPosition(names::loadBar(5), 99); // kept within the range: the top of the current
    EXPECT_EQ(controls.sliderPosition(names::loadBar(5)), 30);
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(WindowControls, SliderChangeHandlerMaySetThePositionAgain) {
    // The load sliders spring back from inside their own change handling.
    auto *bar = child<QSlider>(names::loadBar(1));
    controls.setSliderMaximum(names::loadBar(1), 20);
    controls.setSliderPosition(names::loadBar(1), 20);
    // The inner call raises the signal a second time while the first is still being handled. From
    // 20, position 3 is below 15 and is set to 15; the nested call then sees 15, which is not
    // below 15, and the recursion ends.
    QObject::connect(bar, &QSlider::valueChanged, bar, [&](int position) {
        if (position < 15) controls.setSliderPosition(names::loadBar(1), 15);
    });
    controls.setSliderPosition(names::loadBar(1), 3);
    EXPECT_EQ(controls.sliderPosition(names::loadBar(1)), 15);
}

TEST_F(WindowControls, IndexesOfListsAndPages) {
    // The same pair of calls works on a list and on a page control, two unrelated widget classes.
    controls.setCurrentIndex(names::ChannelList, 5);
    EXPECT_EQ(controls.currentIndex(names::ChannelList), 5);
    controls.setCurrentIndex(names::PC, 3);
    EXPECT_EQ(controls.currentIndex(names::PC), 3);
    EXPECT_EQ(child<QTabWidget>(names::PC)->currentIndex(), 3);
}

TEST_F(WindowControls, SheetTagIsTheImageNumberOfTheVisibleSheet) {
    struct Row {
        QLatin1StringView control;
        int index, tag;
    };
    // The tag cannot be worked out from the index. On KHX_GPC, index 10 has tag 11 but index 11
    // has tag 25, because the numbers 12 to 24 belong to the efficiency and noise sheets.
    const Row rows[] = {{names::KHX_GPC, 0, 1},  {names::KHX_GPC, 10, 11},  {names::KHX_GPC, 11, 25},
                        {names::Eff_GPC, 1, 13}, {names::Noise_GPC, 0, 14}, {names::Noise_GPC, 10, 24},
                        {names::STS_GPC, 0, 26}};
    for (const Row &row : rows) {
        child<QTabWidget>(row.control)->setCurrentIndex(row.index);
        EXPECT_EQ(controls.currentSheetTag(row.control), row.tag) << row.control << " " << row.index;
    }
}

TEST_F(WindowControls, TimersFollowIntervalAndState) {
    auto *poll = child<QTimer>(names::GVTimer);
    controls.setTimer(names::GVTimer, 250, true);
    EXPECT_TRUE(poll->isActive());
    EXPECT_EQ(poll->interval(), 250);
    controls.setTimer(names::GVTimer, 250, false);
    EXPECT_FALSE(poll->isActive());
    // A QTimer with an interval of 0 would fire on each pass of the event loop, so 0 has to be
    // handled before the timer is started, even though the state asked for is true.
    controls.setTimer(names::GVTimer, 0, true); // an interval of 0 stops the poll altogether
    EXPECT_FALSE(poll->isActive());
    controls.setTimer(names::PSUOnTimer, 1000, true);
    EXPECT_TRUE(child<QTimer>(names::PSUOnTimer)->isActive());
}

TEST_F(WindowControls, StatusTextGoesToTheFirstPanel) {
    // The second panel is checked as well, to show that the text does not spill over into it.
    controls.setStatusText("Stand 1");
    EXPECT_EQ(child<QLabel>(names::statusPanel(1))->text(), "Stand 1");
    EXPECT_TRUE(child<QLabel>(names::statusPanel(2))->text().isEmpty());
}

TEST_F(WindowControls, GeometryOfWindowControlsAndImages) {
    controls.setWindowSize(QSize(1200, 800));
    EXPECT_EQ(controls.windowSize(), QSize(1200, 800));
    EXPECT_EQ(controls.controlSize(names::RPanel).width(), 165);

    QImage surface(700, 400, QImage::Format_RGB32);
    auto *view = child<GraphImageView>(names::graphImage(25));
    // The view is given the address of the surface, not a copy made here, so the surface has to
    // stay where it is while the view uses it.
    view->setImage(&surface);
    controls.placeGraphImage(25, QSize(640, 300));
    // The view takes the placed size while its inner widget keeps the image's 700 x 400. The part
    // that does not fit into 640 x 300 is reached by scrolling.
    EXPECT_EQ(view->geometry(), QRect(0, 0, 640, 300));
    EXPECT_EQ(view->widget()->size(), QSize(700, 400));

    // The assignment changes the contents of the same QImage object, so the address the view got
    // stays good. The view cannot notice the new size by itself; graphImageChanged tells it to
    // take over 1100 x 620.
    surface = QImage(1100, 620, QImage::Format_RGB32); // the painter replaced the surface
    controls.graphImageChanged(25);
    EXPECT_EQ(view->widget()->size(), QSize(1100, 620));
}

TEST_F(WindowControls, DebugLinesKeepTheirOrderThroughBatching) {
    QStringList sent;
    for (int i = 0; i < 3000; ++i) {
        sent << QStringLiteral("Executed: !G;%1;#").arg(i);
        controls.appendDebugLine(sent.last());
        // Running events after every seventh line lets part of the queue reach the view between
        // appends. The text read below may therefore be made up of shown and still queued lines,
        // and must join them without a gap or a swap.
        if (i % 7 == 0) controls.processEvents();
    }
    EXPECT_EQ(controls.text(names::DebugMemo), sent.join('\n')); // queued lines count as shown
    // The view's own model may lag behind the queue, so it is flushed before its text is compared.
    controls.flushDebugLines();
    EXPECT_EQ(child<TrafficView>(names::DebugMemo)->lines().shownText(), sent.join('\n'));
}

TEST_F(WindowControls, QueuedDebugLinesReachTheViewByThemselves) {
    controls.appendDebugLine("Received: !REP;ok;#");
    controls.appendDebugLine("Executed: !REP;ok;#");
    TrafficModel &memo = child<TrafficView>(names::DebugMemo)->lines();
    // Nothing calls flushDebugLines here; the queue has to empty itself once the event loop runs.
    EXPECT_TRUE(QTest::qWaitFor([&] { return memo.rowCount() == 2; }));
    EXPECT_EQ(memo.shownText(), "Received: !REP;ok;#\nExecuted: !REP;ok;#");
}

TEST_F(WindowControls, ClearingTheViewDropsQueuedLines) {
    controls.appendDebugLine("one");
    controls.flushDebugLines();
    controls.appendDebugLine("two");
    // At this point "one" is in the view and "two" is still queued. Clearing has to drop both, or
    // "two" would turn up in the emptied view at the next flush.
    controls.setText(names::DebugMemo, QString());
    controls.appendDebugLine("three");
    controls.flushDebugLines();
    EXPECT_EQ(child<TrafficView>(names::DebugMemo)->lines().shownText(), "three");
}

TEST(GraphImageView, ReportsThePointerInImagePixelsAndScrolls) {
    QImage surface(800, 500, QImage::Format_RGB32);
    surface.fill(Qt::white);
    GraphImageView view;
    view.resize(300, 200);
    view.setImage(&surface);
    // Scroll ranges follow from the laid-out size, so the view is shown and exposed before they
    // are read. An 800 x 500 image in a 300 x 200 view needs both bars.
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_GT(view.horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(view.verticalScrollBar()->maximum(), 0);
    // Scrolling first tells the two coordinate systems apart: image pixel 150 now sits 50 pixels
    // from the left edge of the visible part, and the signal must still say 150.
    view.horizontalScrollBar()->setValue(100);

    QSignalSpy moves(&view, &GraphImageView::mouseMoved);
    QWidget *surfaceWidget = view.widget();
    const QPoint inImage(150, 40);
    QMouseEvent move(QEvent::MouseMove, QPointF(inImage), surfaceWidget->mapToGlobal(QPointF(inImage)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // The event goes to the inner widget, whose local coordinates are image pixels. sendEvent
    // delivers it before returning, so the spy can be read at once.
    QApplication::sendEvent(surfaceWidget, &move);
    ASSERT_EQ(moves.count(), 1);
    EXPECT_EQ(moves.at(0).at(0).toInt(), 150);
    EXPECT_EQ(moves.at(0).at(1).toInt(), 40);
    // Without mouse tracking Qt reports moves only while a button is held. The event sent above
    // goes round that condition, so the setting is checked separately.
    EXPECT_TRUE(surfaceWidget->hasMouseTracking());
}

// Stands in for the browser by collecting the addresses it is asked to open. Q_OBJECT is needed
// for the lookup of the slot by name, and with it the include of the moc file at the end.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // QDesktopServices finds this slot by the string "open" and calls it with one QUrl, so a new
    // name or signature has to be matched in the setUrlHandler call.
    void open(const QUrl &url) { opened << url; }
};

TEST(AboutBox, ShowsNameVersionAndOpensTheSite) {
    UrlCatcher catcher;
    // Set before the first click, so https addresses go to the catcher and no browser starts.
    QDesktopServices::setUrlHandler("https", &catcher, "open");
    AboutBox box;
    EXPECT_EQ(box.windowTitle(), "About");
    // Equal minimum and maximum sizes make the box fixed in size.
    EXPECT_EQ(box.minimumSize(), QSize(300, 148));
    EXPECT_EQ(box.maximumSize(), QSize(300, 148));
    EXPECT_FALSE(box.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint));
    auto *name = korvane::child<QLabel>(box, "ProductLabel");
    EXPECT_EQ(name->text(), "Korvane");
    EXPECT_TRUE(name->font().bold());
    EXPECT_EQ(korvane::child<QLabel>(box, "VersionLabel")->text(), "Version: " KORVANE_VERSION_TEXT);

    QLabel *picture = korvane::child<QLabel>(box, "AboutPicture");
    QTest::mouseClick(picture, Qt::LeftButton);
    // Emitting the label's signal takes the place of a click on the link text. Together with the
    // click on the picture this makes two openings of the same address.
    emit korvane::child<QLabel>(box, "LinkLabel")->linkActivated(AboutBox::siteAddress().toString());
    EXPECT_EQ(catcher.opened, QList<QUrl>({AboutBox::siteAddress(), AboutBox::siteAddress()}));
    // The handler is registered for the whole process while the catcher ends with this test, so
    // the registration is taken back here.
    QDesktopServices::unsetUrlHandler("https");

    box.show();
    korvane::child<QPushButton>(box, "OKButton")->click();
    EXPECT_FALSE(box.isVisible());
}

TEST(MainWindowShell, QuitsOnlyOnYes) {
    // Declared before the window, which keeps a pointer to it, so it is still there when the
    // window is destroyed.
    test::ScriptedPrompts prompts;
    MainWindowShell window;
    window.setPrompts(&prompts);
    window.show();
    prompts.answers = {false};
    // close() returns false when the window refuses the close event. With the answer No the window
    // must also stay visible and have asked exactly once.
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(prompts.questions, QStringList{"Confirm: Do you really want to quit Korvane?"});
    prompts.answers = {true};
    EXPECT_TRUE(window.close());
}

TEST(MainWindowShell, AboutBoxIsMadeOnce) {
    MainWindowShell window;
    AboutBox *first = window.aboutBox();
    // The same pointer twice means that the box is kept and handed out again, not built on each
    // call.
    EXPECT_EQ(window.aboutBox(), first);
}

// Runs `answer` on the next modal dialog as soon as it is shown. A dialog that does not come
// within the bound, or that the answer leaves open, fails the test and is closed, so a test
// never hangs on it.
void whenModal(std::function<void(QWidget *)> answer, int boundMs = 10000) {
    // Made on the heap because this function returns before the dialog opens. The timer keeps
    // ticking inside the dialog's own event loop and is deleted by done().
    auto *poll = new QTimer;
    poll->setInterval(10);
    // State carried from one tick to the next. It is held by a shared pointer because the lambda's
    // captures are copies and constant. The QPointer turns null by itself when the dialog is
    // destroyed.
    struct Watch {
        QElapsedTimer clock;
        bool answered = false;
        QPointer<QWidget> dialog;
    };
    auto watch = std::make_shared<Watch>();
    watch->clock.start();
    auto done = [poll] {
        poll->stop();
        // done() runs inside the timer's own timeout signal, so the timer is deleted later from
        // the event loop and not while it is still emitting.
        poll->deleteLater();
    };
    QObject::connect(poll, &QTimer::timeout, poll, [=] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!watch->answered) {
            if (modal) {
                // Marked before the answer runs, so a dialog is answered once. The clock starts
                // again so that the time for closing is counted from the answer and not from the
                // call of whenModal.
                watch->answered = true;
                watch->dialog = modal;
                watch->clock.restart();
                answer(modal);
            } else if (watch->clock.elapsed() > boundMs) {
                ADD_FAILURE() << "no modal dialog came within " << boundMs << " ms";
                done();
            }
            return;
        }
        // The watch ends when the answered dialog is gone or is no longer the active modal one.
        // This is the normal way out, usually a tick after the answer.
        if (!watch->dialog || modal != watch->dialog) return done();
        if (watch->clock.elapsed() > boundMs) {
            ADD_FAILURE() << "the modal dialog was still open " << boundMs << " ms after its answer";
            // reject() ends a QDialog's exec() with the cancelled result, so the blocked test goes
            // on; any other modal widget is just closed.
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
            done();
        }
    });
    poll->start();
}

TEST(QtPrompts, QuestionIsAWarningWithNoAsDefault) {
    QtPrompts prompts(nullptr, "Korvane ATE Control");
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString caption;
    // Has to be set up before the question is asked, because question() does not return until the
    // box is closed. For the same reason the captured references are still good when the answer
    // runs.
    whenModal([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        icon = box->icon();
        caption = box->windowTitle();
        // Return presses whichever button is the default, so the false result below shows that it
        // is No.
        QTest::keyClick(box, Qt::Key_Return); // the default button
    });
    EXPECT_FALSE(prompts.question("Confirm", "Do you really want to quit Korvane?"));
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_EQ(caption, "Confirm");

    whenModal([](QWidget *modal) { qobject_cast<QMessageBox *>(modal)->button(QMessageBox::Yes)->click(); });
    EXPECT_TRUE(prompts.question("Confirm", "Do you really want to quit Korvane?"));
}

TEST(QtPrompts, ErrorAndFailureBoxes) {
    QtPrompts prompts(nullptr, "Korvane ATE Control");
    QStringList shown;
    auto record = [&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        // The first arg() fills %1 and %2 in one pass and the second fills %3, giving a row such
        // as "Error|text|number" that checks caption, text and icon together.
        shown << QStringLiteral("%1|%2|%3").arg(box->windowTitle(), box->text()).arg(box->icon());
        box->accept();
    };
    whenModal(record);
    prompts.error("Error", "An error occured while saving data!");
    whenModal(record);
    prompts.failure("'x' is not a valid integer value");
    whenModal(record);
    prompts.information("Incorrect values!");
    // error() shows the caption it is given, while failure() and information() take the one passed
    // to the constructor. The first two share the Critical icon.
    EXPECT_EQ(
        shown,
        QStringList(
            {QStringLiteral("Error|An error occured while saving data!|%1").arg(QMessageBox::Critical),
             QStringLiteral("Korvane ATE Control|'x' is not a valid integer value|%1")
                 .arg(QMessageBox::Critical),
             QStringLiteral("Korvane ATE Control|Incorrect values!|%1").arg(QMessageBox::Information)}));
}

TEST(QtPrompts, SaveDialogReportsTheFilterAndTheNameAsChosen) {
    QtPrompts prompts(nullptr, "Korvane ATE Control");
    // Starts as true, the opposite of what is expected, so the check below fails if the answer
    // never ran.
    bool confirms = true;
    QStringList filters;
    whenModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        confirms = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        filters = dialog->nameFilters();
        // Picks the last filter because the first is the preselected one; a reported first filter
        // could not show that the choice was passed back.
        dialog->selectNameFilter(filters.last());
        dialog->selectFile("/tmp/graph");
        // accept() is protected in QFileDialog, so it is called by name through the meta-object.
        // Within one thread that is a direct call.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    QString selected;
    const auto name = prompts.saveFileName("Bitmap files (*.bmp);;PNG files (*.png)", "graph", &selected);
    ASSERT_TRUE(name.has_value());
    // Neither an extension nor a question: the caller decides the final name and asks about it,
    // as it must with a native dialog.
    EXPECT_EQ(*name, "/tmp/graph");
    EXPECT_FALSE(confirms);
    EXPECT_EQ(filters, QStringList({"Bitmap files (*.bmp)", "PNG files (*.png)"}));
    EXPECT_EQ(selected, "PNG files (*.png)");

    whenModal([](QWidget *modal) { qobject_cast<QFileDialog *>(modal)->reject(); });
    // Cancelling gives an empty optional, not an empty name, so callers can tell the two apart.
    EXPECT_FALSE(prompts.openFileName("Data files (*.dat)", QString()).has_value());
}

} // namespace

#include "test_widget_controls.moc"
