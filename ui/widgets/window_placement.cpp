/*
 * Places windows and remembers their places in an INI file. keepWindowPlacesIn names the file, and
 * while the name is empty nothing is read or written. placeBeside gives a window its remembered
 * place when that still fits on a screen, and otherwise a place beside the main window computed by
 * besideRect. It attaches a PlaceKeeper that writes the place back after the user moves or resizes
 * the window. keptValue and keepValue store other values under the same per-window group.
 */
#include "ui/widgets/window_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <optional>

namespace orlavo::ui {

namespace {

// Shared by every function here; empty until keepWindowPlacesIn sets it.
QString& placesFile()
{
    static QString file;
    return file;
}

// The window's group in the file: its object name, or else its class name after the last colon, so
// "a::B" gives "B" and a name with no colon is kept whole.
QString placeKey(const QWidget* window)
{
    QString name = window->objectName();
    if (name.isEmpty()) {
        name = QString::fromLatin1(window->metaObject()->className());
        name = name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
    }
    return name;
}

struct Place
{
    QRect frame;  // with the window manager's frame
    QSize size;   // inside it
};

std::optional<Place> rememberedPlace(const QString& key)
{
    if (placesFile().isEmpty())
        return std::nullopt;
    QSettings settings(placesFile(), QSettings::IniFormat);
    settings.beginGroup(key);
    // A missing key gives an invalid rect or size, so a window never placed falls to the check
    // below.
    const QRect frame = settings.value(QStringLiteral("frame")).toRect();
    const QSize size = settings.value(QStringLiteral("size")).toSize();
    // Anything else in the file is no place this program wrote.
    if (!frame.isValid() || !size.isValid() || size.width() > frame.width()
        || size.height() > frame.height()) {
        return std::nullopt;
    }
    return Place{frame, size};
}

// Writes a window's place when the user has moved or resized it: shortly
// after the last change, when it is hidden, and when it goes.
class PlaceKeeper : public QObject
{
public:
    // Parented to the window, so it is deleted with it, and its destructor writes any place not
    // yet saved.
    PlaceKeeper(QWidget* window, QString key)
        : QObject(window), m_window(window), m_key(std::move(key))
    {
        m_save.setSingleShot(true);
        // Each change restarts the timer, so a drag is written once, half a second after it stops.
        m_save.setInterval(500);
        connect(&m_save, &QTimer::timeout, this, &PlaceKeeper::save);
        window->installEventFilter(this);
    }
    ~PlaceKeeper() override { save(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_window)
            return false;
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            // A minimised, maximised or full-screen window keeps its last normal place.
            if (m_window->isVisible() && m_window->windowState() == Qt::WindowNoState) {
                // Kept in memory only; save writes it to the file.
                m_place = Place{m_window->frameGeometry(), m_window->size()};
                m_dirty = true;
                m_save.start();
            }
            break;
        // A hidden window is written at once rather than after the delay.
        case QEvent::Hide:
            save();
            break;
        default:
            break;
        }
        // Never consumes the event.
        return false;
    }

private:
    void save()
    {
        m_save.stop();
        // Only a changed place is written, so a second save with nothing new does nothing.
        if (!m_dirty || placesFile().isEmpty())
            return;
        m_dirty = false;
        // QSettings writes the values when it is destroyed at the end of this function.
        QSettings settings(placesFile(), QSettings::IniFormat);
        settings.beginGroup(m_key);
        settings.setValue(QStringLiteral("frame"), m_place.frame);
        settings.setValue(QStringLiteral("size"), m_place.size);
    }

    QWidget* m_window;
    QString m_key;
    QTimer m_save;
    Place m_place;
    bool m_dirty = false;
};

} // namespace

void centreOnScreen(QWidget* window, const QWidget* anchor)
{
    // The anchor's screen, or the window's own when there is no anchor.
    const QScreen* where = (anchor ? anchor : window)->screen();
    if (!where)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(where->availableGeometry().center());
    window->move(frame.topLeft());
}

QRect besideRect(const QRect& mainFrame, QSize size, const QRect& screen, int minimumWidth)
{
    // Never larger than the screen; this keeps each clamp's upper bound below no lower than its
    // lower one.
    size = size.boundedTo(screen.size());
    const int gap = 8;
    // With the screen 0..1919 wide, a main frame 100..899 and a 600-wide window, roomRight is
    // 1919-899-8=1012, so the window goes at 908.
    const int roomRight = screen.right() - mainFrame.right() - gap;
    const int roomLeft = mainFrame.left() - screen.left() - gap;
    const bool rightIsWider = roomRight >= roomLeft;
    int left;
    if (roomRight >= size.width()) {
        left = mainFrame.right() + 1 + gap;
    } else if (roomLeft >= size.width()) {
        left = mainFrame.left() - gap - size.width();
    } else if (std::max(roomRight, roomLeft) >= std::max(minimumWidth, 1)) {
        // Narrower, in the wider room, rather than over the main window.
        size.setWidth(std::max(roomRight, roomLeft));
        // On the left the window starts at the screen's edge and, at width roomLeft, ends the gap
        // before the main window.
        left = rightIsWider ? mainFrame.right() + 1 + gap : screen.left();
    } else {
        // Neither side has room: the window keeps its size against the screen edge on the wider
        // side and overlaps the main window.
        left = rightIsWider ? screen.right() + 1 - size.width() : screen.left();
    }
    const int top = std::clamp(mainFrame.top(), screen.top(), screen.bottom() + 1 - size.height());
    left = std::clamp(left, screen.left(), screen.right() + 1 - size.width());
    return QRect(QPoint(left, top), size);
}

// True only when the frame is valid and lies wholly inside one screen; a frame spanning two
// screens fails.
bool fitsOnAScreen(const QRect& frame, const QList<QRect>& screens)
{
    return frame.isValid()
           && std::ranges::any_of(screens, [&](const QRect& screen) { return screen.contains(frame); });
}

void keepWindowPlacesIn(const QString& file)
{
    placesFile() = file;
}

QString defaultWindowPlacesFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
           + QStringLiteral("/window-places.ini");
}

void placeBeside(QWidget* window, QWidget* mainWindow, int minimumWidth)
{
    QWidget* main = mainWindow->window();
    const QString key = placeKey(window);
    // Made before the window is shown, so the resize and move below are not recorded as the
    // user's.
    new PlaceKeeper(window, key);

    QList<QRect> screens;
    // Whole screen areas here, so a remembered place may lie over a panel; a new place uses the
    // available area.
    for (const QScreen* screen : QGuiApplication::screens())
        screens << screen->geometry();
    const std::optional<Place> remembered = rememberedPlace(key);
    if (remembered && fitsOnAScreen(remembered->frame, screens)) {
        window->resize(remembered->size);
        window->move(remembered->frame.topLeft());
    } else if (const QScreen* where = main->screen()) {
        const QRect screen = where->availableGeometry();
        // The frame is known only once the window manager has framed the
        // window; until then it is taken as the main window's.
        const QSize frameExtra = main->frameGeometry().size() - main->geometry().size();
        const QSize wanted = window->size().boundedTo(screen.size() - frameExtra);
        window->resize(wanted);
        // A negative minimumWidth means the window's own minimum size hint.
        const QRect frame = besideRect(main->frameGeometry(), wanted + frameExtra, screen,
                                       (minimumWidth < 0 ? window->minimumSizeHint().width() : minimumWidth)
                                           + frameExtra.width());
        // besideRect may have narrowed the frame, so the window is sized again to its inside.
        window->resize(frame.size() - frameExtra);
        window->move(frame.topLeft());
    }
    // The window manager learns the owner before the window is mapped.
    window->winId();
    if (QWindow* own = window->windowHandle())
        own->setTransientParent(main->windowHandle());
}

QVariant keptValue(const QWidget* window, const QString& name, const QVariant& fallback)
{
    if (placesFile().isEmpty())
        return fallback;
    QSettings settings(placesFile(), QSettings::IniFormat);
    // Read as "group/name", the same group as the window's place.
    return settings.value(placeKey(window) + QLatin1Char('/') + name, fallback);
}

void keepValue(const QWidget* window, const QString& name, const QVariant& value)
{
    if (placesFile().isEmpty())
        return;
    QSettings settings(placesFile(), QSettings::IniFormat);
    settings.setValue(placeKey(window) + QLatin1Char('/') + name, value);
}

void showInFront(QWidget* window)
{
    window->show();
    // raise and activateWindow bring an already shown window to the front and give it the focus.
    window->raise();
    window->activateWindow();
}

} // namespace orlavo::ui
