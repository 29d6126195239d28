#pragma once
// frmSplash: the start-up splash window, also shown as the About box. It
// shows the splash picture; a click anywhere closes it.

#include <QDialog>
#include <QImage>

namespace quorvane {

class frmSplash : public QDialog {
    Q_OBJECT
public:
    enum class Use { StartUp, About };
    explicit frmSplash(Use use, QWidget* parent = nullptr);

    const QImage& picture() const;

    // The About box shows "版本 <version>" in the picture's lower right corner.
    void showVersion(const QString& version);
    // What the box shows of the version; empty when it shows none.
    QString versionText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QImage m_picture;
    QString m_versionText;
};

} // namespace quorvane
