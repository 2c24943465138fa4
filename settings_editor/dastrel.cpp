/*
 * Drives the settings editor window. loadConfig reads one plug-in's section under a shared lock,
 * shows only the groups whose keys the file holds and fills them. saveConfig takes the file alone,
 * reads it again, writes just the keys of the groups still visible and replaces it. The visibility
 * set at load is the state both share, with iniPath, the watcher's single path and the last
 * refusal. Messages from a second start and changes the watcher reports both lead back to
 * loadConfig.
 */
#include "settings_editor/dastrel.h"

#include "settings_editor/settings_file.h"
#include "settings_editor/settings_section.h"
#include "ui_dastrel.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QTranslator>

#include <cerrno>

namespace {

// In the order of the margin fields in both methods; the mode-1 set uses the same names with "_2P"
// appended.
const char *const marginKeys[] = {"TOP_BLANK", "LEFT_BLANK", "RIGHT_BLANK", "BOTTOM_BLANK"};

void setAllVisible(std::initializer_list<QWidget *> widgets, bool visible)
{
    for (QWidget *widget : widgets)
        widget->setVisible(visible);
}

} // namespace

Dastrel::Dastrel(QWidget *parent) : QWidget(parent), ui(new Ui::Dastrel), fsWatcher(this)
{
    fsWatcher.setObjectName(QStringLiteral("fsWatcher"));
    ui->setupUi(this);
    // Every change of the job counter sets the flag, also the one loadConfig makes by reading
    // QRCODE, so loadConfig clears it again at its end.
    connect(ui->lastQRCodeSpbx, qOverload<int>(&QSpinBox::valueChanged), this, [this] { qrCodeEdited = true; });
}

Dastrel::~Dastrel()
{
    delete ui;
}

void Dastrel::on_messageReceived(const QString &path)
{
    if (path.isEmpty())
        return;
    // Asked again, the user is told again.
    refusal.clear();
    loadConfig(path);
}

void Dastrel::on_fsWatcher_fileChanged(const QString &path)
{
    if (!path.isEmpty())
        loadConfig(path);
}

void Dastrel::on_markDiameter_valueChanged(double val)
{
    // Snaps the diameter to the two sizes offered: above 3.5, e.g. 4, becomes 5.0, anything else
    // 3.5. The snapped value maps to itself, so the change this raises stops there.
    ui->markDiameter->setValue(val > 3.5 ? 5.0 : 3.5);
}

void Dastrel::on_saveCfgBtn_clicked()
{
    // Before any load iniPath is empty, which is no file, so saveConfig returns without doing
    // anything.
    saveConfig(iniPath);
}

void Dastrel::loadConfig(QString path)
{
    // Kept before the checks, so Save targets the file last asked for even when it is missing or
    // refused.
    iniPath = path;
    makeWritable(path);
    if (!QFileInfo(path).isFile())
        return;

    // Re-armed on every load: a file replaced by rename is a new file to the watcher.
    if (!fsWatcher.files().isEmpty())
        fsWatcher.removePaths(fsWatcher.files());
    fsWatcher.addPath(path);

    QString problem;
    // Held shared while it reads, as the plug-ins' reads: a change in progress is never read half done.
    std::optional<SettingsText> text =
        readSettingsFile(lockSettingsFile(path, LockedFile::Access::Read), path, problem);
    if (!text) {
        refuse(path, problem);
        return;
    }
    // A good read clears the last refusal, so a later refusal of the same kind is told again.
    refusal.clear();
    const SettingsSection file(*text, QFileInfo(path).baseName());

    if (file.text("LANGUAGE") == "CN") {
        ui->languageCbx->setCurrentIndex(1);
        // The translator lives only for retranslateUi, which puts the translated texts into the
        // widgets; removed afterwards, it leaves those texts in place while later tr calls here
        // give English.
        QTranslator chinese;
        chinese.load(QStringLiteral(":/zh_CN.qm"));
        QApplication::installTranslator(&chinese);
        ui->retranslateUi(this);
        QApplication::removeTranslator(&chinese);
    } else {
        ui->languageCbx->setCurrentIndex(0);
        ui->retranslateUi(this);
    }

    QDoubleSpinBox *const margins[] = {ui->topBlankSpbx, ui->leftBlankSpbx, ui->rightBlankSpbx,
                                       ui->bottomBlankSpbx};
    const auto readMargins = [&](const char *suffix) {
        for (int i = 0; i < 4; ++i)
            file.read(QLatin1String(marginKeys[i]) + QLatin1String(suffix), margins[i]);
    };

    const bool hasMode = file.has("MARK_POINT_MODE");
    const bool hasDiameter = file.has("DIAMETER");
    // With neither key the mark group is hidden and the plain margins are read; otherwise the mode
    // buttons and the diameter row each show only with their own key.
    if (!hasMode && !hasDiameter) {
        ui->markConfigGbx->hide();
        readMargins("");
    } else {
        ui->markConfigGbx->show();
        setAllVisible({ui->pt4RBtn, ui->pt2RBtn}, hasMode);
        if (hasMode) {
            const int mode = file.integer("MARK_POINT_MODE");
            // A mode other than 0 or 1 checks neither button and reads no margins, so the margin
            // fields keep their earlier values.
            if (mode == 0) {
                ui->pt4RBtn->setChecked(true);
                readMargins("");
            } else if (mode == 1) {
                ui->pt2RBtn->setChecked(true);
                readMargins("_2P");
            }
        }
        setAllVisible({ui->markDiameterLbl, ui->markDiameter, ui->markDiameterMM}, hasDiameter);
        if (hasDiameter)
            file.read("DIAMETER", ui->markDiameter);
    }

    // Follows its own key in every file, so a Save never adds it where no plug-in wrote it.
    ui->pageSizeLimitGbx->setVisible(file.has("PAGE_SIZE_LIMIT"));
    if (file.has("PAGE_SIZE_LIMIT"))
        ui->pageSizeLimit->setCurrentIndex(file.integer("PAGE_SIZE_LIMIT"));

    ui->pageSegGbx->setVisible(file.has("PAGE_SEG_ENABLE"));
    if (file.has("PAGE_SEG_ENABLE")) {
        file.readFlag("PAGE_SEG_ENABLE", ui->pageSegEnable);
        file.readTruncated("PAGE_SEG_LEN", ui->pageSegLen);
        file.read("PAGE_SEG_OVERCUT", ui->pageSegOvercut);
    }

    ui->sortGbx->setVisible(file.has("AUTO_SORT_ENABLE"));
    if (file.has("AUTO_SORT_ENABLE"))
        file.readFlag("AUTO_SORT_ENABLE", ui->autoSortChk);

    // Both enable keys must be present; a file with only one leaves the whole cut group hidden,
    // and Save then writes none of its keys.
    const bool hasCutOptions = file.has("KNIFE_OFFSET_ENABLE") && file.has("CLOSE_OFFSET_ENABLE");
    ui->cutOptionGbx->setVisible(hasCutOptions);
    if (hasCutOptions) {
        file.readFlag("KNIFE_OFFSET_ENABLE", ui->knifeOffsetChk);
        file.read("KNIFE_OFFSET", ui->knifeOffset);
        file.readFlag("CLOSE_OFFSET_ENABLE", ui->closeOffsetChk);
        file.read("CLOSE_OFFSET", ui->closeOffset);
    }

    ui->qrArgsGbx->setVisible(file.has("QRCODE"));
    if (file.has("QRCODE")) {
        file.read("QR_SIZE", ui->qrSizeSpbx);
        file.read("QR_DIST_X", ui->qrPosXSpbx);
        file.read("QR_DIST_Y", ui->qrPosYSpbx);
        file.read("QRCODE", ui->lastQRCodeSpbx);
        setAllVisible({ui->diagonalQRCodeLbl, ui->diagonalQRCodeChk}, file.has("QR_DIAGONAL"));
        if (file.has("QR_DIAGONAL"))
            file.readSwitch("QR_DIAGONAL", ui->diagonalQRCodeChk);
    }

    ui->barcodeArgsGbx->setVisible(file.has("BARCODE"));
    if (file.has("BARCODE"))
        file.read("BARCODE", ui->lastBarcodeSpbx);

    ui->outlineArgsGbx->setVisible(file.has("OUTLINE_MODE"));
    if (file.has("OUTLINE_MODE")) {
        (file.integer("OUTLINE_MODE") == 0 ? ui->normalTraceRB : ui->enhanceTraceRB)->setChecked(true);
        file.read("THRESHOLD", ui->binaryThresholdSpbx);
        file.read("TRACE_DETAIL", ui->traceDetailSpbx);
        file.read("TRACE_SMOOTHING", ui->smoothingSpbx);
        file.read("TRACE_CORNERSMOOTH", ui->cornerSmoothingSpbx);
        file.read("OUTLINE_OFFSET", ui->outlineOffsetSpbx);
        file.readFlag("ONLY_OUTSIDE", ui->onlyOutsideChk);
    }

    ui->compatibleGbx->setVisible(file.has("PS_HEADER"));
    if (file.has("PS_HEADER"))
        file.readFlag("PS_HEADER", ui->psHeaderChk);

    qrCodeEdited = false;
    // Fits the window to the groups now shown.
    adjustSize();
}

void Dastrel::saveConfig(QString path)
{
    makeWritable(path);
    if (!QFileInfo(path).isFile())
        return;

    const auto notSaved = [&](const QString &cause) {
        tell(tr("%1 was not saved: %2. The form keeps the values you entered.")
                 .arg(QDir::toNativeSeparators(path), cause));
    };
    // Held alone from the read to the rename: a plug-in's change meanwhile waits and then goes
    // into the new file, instead of being lost under it.
    const LockedFile locked = lockSettingsFile(path, LockedFile::Access::Replace);
    // Only a timeout stops here; any other lock error reaches readSettingsFile, which refuses the
    // file with that cause.
    if (locked.error() == ETIMEDOUT) {
        notSaved(lockProblem(locked));
        return;
    }
    // The file as it is now: keys this Save does not write keep what a plug-in wrote since the load.
    QString problem;
    std::optional<SettingsText> text = readSettingsFile(locked, path, problem);
    if (!text) {
        // Cleared first, so a failed read at Save is always told, even when load told the same
        // refusal.
        refusal.clear();
        refuse(path, problem);
        return;
    }
    SettingsSection file(*text, QFileInfo(path).baseName());
    // Visibility within this window, so a Save means the same while the window is hidden.
    const auto shown = [this](const QWidget *widget) { return widget->isVisibleTo(this); };

    // LANGUAGE is written on every Save, whatever groups show: index 0 gives "EN", any other "CN".
    file.write("LANGUAGE", QLatin1String(ui->languageCbx->currentIndex() == 0 ? "EN" : "CN"));

    const QDoubleSpinBox *const margins[] = {ui->topBlankSpbx, ui->leftBlankSpbx, ui->rightBlankSpbx,
                                             ui->bottomBlankSpbx};
    const auto writeMargins = [&](const char *suffix) {
        for (int i = 0; i < 4; ++i)
            file.write(QLatin1String(marginKeys[i]) + QLatin1String(suffix), margins[i]);
    };
    // The mode and its margins are written only when both buttons show; with neither checked the
    // mode goes in without margins. Without the buttons the plain margins are written.
    if (shown(ui->pt4RBtn) && shown(ui->pt2RBtn)) {
        file.writeFlag("MARK_POINT_MODE", ui->pt2RBtn);
        if (ui->pt4RBtn->isChecked())
            writeMargins("");
        else if (ui->pt2RBtn->isChecked())
            writeMargins("_2P");
    } else {
        writeMargins("");
    }

    if (shown(ui->pageSizeLimitGbx))
        file.write("PAGE_SIZE_LIMIT", ui->pageSizeLimit->currentIndex());
    // The diameter field's own visibility counts, since loadConfig hides that row alone when
    // DIAMETER is missing.
    if (shown(ui->markDiameter))
        file.write("DIAMETER", ui->markDiameter);
    if (shown(ui->pageSegGbx)) {
        file.writeFlag("PAGE_SEG_ENABLE", ui->pageSegEnable);
        file.write("PAGE_SEG_LEN", ui->pageSegLen);
        file.write("PAGE_SEG_OVERCUT", ui->pageSegOvercut);
    }
    if (shown(ui->sortGbx))
        file.writeFlag("AUTO_SORT_ENABLE", ui->autoSortChk);
    if (shown(ui->cutOptionGbx)) {
        file.writeFlag("KNIFE_OFFSET_ENABLE", ui->knifeOffsetChk);
        file.write("KNIFE_OFFSET", ui->knifeOffset);
        file.writeFlag("CLOSE_OFFSET_ENABLE", ui->closeOffsetChk);
        file.write("CLOSE_OFFSET", ui->closeOffset);
    }
    if (shown(ui->qrArgsGbx)) {
        file.write("QR_SIZE", ui->qrSizeSpbx);
        file.write("QR_DIST_X", ui->qrPosXSpbx);
        file.write("QR_DIST_Y", ui->qrPosYSpbx);
        if (qrCodeEdited)
            file.write("QRCODE", ui->lastQRCodeSpbx);
        if (shown(ui->diagonalQRCodeLbl) && shown(ui->diagonalQRCodeChk))
            file.writeFlag("QR_DIAGONAL", ui->diagonalQRCodeChk);
    }
    if (shown(ui->barcodeArgsGbx))
        file.write("BARCODE", ui->lastBarcodeSpbx);
    if (shown(ui->outlineArgsGbx)) {
        file.writeFlag("OUTLINE_MODE", ui->enhanceTraceRB);
        file.write("THRESHOLD", ui->binaryThresholdSpbx);
        file.write("TRACE_DETAIL", ui->traceDetailSpbx);
        file.write("TRACE_SMOOTHING", ui->smoothingSpbx);
        file.write("TRACE_CORNERSMOOTH", ui->cornerSmoothingSpbx);
        file.write("OUTLINE_OFFSET", ui->outlineOffsetSpbx);
        file.writeFlag("ONLY_OUTSIDE", ui->onlyOutsideChk);
    }
    if (shown(ui->compatibleGbx))
        file.writeFlag("PS_HEADER", ui->psHeaderChk);

    const QString failure = replaceSettingsFile(locked, path, text->bytes());
    // A failed replace is told, and the form keeps what the user entered.
    if (!failure.isEmpty())
        notSaved(failure);
}

void Dastrel::refuse(const QString &path, const QString &why)
{
    const QString text =
        tr("Dastrel does not edit %1: %2. The file is left as it is.").arg(QDir::toNativeSeparators(path), why);
    if (text == refusal)
        return;
    refusal = text;
    tell(text);
}

void Dastrel::tell(const QString &text)
{
    // Modal to the window but not run in a loop of its own: no load or save is entered again
    // from inside the box, and the form behind it stays as it is.
    auto *box = new QMessageBox(QMessageBox::Warning, tr("Dastrel"), text, QMessageBox::Ok, this);
    // Freed when the user closes it, since tell keeps no pointer to the box.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}
