#pragma once
#include <QDialog>
#include <functional>
#include <memory>

#include "app/files/DocPrintPage.h"
#include "dialogs/GetPrinterPageInfo.h"
#include "image/CImage32.h"
#include "platform_qt/CImageView.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QSpinBox;
class QStatusBar;

namespace kiln {

class TImageBox;

// "打印选项": the current printer's name, resolution, paper and
// unprintable margin, the copies and where the page sits on the paper, with
// a preview of the page on the paper at its printed size (one page pixel is
// printer dpi / page dpi printer pixels). Made once at start-up; the
// position keeps its choice between uses.
class TFormPrintOut : public QDialog, public IPrintOutDialog {
    Q_OBJECT
public:
    static constexpr int32_t kPreviewWidth = 200;
    static constexpr int32_t kPreviewHeight = 256;

    explicit TFormPrintOut(QWidget* parent);
    ~TFormPrintOut() override;

    TImageBox* PaintBox = nullptr;
    QLabel* LabelPrinterName = nullptr;
    QLabel* LabelDpi = nullptr;
    QLabel* LabelPaperX = nullptr;
    QLabel* LabelPaperY = nullptr;
    QLabel* LabelMarginX = nullptr;
    QLabel* LabelMarginY = nullptr;
    QSpinBox* UpDownNum = nullptr;
    QLineEdit* EditNum = nullptr; // the text part of UpDownNum
    QComboBox* ComboBoxPos = nullptr;
    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnCancel = nullptr;
    QStatusBar* StatusBar = nullptr;

    // Where the printer comes from the first time one is needed: the
    // system's current printer, a PDF file printer on a system without
    // one, unless replaced (a file printer, say).
    std::function<std::unique_ptr<QPrinter>()> printerSource;

    // The printer measured, the paper fitted into the preview, the page
    // rendered at its share of the paper and the labels written. False,
    // after the message "无法获取打印机", without a printer or when the
    // printer reports no page to measure.
    bool Setup(CMangaEngine& document) override;
    bool Execute(int32_t& copies, int32_t& position) override;
    // The printer fetched when there is none yet; false without one. No
    // message.
    bool HasPrinter();
    // Modal with the copies held at 1 and disabled; false unless OK.
    bool ExecuteOneCopy(int32_t& position);
    // File > "页面设置(&R)...": the system's print dialog over the printer
    // this dialog prints on: the printer itself (a PDF file among them),
    // its paper, orientation and margins. The choice holds for the rest of
    // the run.
    void PageSetup(QWidget* owner);
    // For a printer that writes a PDF without a file given: the file, asked
    // for after OK; false when the user cancels it.
    bool ChooseOutputFile();
    QPrinter& Printer() override;
    const TPrinterPageInfo& PageInfo() const override { return m_info; }

    // The checkerboard, the paper with the page at the chosen position, both
    // outlined, shown in the paint box.
    void DrawPreview();

    // The paper fitted into the preview, and the page at the paper's scale:
    // never larger than the paper, a page that overhangs it cut to the
    // part from where it first shows on the paper at the chosen position.
    const CImage32& PaperImage() const { return m_paper; }
    const CImage32& PageImage() const { return m_page; }
    const CImageView& Canvas() const { return m_canvas; }
    // The page image's top-left corner on the paper image for the chosen
    // position (the page's own corner, or where a page that overhangs the
    // paper first shows on it).
    void PagePosition(int32_t& x, int32_t& y) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    int32_t ChosenPosition() const;
    // The whole page at the paper's scale, or smaller when that is very
    // large.
    void RenderWholePage(CMangaEngine& document);
    // The whole page's corner on the paper image, off it for a page that
    // overhangs it: the print's rule at the preview's scale.
    void PlacePage(int32_t& x, int32_t& y) const;
    // The page image for the chosen position, out of the whole page.
    void CutPage();
    // "打印机": the printer's name; for the PDF file printer its name in the
    // system's print dialog and the file.
    void ShowPrinterName();

    std::unique_ptr<QPrinter> m_printer;
    bool m_namesEachFile = false;
    TPrinterPageInfo m_info;
    CImageView m_canvas;
    CImage32 m_paper;
    CImage32 m_page;
    CImage32 m_whole;
    double m_wholeScale = 1.0;
    int32_t m_fullWidth = 1;
    int32_t m_fullHeight = 1;
    double m_paperScaleX = 0.0;
    double m_paperScaleY = 0.0;
};

} // namespace kiln
