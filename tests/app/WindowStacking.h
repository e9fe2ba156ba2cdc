#pragma once
#include <algorithm>
#include <utility>
#include <vector>

#include <QApplication>
#include <QEvent>
#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "dialogs/TFloatingPanel.h"

namespace kiln::test {

// The order in which a window manager of the X desktop (openbox, and the
// others that keep the freedesktop rules) stacks the program's top-level
// windows, which Qt's offscreen platform does not keep: it answers "which
// window is at this point" by the order the windows were made in.
//
// The rules, as such a window manager applies them:
// - a window with the stays-on-top hint stands in the layer above the
//   normal windows; a transient window stands at least in its parent's;
// - within a layer, a window shown or raised later stands above the others;
// - a transient window stands above its parent. Qt makes a dialog, tool
//   window or pop-up transient for the window it was given (its transient
//   parent); one without is transient for the whole program, and so stands
//   above every other window of the program, transients of a parent among
//   them. The window manager reads the parent when the window shows: a
//   parent not on the screen by then is not known to it, and the window
//   stands as a normal one until it shows again;
// - pop-ups (menus, tooltips) are placed by the program over everything.
// Watching starts when the object is made; windows shown before stand
// below, in the order Qt lists them.
class WindowStacking : public QObject {
public:
    WindowStacking() { QApplication::instance()->installEventFilter(this); }
    ~WindowStacking() override { QApplication::instance()->removeEventFilter(this); }

    // The visible top-level windows, bottom first.
    std::vector<QWidget*> Stack() const
    {
        std::vector<QWidget*> shown;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && std::find(raised.begin(), raised.end(), w) == raised.end())
                shown.push_back(w);
        for (const QPointer<QWidget>& w : raised)
            if (w && w->isVisible() && w->isWindow())
                shown.push_back(w);
        std::stable_sort(
            shown.begin(), shown.end(), [&](QWidget* a, QWidget* b) { return Layer(a, shown) < Layer(b, shown); });
        // Each transient above its parents: moved up until none is above it.
        for (size_t pass = 0; pass < shown.size() * shown.size(); ++pass) {
            bool moved = false;
            for (size_t i = 0; i < shown.size() && !moved; ++i)
                for (QWidget* parent : Parents(shown[i], shown)) {
                    const auto at = std::find(shown.begin(), shown.end(), parent);
                    if (at > shown.begin() + static_cast<std::ptrdiff_t>(i)
                        && Layer(parent, shown) == Layer(shown[i], shown)) {
                        QWidget* child = shown[i];
                        shown.erase(shown.begin() + static_cast<std::ptrdiff_t>(i));
                        shown.insert(std::find(shown.begin(), shown.end(), parent) + 1, child);
                        moved = true;
                        break;
                    }
                }
            if (!moved)
                break;
        }
        return shown;
    }

    // The top-level window a user sees at the screen point (and a click
    // there reaches), or null.
    QWidget* TopAt(QPoint global) const
    {
        const std::vector<QWidget*> stack = Stack();
        for (auto it = stack.rbegin(); it != stack.rend(); ++it)
            if ((*it)->frameGeometry().contains(global))
                return *it;
        return nullptr;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::ZOrderChange)
            if (auto* w = qobject_cast<QWidget*>(watched); w && w->isWindow()) {
                raised.erase(std::remove(raised.begin(), raised.end(), w), raised.end());
                raised.emplace_back(w);
                if (event->type() == QEvent::Show) {
                    shownAt.erase(std::remove_if(shownAt.begin(), shownAt.end(),
                                      [w](const auto& entry) { return entry.first == w || !entry.first; }),
                        shownAt.end());
                    shownAt.emplace_back(w, ++shows);
                }
            }
        return false;
    }

private:
    static bool IsTransientKind(const QWidget* w)
    {
        switch (w->windowType()) {
        case Qt::Dialog:
        case Qt::Sheet:
        case Qt::Tool:
        case Qt::SplashScreen:
        case Qt::Drawer:
            return true;
        default:
            return false;
        }
    }
    static bool IsPopup(const QWidget* w) { return w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip; }

    // When w last showed; 0 when before the watching began.
    int ShownAt(const QWidget* w) const
    {
        for (const auto& [window, at] : shownAt)
            if (window == w)
                return at;
        return 0;
    }
    // The transient parent as the window manager knows it: one that was on
    // the screen when w showed.
    QWidget* TransientParent(const QWidget* w, const std::vector<QWidget*>& shown) const
    {
        const QWindow* handle = w->windowHandle();
        const QWindow* parent = handle ? handle->transientParent() : nullptr;
        for (QWidget* candidate : shown)
            if (parent && candidate->windowHandle() == parent)
                return ShownAt(candidate) <= ShownAt(w) ? candidate : nullptr;
        return nullptr;
    }
    // Transient for the whole program: a transient kind made without a
    // transient parent.
    static bool ForTheProgram(const QWidget* w) { return IsTransientKind(w) && !w->windowHandle()->transientParent(); }
    // The windows the window manager keeps w above.
    std::vector<QWidget*> Parents(const QWidget* w, const std::vector<QWidget*>& shown) const
    {
        if (!IsTransientKind(w) || IsPopup(w))
            return {};
        if (QWidget* parent = TransientParent(w, shown))
            return { parent };
        // Given a parent the window manager did not know: a normal window.
        if (w->windowHandle()->transientParent())
            return {};
        std::vector<QWidget*> all;
        for (QWidget* other : shown)
            if (other != w && !ForTheProgram(other) && !IsPopup(other) && !Descends(other, w, shown))
                all.push_back(other);
        return all;
    }
    // Whether w is a transient of ancestor, directly or through others.
    bool Descends(const QWidget* w, const QWidget* ancestor, const std::vector<QWidget*>& shown) const
    {
        for (const QWidget* at = TransientParent(w, shown); at; at = TransientParent(at, shown))
            if (at == ancestor)
                return true;
        return false;
    }
    // 0 normal, 1 stays on top, 2 pop-ups.
    int Layer(const QWidget* w, const std::vector<QWidget*>& shown) const
    {
        if (IsPopup(w))
            return 2;
        if (w->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            return 1;
        int layer = 0;
        for (const QWidget* parent : Parents(w, shown))
            layer = std::max(layer, Layer(parent, shown));
        return layer;
    }

    std::vector<QPointer<QWidget>> raised;
    std::vector<std::pair<QPointer<QWidget>, int>> shownAt;
    int shows = 0;
};

// The frames such a window manager puts round the program's top-level
// windows, which Qt's offscreen platform draws as a thin border known at
// once: a title bar on top, borders on the sides, a grip at the foot of a
// window that can be resized. The window manager frames a window after it
// comes on the screen (here: at the next turn of the event loop), and leaves
// the client area where it was: it tells the program nothing, the program
// sees the frame when it looks. A window taken off the screen loses its frame.
// While the object lives, the program reads frames from it.
class WindowFrames : public QObject {
public:
    static constexpr int kTitleBar = 20;

    WindowFrames()
    {
        current = this;
        TFloatingPanel::SetFrameReader(&Read);
        QApplication::instance()->installEventFilter(this);
    }
    ~WindowFrames() override
    {
        QApplication::instance()->removeEventFilter(this);
        TFloatingPanel::SetFrameReader(nullptr);
        current = nullptr;
    }

    // The frame's sides round w now; null while it has none.
    QMargins Margins(const QWidget& w) const
    {
        if (std::find(framed.begin(), framed.end(), &w) == framed.end())
            return {};
        const bool fixed = w.minimumSize() == w.maximumSize();
        return { 1, kTitleBar, 3, fixed ? 2 : 5 };
    }
    // The window as the user sees it, frame included.
    QRect Frame(const QWidget& w) const { return w.geometry().marginsAdded(Margins(w)); }
    // The strip of the frame a user grabs to drag the window.
    QRect TitleBar(const QWidget& w) const
    {
        const QRect frame = Frame(w);
        return { frame.x(), frame.y(), frame.width(), Margins(w).top() };
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || !w->isWindow() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip)
            return false;
        if (event->type() == QEvent::Show)
            QTimer::singleShot(0, this, [this, window = QPointer<QWidget>(w)] {
                if (window && window->isVisible() && std::find(framed.begin(), framed.end(), window) == framed.end())
                    framed.push_back(window);
            });
        else if (event->type() == QEvent::Hide)
            framed.erase(std::remove(framed.begin(), framed.end(), w), framed.end());
        return false;
    }

private:
    static QMargins Read(const QWidget& w) { return current ? current->Margins(w) : QMargins(); }

    static inline WindowFrames* current = nullptr;
    std::vector<QPointer<QWidget>> framed;
};

} // namespace kiln::test
