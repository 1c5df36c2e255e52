// A see-through hole in the browser plane, through which the picture underneath shows.
#ifndef YVK_ORLIXWIDGET_H
#define YVK_ORLIXWIDGET_H

#include <QWidget>

class orlixWidget : public QWidget {
    Q_OBJECT

public:
    orlixWidget(QWidget* parent, Qt::WindowFlags flags);

    // While set, the hole stays shown as long as its parent is shown.
    void setVisibleFlag(bool visible);
    bool getVisibleFlag() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool m_visibleFlag;
};

#endif
