// The find bar of a developer window: a text field, backward and forward buttons and the find
// options; a text that is not on the page turns the field red.
#ifndef YVK_FINDBAR_H
#define YVK_FINDBAR_H

#include <QToolBar>

class QCheckBox;
class QLineEdit;
class QWebPage;

class FindBar : public QToolBar {
    Q_OBJECT

public:
    // The modes find() takes; each option is also the engine's find flag of that value.
    enum Mode { Forward = 0, Backward = 1, CaseSensitive = 2, WrapAround = 4, HighlightAll = 8 };

    FindBar(QWebPage* page, QWidget* parent);

    QLineEdit* searchEdit() const { return m_searchEdit; }
    int searchFlags() const { return m_searchFlags; }

public slots:
    // Shows the bar with the page's selection as its text, or hides it and its highlights.
    void showFindBar();
    void find(int mode);

private:
    void addModeButton(Qt::ArrowType arrow, int mode);
    void addModeCheckBox(const QString& text, int mode);
    void removeHighlights();

    QWebPage* m_page;
    QLineEdit* m_searchEdit;
    int m_searchFlags;
};

#endif
