// The editor reads every value as the plug-ins read it: the form shows the number, switch or
// language that the first edition's own settings code makes of each text, and a Save of the
// unedited form leaves the plug-in reading every key as before.
#include "editor_test_support.h"
#include "settings_editor/dastrel.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "editions/velmora/velmora_edition.h"
#include "platform/codepage.h"
#include "platform/machine.h"
#include "platform/profile.h"
#include "plugin/layer_names.h"
#include "plugin/settings_file.h"
#include "tests/plugin/plugin_handle.h"

#include <clocale>

using namespace editor_test;

namespace {

// What the plug-in makes of every key of its file, one "KEY=value" each as SaveSettings would
// write it back; for the language, the one whose layer names it uses.
QStringList plugInsMeaning()
{
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, nullptr); // nothing parsed before counts
    PluginHandle plugin;
    LoadSettings(*plugin);
    QStringList meaning;
    for (const SettingKey &key : VelmoraEdition().settingKeys) {
        const QString name = QString::fromUtf16(key.key);
        if (name == QLatin1String("LANGUAGE"))
            meaning << name + (&LayerNamesForLanguage(plugin->LANGUAGE) == &kChineseLayerNames ? "=CN" : "=EN");
        else
            meaning << name + '=' + QString::fromStdString(FormatSetting(*plugin, key));
    }
    return meaning;
}

// The number a control would show for the plug-in's meaning of KEY: the value itself, 1 for a
// switch that is on, and for the language the index of Chinese.
double plugInsNumber(const QStringList &meaning, const QString &key)
{
    for (const QString &entry : meaning)
        if (entry.startsWith(key + '=')) {
            const QString value = entry.mid(key.size() + 1);
            return key == QLatin1String("LANGUAGE") ? double(value == QLatin1String("CN")) : value.toDouble();
        }
    QTest::qFail(qPrintable("the plug-in has no key " + key), __FILE__, __LINE__);
    return -12345;
}

} // namespace

class DastrelReadingTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void unsavedAndSavedValuesMeanWhatThePlugInsRead_data();
    void unsavedAndSavedValuesMeanWhatThePlugInsRead();
    void numbersAreReadInTheCLocaleWhateverTheProcesss();
};

void DastrelReadingTest::cleanup()
{
    SetAnsiCodePage(1252);
    qunsetenv("TAVRO_ANSI_CODE_PAGE");
}

void DastrelReadingTest::unsavedAndSavedValuesMeanWhatThePlugInsRead_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("codePage");
    struct Row {
        const char *name, *key, *text, *control;
        int codePage = 1252;
    };
    // Every number lies within its control's range, so the form holds exactly what the plug-in reads.
    const Row rows[] = {
        {"remark after a margin", "TOP_BLANK", "12.5 ; mm, for the larger cutter", "topBlankSpbx"},
        {"remark after a switch", "PS_HEADER", "1 ; keep on for the old cutter", "psHeaderChk"},
        {"remark right after the outline mode", "OUTLINE_MODE", "1;enhanced", "enhanceTraceRB"},
        {"remark after the mark mode", "MARK_POINT_MODE", "1 (two points)", "pt2RBtn"},
        {"remark after the diagonal switch", "QR_DIAGONAL", "0 ; not diagonal", "diagonalQRCodeChk"},
        {"remark after a threshold", "THRESHOLD", "200 # lighter paper", "binaryThresholdSpbx"},
        {"remark after the language", "LANGUAGE", "CN ; Chinese", "languageCbx"},
        {"decimal comma ends the number", "TOP_BLANK", "12,5", "topBlankSpbx"},
        {"exponent without digits", "KNIFE_OFFSET", "1e", "knifeOffset"},
        {"second decimal point", "CLOSE_OFFSET", "1.2.3", "closeOffset"},
        {"digits beyond a double's precision", "LEFT_BLANK", "12.50000000000000000000001", "leftBlankSpbx"},
        {"hexadecimal length", "TOP_BLANK", "0x1A", "topBlankSpbx"},
        {"hexadecimal-looking mode", "OUTLINE_MODE", "0x1", "enhanceTraceRB"},
        {"fraction of a threshold", "THRESHOLD", "200.7", "binaryThresholdSpbx"},
        {"fraction of a switch", "AUTO_SORT_ENABLE", "1.0", "autoSortChk"},
        {"fraction of a mode", "OUTLINE_MODE", "1.9", "enhanceTraceRB"},
        {"plus sign", "KNIFE_OFFSET", "+0.5", "knifeOffset"},
        {"blank between sign and number", "OUTLINE_OFFSET", "- 1", "outlineOffsetSpbx"},
        {"two signs", "QR_DIST_X", "+-3", "qrPosXSpbx"},
        {"length beyond the doubles", "KNIFE_OFFSET", "1e400", "knifeOffset"},
        {"length below the smallest double", "CLOSE_OFFSET", "1e-400", "closeOffset"},
        {"threshold beyond the integers", "THRESHOLD", "99999999999999999999", "binaryThresholdSpbx"},
        {"code page 1252's ellipsis before a number", "KNIFE_OFFSET", "\x85" "1.2", "knifeOffset"},
        {"no-break space before a number", "CLOSE_OFFSET", "\xA0" "1.2", "closeOffset"},
        {"code page 936's lead byte before a number", "CLOSE_OFFSET", "\xA0" "1.2", "closeOffset", 936},
        {"vertical tab before a number", "KNIFE_OFFSET", "\v1.2", "knifeOffset"},
        {"form feed before a switch", "PS_HEADER", "\f1", "psHeaderChk"},
        {"blank inside quotes", "TOP_BLANK", "\" 12.5\"", "topBlankSpbx"},
        {"language in quotes", "LANGUAGE", "\"CN\"", "languageCbx"},
        {"switch spelled as a word", "QR_DIAGONAL", "true", "diagonalQRCodeChk"},
    };
    for (const Row &row : rows)
        QTest::newRow(row.name) << QByteArray(row.key) << QByteArray(row.text) << QString::fromLatin1(row.control)
                                << row.codePage;
}

void DastrelReadingTest::unsavedAndSavedValuesMeanWhatThePlugInsRead()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, text);
    QFETCH(QString, control);
    QFETCH(int, codePage);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    machine::SetRoot(QFile::encodeName(root.path()).toStdString());
    QVERIFY(SetAnsiCodePage(UINT(codePage)));
    qputenv("TAVRO_ANSI_CODE_PAGE", QByteArray::number(codePage));
    const QString path = root.filePath(QStringLiteral("C/Users/Public/Documents/Pirelon.ini"));
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    // The plug-ins' own texts but for a segment length within the control's range.
    const QByteArray keys = withKey(firstEditionKeys(), "PAGE_SEG_LEN", "100.000000") + "QRCODE=50000001\n";
    writeInPlace(path, "[Pirelon]\n" + withKey(keys, key, text));
    const QStringList before = plugInsMeaning();

    Dastrel window;
    window.loadConfig(path);
    QCOMPARE(controlValue(&window, control), plugInsNumber(before, QString::fromLatin1(key)));
    window.saveConfig(path);
    QCOMPARE(plugInsMeaning(), before);

    QCOMPARE(takeMessages(&window), QStringList());
}

void DastrelReadingTest::numbersAreReadInTheCLocaleWhateverTheProcesss()
{
    // A user's locale with a decimal comma, made for this test.
    QTemporaryDir locales;
    QVERIFY(locales.isValid());
    if (QProcess::execute(QStringLiteral("localedef"),
                          {"-i", "de_DE", "-f", "UTF-8", locales.filePath(QStringLiteral("de_DE.UTF-8"))}) != 0)
        QSKIP("no localedef to make a locale with a decimal comma");
    qputenv("LOCPATH", QFile::encodeName(locales.path()));
    const QByteArray before = setlocale(LC_NUMERIC, nullptr);
    const bool comma = setlocale(LC_NUMERIC, "de_DE.UTF-8") && localeconv()->decimal_point == QByteArray(",");
    qunsetenv("LOCPATH");
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Pirelon.ini"));
    writeInPlace(path, "[Pirelon]\nTOP_BLANK=12.5\nLEFT_BLANK=12,5\n");
    Dastrel window;
    window.loadConfig(path);
    setlocale(LC_NUMERIC, before.constData());
    QVERIFY(comma);
    QCOMPARE(controlValue(&window, "topBlankSpbx"), 12.5);
    QCOMPARE(controlValue(&window, "leftBlankSpbx"), 12.0);
}

QTEST_MAIN(DastrelReadingTest)
#include "tst_dastrel_reading.moc"
