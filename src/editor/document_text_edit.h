#pragma once
// The rich-text control of a document window (objectName "rtfText"): a
// QTextEdit whose clipboard and drag-and-drop carry this program's rich
// text, and which reports double-clicks.

#include <QTextEdit>

namespace quorvane {

class DocumentTextEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit DocumentTextEdit(QWidget* parent = nullptr);

signals:
    void doubleClicked();

protected:
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

} // namespace quorvane
