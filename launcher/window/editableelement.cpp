/*
 * Decides whether an element takes typed text, and finds the focused one or the one under a point.
 * focused() and at() each pick a candidate and pass it through isEditable(), which tries the tag
 * and attributes before it falls back on a hit test at the element's centre.
 */
#include "window/editableelement.h"

#include <QWebFrame>
#include <QWebPage>

const QStringList qslNonEditableInputType = {"image", "submit", "button", "checkbox", "color",
                                             "file",  "hidden", "radio",  "range",    "reset"};

bool EditableElement::isEditable(const QWebElement& element)
{
    if (element.isNull() || element.attribute("readonly") == QLatin1String("readonly"))
        return false;
    const QString tag = element.tagName();
    if (tag.compare("textarea", Qt::CaseInsensitive) == 0)
        return true;
    // A missing type reads as an empty string, which is not in the list, so a plain input is
    // editable. A listed type is not refused here but still goes on to the content-editable test.
    if (tag.compare("input", Qt::CaseInsensitive) == 0
        && !qslNonEditableInputType.contains(element.attribute("type"), Qt::CaseInsensitive))
        return true;
    return centreIsContentEditable(element);
}

// The element's geometry is in its own document; the frame's hit test takes a point of the
// top-level view, so the centre is carried out through every scrolled frame on the way.
bool EditableElement::centreIsContentEditable(const QWebElement& element)
{
    QWebFrame* own = element.webFrame();
    if (!own)
        return false;
    QPoint point = element.geometry().center();
    // Example: a centre of (50, 300) in a child frame scrolled by (0, 100) and placed at (20, 40)
    // becomes (50, 200), then (70, 240); an unscrolled main frame leaves it there.
    for (QWebFrame* frame = own; frame; frame = frame->parentFrame()) {
        point -= frame->scrollPosition();
        if (frame->parentFrame())
            point += frame->geometry().topLeft();
    }
    return own->hitTestContent(point).isContentEditable();
}

QWebElement EditableElement::focused(QWebPage* page)
{
    if (!page)
        return QWebElement();
    QWebFrame* main = page->mainFrame();
    QWebElement element = main->findFirstElement(":focus");
    const QList<QWebFrame*> children = main->childFrames();
    // A focused element in the main frame ends the search even if it turns out not to be editable.
    for (int i = 0; element.isNull() && i < children.size(); ++i)
        element = children.at(i)->findFirstElement(":focus");
    return isEditable(element) ? element : QWebElement();
}

QWebElement EditableElement::at(QWebPage* page, const QPoint& pos)
{
    if (!page)
        return QWebElement();
    const QWebElement element = page->mainFrame()->hitTestContent(pos).element();
    return isEditable(element) ? element : QWebElement();
}
