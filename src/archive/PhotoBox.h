#pragma once

#include <QByteArray>
#include <QLabel>

namespace tolvane {

// A picture box bound to a binary column: holds the stored bytes as they are
// and shows them stretched to the box. An empty box holds no bytes. Only the
// picture at the box's size is kept besides the bytes. Stored bytes that
// cannot be shown (damaged, of another format, beyond the limits of
// PictureLimits.h) are kept as they are and the box says so in words.
class PhotoBox : public QLabel {
    Q_OBJECT
public:
    explicit PhotoBox(QWidget* parent = nullptr);

    QByteArray data() const { return data_; }
    // Shows bytes read from the row; false, with the note in place of the
    // picture, when they cannot be shown.
    bool setData(const QByteArray& bytes);
    // Puts in a picture the operator chose; false, with the box as it was,
    // when the bytes are not a readable picture.
    bool choose(const QByteArray& bytes);
    // Whether the operator put a picture in since the row was shown.
    bool isChanged() const { return changed_; }
    void setChanged(bool changed) { changed_ = changed; }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The picture at the box's size; null when bytes are not one.
    QPixmap render(const QByteArray& bytes) const;
    void display(const QByteArray& bytes, const QPixmap& picture);

    QByteArray data_;
    bool changed_ = false;
};

}  // namespace tolvane
