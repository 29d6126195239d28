/*
 * Builds the program icon once, from two embedded sizes, after registering the resource file, and
 * sets it on windows; a null window is ignored.
 */
#include "window_icon.h"

#include <QWidget>

static void initProgramResources()
{
    Q_INIT_RESOURCE(quorvane);
}

namespace quorvane {

QIcon programIcon()
{
    static const QIcon icon = [] {
        initProgramResources();
        QIcon i;
        i.addFile(QStringLiteral(":/icons/quorvane-64.png"), QSize(64, 64));
        i.addFile(QStringLiteral(":/icons/quorvane-32.png"), QSize(32, 32));
        return i;
    }();
    return icon;
}

void SetFormIcon(QWidget* window)
{
    if (window)
        window->setWindowIcon(programIcon());
}

} // namespace quorvane
