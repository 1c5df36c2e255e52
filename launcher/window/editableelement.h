// Which page elements the on-screen keyboard edits, and how the window finds them.
#ifndef YVK_EDITABLEELEMENT_H
#define YVK_EDITABLEELEMENT_H

#include <QStringList>
#include <QWebElement>

class QPoint;
class QWebPage;

// Input types that are never edited through the keyboard, in the platform's order; matched
// without regard to case.
extern const QStringList qslNonEditableInputType;

class EditableElement {
public:
    // Text areas, inputs of a text-like type (or without type) and content-editable content;
    // never a null element or one whose "readonly" attribute reads exactly "readonly".
    static bool isEditable(const QWebElement& element);

    // The focused element of the main frame, else of its first direct child frame that has one;
    // null unless it is editable.
    static QWebElement focused(QWebPage* page);

    // The element of the main frame under pos (view coordinates); null unless it is editable.
    static QWebElement at(QWebPage* page, const QPoint& pos);

private:
    static bool centreIsContentEditable(const QWebElement& element);
};

#endif
