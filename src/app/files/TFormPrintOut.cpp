#include "app/files/TFormPrintOut.h"
#include "app/files/DialogFolder.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <algorithm>
#include <string>

#include "commands/DocRenderToPrinter.h"
#include "dialogs/DialogControls.h"
#include "dialogs/TImageBox.h"
#include "engine/CMangaEngine.h"
#include "platform/Cursor.h"
#include "platform_qt/QtPrintJob.h"
#include "util/AppMessageBox.h"
#include "util/NRECT.h"
#include "util/NumberText.h"
#include "util/SafeTrunc.h"
#include "util/SmallMath.h"
#include "view/CMangaView.h"

namespace kiln {

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kChecker = 0xFFE8E8E8u;
constexpr uint32_t kPageOutline = 0xFF0000FFu;
constexpr uint32_t kPaperOutline = 0xFF000000u;
// The longest side a page larger than the paper is rendered at before the
// part on the paper is cut out of it; a page many times the paper's size
// would otherwise need an image of many thousand pixels.
constexpr int32_t kMaxOverhangRender = 4096;

// "21.0cm (4960px)".
QString CmAndPixels(double cm, int32_t pixels)
{
    return QString::fromStdString(DoubleToFixedString(cm, 1) + "cm (" + IntToString(pixels) + "px)");
}

// The file dialog offering path, whole. The dialog shows a path in a
// folder that is there as that folder and the name; one in a folder that is
// not there it would take for a path below the folder it shows, without its
// leading "/". So the nearest folder that is there is shown, and the rest of
// the path is the name: accepted, it is the same path.
void OfferPath(QFileDialog& dialog, const QString& path)
{
    const QString whole = QFileInfo(path).absoluteFilePath();
    QString folder = QFileInfo(whole).path();
    if (QFileInfo(folder).isDir()) {
        dialog.selectFile(whole);
        return;
    }
    for (QString up = QFileInfo(folder).path(); !QFileInfo(folder).isDir() && up != folder;
         up = QFileInfo(folder).path())
        folder = up;
    dialog.setDirectory(folder);
    dialog.selectFile(QDir(folder).relativeFilePath(whole));
}

QLabel* ValueLabel(QWidget* parent, const char* name, int x, int y)
{
    auto* label = Place<QLabel>(parent, name, x, y, 120, 13);
    return label;
}

} // namespace

TFormPrintOut::TFormPrintOut(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , printerSource(&OpenCurrentPrinterOrPdf)
{
    setObjectName(QStringLiteral("FormPrintOut"));
    setWindowTitle(QStringLiteral("打印选项"));
    setFixedSize(427, 279);
    m_canvas.Resize(kPreviewWidth, kPreviewHeight);
    PaintBox = new TImageBox(this, m_canvas);
    PaintBox->setObjectName(QStringLiteral("PaintBox"));
    PaintBox->setGeometry(0, 0, kPreviewWidth, kPreviewHeight);

    PlaceCaption(this, "打印机", 208, 8);
    LabelPrinterName = Place<QLabel>(this, "LabelPrinterName", 216, 24, 203, 13);
    PlaceCaption(this, "纸张分辨率", 208, 44);
    LabelDpi = ValueLabel(this, "LabelDpi", 216, 60);
    PlaceCaption(this, "纸张大小", 208, 80);
    PlaceCaption(this, "宽度", 216, 96);
    LabelPaperX = ValueLabel(this, "LabelPaperX", 256, 96);
    PlaceCaption(this, "高度", 216, 112);
    LabelPaperY = ValueLabel(this, "LabelPaperY", 256, 112);
    PlaceCaption(this, "出血", 208, 132);
    PlaceCaption(this, "宽度", 216, 148);
    LabelMarginX = ValueLabel(this, "LabelMarginX", 256, 148);
    PlaceCaption(this, "高度", 216, 164);
    LabelMarginY = ValueLabel(this, "LabelMarginY", 256, 164);
    PlaceCaption(this, "打印份数", 208, 188);
    UpDownNum = Place<QSpinBox>(this, "UpDownNum", 280, 184, 65, 21);
    UpDownNum->setRange(1, 1000);
    UpDownNum->setValue(1);
    EditNum = UpDownNum->findChild<QLineEdit*>();
    EditNum->setObjectName(QStringLiteral("EditNum"));
    EditNum->setAttribute(Qt::WA_InputMethodEnabled, false);
    PlaceCaption(this, "打印位置", 208, 214);
    ComboBoxPos = Place<QComboBox>(this, "ComboBoxPos", 280, 210, 97, 21);
    ComboBoxPos->addItem(QStringLiteral("左上"));
    ComboBoxPos->addItem(QStringLiteral("中间"));
    ComboBoxPos->setCurrentIndex(0);
    BitBtnOk = PlaceOkButton(this, "BitBtnOk", 232, 238, 89, 25);
    BitBtnCancel = PlaceCancelButton(this, "BitBtnCancel", 328, 238, 89, 25);
    StatusBar = Place<QStatusBar>(this, "StatusBar", 0, 260, 427, 19);
    StatusBar->setSizeGripEnabled(false);
    connect(ComboBoxPos, &QComboBox::currentIndexChanged, this, [this] { DrawPreview(); });
}

TFormPrintOut::~TFormPrintOut() = default;

bool TFormPrintOut::HasPrinter()
{
    if (!m_printer && printerSource)
        m_printer = printerSource();
    return m_printer != nullptr;
}

bool TFormPrintOut::Setup(CMangaEngine& document)
{
    HasPrinter();
    TPrinterPageInfo info;
    // A printer that reports no resolution or no paper could not be
    // printed on at the page's size either.
    if (!m_printer || !GetPrinterPageInfo(info, m_printer.get()) || info.paperWidth < 1 || info.paperHeight < 1) {
        AppMessageBox(this, "无法获取打印机", kIconWarning, kButtonsOk);
        return false;
    }
    m_info = info;

    NRECT fitted;
    FitRectKeepAspect(kPreviewWidth, kPreviewHeight, info.paperWidth, info.paperHeight, fitted);
    const int32_t pw = std::max(1, fitted.width), ph = std::max(1, fitted.height);
    m_paper.Resize(pw, ph);
    const int32_t dpi = std::max(1, document.GetDPI());
    const double fx = static_cast<double>(document.width) / info.paperWidth * info.resolutionX / dpi;
    const double fy = static_cast<double>(document.height) / info.paperHeight * info.resolutionY / dpi;
    m_paperScaleX = static_cast<double>(pw) / info.paperWidth;
    m_paperScaleY = static_cast<double>(ph) / info.paperHeight;
    m_fullWidth = ClampedTrunc<int32_t>(pw * fx, 1, kMaxPixelCoord);
    m_fullHeight = ClampedTrunc<int32_t>(ph * fy, 1, kMaxPixelCoord);
    {
        const WaitCursorScope wait;
        RenderWholePage(document);
        CutPage();
    }

    ShowPrinterName();
    LabelPaperX->setText(CmAndPixels(info.paperWidthCm, info.paperWidth));
    LabelPaperY->setText(CmAndPixels(info.paperHeightCm, info.paperHeight));
    LabelMarginX->setText(CmAndPixels(info.offsetXCm, info.offsetX));
    LabelMarginY->setText(CmAndPixels(info.offsetYCm, info.offsetY));
    LabelDpi->setText(QString::fromStdString(IntToString(info.resolutionX) + " dpi"));
    return true;
}

void TFormPrintOut::RenderWholePage(CMangaEngine& document)
{
    // A page many times the paper's size is rendered at a bounded size,
    // and the part of it on the paper scaled up from that.
    m_wholeScale = std::min(1.0, static_cast<double>(kMaxOverhangRender) / std::max(m_fullWidth, m_fullHeight));
    m_whole.Resize(std::max(1, static_cast<int32_t>(m_fullWidth * m_wholeScale)),
        std::max(1, static_cast<int32_t>(m_fullHeight * m_wholeScale)));
    RenderDocumentThumbnail(document, m_whole);
}

void TFormPrintOut::PlacePage(int32_t& x, int32_t& y) const
{
    PlacePageOnPaper(m_paper.width, m_paper.height, static_cast<int32_t>(m_info.offsetX * m_paperScaleX),
        static_cast<int32_t>(m_info.offsetY * m_paperScaleY), m_fullWidth, m_fullHeight, ChosenPosition(), x, y);
}

void TFormPrintOut::CutPage()
{
    int32_t x = 0, y = 0;
    PlacePage(x, y);
    // From where the page first shows on the paper, at most the paper's
    // size; the copy onto the paper cuts what still overhangs it.
    const int32_t sx = std::max(0, -x), sy = std::max(0, -y);
    const int32_t w = std::max(1, std::min(m_fullWidth - sx, m_paper.width));
    const int32_t h = std::max(1, std::min(m_fullHeight - sy, m_paper.height));
    m_page.Resize(w, h);
    m_page.Fill(kWhite);
    if (m_wholeScale >= 1.0) {
        m_page.CopyRectAt(0, 0, m_whole, sx, sy, w, h);
        return;
    }
    const double k = m_wholeScale;
    m_page.StretchBltRect(nullptr, 0, 0, w, h, m_whole, static_cast<int32_t>(sx * k), static_cast<int32_t>(sy * k),
        std::max(1, static_cast<int32_t>(w * k)), std::max(1, static_cast<int32_t>(h * k)));
}

void TFormPrintOut::ShowPrinterName()
{
    QString name = m_printer->printerName();
    QString whole = name;
    if (m_printer->outputFormat() == QPrinter::PdfFormat) {
        // The file printer has no name of its own: the one the system's
        // print dialog lists it under, and the file it writes, unless that
        // is asked for after OK.
        name = QCoreApplication::translate("QPrintDialog", "Print to File (PDF)");
        whole = name;
        const QString file = m_printer->outputFileName();
        if (!m_namesEachFile && !file.isEmpty()) {
            whole = name + QStringLiteral(": ") + file;
            // The file's name is what tells it; a long folder gives way.
            const QFontMetrics metrics(LabelPrinterName->font());
            const int room = LabelPrinterName->width() - metrics.horizontalAdvance(name + QStringLiteral(": "));
            name += QStringLiteral(": ") + metrics.elidedText(file, Qt::ElideLeft, std::max(0, room));
        }
    }
    LabelPrinterName->setText(name);
    LabelPrinterName->setToolTip(whole);
}

bool TFormPrintOut::Execute(int32_t& copies, int32_t& position)
{
    UpDownNum->setValue(1);
    UpDownNum->setEnabled(true);
    EditNum->setEnabled(true);
    if (exec() != QDialog::Accepted || !ChooseOutputFile())
        return false;
    copies = UpDownNum->value();
    position = ChosenPosition();
    return true;
}

bool TFormPrintOut::ExecuteOneCopy(int32_t& position)
{
    UpDownNum->setValue(1);
    UpDownNum->setEnabled(false);
    EditNum->setEnabled(false);
    if (exec() != QDialog::Accepted || !ChooseOutputFile())
        return false;
    position = ChosenPosition();
    return true;
}

void TFormPrintOut::PageSetup(QWidget* owner)
{
    if (!HasPrinter()) {
        AppMessageBox(this, "无法获取打印机", kIconWarning, kButtonsOk);
        return;
    }
    // The system's print dialog: the printer (the PDF file printer among
    // them) and its paper, orientation and margins. Copies and pages are
    // the print dialog's own business, so they are not offered here.
    QPrintDialog dialog(m_printer.get(), owner);
    dialog.setObjectName(QStringLiteral("PrintSetupDialog"));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A file named here is the user's choice of printer: prints go to it
    // without asking again.
    if (m_printer->outputFormat() == QPrinter::PdfFormat && !m_printer->outputFileName().isEmpty()) {
        m_namesEachFile = false;
        RememberDialogChoice(m_printer->outputFileName());
    }
}

bool TFormPrintOut::ChooseOutputFile()
{
    if (!m_printer || m_printer->outputFormat() != QPrinter::PdfFormat)
        return true;
    // A file printer given its file keeps it; one that came without asks
    // at every job, so that no job writes over the last one unasked.
    if (!m_namesEachFile && !m_printer->outputFileName().isEmpty())
        return true;
    m_namesEachFile = true;
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("PrintFileDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({ QStringLiteral("PDF (*.pdf)") });
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.setDirectory(StartDialogFolder(dialog.nameFilters()));
    if (!m_printer->outputFileName().isEmpty())
        OfferPath(dialog, m_printer->outputFileName());
    if (!ExecFileDialog(dialog))
        return false;
    m_printer->setOutputFileName(dialog.selectedFiles().constFirst());
    return true;
}

int32_t TFormPrintOut::ChosenPosition() const
{
    return ComboBoxPos->currentIndex() == 1 ? PrintCentre : PrintTopLeft;
}

QPrinter& TFormPrintOut::Printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

void TFormPrintOut::PagePosition(int32_t& x, int32_t& y) const
{
    PlacePage(x, y);
    x = std::max(0, x);
    y = std::max(0, y);
}

void TFormPrintOut::DrawPreview()
{
    m_canvas.FillChecker(kWhite, kChecker, 8);
    if (m_paper.width > 0 && m_paper.height > 0) {
        CutPage();
        m_paper.Fill(kWhite);
        int32_t x = 0, y = 0;
        PagePosition(x, y);
        if (m_page.width > 0 && m_page.height > 0) {
            m_paper.CopyAt(x, y, m_page);
            m_paper.DrawRectOutline(x, y, m_page.width, m_page.height, kPageOutline, 128);
        }
        const int32_t px = m_canvas.width / 2 - m_paper.width / 2, py = m_canvas.height / 2 - m_paper.height / 2;
        m_canvas.CopyAt(px, py, m_paper);
        m_canvas.DrawRectOutline(px, py, m_paper.width, m_paper.height, kPaperOutline, 128);
    }
    PaintBox->update();
}

void TFormPrintOut::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    DrawPreview();
    if (BitBtnOk->isEnabled())
        BitBtnOk->setFocus();
}

} // namespace kiln
