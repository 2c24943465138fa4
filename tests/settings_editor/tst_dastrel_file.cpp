// Saving and watching the settings file: the text a Save writes, what it leaves alone,
// the job counter, the read-only mend, and the reloads that follow changes on disk.
#include "editor_test_support.h"
#include "settings_editor/dastrel.h"
#include "settings_editor/settings_file.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include "platform/machine.h"
#include "platform/profile.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace editor_test;

// Drives one Dastrel window against settings files in a fresh temporary folder. Each test function
// loads, edits and saves, then checks the file's raw text or the form's controls.
class DastrelFileTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> folder;
    // Created and shown anew for each test in init, and destroyed in cleanup before its folder.
    std::unique_ptr<Dastrel> window;

    QString settingsFile(const QByteArray &body, const QString &name = QStringLiteral("Pirelon"))
    {
        const QString path = folder->filePath(name + QStringLiteral(".ini"));
        // The body goes under a header named after the file, so settingsFile("X=1") gives
        // "[Pirelon]\nX=1" in Pirelon.ini.
        writeInPlace(path, '[' + name.toLatin1() + "]\n" + body);
        return path;
    }

    template <typename T> T *child(const char *name) const
    {
        T *widget = window->findChild<T *>(QLatin1String(name));
        // qFatal ends the whole test run, because a missing widget name leaves nothing further to
        // check.
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }

    static void setMode(const QString &path, unsigned mode)
    {
        // QCOMPARE inside a void helper returns from the helper only; the calling test goes on.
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
    void saveKeepsWhatAPlugInWroteSinceTheLoad_data();
    void saveKeepsWhatAPlugInWroteSinceTheLoad();
    void reloadShowsWhatTheFileHoldsNow();
    void saveChangesOnlyTheLinesOfItsKeys_data();
    void saveChangesOnlyTheLinesOfItsKeys();
    void fileTheEditorDoesNotWriteIsLeftAlone_data();
    void fileTheEditorDoesNotWriteIsLeftAlone();
    void refusalIsToldOnceUntilAskedAgain();
    void refusalIsToldAgainAfterAGoodLoad();
    void fileThatCannotBeOpenedIsRefusedWithTheCause();
    void fileReadWithoutAFreeDescriptorGivesTheCause();
    void keyWithoutValueCountsAsPresent();
    void failedSaveIsToldAndTheFormKeepsItsValues_data();
    void failedSaveIsToldAndTheFormKeepsItsValues();
    void fileOfAnotherUserIsReplacedByItsSave();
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
    // The window must be exposed before any test starts, so that visibility checks on its group
    // boxes mean something.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void DastrelFileTest::cleanup()
{
    // saveChangesOnlyTheLinesOfItsKeys sets another code page in the process and in the
    // environment, so both are put back to 1252 after every test.
    SetAnsiCodePage(1252);
    qunsetenv("TAVRO_ANSI_CODE_PAGE");
    // Every test that expects a message takes it; any other message is a fault.
    QCOMPARE(takeMessages(window.get()), QStringList());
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
    // QRCODE is added to the first-edition keys so the QR group is shown and its keys are written.
    // Untouched values show the shortest form, as with LEFT_BLANK's 9.000000 saved as "9".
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
    // Checking this radio is what turns OUTLINE_MODE into 1 in the expected rows.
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
    // The seventh-decimal row shows the rounding to six places: 0.1234567 is saved as 0.123457.
    // The segment-length row expects 120 from 120.7, so the fraction is dropped, not rounded up.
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
    // The row's key is dropped from the first-edition set and added back with the row's text, so
    // each row tests one value with no edit at all.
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
    // QR_SIZE and QR_DIST_X also appear, with other values, in the second-edition keys above them.
    // rawSection keeps the later line, so the check is that these second lines come through
    // untouched.
    const QByteArray hidden = "PAGE_SEG_LEN=0.000000\nPAGE_SEG_OVERCUT=3.000000\nQR_SIZE=20.000000\n"
                              "QR_DIST_X=7.000000\nQR_DIAGONAL=2\nTOP_BLANK_2P=33.000000\n";
    const QString path = folder->filePath(QStringLiteral("Quenrix.ini"));
    // The Latin-1 bytes in [Before] must come back byte for byte, since rawSection reads Latin-1
    // as well.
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
    // These first-edition keys are absent from the Quenrix file and must stay absent: the Save
    // adds no key of a group it hides.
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
    // With the current folder set to the temporary one, a Save that fell back to a relative path
    // would leave its file where the listing below finds it.
    QVERIFY(QDir::setCurrent(folder->path()));
    child<QAbstractButton>("saveCfgBtn")->click();
    QVERIFY(QDir::setCurrent(before));
    // Hidden entries are listed too, so a dot-named temporary or lock file also fails the check.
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
    // A zero edit means the spin box is left untouched, so the counter is not marked as edited.
    QTest::newRow("unedited keeps the file's counter") << QByteArray("50000003") << QByteArray() << 0 << false
                                                        << "50000003";
    QTest::newRow("unedited keeps a number a plug-in used since the load")
        << QByteArray("50000003") << QByteArray("50000007") << 0 << false << "50000007";
    // The counter 123 is below the control's range, yet it comes back unchanged because the
    // control was never edited.
    QTest::newRow("unedited keeps a counter below the control's range") << QByteArray("123") << QByteArray() << 0
                                                                        << false << "123";
    QTest::newRow("edited is written") << QByteArray("50000003") << QByteArray() << 60000000 << false << "60000000";
    QTest::newRow("edited over a plug-in's number is written")
        << QByteArray("50000003") << QByteArray("50000007") << 60000000 << false << "60000000";
    // The edit is made and then a reload follows, so the file's 50000003 is expected and the edit
    // is lost.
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
    // A plug-in's QR command writes the counter in place, within the time stamp's granularity;
    // the watcher has not reported it yet.
    if (!meanwhile.isEmpty())
        rewriteUnnoticed(path, "[Pirelon]\n" + firstEditionKeys() + "QRCODE=" + meanwhile + '\n');
    window->saveConfig(path);
    QCOMPARE(rawSection(path, "Pirelon").value("QRCODE"), expected);
}

void DastrelFileTest::saveKeepsWhatAPlugInWroteSinceTheLoad_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    // First-edition files without QRCODE: the QR group is hidden.
    QTest::newRow("key of a hidden group") << QByteArray("QR_SIZE=10.000000") << QByteArray("QR_SIZE=11.000000")
                                           << "Pirelon" << "QR_SIZE";
    QTest::newRow("margin of the other mark mode") << QByteArray("TOP_BLANK_2P=20") << QByteArray("TOP_BLANK_2P=30")
                                                   << "Pirelon" << "TOP_BLANK_2P";
    QTest::newRow("key the editor does not know") << QByteArray("MY_NOTE=first") << QByteArray("MY_NOTE=other")
                                                  << "Pirelon" << "MY_NOTE";
    QTest::newRow("key of another section") << QByteArray("[After]\nBETA=1") << QByteArray("[After]\nBETA=2")
                                            << "After" << "BETA";
}

void DastrelFileTest::saveKeepsWhatAPlugInWroteSinceTheLoad()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(QString, section);
    QFETCH(QString, key);
    const QString path = settingsFile(firstEditionKeys() + before + '\n');
    window->loadConfig(path);
    // The edit forces a real Save of the section; the check is that this Save keeps the value on
    // disk and does not bring back the one seen at load.
    child<QAbstractButton>("autoSortChk")->setChecked(true);
    rewriteUnnoticed(path, "[Pirelon]\n" + firstEditionKeys() + after + '\n');
    window->saveConfig(path);
    // The expected value is the part after '=', so "QR_SIZE=11.000000" expects "11.000000".
    QCOMPARE(rawSection(path, section).value(key), QString::fromLatin1(after.mid(after.indexOf('=') + 1)));
    QCOMPARE(rawSection(path, "Pirelon").value("AUTO_SORT_ENABLE"), QStringLiteral("1"));
}

void DastrelFileTest::reloadShowsWhatTheFileHoldsNow()
{
    const QString path = settingsFile(firstEditionKeys());
    window->loadConfig(path);
    QCOMPARE(controlValue(window.get(), "autoSortChk"), 0.0);
    // withKey only turns 0 into 1, so the text keeps its size for rewriteUnnoticed.
    rewriteUnnoticed(path, "[Pirelon]\n" + withKey(firstEditionKeys(), "AUTO_SORT_ENABLE", "1"));
    // As the watcher's report of that write would.
    window->loadConfig(path);
    QCOMPARE(controlValue(window.get(), "autoSortChk"), 1.0);
}

namespace {

// A text as Windows' editors save "Unicode": a byte order mark, then UTF-16 LE.
QByteArray unicodeText(const QString &text)
{
    // FF FE marks little-endian UTF-16; each UTF-16 unit is then written low byte first.
    QByteArray bytes("\xFF\xFE", 2);
    for (const QChar c : text) {
        bytes += char(c.unicode() & 0xFF);
        bytes += char(c.unicode() >> 8);
    }
    return bytes;
}

// The keys of a file as the plug-ins read them through the machine's private-profile
// functions, one "section/key=value" per key line (a second line of a name reads as the first).
QStringList plugInsReading(const char16_t *file)
{
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, nullptr); // nothing parsed before counts
    // 65,536 UTF-16 units, enough for every name list and value in these texts.
    std::vector<char16_t> buffer(1 << 16);
    // With a null key, the call fills the buffer with names separated by NUL; a null section lists
    // the sections. The returned size leaves out the final terminators, and empty pieces are
    // dropped.
    const auto names = [&](const char16_t *section) {
        QStringList list;
        const DWORD size = GetPrivateProfileStringW(section, nullptr, u"", buffer.data(), DWORD(buffer.size()), file);
        for (const QString &name : QString::fromUtf16(buffer.data(), int(size)).split(QChar(0)))
            if (!name.isEmpty())
                list << name;
        return list;
    };
    QStringList reading;
    for (const QString &section : names(nullptr)) {
        const auto *wideSection = reinterpret_cast<const char16_t *>(section.utf16());
        for (const QString &key : names(wideSection)) {
            const DWORD size = GetPrivateProfileStringW(wideSection, reinterpret_cast<const char16_t *>(key.utf16()),
                                                        u"", buffer.data(), DWORD(buffer.size()), file);
            reading << section + '/' + key + '=' + QString::fromUtf16(buffer.data(), int(size));
        }
    }
    return reading;
}

} // namespace

void DastrelFileTest::saveChangesOnlyTheLinesOfItsKeys_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("saved");
    QTest::addColumn<int>("codePage");
    // A file in which the editor shows the margins and the sort group, with the texts it writes.
    const QByteArray editorKeys = "LANGUAGE=EN\nTOP_BLANK=9\nLEFT_BLANK=9\nRIGHT_BLANK=9\nBOTTOM_BLANK=9\n";
    const QByteArray on = "AUTO_SORT_ENABLE=1\n";
    const QByteArray off = "AUTO_SORT_ENABLE=0\n";
    // Code page 1252 is the default; only the code-page rows give 936.
    const auto row = [&](const char *name, const QByteArray &before, const QByteArray &after, int codePage = 1252) {
        QTest::newRow(name) << before << after << codePage;
    };
    // The explicit length keeps the NUL and the bytes after it; a C string would stop at the NUL.
    const QByteArray nul("NOTE=abc\0def\n", 13);
    row("a value holding a NUL", "[Pirelon]\n" + editorKeys + on + nul, "[Pirelon]\n" + editorKeys + off + nul);
    // 23 counts "AUTO_SORT_ENABLE=1" (18), the NUL, "old" and the newline. The Save replaces this
    // whole line, tail included, with "AUTO_SORT_ENABLE=0".
    row("a NUL in the editor's own key", "[Pirelon]\n" + editorKeys + QByteArray("AUTO_SORT_ENABLE=1\0old\n", 23),
        "[Pirelon]\n" + editorKeys + off);
    const QByteArray remarks = ";remark\n# note\nno key here\n";
    row("lines that say nothing", "[Pirelon]\n" + remarks + editorKeys + on + remarks,
        "[Pirelon]\n" + remarks + editorKeys + off + remarks);
    const QByteArray odd = "QUOTED=\"a;b\"\nPATH=C:\\Temp\\new\nLIST=a, b\nAT=@Variant(1)\nSEMI=1 ; note\n";
    row("values read as written", "[Pirelon]\n" + odd + editorKeys + on, "[Pirelon]\n" + odd + editorKeys + off);
    row("the editor's key in quotes", "[Pirelon]\n" + editorKeys + "AUTO_SORT_ENABLE=\"1\"\n",
        "[Pirelon]\n" + editorKeys + off);
    // The first line of a key is the one changed; the later line with 7 stays as it was.
    row("a key twice: the first counts", "[Pirelon]\n" + editorKeys + on + "AUTO_SORT_ENABLE=7\n",
        "[Pirelon]\n" + editorKeys + off + "AUTO_SORT_ENABLE=7\n");
    const QByteArray again = "[Other]\nX=1\n[Pirelon]\nAUTO_SORT_ENABLE=5\nEXTRA=2\n";
    row("a section twice: the first counts", "[Pirelon]\n" + editorKeys + on + again,
        "[Pirelon]\n" + editorKeys + off + again);
    // The values keep their case ("EN") while the names become lower case, so the row tests that
    // names match without regard to case and that the file's own spelling survives.
    const QByteArray lowerKeys = editorKeys.toLower().replace("=en", "=EN");
    row("names in another case", "[pirelon]\n" + lowerKeys + "auto_sort_enable=1\n",
        "[pirelon]\n" + lowerKeys + "auto_sort_enable=0\n");
    const QByteArray names = "MY KEY=1\nA%20B=2\n[My Section]\nZ=3\n[Empty]\n";
    row("names QSettings would escape", "[Pirelon]\n" + editorKeys + on + names,
        "[Pirelon]\n" + editorKeys + off + names);
    row("keys before the first section", "LOOSE=1\n[Pirelon]\n" + editorKeys + on,
        "LOOSE=1\n[Pirelon]\n" + editorKeys + off);
    const auto crlf = [](QByteArray text) { return text.replace("\n", "\r\n"); };
    // The blanks around "=" and the value are dropped only from the line the Save rewrites. The
    // other lines, the blank lines and the CR LF endings stay.
    row("CR LF, blank lines and blanks",
        crlf("[Pirelon]\n\n  " + editorKeys + "AUTO_SORT_ENABLE = 1 \n\n[After]\nNAME=caf\xe9\n"),
        crlf("[Pirelon]\n\n  " + editorKeys + "AUTO_SORT_ENABLE=0\n\n[After]\nNAME=caf\xe9\n"));
    // With only the sort key present, the Save appends its other keys with the form's defaults.
    // They go after the section's last key line and before the blank line that ends it.
    row("the editor's keys added to the section", "[Pirelon]\nAUTO_SORT_ENABLE=1\nX=1\n\n[After]\nY=2",
        "[Pirelon]\nAUTO_SORT_ENABLE=0\nX=1\nLANGUAGE=EN\nTOP_BLANK=2.5\nLEFT_BLANK=2.5\nRIGHT_BLANK=2.5\n"
        "BOTTOM_BLANK=2.5\n\n[After]\nY=2");
    // The plug-ins read a UTF-8 byte order mark as the start of the first line, which then is no header.
    row("a UTF-8 byte order mark", "\xEF\xBB\xBF[Pirelon]\n" + on,
        "\xEF\xBB\xBF[Pirelon]\n" + on + "[Pirelon]\nLANGUAGE=EN\nTOP_BLANK=2.5\nLEFT_BLANK=2.5\nRIGHT_BLANK=2.5\n"
        "BOTTOM_BLANK=2.5\n");
    // A text without any line break gets its added lines ended by CR LF.
    row("the section added to a text of one line", "AUTO_SORT_ENABLE=1",
        "AUTO_SORT_ENABLE=1\r\n[Pirelon]\r\nLANGUAGE=EN\r\nTOP_BLANK=2.5\r\nLEFT_BLANK=2.5\r\n"
        "RIGHT_BLANK=2.5\r\nBOTTOM_BLANK=2.5\r\n");
    // In code page 936 a byte from 0x81 on takes the next one with it when the two make a
    // character, and "]" can be that second byte; a pair the page does not have is two characters.
    const QByteArray addedSection = "[Pirelon]\nLANGUAGE=EN\nTOP_BLANK=2.5\nLEFT_BLANK=2.5\nRIGHT_BLANK=2.5\n"
                                    "BOTTOM_BLANK=2.5\n";
    const QByteArray remarkHeader = "[Pirelon] ;\xD4\x5D\n";
    // In 936 the last "]" belongs to a two-byte character, so the header still names Pirelon and
    // only its sort key changes.
    row("a remark ending in a character whose second byte is ]", remarkHeader + editorKeys + on,
        remarkHeader + editorKeys + off, 936);
    // In 1252 that "]" closes the header and so names another section. The Pirelon section is then
    // added after it, and the sort line under the odd header keeps its 1.
    row("the same bytes in code page 1252 name another section", remarkHeader + editorKeys + on,
        remarkHeader + editorKeys + on + addedSection);
    const QByteArray noHeader = "[\xD4\x5D\n";
    row("a [ and a character ending in ] is no header", "[Pirelon]\n" + editorKeys + noHeader + on,
        "[Pirelon]\n" + editorKeys + noHeader + off, 936);
    const QByteArray strayHeader = "[\xA1]\n";
    // Here the "]" closes a header of another section, so the sort line belongs to that section.
    // The Pirelon section already holds all the editor's keys, so the file comes back unchanged.
    row("a ] after a byte it makes no character with closes a header",
        "[Pirelon]\n" + editorKeys + strayHeader + on, "[Pirelon]\n" + editorKeys + strayHeader + on, 936);
}

void DastrelFileTest::saveChangesOnlyTheLinesOfItsKeys()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, saved);
    QFETCH(int, codePage);
    // The machine's drive C maps into the temporary folder, so C:\Pirelon.ini is
    // folder/C/Pirelon.ini for the profile functions.
    machine::SetRoot(QFile::encodeName(folder->path()).toStdString());
    QVERIFY(SetAnsiCodePage(UINT(codePage)));
    // The row's code page is set both in the process's profile functions and in the environment;
    // cleanup restores both.
    qputenv("TAVRO_ANSI_CODE_PAGE", QByteArray::number(codePage));
    const QString path = folder->filePath(QStringLiteral("C/Pirelon.ini"));
    writeInPlace(path, text);
    const QStringList before = plugInsReading(u"C:\\Pirelon.ini");
    const auto entry = [](const QStringList &reading, const QString &wanted) {
        for (int i = 0; i < reading.size(); ++i)
            if (reading[i].compare(wanted, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    // The names are compared without regard to case, because of the lower-case row.
    const bool sortShown = entry(before, QStringLiteral("Pirelon/AUTO_SORT_ENABLE=1")) >= 0;

    window->loadConfig(path);
    // The form shows what the plug-ins read.
    QCOMPARE(window->findChild<QWidget *>("sortGbx")->isVisible(), sortShown);
    if (sortShown)
        QCOMPARE(controlValue(window.get(), "autoSortChk"), 1.0);
    child<QAbstractButton>("autoSortChk")->setChecked(false);
    window->saveConfig(path);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), saved);
    // The plug-ins read every key as before, but for the one the form changed and the keys
    // the Save adds to its own section.
    QStringList expected = before;
    // Only the sort key's reading is expected to change, from 1 to 0.
    for (QString &key : expected)
        if (key.compare(QLatin1String("Pirelon/AUTO_SORT_ENABLE=1"), Qt::CaseInsensitive) == 0)
            key.replace(QStringLiteral("=1"), QStringLiteral("=0"));
    const QStringList after = plugInsReading(u"C:\\Pirelon.ini");
    for (const QString &key : expected)
        QVERIFY2(entry(after, key) >= 0, qPrintable("changed or lost: " + key));
    const auto knownBefore = [&](const QString &key) {
        // The '=' in the prefix keeps a name from matching a longer name that starts with it, such
        // as TOP_BLANK against TOP_BLANK_2P.
        const QString name = key.section('=', 0, 0) + '=';
        return std::any_of(before.begin(), before.end(),
                           [&](const QString &old) { return old.startsWith(name, Qt::CaseInsensitive); });
    };
    // Each reading after the Save is either one expected from before, or a Pirelon key that was
    // not there before, as the Save adds.
    for (const QString &key : after)
        QVERIFY2(entry(expected, key) >= 0 ||
                     (key.startsWith(QLatin1String("Pirelon/"), Qt::CaseInsensitive) && !knownBefore(key)),
                 qPrintable("changed or added: " + key));
}

void DastrelFileTest::fileTheEditorDoesNotWriteIsLeftAlone_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("reason");
    // Each row gives a file name, its bytes, and a word the single message must contain.
    QTest::newRow("UTF-16") << "Pirelon"
                            << unicodeText("[Pirelon]\r\nLANGUAGE=CN\r\nTOP_BLANK=12.000000\r\nAUTO_SORT_ENABLE=1\r\n")
                            << "UTF-16";
    QTest::newRow("UTF-16 without text") << "Pirelon" << QByteArray("\xFF\xFE", 2) << "UTF-16";
    const QByteArray keys = "LANGUAGE=CN\nTOP_BLANK=12\nAUTO_SORT_ENABLE=1\n";
    QTest::newRow("end-of-file character") << "Pirelon" << "[Pirelon]\n" + keys + '\x1A' << "end-of-file character";
    // The file name is UTF-8, while the header holds the one Latin-1 byte for the same letter.
    QTest::newRow("section named beyond ASCII")
        << QString::fromUtf8("Pirel\xc3\xb3n") << "[Pirel\xf3n]\n" + keys << "ASCII";
}

void DastrelFileTest::fileTheEditorDoesNotWriteIsLeftAlone()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, text);
    QFETCH(QString, reason);
    const QString path = folder->filePath(name + QStringLiteral(".ini"));
    writeInPlace(path, text);
    const auto toldOnce = [&] {
        const QStringList told = takeMessages(window.get());
        QCOMPARE(told.size(), 1);
        // The message must name the file in native form and give the row's reason.
        QVERIFY2(told[0].contains(QDir::toNativeSeparators(path)) && told[0].contains(reason), qPrintable(told[0]));
    };

    window->loadConfig(path);
    toldOnce();
    // Nothing of the file reaches the form.
    QCOMPARE(controlValue(window.get(), "topBlankSpbx"), 2.5);
    QCOMPARE(controlValue(window.get(), "autoSortChk"), 0.0);
    QCOMPARE(child<QGroupBox>("sortGbx")->title(), QStringLiteral("Sort:"));

    child<QAbstractButton>("autoSortChk")->setChecked(true);
    window->saveConfig(path);
    toldOnce();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The refused Save must leave every byte of the file as it was.
    QCOMPARE(file.readAll(), text);
}

void DastrelFileTest::refusalIsToldOnceUntilAskedAgain()
{
    // An empty body only creates the file; the UTF-16 text then replaces it in place.
    const QString path = settingsFile(QByteArray());
    writeInPlace(path, unicodeText(QStringLiteral("[Pirelon]\r\nQRCODE=50000003\r\n")));
    window->loadConfig(path);
    QCOMPARE(takeMessages(window.get()).size(), 1);

    // A plug-in writes the job counter again and again: the watcher's reloads say nothing more.
    QTest::qWait(50);
    writeInPlace(path, unicodeText(QStringLiteral("[Pirelon]\r\nQRCODE=50000004\r\n")));
    // The pauses give the watcher time to report each write separately, so any repeated message
    // would show.
    QTest::qWait(300);
    writeInPlace(path, unicodeText(QStringLiteral("[Pirelon]\r\nQRCODE=50000005\r\n")));
    QTest::qWait(300);
    QCOMPARE(takeMessages(window.get()), QStringList());

    // Asked again, by a start with the file or by Save, the editor tells again.
    window->on_messageReceived(path);
    QCOMPARE(takeMessages(window.get()).size(), 1);
    child<QAbstractButton>("saveCfgBtn")->click();
    QCOMPARE(takeMessages(window.get()).size(), 1);

    // Once the file is text again, the watcher's reload shows it.
    writeInPlace(path, "[Pirelon]\r\nQRCODE=50000006\r\n");
    // QTRY_COMPARE polls until the watcher's reload reaches the spin box or the wait times out.
    QTRY_COMPARE(controlValue(window.get(), "lastQRCodeSpbx"), 50000006.0);
    QCOMPARE(takeMessages(window.get()), QStringList());
}

void DastrelFileTest::refusalIsToldAgainAfterAGoodLoad()
{
    const QString path = settingsFile(QByteArray());
    const QByteArray refused = unicodeText(QStringLiteral("[Pirelon]\r\nQRCODE=50000003\r\n"));
    writeInPlace(path, refused);
    window->loadConfig(path);
    QCOMPARE(takeMessages(window.get()).size(), 1);
    writeInPlace(path, "[Pirelon]\r\nQRCODE=50000004\r\n");
    window->loadConfig(path);
    QCOMPARE(controlValue(window.get(), "lastQRCodeSpbx"), 50000004.0);
    QCOMPARE(takeMessages(window.get()), QStringList());
    // The same refusal once more is news again.
    writeInPlace(path, refused);
    window->loadConfig(path);
    QCOMPARE(takeMessages(window.get()).size(), 1);
}

void DastrelFileTest::fileThatCannotBeOpenedIsRefusedWithTheCause()
{
    // A file of another user that this user may neither read nor give itself rights to; root
    // reads every file, so root tries as nobody.
    const passwd *nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || !nobody)
        QSKIP("needs root, to leave a file to a user without rights to it");
    const QString path = settingsFile(firstEditionKeys());
    // The first load runs as root and shows the sort box unchecked. The 1 written afterwards is
    // only seen if the later load can read the file.
    window->loadConfig(path);
    writeInPlace(path, "[Pirelon]\n" + withKey(firstEditionKeys(), "AUTO_SORT_ENABLE", "1"));
    setMode(path, 0600);
    // 0711 lets nobody pass through the folder but not list it, while 0600 keeps the root-owned
    // file closed to nobody.
    setMode(folder->path(), 0711);
    QCOMPARE(::seteuid(nobody->pw_uid), 0);
    window->loadConfig(path);
    // The effective user goes back to root before the folder's mode is restored, since nobody may
    // not change it.
    QCOMPARE(::seteuid(0), 0);
    setMode(folder->path(), 0700);

    QCOMPARE(takeMessages(window.get()),
             QStringList{QStringLiteral("Dastrel does not edit %1: it cannot be read (Permission denied). The file is "
                                        "left as it is.")
                             .arg(QDir::toNativeSeparators(path))});
    // The box stays unchecked, so nothing of the refused file reached the form.
    QCOMPARE(controlValue(window.get(), "autoSortChk"), 0.0);
}

void DastrelFileTest::fileReadWithoutAFreeDescriptorGivesTheCause()
{
    const QString path = settingsFile(firstEditionKeys());
    // Every descriptor this process may have is taken, so the next open fails. Only the reading
    // runs so: the sanitizers' type checks behind a message box take descriptors of their own.
    struct rlimit limit {};
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    const struct rlimit before = limit;
    // open returns the lowest free descriptor. With 0 to 9 in use it returns 10, and a soft limit
    // of 10 then leaves none free.
    const int lowestFree = ::open("/dev/null", O_RDONLY);
    QVERIFY(lowestFree >= 0);
    ::close(lowestFree);
    limit.rlim_cur = rlim_t(lowestFree);
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &limit), 0);
    QString problem;
    // The settings-file functions are called directly and no window is involved, because a message
    // box would itself need descriptors.
    const bool read = readSettingsFile(lockSettingsFile(path, LockedFile::Access::Read), path, problem).has_value();
    // The limit goes back before any check, so a failing check cannot leave the process without
    // descriptors.
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &before), 0);
    QVERIFY(!read);
    QCOMPARE(problem, QStringLiteral("it cannot be read (Too many open files)"));
}

void DastrelFileTest::keyWithoutValueCountsAsPresent()
{
    // A key with an empty value, blanks only, or a pair of quotes still counts as present.
    const QString path = settingsFile("PS_HEADER=\nAUTO_SORT_ENABLE=  \nOUTLINE_MODE=\"\"\n");
    window->loadConfig(path);
    for (const char *group : {"compatibleGbx", "sortGbx", "outlineArgsGbx"})
        QVERIFY2(window->findChild<QWidget *>(group)->isVisible(), group);
    window->saveConfig(path);
    const QMap<QString, QString> saved = rawSection(path, "Pirelon");
    // THRESHOLD was not in the file; it is written because the outline group is shown.
    for (const char *key : {"PS_HEADER", "AUTO_SORT_ENABLE", "OUTLINE_MODE", "THRESHOLD"})
        QVERIFY2(saved.contains(QLatin1String(key)), key);
    // PS_HEADER had no value and is saved as 0, the unchecked box.
    QCOMPARE(saved.value("PS_HEADER"), QStringLiteral("0"));
}

void DastrelFileTest::failedSaveIsToldAndTheFormKeepsItsValues_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("cause");
    QTest::newRow("file-size limit, as a full disk or a quota") << "size limit" << "File too large";
    QTest::newRow("read-only folder") << "read-only folder" << "Permission denied";
}

void DastrelFileTest::failedSaveIsToldAndTheFormKeepsItsValues()
{
    QFETCH(QString, failure);
    QFETCH(QString, cause);
    // The body is kept whole so the file can be compared byte for byte after the failed Save.
    const QByteArray text = "[Pirelon]\nLANGUAGE=EN\nTOP_BLANK=5\nLEFT_BLANK=5\nRIGHT_BLANK=5\nBOTTOM_BLANK=5\n"
                            "AUTO_SORT_ENABLE=0\n";
    const QString path = settingsFile(text.mid(qstrlen("[Pirelon]\n")));
    window->loadConfig(path);
    // The new text is longer than the old one.
    child<QDoubleSpinBox>("topBlankSpbx")->setValue(12.5);
    child<QAbstractButton>("autoSortChk")->setChecked(true);

    struct rlimit limit {};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    const struct rlimit unlimited = limit;
    if (failure == QLatin1String("size limit")) {
        // A write past the limit fails with EFBIG instead of ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
        // The limit is the old text's size, so writing that much still works and only the longer
        // text fails.
        limit.rlim_cur = rlim_t(text.size());
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    } else {
        setMode(folder->path(), 0555);
        // A user that can still create files in a 0555 folder, as root can, cannot make this Save
        // fail; the folder is reopened and the row is skipped.
        if (QFile probe(folder->filePath(QStringLiteral("probe"))); probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            setMode(folder->path(), 0700);
            QSKIP("this user writes into read-only folders");
        }
    }
    child<QAbstractButton>("saveCfgBtn")->click();
    // The limit and the signal are restored right after the click, before any check can return
    // early.
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &unlimited), 0);
    std::signal(SIGXFSZ, SIG_DFL);
    setMode(folder->path(), 0700);

    const QStringList told = takeMessages(window.get());
    QCOMPARE(told.size(), 1);
    // In the folder row, a writable file still fails with Permission denied, so the Save needs to
    // create an entry in the folder.
    QVERIFY2(told[0].contains(QDir::toNativeSeparators(path)) && told[0].contains(cause), qPrintable(told[0]));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), text);
    // Only the settings file is listed, so the failed Save left no temporary file behind.
    QCOMPARE(QDir(folder->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Pirelon.ini"});
    // No reload follows, and the typed values are there for the next Save.
    QTest::qWait(300);
    QCOMPARE(controlValue(window.get(), "topBlankSpbx"), 12.5);
    QCOMPARE(controlValue(window.get(), "autoSortChk"), 1.0);
    child<QAbstractButton>("saveCfgBtn")->click();
    // With the limits lifted, the second Save writes the values kept in the form.
    QCOMPARE(rawSection(path, "Pirelon").value("TOP_BLANK"), QStringLiteral("12.5"));
    QCOMPARE(rawSection(path, "Pirelon").value("AUTO_SORT_ENABLE"), QStringLiteral("1"));
}

// A file this user may read but not write, in a folder it may write: the Save puts a new file
// in its place, as it does for any file, without writing the old one.
void DastrelFileTest::fileOfAnotherUserIsReplacedByItsSave()
{
    const passwd *nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || !nobody)
        QSKIP("needs root, to leave a file to a user without the right to write it");
    const QString path = settingsFile(firstEditionKeys());
    setMode(path, 0644);
    setMode(folder->path(), 0777);
    // nobody may read the root-owned 0644 file but not write it, and may create files in the 0777
    // folder.
    QCOMPARE(::seteuid(nobody->pw_uid), 0);
    window->loadConfig(path);
    child<QAbstractButton>("autoSortChk")->setChecked(true);
    child<QAbstractButton>("saveCfgBtn")->click();
    QCOMPARE(::seteuid(0), 0);
    setMode(folder->path(), 0700);

    // No message at all, so neither the load nor the Save reports the file's owner or mode.
    QCOMPARE(takeMessages(window.get()), QStringList());
    QCOMPARE(rawSection(path, "Pirelon").value("AUTO_SORT_ENABLE"), QStringLiteral("1"));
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
    // An unknown mode 2 loads with the four-point radio checked, so the Save writes 0 and the
    // plain keys.
    QTest::newRow("mode 2 is rewritten by the checked radio")
        << "MARK_POINT_MODE=2\nDIAMETER=5\n" + margins << QString() << "0" << "25" << "20.000000";
    QTest::newRow("switching to two points in the form")
        << "MARK_POINT_MODE=0\nDIAMETER=5\n" + margins << "pt2RBtn" << "1" << "9.000000" << "25";
    // An empty expected mode means the Save adds no MARK_POINT_MODE line.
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
    // Owner read and write are added and every other bit stays. 0222 | 0600 gives 0622, and 07444
    // | 0600 gives 07644.
    QTest::newRow("read-only for all") << 0444u << 0644u;
    QTest::newRow("read-only for the owner") << 0400u << 0600u;
    QTest::newRow("no rights at all") << 0000u << 0600u;
    QTest::newRow("write only") << 0222u << 0622u;
    QTest::newRow("already writable, group reads") << 0640u << 0640u;
    QTest::newRow("others read, never write") << 0604u << 0604u;
    QTest::newRow("group write is kept, not given") << 0464u << 0664u;
    QTest::newRow("execute bits are kept") << 0555u << 0755u;
    QTest::newRow("execute for group and others only") << 0455u << 0655u;
    QTest::newRow("set-user-ID is kept") << 04755u << 04755u;
    QTest::newRow("set-group-ID and sticky bits are kept") << 03664u << 03664u;
    QTest::newRow("read-only with every special bit") << 07444u << 07644u;
}

void DastrelFileTest::readOnlyFileIsMadeWritableForItsOwnerOnly()
{
    QFETCH(unsigned, before);
    QFETCH(unsigned, after);
    const QString path = settingsFile(firstEditionKeys());
    // The mode is set after the file is written, so a read-only mode does not stop settingsFile.
    setMode(path, before);
    window->loadConfig(path);
    QCOMPARE(modeOf(path), after);

    // A Save mends the file the same way, and its rewrite keeps the mode.
    setMode(path, before);
    window->saveConfig(path);
    QCOMPARE(modeOf(path), after);
    // The Save's rewrite still has the keys, so the mended file was written and not only changed
    // in mode.
    QCOMPARE(rawSection(path, "Pirelon").value("TOP_BLANK"), QStringLiteral("9"));
}

void DastrelFileTest::onlyARegularFileHasItsModeMended_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<unsigned>("mode");
    // Each row puts a folder or a FIFO at the settings path with the given mode; a folder with
    // mode 0000 is also tried.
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
    // The entry gets full rights for its owner before the temporary folder is removed.
    setMode(path, 0700);
}

void DastrelFileTest::outsideChangeReloads()
{
    const QString path = settingsFile(firstEditionKeys());
    window->loadConfig(path);
    QCOMPARE(controlValue(window.get(), "autoSortChk"), 0.0);
    QTest::qWait(50);
    // The new text lacks the page-segment keys, so the reload also hides that group.
    writeInPlace(path, "[Pirelon]\nAUTO_SORT_ENABLE=1\nKNIFE_OFFSET_ENABLE=1\nCLOSE_OFFSET_ENABLE=1\n"
                       "KNIFE_OFFSET=0.25\n");
    QTRY_COMPARE(controlValue(window.get(), "autoSortChk"), 1.0);
    QCOMPARE(controlValue(window.get(), "knifeOffset"), 0.25);
    // QTRY_VERIFY waits for the reload, as the knife-offset check before it does not.
    QTRY_VERIFY(!window->findChild<QWidget *>("pageSegGbx")->isVisible());
}

void DastrelFileTest::fileReplacedByRenameKeepsBeingWatched()
{
    const QString path = settingsFile(firstEditionKeys());
    window->loadConfig(path);
    const QString replacement = path + QStringLiteral(".new");
    writeInPlace(replacement, "[Pirelon]\n" + withKey(firstEditionKeys(), "AUTO_SORT_ENABLE", "1"));
    // rename puts a new inode at the path, so the watch must move to it.
    QCOMPARE(std::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(path).constData()), 0);
    QTRY_COMPARE(controlValue(window.get(), "autoSortChk"), 1.0);

    // The new file is watched too: a later change in place still reaches the form.
    QTest::qWait(100);
    // withKey starts from the fresh key set, so this text also turns the sort key back to 0.
    writeInPlace(path, "[Pirelon]\n" + withKey(firstEditionKeys(), "PS_HEADER", "0"));
    QTRY_COMPARE(controlValue(window.get(), "autoSortChk"), 0.0);
    QCOMPARE(controlValue(window.get(), "psHeaderChk"), 0.0);
}

void DastrelFileTest::onlyTheCurrentFileIsWatched()
{
    const QString first = settingsFile(firstEditionKeys());
    const QString second = settingsFile(secondEditionKeys(), QStringLiteral("Quenrix"));
    window->loadConfig(first);
    // Loading the second file must drop the watch on the first.
    window->loadConfig(second);
    writeInPlace(first, "[Pirelon]\n" + withKey(firstEditionKeys(), "AUTO_SORT_ENABLE", "1"));
    // 600 ms passes with no reload from the first file, so its sort key never reaches the form.
    QTest::qWait(600);
    QCOMPARE(controlValue(window.get(), "autoSortChk"), 0.0);
    // The mark group stays hidden, as the second-edition keys hold no mark keys.
    QVERIFY(!window->findChild<QWidget *>("markConfigGbx")->isVisible());

    writeInPlace(second, "[Quenrix]\n" + withKey(secondEditionKeys(), "AUTO_SORT_ENABLE", "1"));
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
    // The edit stays for 1.2 s without being reset, so the Save's own write caused at most the one
    // reload seen above.
    QTest::qWait(1200);
    QCOMPARE(controlValue(window.get(), "autoSortChk"), 1.0);
    // The file still holds 0, so the edit was never saved.
    QCOMPARE(rawSection(path, "Pirelon").value("AUTO_SORT_ENABLE"), QStringLiteral("0"));
}

void DastrelFileTest::deletedFileIsWatchedAgainWhenForwarded()
{
    const QString path = settingsFile(firstEditionKeys());
    window->loadConfig(path);
    // After the delete the watch has nothing to follow, and no reload empties the form.
    QVERIFY(QFile::remove(path));
    QTest::qWait(200);
    // The form keeps what it showed.
    QVERIFY(window->findChild<QWidget *>("markConfigGbx")->isVisible());

    // The file is created again at the same path, now with the second edition's keys and the sort
    // key on.
    settingsFile(withKey(secondEditionKeys(), "AUTO_SORT_ENABLE", "1"), QStringLiteral("Pirelon"));
    // Forwarding the path loads the new file at once and watches it again; the in-place write
    // below then reaches the form.
    window->on_messageReceived(path);
    QCOMPARE(controlValue(window.get(), "autoSortChk"), 1.0);
    QVERIFY(!window->findChild<QWidget *>("markConfigGbx")->isVisible());
    QTest::qWait(100);
    writeInPlace(path, "[Pirelon]\n" + secondEditionKeys());
    QTRY_COMPARE(controlValue(window.get(), "autoSortChk"), 0.0);
}

// Builds the application object that the window needs and runs every private slot as a test.
QTEST_MAIN(DastrelFileTest)
#include "tst_dastrel_file.moc"
