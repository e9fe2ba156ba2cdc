#pragma once
#include "dialogs/TFloatingPanel.h"

#include <QPoint>
#include <cstdint>
#include <memory>

class QAction;
class QMenu;
class QMenuBar;
class QScrollBar;
class QStatusBar;
class QTimer;

namespace kiln {

class CBitmapWindow;
class CConfigFile;
class CFiller;
class CMangaViewFiller;
class QtViewScrollBar;
class QtViewWindow;
class TMainForm;

// "填充物体设置": the fill layers of the current vector object, one row
// each, above the object panel. The user shows, hides, reorders and
// deletes them there, and a double click opens a fill layer's settings.
// The window shows itself only while the current object has fill layers
// and the object panel is shown; a timer keeps that true. Whether the user
// wants it shown is read from the settings and written back as it was: the
// timer alone decides what is on screen.
class TFormObjectFiller : public TFloatingPanel {
    Q_OBJECT
public:
    static constexpr int32_t kClientWidth = 211;
    static constexpr int32_t kClientHeight = 344;
    static constexpr int32_t kResetClientHeight = 128;
    static constexpr int kVisibleMs = 200;

    explicit TFormObjectFiller(TMainForm& main);
    ~TFormObjectFiller() override;

    // The list, then the place from the settings (or the first one).
    void FormCreate(const CConfigFile& config);
    // As wide as the object panel, directly above it; the remembered
    // visibility stays as it is.
    void ResetPosition() override;
    // Section "ObjectFillerWindow": the place, the client size and the
    // remembered visibility.
    void SaveSettings(CConfigFile& config) const override;

    // The fill layers of the active page's current vector object; null
    // without one.
    CFiller* ActiveObjectFiller() const;
    // The list laid out for the client area, then repainted.
    void FormResize();
    void Redraw();
    // The 200 ms check: shown exactly while the current object can carry
    // fill layers, has some, and the object panel is shown.
    void TimerVisibleTimer();
    bool ShouldBeVisible() const;
    // The menu's enabling, when it opens.
    void FillItemClick();
    // Deletes the current fill layer, one undo step.
    void FillDeleteItemClick();

    // The pointer in client coordinates of the list.
    void FormMouseDown(int32_t x, int32_t y, bool left);
    void FormMouseMove(int32_t x, int32_t y);
    void FormMouseUp();
    // The settings of the fill layer under the pointer; OK is one undo step
    // for a gradient, Cancel changes nothing.
    void FormDblClick();

    QMenuBar* MainMenu = nullptr;
    QMenu* FillItem = nullptr;
    QAction* FillDeleteItem = nullptr;
    QScrollBar* ScrollBarY = nullptr;
    QStatusBar* StatusBar = nullptr;
    QTimer* TimerVisible = nullptr;
    std::unique_ptr<CMangaViewFiller> fillerList;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Closing hides the window but leaves the remembered visibility.
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PlaceControls();
    int MenuHeight() const;
    // The object's icon, the layer's caches, the view and the panels after
    // its fill layers changed.

    TMainForm& m_main;
    CBitmapWindow* m_client = nullptr;
    std::unique_ptr<QtViewWindow> m_window;
    std::unique_ptr<QtViewScrollBar> m_bar;
    QPoint m_lastMove { -1, -1 };
};

} // namespace kiln
