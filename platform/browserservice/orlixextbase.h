// Base of a page's script extension object. The object is named "orlixExt" and makes itself
// reachable from its page's script under its object name: every time the page's main frame
// clears its script window object (each new document), the object is added again, under the
// name it has at that moment. Its children with object names are members of it in script. Its
// owner deletes it and them; a page cannot, although the page's script sees every public slot,
// QObject's deleteLater() among them.
#ifndef YVK_ORLIXEXTBASE_H
#define YVK_ORLIXEXTBASE_H

#include <QObject>
#include <QPointer>

class QWebFrame;
class QWebPage;
class QWidget;

class OrlixExtBase : public QObject
{
    Q_OBJECT
    // Read-only for script: a page that renamed the object would take it from its later
    // documents, and the window would no longer find its own object by name.
    Q_PROPERTY(QString objectName READ objectName)
public:
    OrlixExtBase(QObject* parent, QWebPage* page);
    ~OrlixExtBase() override;

    // The page given at construction; null once it is gone.
    QWebPage* hostPage() const;
    // The widget that shows the page (a web view or a graphics view), or null.
    QWidget* hostView() const;
    // The page's main frame, or null.
    QWebFrame* hostFrame() const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void addToScriptWindow();

private:
    QPointer<QWebPage> m_page;
};

#endif
