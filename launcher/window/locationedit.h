// The address field: the page icon at its left edge and the load progress as a bar behind the text.
#ifndef YVK_LOCATIONEDIT_H
#define YVK_LOCATIONEDIT_H

#include <QLineEdit>
#include <QTimer>

class QIcon;
class QLabel;

class LocationEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit LocationEdit(QWidget* parent = nullptr);

    // A null icon shows the default page icon.
    void setPageIcon(const QIcon& icon);

public slots:
    // Percent; 0 shows no bar.
    void setProgress(int progress);

private slots:
    void reset();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyProgressBrush();

    int m_progress;
    QTimer m_clearTimer;
    QLabel* m_pageIconLabel;
};

#endif
