// The settings form: which groups a file's keys show, how values are read and limited,
// the two mark-point modes, the diameter snap, the language switch and a rendering.
#include "editor_test_support.h"
#include "settings_editor/dastrel.h"
#include "settings_editor/window_flags.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <memory>

using namespace editor_test;

namespace {

// Names of every widget whose visibility depends on the keys of the loaded file. Before any file
// is loaded, all of them show. The tests look each name up and use the result directly, so each
// one must exist as a named child of the form. The order of this list is the order that
// inFormOrder gives to expected lists.
const QStringList optionalWidgets = {
    "markConfigGbx", "pt4RBtn", "pt2RBtn", "markDiameterLbl", "markDiameter", "markDiameterMM",
    "pageSizeLimitGbx", "pageSegGbx", "sortGbx", "cutOptionGbx", "qrArgsGbx", "diagonalQRCodeLbl",
    "diagonalQRCodeChk", "barcodeArgsGbx", "outlineArgsGbx", "compatibleGbx"};

// The optional widgets that a file of firstEditionKeys() alone shows. The page size limit, QR,
// diagonal and barcode widgets are absent, so their groups stay hidden until the test adds their
// own keys.
const QStringList firstEditionShown = {
    "markConfigGbx", "pt4RBtn", "pt2RBtn", "markDiameterLbl", "markDiameter", "markDiameterMM",
    "pageSegGbx", "sortGbx", "cutOptionGbx", "outlineArgsGbx", "compatibleGbx"};

// The label and checkbox of the diagonal QR option. They show only with the QR group, and the rows
// below show them only when the section holds both QRCODE and QR_DIAGONAL.
const QStringList diagonalRow = {"diagonalQRCodeLbl", "diagonalQRCodeChk"};

} // namespace

// Drives a real Dastrel window through loadConfig, using settings files written into a private
// temporary folder that lives as long as the test object. It then checks visibility, values,
// texts, focus order, flags and a rendering. Each data-driven slot runs once per row that its
// _data function adds.
class DastrelFormTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder;

    // Writes Name.ini with a first line of "[Name]" followed by body. For example, name "Quenrix"
    // and body "A=1\n" give Quenrix.ini holding "[Quenrix]\nA=1\n". The name goes through
    // toLatin1, so it must stay within Latin-1. Calling this again with the same name writes the
    // same path.
    QString settingsFile(const QByteArray &body, const QString &name = QStringLiteral("Pirelon"))
    {
        const QString path = folder.filePath(name + QStringLiteral(".ini"));
        writeInPlace(path, '[' + name.toLatin1() + "]\n" + body);
        return path;
    }

    // Each test owns its window through unique_ptr, so the form is destroyed when the test ends.
    // The window is shown first because the tests check isVisible on its children, and a child
    // reads visible only when its window is shown.
    static std::unique_ptr<Dastrel> shownWindow()
    {
        auto window = std::make_unique<Dastrel>();
        window->show();
        // A failed exposure wait only logs a warning and still returns the window. The test's own
        // checks then report the failure.
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("window not exposed");
        return window;
    }

    // Finds the named child of type T. A missing or differently typed widget stops the whole run
    // with qFatal and names the widget, instead of leaving a null pointer for the caller.
    template <typename T> static T *child(const QWidget &window, const char *name)
    {
        T *widget = window.findChild<T *>(QLatin1String(name));
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }

private slots:
    // QTest pairs each _data function with the slot of the same name without the suffix, and runs
    // that slot once for every row the function adds.
    void initialFormShowsEveryGroupWithItsStartValues_data();
    void initialFormShowsEveryGroupWithItsStartValues();
    void windowIsSetUpWithoutWarnings();
    void groupsFollowTheKeysPresent_data();
    void groupsFollowTheKeysPresent();
    void groupsFollowEachNewFile();
    void valuesAreReadAndLimitedToTheControls_data();
    void valuesAreReadAndLimitedToTheControls();
    void lengthsShowTheirShortestText_data();
    void lengthsShowTheirShortestText();
    void markPointModeChoosesTheMargins_data();
    void markPointModeChoosesTheMargins();
    void typedDiameterSnapsToTheTwoSizes_data();
    void typedDiameterSnapsToTheTwoSizes();
    void languageFollowsTheFile_data();
    void languageFollowsTheFile();
    void catalogueHoldsEveryTextOfTheForm();
    void choosingALanguageChangesNoTextBeforeSave();
    void missingFileChangesNothing();
    void tabOrderFollowsTheForm();
    void windowStaysOnTopWithCloseButtonOnly();
    void renderingOfAFirstEditionFileShowsEveryGroup();
};

// Start values of a fresh form, read through controlValue. Checkboxes and radio buttons read as 1
// or 0, and combo boxes read as their current index. The "page size limit past the items" row
// further down expects -1, which is the index of a combo box with nothing selected.
void DastrelFormTest::initialFormShowsEveryGroupWithItsStartValues_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<double>("expected");
    const QList<QPair<const char *, double>> rows = {
        {"topBlankSpbx", 2.5}, {"leftBlankSpbx", 2.5}, {"rightBlankSpbx", 2.5}, {"bottomBlankSpbx", 2.5},
        {"pageSizeLimit", 0}, {"pt4RBtn", 1}, {"pt2RBtn", 0}, {"markDiameter", 5}, {"pageSegEnable", 0},
        {"pageSegLen", 100}, {"pageSegOvercut", 1}, {"autoSortChk", 0}, {"knifeOffsetChk", 0},
        {"knifeOffset", 0.3}, {"closeOffsetChk", 0}, {"closeOffset", 0.5}, {"qrSizeSpbx", 10},
        {"qrPosXSpbx", 0.5}, {"qrPosYSpbx", 0}, {"lastQRCodeSpbx", 10000000}, {"diagonalQRCodeChk", 0},
        {"lastBarcodeSpbx", 10000}, {"normalTraceRB", 1}, {"enhanceTraceRB", 0},
        {"binaryThresholdSpbx", 220}, {"traceDetailSpbx", 50}, {"smoothingSpbx", 25},
        {"cornerSmoothingSpbx", 50}, {"outlineOffsetSpbx", 0}, {"onlyOutsideChk", 0}, {"psHeaderChk", 0},
        {"languageCbx", 0}};
    // The control name is also the row tag, so each name may appear only once in this list.
    for (const auto &[control, expected] : rows)
        QTest::newRow(control) << QString::fromLatin1(control) << expected;
}

// Checks the size and title of a window that has not been shown yet. It then shows the window and
// checks that no optional widget is hidden before any loadConfig. Finally it checks the start
// value for this row.
void DastrelFormTest::initialFormShowsEveryGroupWithItsStartValues()
{
    QFETCH(QString, control);
    QFETCH(double, expected);
    Dastrel window;
    QCOMPARE(window.size(), QSize(321, 771));
    QCOMPARE(window.windowTitle(), QStringLiteral("Dastrel"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (const QString &name : optionalWidgets)
        QVERIFY2(window.findChild<QWidget *>(name)->isVisible(), qPrintable(name));
    QCOMPARE(controlValue(&window, control), expected);
}

void DastrelFormTest::windowIsSetUpWithoutWarnings()
{
    // Setting up the form connects every on_<object>_<signal> slot by name, and warns of any
    // slot whose object it cannot find.
    static QStringList warnings;
    // The list is static because only a lambda without captures converts to the plain function
    // pointer QtMessageHandler. It is cleared because the static keeps its contents from one call
    // to the next.
    warnings.clear();
    // Anything more severe than debug or info counts, so a single warning while the form is built
    // or destroyed fails the test.
    const auto keep = [](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type != QtDebugMsg && type != QtInfoMsg)
            warnings << text;
    };
    // Both construction and destruction of the scoped window happen while the handler is
    // installed. The earlier handler comes back right after, so the rest of the run logs as
    // before.
    const QtMessageHandler before = qInstallMessageHandler(keep);
    { Dastrel window; }
    qInstallMessageHandler(before);
    QCOMPARE(warnings, QStringList());

    // The watcher still reaches its slot: a change on disk reloads the form.
    auto window = shownWindow();
    // Loads a first-edition file and then rewrites it with AUTO_SORT_ENABLE=1. QTRY_COMPARE polls
    // until the checkbox reads 1. The checkbox can only follow the new text if the form reloads
    // the file by itself.
    const QString path = settingsFile(firstEditionKeys());
    window->loadConfig(path);
    writeInPlace(path, "[Pirelon]\n" + withKey(firstEditionKeys(), "AUTO_SORT_ENABLE", "1"));
    QTRY_COMPARE(controlValue(window.get(), "autoSortChk"), 1.0);
}

// Each row gives a file and section name, the section body, and the exact set of optional widgets
// that must be visible after loading. Every other optional widget must be hidden.
void DastrelFormTest::groupsFollowTheKeysPresent_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("shown");

    const QByteArray first = firstEditionKeys();
    const QByteArray second = secondEditionKeys();
    // A second-edition file has to be named Quenrix. It shows only the sort, cut and outline
    // groups. Adding QRCODE to it brings the QR group but not the diagonal row.
    QTest::newRow("first edition") << "Pirelon" << first << firstEditionShown;
    QTest::newRow("first edition with QRCODE")
        << "Pirelon" << first + "QRCODE=50000001\n" << firstEditionShown + QStringList{"qrArgsGbx"} + diagonalRow;
    QTest::newRow("second edition") << "Quenrix" << second
                                    << QStringList{"sortGbx", "cutOptionGbx", "outlineArgsGbx"};
    QTest::newRow("second edition with QRCODE")
        << "Quenrix" << second + "QRCODE=50000001\n"
        << QStringList{"sortGbx", "cutOptionGbx", "qrArgsGbx", "outlineArgsGbx"};
    // Either mark key shows the mark group, but only with the controls that belong to it.
    // MARK_POINT_MODE brings the two radio buttons, and DIAMETER brings the diameter label, box
    // and unit.
    QTest::newRow("MARK_POINT_MODE alone")
        << "Pirelon" << QByteArray("MARK_POINT_MODE=0\n") << QStringList{"markConfigGbx", "pt4RBtn", "pt2RBtn"};
    QTest::newRow("DIAMETER alone")
        << "Pirelon" << QByteArray("DIAMETER=5\n")
        << QStringList{"markConfigGbx", "markDiameterLbl", "markDiameter", "markDiameterMM"};
    QTest::newRow("PAGE_SIZE_LIMIT alone") << "Pirelon" << QByteArray("PAGE_SIZE_LIMIT=1\n")
                                           << QStringList{"pageSizeLimitGbx"};
    // The page size limit group and the mark group show independently of each other when both keys
    // are present.
    QTest::newRow("PAGE_SIZE_LIMIT with MARK_POINT_MODE")
        << "Pirelon" << QByteArray("MARK_POINT_MODE=1\nPAGE_SIZE_LIMIT=1\n")
        << QStringList{"markConfigGbx", "pt4RBtn", "pt2RBtn", "pageSizeLimitGbx"};
    QTest::newRow("PAGE_SEG_ENABLE alone") << "Pirelon" << QByteArray("PAGE_SEG_ENABLE=0\n")
                                           << QStringList{"pageSegGbx"};
    // Segment values alone hide the segment group. Only PAGE_SEG_ENABLE shows it, whatever its
    // value, as the "=0" row above shows.
    QTest::newRow("segment values without PAGE_SEG_ENABLE")
        << "Pirelon" << QByteArray("PAGE_SEG_LEN=100\nPAGE_SEG_OVERCUT=1\n") << QStringList{};
    QTest::newRow("AUTO_SORT_ENABLE alone") << "Pirelon" << QByteArray("AUTO_SORT_ENABLE=1\n")
                                            << QStringList{"sortGbx"};
    // Either offset switch alone shows nothing. The cut group needs KNIFE_OFFSET_ENABLE and
    // CLOSE_OFFSET_ENABLE together, as the next row shows.
    QTest::newRow("KNIFE_OFFSET_ENABLE alone") << "Pirelon" << QByteArray("KNIFE_OFFSET_ENABLE=1\n")
                                               << QStringList{};
    QTest::newRow("CLOSE_OFFSET_ENABLE alone") << "Pirelon" << QByteArray("CLOSE_OFFSET_ENABLE=1\n")
                                               << QStringList{};
    QTest::newRow("both offset switches")
        << "Pirelon" << QByteArray("KNIFE_OFFSET_ENABLE=0\nCLOSE_OFFSET_ENABLE=0\n") << QStringList{"cutOptionGbx"};
    QTest::newRow("QRCODE alone") << "Pirelon" << QByteArray("QRCODE=1\n") << QStringList{"qrArgsGbx"};
    // QR_DIAGONAL and QR_SIZE without QRCODE show nothing. With QRCODE, QR_DIAGONAL adds its label
    // and checkbox to the QR group.
    QTest::newRow("QR_DIAGONAL without QRCODE") << "Pirelon" << QByteArray("QR_DIAGONAL=1\nQR_SIZE=10\n")
                                                << QStringList{};
    QTest::newRow("QRCODE with QR_DIAGONAL") << "Pirelon" << QByteArray("QRCODE=1\nQR_DIAGONAL=0\n")
                                             << QStringList{"qrArgsGbx"} + diagonalRow;
    QTest::newRow("BARCODE alone") << "Pirelon" << QByteArray("BARCODE=12345\n") << QStringList{"barcodeArgsGbx"};
    QTest::newRow("OUTLINE_MODE alone") << "Pirelon" << QByteArray("OUTLINE_MODE=0\n")
                                        << QStringList{"outlineArgsGbx"};
    // Trace values alone hide the outline group. Only OUTLINE_MODE shows it.
    QTest::newRow("trace values without OUTLINE_MODE") << "Pirelon" << QByteArray("THRESHOLD=200\nTRACE_DETAIL=9\n")
                                                       << QStringList{};
    QTest::newRow("PS_HEADER alone") << "Pirelon" << QByteArray("PS_HEADER=1\n") << QStringList{"compatibleGbx"};
    // An empty section hides every optional widget.
    QTest::newRow("empty section") << "Pirelon" << QByteArray() << QStringList{};
    // The file is Pirelon.ini, but its keys sit under [Quenrix]. Nothing shows, so only the
    // section named after the file is read.
    QTest::newRow("keys under another section's name")
        << "Pirelon" << QByteArray("[Quenrix]\nQRCODE=1\nPS_HEADER=1\nOUTLINE_MODE=0\n") << QStringList{};
}

// Compares each optional widget's visibility with whether its name is in shown. The margin group,
// the save button and the language box are not optional, so they must stay visible whatever the
// file holds.
void DastrelFormTest::groupsFollowTheKeysPresent()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, body);
    QFETCH(QStringList, shown);
    auto window = shownWindow();
    window->loadConfig(settingsFile(body, name));
    for (const QString &widget : optionalWidgets)
        QVERIFY2(window->findChild<QWidget *>(widget)->isVisible() == shown.contains(widget), qPrintable(widget));
    QVERIFY(child<QGroupBox>(*window, "markEdgeBlankGbx")->isVisible());
    QVERIFY(child<QPushButton>(*window, "saveCfgBtn")->isVisible());
    QVERIFY(child<QComboBox>(*window, "languageCbx")->isVisible());
}

// Loading first, second and then first again checks that each load works out visibility anew.
// Groups hidden by the second file come back with the third load, and none of them stay from an
// earlier file.
void DastrelFormTest::groupsFollowEachNewFile()
{
    auto window = shownWindow();
    const QString first = settingsFile(firstEditionKeys() + "QRCODE=50000001\n");
    const QString second = settingsFile(secondEditionKeys(), QStringLiteral("Quenrix"));
    // Collects the visible optional widgets in list order, so that QCOMPARE can compare ordered
    // lists.
    const auto shownNow = [&] {
        QStringList names;
        for (const QString &widget : optionalWidgets)
            if (window->findChild<QWidget *>(widget)->isVisible())
                names << widget;
        return names;
    };
    // Sorts expected names into the order of optionalWidgets, so they match what shownNow returns.
    const auto inFormOrder = [](const QStringList &names) {
        QStringList ordered;
        for (const QString &widget : optionalWidgets)
            if (names.contains(widget))
                ordered << widget;
        return ordered;
    };
    // The result is firstEditionShown with qrArgsGbx and the diagonal row placed between
    // cutOptionGbx and outlineArgsGbx, matching their order in optionalWidgets.
    const QStringList firstShown = inFormOrder(firstEditionShown + QStringList{"qrArgsGbx"} + diagonalRow);
    window->loadConfig(first);
    QCOMPARE(shownNow(), firstShown);
    window->loadConfig(second);
    QCOMPARE(shownNow(), (QStringList{"sortGbx", "cutOptionGbx", "outlineArgsGbx"}));
    window->loadConfig(first);
    QCOMPARE(shownNow(), firstShown);
}

// Each row puts one key's text into a file that shows every group, and gives the value the control
// must then show. Margins clamp to 2.5 through 100, for example 1 becomes 2.5 and 150 becomes 100.
// The texts "abc", "nan" and "inf" read as 2.5. A matched pair of single quotes is stripped, so
// '12.5' gives 12.5, while an unmatched pair gives 2.5.
void DastrelFormTest::valuesAreReadAndLimitedToTheControls_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("control");
    QTest::addColumn<double>("expected");
    struct Row {
        const char *name, *key, *text, *control;
        double expected;
    };
    // The diameter takes only 3.5 or 5. A value is first rounded to one decimal and then snaps:
    // 3.54 becomes 3.5 and stays, 3.56 becomes 3.6 and then 5, 3 is lifted to 3.5, and 7 drops to
    // 5. The segment length is a whole number from 50 to 1000: 120.7 becomes 120, and 1e300 and
    // -1e300 land on the two ends. PAGE_SEG_ENABLE "1.0" reads as 1, as atoi stops at the dot.
    const Row rows[] = {
        {"margin with six decimals", "TOP_BLANK", "9.000000", "topBlankSpbx", 9},
        {"margin in shortest form", "LEFT_BLANK", "2.75", "leftBlankSpbx", 2.75},
        {"margin below the minimum", "RIGHT_BLANK", "1", "rightBlankSpbx", 2.5},
        {"margin above the maximum", "BOTTOM_BLANK", "150", "bottomBlankSpbx", 100},
        {"margin that is no number", "TOP_BLANK", "abc", "topBlankSpbx", 2.5},
        {"margin nan", "TOP_BLANK", "nan", "topBlankSpbx", 2.5},
        {"margin inf", "TOP_BLANK", "inf", "topBlankSpbx", 2.5},
        {"margin in single quotes", "TOP_BLANK", "'12.5'", "topBlankSpbx", 12.5},
        {"margin in quotes that are no pair", "TOP_BLANK", "'12.5\"", "topBlankSpbx", 2.5},
        {"knife offset of a quarter millimetre", "KNIFE_OFFSET", "0.250000", "knifeOffset", 0.25},
        {"knife offset above the maximum", "KNIFE_OFFSET", "2", "knifeOffset", 1.5},
        {"knife offset below zero", "KNIFE_OFFSET", "-1", "knifeOffset", 0},
        {"close offset", "CLOSE_OFFSET", "0.125000", "closeOffset", 0.125},
        {"close offset above the maximum", "CLOSE_OFFSET", "20", "closeOffset", 15},
        {"diameter 4 snaps up", "DIAMETER", "4", "markDiameter", 5},
        {"diameter 3.8 snaps up", "DIAMETER", "3.8", "markDiameter", 5},
        {"diameter 3.5 stays", "DIAMETER", "3.500000", "markDiameter", 3.5},
        {"diameter 3 is limited to 3.5", "DIAMETER", "3", "markDiameter", 3.5},
        {"diameter 3.54 rounds to 3.5", "DIAMETER", "3.54", "markDiameter", 3.5},
        {"diameter 3.56 rounds up and snaps", "DIAMETER", "3.56", "markDiameter", 5},
        {"diameter 7 is limited to 5", "DIAMETER", "7", "markDiameter", 5},
        {"segment length 0 shows the minimum", "PAGE_SEG_LEN", "0.000000", "pageSegLen", 50},
        {"segment length truncated", "PAGE_SEG_LEN", "120.7", "pageSegLen", 120},
        {"segment length above the maximum", "PAGE_SEG_LEN", "5000", "pageSegLen", 1000},
        {"segment length beyond any integer", "PAGE_SEG_LEN", "1e300", "pageSegLen", 1000},
        {"segment length far below", "PAGE_SEG_LEN", "-1e300", "pageSegLen", 50},
        {"overcut above the maximum", "PAGE_SEG_OVERCUT", "7", "pageSegOvercut", 5},
        {"segment switch on", "PAGE_SEG_ENABLE", "1", "pageSegEnable", 1},
        {"segment switch 1.0 is 1 to atoi", "PAGE_SEG_ENABLE", "1.0", "pageSegEnable", 1},
        {"QR size above the maximum", "QR_SIZE", "20", "qrSizeSpbx", 12},
        {"QR size below the minimum", "QR_SIZE", "5", "qrSizeSpbx", 8},
        {"QR size between", "QR_SIZE", "9.500000", "qrSizeSpbx", 9.5},
        {"QR position below the minimum", "QR_DIST_X", "-150", "qrPosXSpbx", -100},
        {"QR position", "QR_DIST_Y", "-2.500000", "qrPosYSpbx", -2.5},
        {"job counter", "QRCODE", "50000001", "lastQRCodeSpbx", 50000001},
        {"job counter below the minimum", "QRCODE", "123", "lastQRCodeSpbx", 10000000},
        {"job counter above the maximum", "QRCODE", "999999999", "lastQRCodeSpbx", 99999999},
        {"job counter beyond any integer", "QRCODE", "99999999999", "lastQRCodeSpbx", 99999999},
        {"job counter whose low bits are small", "QRCODE", "4294967297", "lastQRCodeSpbx", 99999999},
        {"job counter with a fraction is its whole number", "QRCODE", "50000001.5", "lastQRCodeSpbx", 50000001},
        {"diagonal 2 is on", "QR_DIAGONAL", "2", "diagonalQRCodeChk", 1},
        {"diagonal false is off", "QR_DIAGONAL", "FaLsE", "diagonalQRCodeChk", 0},
        {"diagonal 0 is off", "QR_DIAGONAL", "0", "diagonalQRCodeChk", 0},
        {"diagonal yes is no number above 0", "QR_DIAGONAL", "yes", "diagonalQRCodeChk", 0},
        {"barcode below the minimum", "BARCODE", "5", "lastBarcodeSpbx", 10000},
        {"barcode", "BARCODE", "54321", "lastBarcodeSpbx", 54321},
        {"page size limit", "PAGE_SIZE_LIMIT", "2", "pageSizeLimit", 2},
        {"page size limit past the items", "PAGE_SIZE_LIMIT", "5", "pageSizeLimit", -1},
        {"outline mode 0 is normal", "OUTLINE_MODE", "0", "normalTraceRB", 1},
        {"outline mode 2 is enhanced", "OUTLINE_MODE", "2", "enhanceTraceRB", 1},
        {"outline mode -1 is enhanced", "OUTLINE_MODE", "-1", "enhanceTraceRB", 1},
        {"threshold above the maximum", "THRESHOLD", "300", "binaryThresholdSpbx", 240},
        {"threshold below the minimum", "THRESHOLD", "50", "binaryThresholdSpbx", 100},
        {"trace detail below the minimum", "TRACE_DETAIL", "2", "traceDetailSpbx", 5},
        {"trace detail above the maximum", "TRACE_DETAIL", "150", "traceDetailSpbx", 99},
        {"smoothing", "TRACE_SMOOTHING", "30", "smoothingSpbx", 30},
        {"corner smoothing below the minimum", "TRACE_CORNERSMOOTH", "-5", "cornerSmoothingSpbx", 5},
        {"outline offset below the minimum", "OUTLINE_OFFSET", "-7", "outlineOffsetSpbx", -5},
        {"outline offset", "OUTLINE_OFFSET", "-2.750000", "outlineOffsetSpbx", -2.75},
        {"only outside -1 is off", "ONLY_OUTSIDE", "-1", "onlyOutsideChk", 0},
        {"only outside 1 is on", "ONLY_OUTSIDE", "1", "onlyOutsideChk", 1},
        {"page header 1 is on", "PS_HEADER", "1", "psHeaderChk", 1},
        {"page header 2 is off", "PS_HEADER", "2", "psHeaderChk", 0},
        {"auto sort on", "AUTO_SORT_ENABLE", "1", "autoSortChk", 1},
        {"knife switch on", "KNIFE_OFFSET_ENABLE", "1", "knifeOffsetChk", 1},
        {"close switch on", "CLOSE_OFFSET_ENABLE", "1", "closeOffsetChk", 1},
    };
    // The job counter clamps to 10000000 through 99999999. 4294967297 is 2^32 + 1, and it reads as
    // the maximum rather than as its low 32 bits, which are 1. "50000001.5" keeps its whole part.
    // For QR_DIAGONAL, any number above 0 is on, so "2" is on while "FaLsE" and "yes" are off.
    // PS_HEADER is on only for 1, so 2 is off. PAGE_SIZE_LIMIT is used directly as the index, so 5
    // selects nothing and reads -1. OUTLINE_MODE picks enhanced for any value other than 0, such
    // as 2 or -1.
    for (const Row &row : rows)
        QTest::newRow(row.name) << QByteArray(row.key) << QByteArray(row.text) << QString::fromLatin1(row.control)
                                << row.expected;
}

// After the load, the control must show the expected value. The raw text of the key in the file
// must still be the row's text, so loading never rewrites a value that was clamped or could not be
// read.
void DastrelFormTest::valuesAreReadAndLimitedToTheControls()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, text);
    QFETCH(QString, control);
    QFETCH(double, expected);
    // The three extra keys show the QR, barcode and page size limit groups, which
    // firstEditionKeys() alone leaves hidden.
    const QByteArray every = firstEditionKeys() + "QRCODE=50000001\nBARCODE=20000\nPAGE_SIZE_LIMIT=1\n";
    auto window = shownWindow();
    const QString path = settingsFile(withKey(every, key, text));
    window->loadConfig(path);
    QCOMPARE(controlValue(window.get(), control), expected);
    // Loading never changes the file itself.
    QCOMPARE(rawSection(path, "Pirelon").value(QString::fromLatin1(key)), QString::fromLatin1(text));
}

// The spin box shows a value with the fewest digits it needs. "0.250000" shows as "0.25",
// "9.000000" as "9", and "-0.000000" as "0" with no minus sign. In the typed row the box starts at
// 0.5, and typing 0.125 followed by Enter both shows and keeps three decimals.
void DastrelFormTest::lengthsShowTheirShortestText_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("value");
    QTest::newRow("quarter millimetre") << QByteArray("KNIFE_OFFSET") << QByteArray("0.250000") << "knifeOffset"
                                        << QString() << "0.25" << 0.25;
    QTest::newRow("whole millimetres") << QByteArray("TOP_BLANK") << QByteArray("9.000000") << "topBlankSpbx"
                                       << QString() << "9" << 9.0;
    QTest::newRow("negative") << QByteArray("OUTLINE_OFFSET") << QByteArray("-2.750000") << "outlineOffsetSpbx"
                              << QString() << "-2.75" << -2.75;
    QTest::newRow("negative zero") << QByteArray("QR_DIST_Y") << QByteArray("-0.000000") << "qrPosYSpbx"
                                   << QString() << "0" << 0.0;
    QTest::newRow("typed eighth") << QByteArray("CLOSE_OFFSET") << QByteArray("0.5") << "closeOffset"
                                  << "0.125" << "0.125" << 0.125;
}

void DastrelFormTest::lengthsShowTheirShortestText()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, text);
    QFETCH(QString, control);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(double, value);
    auto window = shownWindow();
    window->loadConfig(settingsFile(withKey(firstEditionKeys() + "QRCODE=50000001\n", key, text)));
    auto *box = window->findChild<QDoubleSpinBox *>(control);
    QVERIFY(box);
    // Typing goes through focus, select-all, key clicks and Enter, so the box parses the text the
    // way it parses user input, instead of taking a value set in code.
    if (!typed.isEmpty()) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, typed);
        QTest::keyClick(box, Qt::Key_Enter);
    }
    QCOMPARE(box->text(), shown);
    QCOMPARE(box->value(), value);
}

// before names a file loaded first, under the name Before, to set an earlier state. Mode 0 reads
// TOP_BLANK and LEFT_BLANK. Mode 1 reads the _2P margins, and shows 2.5 when they are absent. Mode
// 2 keeps the selection and margins of the earlier file. The text "two" reads as 0. DIAMETER
// without a mode hides the radio buttons and keeps the earlier margins. A file with no mark keys
// keeps the two-point selection but reads TOP_BLANK=7 and LEFT_BLANK=6.
void DastrelFormTest::markPointModeChoosesTheMargins_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("radiosShown");
    QTest::addColumn<bool>("twoPoints");
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("left");

    const QByteArray both = "TOP_BLANK=9.000000\nLEFT_BLANK=8\nTOP_BLANK_2P=20\nLEFT_BLANK_2P=21\n";
    const QByteArray fourPoint = "MARK_POINT_MODE=0\nTOP_BLANK=9\nLEFT_BLANK=8\n";
    const QByteArray twoPoint = "MARK_POINT_MODE=1\nTOP_BLANK_2P=20\nLEFT_BLANK_2P=21\n";
    QTest::newRow("0 reads the four-point margins") << QByteArray() << "MARK_POINT_MODE=0\n" + both << true << false
                                                     << 9.0 << 8.0;
    QTest::newRow("1 reads the two-point margins") << QByteArray() << "MARK_POINT_MODE=1\n" + both << true << true
                                                    << 20.0 << 21.0;
    QTest::newRow("1 without two-point margins shows the minimum")
        << QByteArray() << QByteArray("MARK_POINT_MODE=1\nTOP_BLANK=9\nLEFT_BLANK=8\n") << true << true << 2.5 << 2.5;
    QTest::newRow("2 keeps two points and their margins")
        << twoPoint << "MARK_POINT_MODE=2\n" + both << true << true << 20.0 << 21.0;
    QTest::newRow("2 keeps four points and their margins")
        << fourPoint << "MARK_POINT_MODE=2\n" + both << true << false << 9.0 << 8.0;
    QTest::newRow("text that is no number reads as 0") << twoPoint << "MARK_POINT_MODE=two\n" + both << true
                                                        << false << 9.0 << 8.0;
    QTest::newRow("diameter without mode reads no margins")
        << twoPoint << "DIAMETER=5\n" + both << false << true << 20.0 << 21.0;
    QTest::newRow("no mark keys read the four-point margins")
        << twoPoint << QByteArray("TOP_BLANK=7\nLEFT_BLANK=6\nTOP_BLANK_2P=30\n") << false << true << 7.0 << 6.0;
}

// The two radio buttons must always read as opposites, and the top and left boxes must show the
// margins for the selection expected by the row.
void DastrelFormTest::markPointModeChoosesTheMargins()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, body);
    QFETCH(bool, radiosShown);
    QFETCH(bool, twoPoints);
    QFETCH(double, top);
    QFETCH(double, left);
    auto window = shownWindow();
    if (!before.isEmpty())
        window->loadConfig(settingsFile(before, QStringLiteral("Before")));
    window->loadConfig(settingsFile(body));
    QCOMPARE(window->findChild<QWidget *>("pt2RBtn")->isVisible(), radiosShown);
    QCOMPARE(controlValue(window.get(), "pt2RBtn"), twoPoints ? 1.0 : 0.0);
    QCOMPARE(controlValue(window.get(), "pt4RBtn"), twoPoints ? 0.0 : 1.0);
    QCOMPARE(controlValue(window.get(), "topBlankSpbx"), top);
    QCOMPARE(controlValue(window.get(), "leftBlankSpbx"), left);
}

void DastrelFormTest::typedDiameterSnapsToTheTwoSizes_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<double>("expected");
    QTest::newRow("4.2 becomes 5") << 3.5 << "4.2" << int(Qt::Key_Enter) << 5.0;
    QTest::newRow("3.6 becomes 5") << 3.5 << "3.6" << int(Qt::Key_Enter) << 5.0;
    QTest::newRow("3.5 stays") << 5.0 << "3.5" << int(Qt::Key_Enter) << 3.5;
    QTest::newRow("step up from 3.5") << 3.5 << "" << int(Qt::Key_Up) << 5.0;
    QTest::newRow("step down from 5") << 5.0 << "" << int(Qt::Key_Down) << 3.5;
}

void DastrelFormTest::typedDiameterSnapsToTheTwoSizes()
{
    QFETCH(double, start);
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(double, expected);
    auto window = shownWindow();
    auto *diameter = child<QDoubleSpinBox>(*window, "markDiameter");
    // The start value is set in code and checked before any typing, so each snap starts from a
    // known size.
    diameter->setValue(start);
    QCOMPARE(diameter->value(), start);
    diameter->setFocus();
    diameter->selectAll();
    if (!typed.isEmpty())
        QTest::keyClicks(diameter, typed);
    QTest::keyClick(diameter, Qt::Key(key));
    QCOMPARE(diameter->value(), expected);
}

// Only the exact text CN selects Chinese. The texts "cn" and "CNX", EN, or a missing key all give
// English.
void DastrelFormTest::languageFollowsTheFile_data()
{
    QTest::addColumn<QByteArray>("languageLine");
    QTest::addColumn<bool>("chinese");
    QTest::newRow("CN") << QByteArray("LANGUAGE=CN\n") << true;
    QTest::newRow("EN") << QByteArray("LANGUAGE=EN\n") << false;
    QTest::newRow("lower-case cn") << QByteArray("LANGUAGE=cn\n") << false;
    QTest::newRow("CN with more behind it") << QByteArray("LANGUAGE=CNX\n") << false;
    QTest::newRow("no LANGUAGE") << QByteArray() << false;
}

void DastrelFormTest::languageFollowsTheFile()
{
    QFETCH(QByteArray, languageLine);
    QFETCH(bool, chinese);
    auto window = shownWindow();
    const auto title = [&](const char *name) { return child<QGroupBox>(*window, name)->title(); };
    const auto text = [&](const char *name) { return child<QLabel>(*window, name)->text(); };
    // firstEditionKeys() must begin with exactly "LANGUAGE=EN\n", because mid cuts off that many
    // characters to remove the language line.
    const QByteArray withoutLanguage = firstEditionKeys().mid(int(qstrlen("LANGUAGE=EN\n")));
    // Start from the other language, so a load that switched nothing would show.
    window->loadConfig(settingsFile(withoutLanguage + (chinese ? "LANGUAGE=EN\n" : "LANGUAGE=CN\n"),
                                    QStringLiteral("Other")));
    window->loadConfig(settingsFile(languageLine + withoutLanguage));

    // The language box shows index 1 for Chinese and 0 for English.
    QCOMPARE(controlValue(window.get(), "languageCbx"), chinese ? 1.0 : 0.0);
    QCOMPARE(title("markEdgeBlankGbx"), chinese ? QStringLiteral("标记点边距:") : QStringLiteral("Mark Edge Blank:"));
    QCOMPARE(title("outlineArgsGbx"), chinese ? QStringLiteral("轮廓参数:") : QStringLiteral("Outline Args:"));
    QCOMPARE(text("traceDetailLbl"), chinese ? QStringLiteral("矢量化细节保留程度:") : QStringLiteral("Trace Detail:"));
    QCOMPARE(child<QAbstractButton>(*window, "pt4RBtn")->text(), chinese ? QStringLiteral("4点式") : QStringLiteral("4 Points"));
    QCOMPARE(child<QComboBox>(*window, "pageSizeLimit")->itemText(0),
             chinese ? QStringLiteral("不限制") : QStringLiteral("Unlimited"));
    // Texts without a translation read the same in both languages.
    QCOMPARE(text("topBlankMM"), QStringLiteral("mm"));
    // "mm " with its trailing space is a separate source text from "mm", and neither one has a
    // translation.
    QCOMPARE(text("knifeOffsetMM"), QStringLiteral("mm "));
    QCOMPARE(child<QComboBox>(*window, "pageSizeLimit")->itemText(1), QStringLiteral("600mm x 900mm"));
    QCOMPARE(text("languageLbl"), QStringLiteral("语言/Language:"));
    QCOMPARE(child<QPushButton>(*window, "saveCfgBtn")->text(), QStringLiteral("保存/Save"));
    QCOMPARE(child<QComboBox>(*window, "languageCbx")->itemText(1), QStringLiteral("中文"));
    QCOMPARE(window->windowTitle(), QStringLiteral("Dastrel"));
    // The catalogue is installed only while the texts are set.
    QCOMPARE(QCoreApplication::translate("Dastrel", "Top:"), QStringLiteral("Top:"));
}

// Loads the compiled catalogue from the resource path. QTranslator::translate returns an empty
// string for a text it does not hold. So every text, even one without a Chinese form, must be in
// the catalogue and carry its English as its translation.
void DastrelFormTest::catalogueHoldsEveryTextOfTheForm()
{
    // The form's 48 texts and their Chinese; an empty one has no translation, so the English
    // text stands in both languages.
    const QList<QPair<QString, QString>> texts = {
        {"Dastrel", "Dastrel"}, {"Mark Edge Blank:", "标记点边距:"}, {"Top:", "顶部:"}, {"Left:", "左边:"},
        {"Right:", "右边:"}, {"Bottom:", "底部:"}, {"mm", ""}, {"mm ", ""},
        {"Page Size Limit:", "页面尺寸限制:"}, {"Unlimited", "不限制"}, {"600mm x 900mm", ""},
        {"600mm x 400mm", ""}, {"Mark Config:", "标记点配置:"}, {"4 Points", "4点式"}, {"2 Points", "2点式"},
        {"Mark Diameter:", "标记点直径:"}, {"Page Segment:", "页面分段:"}, {"Segment:", "分段:"},
        {"Overcut:", "段间过切:"}, {"Sort:", "排序:"}, {"Auto Sort", "自动排序"}, {"Cut Option:", "切割选项:"},
        {"Knife Offset:", "尖角补偿:"}, {"Close Offset:", "闭合补偿:"}, {"QR Code Args:", "二维码参数:"},
        {"Size:", "尺寸:"}, {"Pos X:", "X位置:"}, {"Pos Y:", "Y位置:"}, {"Last QR Code:", "上次的二维码:"},
        {"Diagonal QR Code:", "对角二维码:"}, {"Barcode Args:", "条形码参数:"}, {"Last Barcode:", "上次的条形码:"},
        {"Outline Args:", "轮廓参数:"}, {"Create Outline Mode:", "轮廓创建模式:"}, {"Normal", "普通"},
        {"Enhanced", "增强"}, {"Binary Threshold:", "二值化阈值:"}, {"Trace Detail:", "矢量化细节保留程度:"},
        {"Smoothing:", "平滑度:"}, {"Corner Smooth:", "转角平滑度:"}, {"Outline Offset:", "轮廓偏移:"},
        {"Only Outside:", "仅外部轮廓:"}, {"Compatible:", "兼容性:"}, {"Page Size Header:", "页面尺寸标头:"},
        {"语言/Language:", ""}, {"English", ""}, {"中文", ""}, {"保存/Save", ""}};
    // The count keeps this list in step with the 48 messages that the .ts check below requires.
    QCOMPARE(texts.size(), 48);
    QTranslator catalogue;
    QVERIFY(catalogue.load(QStringLiteral(":/zh_CN.qm")));
    for (const auto &[source, chinese] : texts) {
        const QString shown = catalogue.translate("Dastrel", source.toUtf8().constData());
        QVERIFY2(!shown.isEmpty(), qPrintable("not in the catalogue: " + source));
        QCOMPARE(shown, chinese.isEmpty() ? source : chinese);
    }

    // lconvert reads the compiled catalogue back: those 48 messages and no others.
    QTemporaryDir work;
    // The catalogue is copied out of the resources into a real file because lconvert, a separate
    // program, cannot open a Qt resource path.
    QFile compiled(QStringLiteral(":/zh_CN.qm"));
    QVERIFY(compiled.copy(work.filePath(QStringLiteral("zh_CN.qm"))));
    QProcess lconvert;
    // The LCONVERT_PROGRAM macro names the program to run. It turns the compiled .qm back into a
    // .ts file, and waitForFinished(-1) waits without a time limit.
    lconvert.start(QStringLiteral(LCONVERT_PROGRAM),
                   {QStringLiteral("-i"), work.filePath(QStringLiteral("zh_CN.qm")), QStringLiteral("-o"),
                    work.filePath(QStringLiteral("back.ts"))});
    QVERIFY(lconvert.waitForFinished(-1));
    QCOMPARE(lconvert.exitCode(), 0);
    QFile back(work.filePath(QStringLiteral("back.ts")));
    QVERIFY(back.open(QIODevice::ReadOnly));
    const QString ts = QString::fromUtf8(back.readAll());
    // Exactly 48 messages in one context named Dastrel means the catalogue holds nothing beyond
    // the form's texts. Each source is compared after toHtmlEscaped because a .ts file is XML.
    QCOMPARE(ts.count(QStringLiteral("<message>")), 48);
    QCOMPARE(ts.count(QStringLiteral("<name>Dastrel</name>")), 1);
    for (const auto &text : texts)
        QVERIFY2(ts.contains("<source>" + text.first.toHtmlEscaped() + "</source>"), qPrintable(text.first));
}

// Picking Chinese in the language box right after a load leaves the titles in English. Texts
// switch only from what a loaded file says.
void DastrelFormTest::choosingALanguageChangesNoTextBeforeSave()
{
    auto window = shownWindow();
    window->loadConfig(settingsFile(firstEditionKeys()));
    child<QComboBox>(*window, "languageCbx")->setCurrentIndex(1);
    QCOMPARE(child<QGroupBox>(*window, "markEdgeBlankGbx")->title(), QStringLiteral("Mark Edge Blank:"));
}

// The first load sets Chinese texts and second-edition groups. Loading a path that does not exist
// must not create it, and must leave both visibility and language as the first load set them.
void DastrelFormTest::missingFileChangesNothing()
{
    auto window = shownWindow();
    window->loadConfig(settingsFile(withKey(withKey(secondEditionKeys(), "LANGUAGE", "CN"), "TOP_BLANK", "7"),
                                    QStringLiteral("Quenrix")));
    window->loadConfig(folder.filePath(QStringLiteral("Missing.ini")));
    QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("Missing.ini"))));
    QVERIFY(!window->findChild<QWidget *>("markConfigGbx")->isVisible());
    QVERIFY(window->findChild<QWidget *>("sortGbx")->isVisible());
    QCOMPARE(child<QGroupBox>(*window, "sortGbx")->title(), QStringLiteral("排序:"));
}

// The window is never shown, since the focus chain exists without it. Widgets not listed, such as
// labels and group boxes, are skipped, so only the relative order of the listed controls counts.
void DastrelFormTest::tabOrderFollowsTheForm()
{
    const QStringList expected = {
        "topBlankSpbx", "leftBlankSpbx", "rightBlankSpbx", "bottomBlankSpbx", "pt4RBtn", "pt2RBtn",
        "markDiameter", "pageSegEnable", "pageSegLen", "pageSegOvercut", "autoSortChk", "knifeOffsetChk",
        "knifeOffset", "closeOffsetChk", "closeOffset", "qrSizeSpbx", "qrPosXSpbx", "qrPosYSpbx",
        "lastQRCodeSpbx", "diagonalQRCodeChk", "lastBarcodeSpbx", "normalTraceRB", "enhanceTraceRB",
        "binaryThresholdSpbx", "traceDetailSpbx", "smoothingSpbx", "cornerSmoothingSpbx", "outlineOffsetSpbx",
        "onlyOutsideChk", "psHeaderChk", "languageCbx", "saveCfgBtn"};
    Dastrel window;
    // One full round of the focus chain, keeping the controls of the list in the order met.
    QWidget *start = window.findChild<QWidget *>("topBlankSpbx");
    QStringList chain;
    QWidget *widget = start;
    do {
        if (expected.contains(widget->objectName()))
            chain << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget && widget != start);
    QCOMPARE(chain, expected);
}

void DastrelFormTest::windowStaysOnTopWithCloseButtonOnly()
{
    Dastrel window;
    // The flags are applied before show. They are read back after exposure to check that the
    // on-top hint is set, the minimize and maximize hints are cleared, and the window is still a
    // top-level window.
    keepOnTopWithCloseOnly(window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const Qt::WindowFlags flags = window.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(window.isWindow());
}

// Grabs the loaded form into a PNG in the current directory and reads it back. grab renders at the
// device pixel ratio, so the image size is the window size times that ratio.
void DastrelFormTest::renderingOfAFirstEditionFileShowsEveryGroup()
{
    auto window = shownWindow();
    window->loadConfig(settingsFile(firstEditionKeys() + "QRCODE=50000001\n"));
    const QString png = QDir::current().filePath(QStringLiteral("dastrel-first-edition.png"));
    QVERIFY(window->grab().save(png, "PNG"));
    const QImage image(png);
    QCOMPARE(image.size(), window->size() * window->devicePixelRatioF());

    const QStringList groups = {"markEdgeBlankGbx", "markConfigGbx", "pageSegGbx", "sortGbx", "cutOptionGbx",
                                "qrArgsGbx", "outlineArgsGbx", "compatibleGbx"};
    // Starting at -1 lets the first group begin at row 0. Each later group must then start below
    // the bottom of the one before, so the list order is also the top-to-bottom order with no
    // overlap.
    int previousBottom = -1;
    for (const QString &name : groups) {
        const QWidget *group = window->findChild<QWidget *>(name);
        const QRect area = group->geometry();
        QVERIFY2(group->isVisible() && area.height() > 10, qPrintable(name));
        QVERIFY2(area.top() > previousBottom, qPrintable(name));
        QVERIFY2(QRect(QPoint(0, 0), image.size()).contains(area), qPrintable(name));
        previousBottom = area.bottom();
        // Drawn, not blank: the frame and the texts give the group more than one colour.
        QSet<QRgb> colours;
        // Samples every second row and column, about a quarter of the group's pixels. More than
        // two distinct colours means a frame and text were drawn.
        for (int y = area.top(); y <= area.bottom(); y += 2)
            for (int x = area.left(); x <= area.right(); x += 2)
                colours.insert(image.pixel(x, y));
        QVERIFY2(colours.size() > 2, qPrintable(name));
    }
    // These two stay hidden because firstEditionShown leaves them out and the file adds only
    // QRCODE.
    QVERIFY(!window->findChild<QWidget *>("pageSizeLimitGbx")->isVisible());
    QVERIFY(!window->findChild<QWidget *>("barcodeArgsGbx")->isVisible());
}

// QTEST_MAIN creates the application and runs each private slot, and the moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(DastrelFormTest)
#include "tst_dastrel_form.moc"
