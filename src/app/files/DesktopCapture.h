#pragma once

class QDBusConnection;

namespace kiln {

class CImage32;
class TMainForm;

// The whole desktop in picture: every screen grabbed at its place in the
// virtual desktop, the parts no screen covers black. False (picture left as
// it is) when there is no screen or the platform refuses a grab, as a
// Wayland desktop does.
bool GrabScreens(CImage32& picture);

// The desktop portal's screenshot, for desktops that refuse the grab: the
// request is answered by a file the portal wrote. False when the bus has no
// portal, it refuses, or no answer comes within a minute.
bool GrabThroughPortal(QDBusConnection bus, CImage32& picture);

// File > "捕捉(&K)" > "5 秒后全屏截图(&D)", once its five seconds are up: the
// desktop grabbed (through the portal where a grab is refused) and opened
// as a new 600 dpi page, every pixel opaque; when neither gives a picture,
// the read-failure message and no page.
void CaptureDesktop(TMainForm& main);
// The page from a grabbed picture; null picture gives the message.
void OpenDesktopPicture(TMainForm& main, CImage32* picture);

} // namespace kiln
