#pragma once

#include <QByteArray>
#include <QLabel>

namespace tolvane {

// A picture box bound to a binary column: holds the stored bytes as they are
// and shows them stretched to the box. An empty box holds no bytes.
class PhotoBox : public QLabel {
    Q_OBJECT
public:
    explicit PhotoBox(QWidget* parent = nullptr);

    QByteArray data() const { return data_; }
    // Shows bytes read from the row; false (and nothing shown) when they are
    // not a picture.
    bool setData(const QByteArray& bytes);
    // Whether the operator put a picture in since the row was shown.
    bool isChanged() const { return changed_; }
    void setChanged(bool changed) { changed_ = changed; }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();

    QByteArray data_;
    QPixmap picture_;
    bool changed_ = false;
};

}  // namespace tolvane
