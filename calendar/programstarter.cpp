#include "programstarter.h"

DesktopStarter::DesktopStarter(QWidget *messageParent)
    : m_messageParent(messageParent)
{
}

void DesktopStarter::start(const QString &, WindowStyle)
{
}
