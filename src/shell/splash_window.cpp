/*
 * Shows the splash picture in a fixed-size frameless dialog, either as a non-modal start-up splash
 * or as a modal About box that can also paint a version line. paintEvent draws the picture
 * unscaled at the top left, then the optional version text and a two-line frame over it; a mouse
 * press accepts the dialog, and every showing centres it on its screen.
 */
#include "splash_window.h"

#include "splash_picture.h"
#include "twips.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace quorvane {

namespace {

// Outer size 12000 x 8895 twips.
constexpr int kWidthTwips = 12000;
constexpr int kHeightTwips = 8895;

} // namespace

frmSplash::frmSplash(Use use, QWidget* parent)
    : QDialog(parent)
    , m_picture(splashPicture())
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QString());
    // A dialog frame without caption, control box or taskbar entry.
    Qt::WindowFlags flags = Qt::FramelessWindowHint;
    flags |= (use == Use::StartUp) ? Qt::SplashScreen : Qt::Dialog;
    setWindowFlags(flags);
    setModal(use == Use::About);
    // The size comes from 12000 x 8895 twips through twipsToPixels, while the picture stays 800 x
    // 600 pixels.
    setFixedSize(twipsToPixels(kWidthTwips), twipsToPixels(kHeightTwips));
    setCursor(Qt::PointingHandCursor);
}

const QImage& frmSplash::picture() const
{
    return m_picture;
}

void frmSplash::showVersion(const QString& version)
{
    m_versionText = QStringLiteral("版本 %1").arg(version);
    setAccessibleDescription(m_versionText);
    // update() repaints the window so that the new version text shows at once.
    update();
}

QString frmSplash::versionText() const
{
    return m_versionText;
}

void frmSplash::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, m_picture);
    if (!m_versionText.isEmpty()) {
        QFont small = font();
        small.setPixelSize(18);
        p.setFont(small);
        p.setPen(QColor(235, 235, 235));
        p.drawText(rect().adjusted(0, 0, -20, -14), Qt::AlignRight | Qt::AlignBottom,
                   m_versionText);
    }
    // The fixed dialog frame.
    p.setPen(QColor(40, 40, 40));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setPen(QColor(230, 230, 230));
    p.drawRect(rect().adjusted(1, 1, -2, -2));
}

void frmSplash::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    accept(); // closes the window (and ends it when shown modally)
}

void frmSplash::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        // The centring uses frameGeometry, so any window frame is included in it.
        QRect frame = frameGeometry();
        frame.moveCenter(screen->geometry().center());
        move(frame.topLeft());
    }
}

} // namespace quorvane
