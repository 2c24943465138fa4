// Saving and watching the settings file: the text a Save writes, what it leaves alone,
// the job counter, the read-only mend, and the reloads that follow changes on disk.
#include "editor_test_support.h"
#include "settings_editor/dastrel.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>
#include <sys/stat.h>

using namespace editor_test;

class DastrelFileTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<Dastrel> window;

    QString settingsFile(const QByteArray &body, const QString &name = QStringLiteral("Pirelon"))
    {
        const QString path = folder->filePath(name + QStringLiteral(".ini"));
        writeInPlace(path, '[' + name.toLatin1() + "]\n" + body);
        return path;
    }

    template <typename T> T *child(const char *name) const
    {
        T *widget = window->findChild<T *>(QLatin1String(name));
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }

    static void setMode(const QString &path, unsigned mode)
    {
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
    }

private slots:
    void init();
    void cleanup();

    void saveWritesShortestNumbersAndFlags_data();
    void saveWritesShortestNumbersAndFlags();
    void saveKeepsTheValuesTheUserDidNotEdit_data();
    void saveKeepsTheValuesTheUserDidNotEdit();
    void saveLeavesHiddenGroupsAndOtherSectionsAlone();
    void saveNeverCreatesTheFile();
    void jobCounterIsWrittenOnlyAfterAnEdit_data();
    void jobCounterIsWrittenOnlyAfterAnEdit();
    void marginsGoToTheKeysOfTheCheckedMode_data();
    void marginsGoToTheKeysOfTheCheckedMode();
    void readOnlyFileIsMadeWritableForItsOwnerOnly_data();
    void readOnlyFileIsMadeWritableForItsOwnerOnly();
    void onlyARegularFileHasItsModeMended_data();
    void onlyARegularFileHasItsModeMended();
    void outsideChangeReloads();
    void fileReplacedByRenameKeepsBeingWatched();
    void onlyTheCurrentFileIsWatched();
    void ownSaveReloadsOnceAndSettles();
    void deletedFileIsWatchedAgainWhenForwarded();
};

void DastrelFileTest::init()
{
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid());
    window = std::make_unique<Dastrel>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void DastrelFileTest::cleanup()
{
    window.reset();
    folder.reset();
}

void DastrelFileTest::saveWritesShortestNumbersAndFlags_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    const QList<QPair<const char *, const char *>> rows = {
        {"LANGUAGE", "EN"}, {"MARK_POINT_MODE", "0"}, {"TOP_BLANK", "12.5"}, {"LEFT_BLANK", "9"},
        {"DIAMETER", "3.5"}, {"PAGE_SEG_ENABLE", "1"}, {"PAGE_SEG_LEN", "120"}, {"PAGE_SEG_OVERCUT", "0"},
        {"AUTO_SORT_ENABLE", "0"}, {"KNIFE_OFFSET_ENABLE", "1"}, {"KNIFE_OFFSET", "0.3"},
        {"CLOSE_OFFSET_ENABLE", "0"}, {"CLOSE_OFFSET", "0.25"}, {"QR_SIZE", "10"}, {"QR_DIST_X", "-100"},
        {"QR_DIST_Y", "0"}, {"QRCODE", "50000001"}, {"QR_DIAGONAL", "1"}, {"PS_HEADER", "0"},
        {"OUTLINE_MODE", "1"}, {"THRESHOLD", "240"}, {"TRACE_DETAIL", "50"}, {"OUTLINE_OFFSET", "-0.5"},
        {"ONLY_OUTSIDE", "1"}};
    for (const auto &[key, expected] : rows)
        QTest::newRow(key) << QString::fromLatin1(key) << QString::fromLatin1(expected);
}

void DastrelFileTest::saveWritesShortestNumbersAndFlags()
{
    QFETCH(QString, key);
    QFETCH(QString, expected);
    const QString path = settingsFile(firstEditionKeys() + "QRCODE=50000001\n");
    window->loadConfig(path);
    child<QDoubleSpinBox>("topBlankSpbx")->setValue(12.5);
    child<QDoubleSpinBox>("markDiameter")->setValue(3.5);
    child<QAbstractButton>("pageSegEnable")->setChecked(true);
    child<QSpinBox>("pageSegLen")->setValue(120);
    child<QAbstractButton>("knifeOffsetChk")->setChecked(true);
    child<QDoubleSpinBox>("closeOffset")->setValue(0.25);
    child<QDoubleSpinBox>("qrPosXSpbx")->setValue(-100);
    child<QAbstractButton>("diagonalQRCodeChk")->setChecked(true);
    child<QAbstractButton>("psHeaderChk")->setChecked(false);
    child<QAbstractButton>("enhanceTraceRB")->setChecked(true);
    child<QDoubleSpinBox>("outlineOffsetSpbx")->setValue(-0.5);
    child<QAbstractButton>("onlyOutsideChk")->setChecked(true);
    window->saveConfig(path);
    QCOMPARE(rawSection(path, "Pirelon").value(key), expected);
}

void DastrelFileTest::saveKeepsTheValuesTheUserDidNotEdit_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("expected");
    struct Row {
        const char *name, *key, *text, *expected;
    };
    const Row rows[] = {
        {"knife offset of a quarter millimetre", "KNIFE_OFFSET", "0.250000", "0.25"},
        {"close offset of an eighth", "CLOSE_OFFSET", "0.125000", "0.125"},
        {"margin with six decimals", "TOP_BLANK", "9.000000", "9"},
        {"margin of the editor's own form", "LEFT_BLANK", "2.5", "2.5"},
        {"negative outline offset", "OUTLINE_OFFSET", "-2.750000", "-2.75"},
        {"QR distance with six places", "QR_DIST_X", "0.123456", "0.123456"},
        {"QR size", "QR_SIZE", "9.950000", "9.95"},
        {"small overcut", "PAGE_SEG_OVERCUT", "0.050000", "0.05"},
        {"seventh decimal is the plug-ins' rounding", "QR_DIST_Y", "0.1234567", "0.123457"},
        // Outside a control's range the control's limit is what a Save writes.
        {"threshold beyond the range", "THRESHOLD", "300", "240"},
        {"diameter between the sizes", "DIAMETER", "3.8", "5"},
        {"segment length in whole millimetres", "PAGE_SEG_LEN", "120.7", "120"},
    };
    for (const Row &row : rows)
        QTest::newRow(row.name) << QByteArray(row.key) << QByteArray(row.text) << QString::fromLatin1(row.expected);
}

void DastrelFileTest::saveKeepsTheValuesTheUserDidNotEdit()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, text);
    QFETCH(QString, expected);
    QByteArray body;
    for (const QByteArray &line : firstEditionKeys().split('\n'))
        if (!line.isEmpty() && !line.startsWith(key + '='))
            body += line + '\n';
    const QString path = settingsFile(body + key + '=' + text + "\nQRCODE=50000001\n");
    window->loadConfig(path);
    window->saveConfig(path);
    QCOMPARE(rawSection(path, "Pirelon").value(QString::fromLatin1(key)), expected);
}

void DastrelFileTest::saveLeavesHiddenGroupsAndOtherSectionsAlone()
{
    const QByteArray hidden = "PAGE_SEG_LEN=0.000000\nPAGE_SEG_OVERCUT=3.000000\nQR_SIZE=20.000000\n"
                              "QR_DIST_X=7.000000\nQR_DIAGONAL=2\nTOP_BLANK_2P=33.000000\n";
    const QString path = folder->filePath(QStringLiteral("Quenrix.ini"));
    writeInPlace(path, "[Before]\nALPHA=1\nNAME=caf\xe9 \xc7\xeb\n\n[Quenrix]\n" + secondEditionKeys() + hidden +
                           "\n[After]\nBETA=two words\nGAMMA=-3.5\n");
    window->loadConfig(path);
    child<QAbstractButton>("autoSortChk")->setChecked(true);
    window->saveConfig(path);

    const QMap<QString, QString> saved = rawSection(path, "Quenrix");
    QCOMPARE(saved.value("AUTO_SORT_ENABLE"), QStringLiteral("1"));
    QCOMPARE(saved.value("TOP_BLANK"), QStringLiteral("5"));
    for (const QByteArray &line : hidden.split('\n')) {
        if (line.isEmpty())
            continue;
        const QList<QByteArray> keyValue = line.split('=');
        QCOMPARE(saved.value(QString::fromLatin1(keyValue[0])), QString::fromLatin1(keyValue[1]));
    }
    for (const char *absent : {"MARK_POINT_MODE", "DIAMETER", "PAGE_SEG_ENABLE", "PAGE_SIZE_LIMIT", "QRCODE",
                               "BARCODE", "PS_HEADER"})
        QVERIFY2(!saved.contains(QLatin1String(absent)), absent);
    QCOMPARE(rawSection(path, "Before"),
             (QMap<QString, QString>{{"ALPHA", "1"}, {"NAME", QString::fromLatin1("caf\xe9 \xc7\xeb")}}));
    QCOMPARE(rawSection(path, "After"), (QMap<QString, QString>{{"BETA", "two words"}, {"GAMMA", "-3.5"}}));
}

void DastrelFileTest::saveNeverCreatesTheFile()
{
    // Save before any file was given: nothing anywhere.
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(folder->path()));
    child<QAbstractButton>("saveCfgBtn")->click();
    QVERIFY(QDir::setCurrent(before));
    QVERIFY(QDir(folder->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());

    // Save after the shown file was deleted: it does not come back.
    const QString path = settingsFile(firstEditionKeys());
    window->loadConfig(path);
    QVERIFY(QFile::remove(path));
    child<QAbstractButton>("saveCfgBtn")->click();
    QVERIFY(!QFileInfo::exists(path));

    // Save to a path that never existed.
    const QString never = folder->filePath(QStringLiteral("Never.ini"));
    window->saveConfig(never);
    QVERIFY(!QFileInfo::exists(never));
}

void DastrelFileTest::jobCounterIsWrittenOnlyAfterAnEdit_data()
{
    QTest::addColumn<QByteArray>("counter");
    QTest::addColumn<QByteArray>("meanwhile");
    QTest::addColumn<int>("edit");
    QTest::addColumn<bool>("reloadAfterEdit");
    QTest::addColumn<QString>("expected");
    QTest::newRow("unedited keeps the file's counter") << QByteArray("50000003") << QByteArray() << 0 << false
                                                        << "50000003";
    QTest::newRow("unedited keeps a number a plug-in used since the load")
        << QByteArray("50000003") << QByteArray("50000007") << 0 << false << "50000007";
    QTest::newRow("unedited keeps a counter below the control's range") << QByteArray("123") << QByteArray() << 0
                                                                        << false << "123";
    QTest::newRow("edited is written") << QByteArray("50000003") << QByteArray() << 60000000 << false << "60000000";
    QTest::newRow("edited over a plug-in's number is written")
        << QByteArray("50000003") << QByteArray("50000007") << 60000000 << false << "60000000";
    QTest::newRow("an edit ends with the next load") << QByteArray("50000003") << QByteArray() << 60000000 << true
                                                     << "50000003";
}

void DastrelFileTest::jobCounterIsWrittenOnlyAfterAnEdit()
{
    QFETCH(QByteArray, counter);
    QFETCH(QByteArray, meanwhile);
    QFETCH(int, edit);
    QFETCH(bool, reloadAfterEdit);
    QFETCH(QString, expected);
    const QString path = settingsFile(firstEditionKeys() + "QRCODE=" + counter + '\n');
    window->loadConfig(path);
    if (edit)
        child<QSpinBox>("lastQRCodeSpbx")->setValue(edit);
    if (reloadAfterEdit)
        window->loadConfig(path);
    // A plug-in's QR command writes the counter in place; the watcher has not reported it yet.
    if (!meanwhile.isEmpty())
        writeInPlace(path, "[Pirelon]\n" + firstEditionKeys() + "QRCODE=" + meanwhile + '\n');
    window->saveConfig(path);
    QCOMPARE(rawSection(path, "Pirelon").value("QRCODE"), expected);
}

void DastrelFileTest::marginsGoToTheKeysOfTheCheckedMode_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("checkRadio");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("top");
    QTest::addColumn<QString>("top2P");
    const QByteArray margins = "TOP_BLANK=9.000000\nTOP_BLANK_2P=20.000000\n";
    QTest::newRow("two points write the _2P keys")
        << "MARK_POINT_MODE=1\nDIAMETER=5\n" + margins << QString() << "1" << "9.000000" << "25";
    QTest::newRow("four points write the plain keys")
        << "MARK_POINT_MODE=0\nDIAMETER=5\n" + margins << QString() << "0" << "25" << "20.000000";
    QTest::newRow("mode 2 is rewritten by the checked radio")
        << "MARK_POINT_MODE=2\nDIAMETER=5\n" + margins << QString() << "0" << "25" << "20.000000";
    QTest::newRow("switching to two points in the form")
        << "MARK_POINT_MODE=0\nDIAMETER=5\n" + margins << "pt2RBtn" << "1" << "9.000000" << "25";
    QTest::newRow("no mode key writes the plain keys and adds no mode")
        << "DIAMETER=5\n" + margins << QString() << QString() << "25" << "20.000000";
    QTest::newRow("no mark keys write the plain keys")
        << margins << QString() << QString() << "25" << "20.000000";
}

void DastrelFileTest::marginsGoToTheKeysOfTheCheckedMode()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, checkRadio);
    QFETCH(QString, mode);
    QFETCH(QString, top);
    QFETCH(QString, top2P);
    const QString path = settingsFile(body);
    window->loadConfig(path);
    if (!checkRadio.isEmpty())
        window->findChild<QAbstractButton *>(checkRadio)->setChecked(true);
    child<QDoubleSpinBox>("topBlankSpbx")->setValue(25);
    window->saveConfig(path);
    const QMap<QString, QString> saved = rawSection(path, "Pirelon");
    QCOMPARE(saved.value("MARK_POINT_MODE"), mode);
    QCOMPARE(saved.value("TOP_BLANK"), top);
    QCOMPARE(saved.value("TOP_BLANK_2P"), top2P);
}

void DastrelFileTest::readOnlyFileIsMadeWritableForItsOwnerOnly_data()
{
    QTest::addColumn<unsigned>("before");
    QTest::addColumn<unsigned>("after");
    QTest::newRow("read-only for all") << 0444u << 0644u;
    QTest::newRow("read-only for the owner") << 0400u << 0600u;
    QTest::newRow("no rights at all") << 0000u << 0600u;
    QTest::newRow("write only") << 0222u << 0622u;
    QTest::newRow("already writable, group reads") << 0640u << 0640u;
    QTest::newRow("others read, never write") << 0604u << 0604u;
    QTest::newRow("group write is kept, not given") << 0464u << 0664u;
    QTest::newRow("execute bits are kept") << 0555u << 0755u;
}

void DastrelFileTest::readOnlyFileIsMadeWritableForItsOwnerOnly()
{
    QFETCH(unsigned, before);
    QFETCH(unsigned, after);
    const QString path = settingsFile(firstEditionKeys());
    setMode(path, before);
    window->loadConfig(path);
    QCOMPARE(modeOf(path), after);

    // A Save mends the file the same way, and its rewrite keeps the mode.
    setMode(path, before);
    window->saveConfig(path);
    QCOMPARE(modeOf(path), after);
    QCOMPARE(rawSection(path, "Pirelon").value("TOP_BLANK"), QStringLiteral("9"));
}

void DastrelFileTest::onlyARegularFileHasItsModeMended_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<unsigned>("mode");
    QTest::newRow("folder") << QStringLiteral("folder") << 0500u;
    QTest::newRow("folder without rights") << QStringLiteral("folder") << 0000u;
    QTest::newRow("FIFO") << QStringLiteral("fifo") << 0400u;
}

void DastrelFileTest::onlyARegularFileHasItsModeMended()
{
    QFETCH(QString, kind);
    QFETCH(unsigned, mode);
    const QString path = folder->filePath(QStringLiteral("Pirelon.ini"));
    const QByteArray native = QFile::encodeName(path);
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(path));
    else
        QCOMPARE(::mkfifo(native.constData(), 0600), 0);
    setMode(path, mode);

    // Neither a load nor a save opens it (a FIFO would block them) or changes its mode.
    window->loadConfig(path);
    QCOMPARE(modeOf(path), mode);
    window->saveConfig(path);
    QCOMPARE(modeOf(path), mode);
    setMode(path, 0700);
}

void DastrelFileTest::outsideChangeReloads()
{
    const QString path = settingsFile(firstEditionKeys());
    window->loadConfig(path);
    QCOMPARE(controlValue(window.get(), "autoSortChk"), 0.0);
    QTest::qWait(50);
    writeInPlace(path, "[Pirelon]\nAUTO_SORT_ENABLE=1\nKNIFE_OFFSET_ENABLE=1\nCLOSE_OFFSET_ENABLE=1\n"
                       "KNIFE_OFFSET=0.25\n");
    QTRY_COMPARE(controlValue(window.get(), "autoSortChk"), 1.0);
    QCOMPARE(controlValue(window.get(), "knifeOffset"), 0.25);
    QTRY_VERIFY(!window->findChild<QWidget *>("pageSegGbx")->isVisible());
}

void DastrelFileTest::fileReplacedByRenameKeepsBeingWatched()
{
    const QString path = settingsFile(firstEditionKeys());
    window->loadConfig(path);
    const QString replacement = path + QStringLiteral(".new");
    writeInPlace(replacement, "[Pirelon]\n" + firstEditionKeys() + "AUTO_SORT_ENABLE=1\n");
    QCOMPARE(std::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(path).constData()), 0);
    QTRY_COMPARE(controlValue(window.get(), "autoSortChk"), 1.0);

    // The new file is watched too: a later change in place still reaches the form.
    QTest::qWait(100);
    writeInPlace(path, "[Pirelon]\n" + firstEditionKeys() + "PS_HEADER=0\nAUTO_SORT_ENABLE=0\n");
    QTRY_COMPARE(controlValue(window.get(), "autoSortChk"), 0.0);
    QCOMPARE(controlValue(window.get(), "psHeaderChk"), 0.0);
}

void DastrelFileTest::onlyTheCurrentFileIsWatched()
{
    const QString first = settingsFile(firstEditionKeys());
    const QString second = settingsFile(secondEditionKeys(), QStringLiteral("Quenrix"));
    window->loadConfig(first);
    window->loadConfig(second);
    writeInPlace(first, "[Pirelon]\n" + firstEditionKeys() + "AUTO_SORT_ENABLE=1\n");
    QTest::qWait(600);
    QCOMPARE(controlValue(window.get(), "autoSortChk"), 0.0);
    QVERIFY(!window->findChild<QWidget *>("markConfigGbx")->isVisible());

    writeInPlace(second, "[Quenrix]\n" + secondEditionKeys() + "AUTO_SORT_ENABLE=1\n");
    QTRY_COMPARE(controlValue(window.get(), "autoSortChk"), 1.0);
}

void DastrelFileTest::ownSaveReloadsOnceAndSettles()
{
    const QString path = settingsFile(firstEditionKeys());
    window->loadConfig(path);
    // The language takes effect through the reload that the Save's own write causes.
    child<QComboBox>("languageCbx")->setCurrentIndex(1);
    child<QAbstractButton>("saveCfgBtn")->click();
    QTRY_COMPARE(child<QGroupBox>("markEdgeBlankGbx")->title(), QStringLiteral("标记点边距:"));
    QCOMPARE(rawSection(path, "Pirelon").value("LANGUAGE"), QStringLiteral("CN"));

    // After that no further reload comes: an unsaved edit stays in the form.
    QTest::qWait(300);
    child<QAbstractButton>("autoSortChk")->setChecked(true);
    QTest::qWait(1200);
    QCOMPARE(controlValue(window.get(), "autoSortChk"), 1.0);
    QCOMPARE(rawSection(path, "Pirelon").value("AUTO_SORT_ENABLE"), QStringLiteral("0"));
}

void DastrelFileTest::deletedFileIsWatchedAgainWhenForwarded()
{
    const QString path = settingsFile(firstEditionKeys());
    window->loadConfig(path);
    QVERIFY(QFile::remove(path));
    QTest::qWait(200);
    // The form keeps what it showed.
    QVERIFY(window->findChild<QWidget *>("markConfigGbx")->isVisible());

    settingsFile(secondEditionKeys() + "AUTO_SORT_ENABLE=1\n", QStringLiteral("Pirelon"));
    window->on_messageReceived(path);
    QCOMPARE(controlValue(window.get(), "autoSortChk"), 1.0);
    QVERIFY(!window->findChild<QWidget *>("markConfigGbx")->isVisible());
    QTest::qWait(100);
    writeInPlace(path, "[Pirelon]\n" + secondEditionKeys() + "AUTO_SORT_ENABLE=0\n");
    QTRY_COMPARE(controlValue(window.get(), "autoSortChk"), 0.0);
}

QTEST_MAIN(DastrelFileTest)
#include "tst_dastrel_file.moc"
