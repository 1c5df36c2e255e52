// Test helpers shared by the page tests: pages of either kind that record what the engine asks of
// them, and a capture of the debug log.
#ifndef YVK_PAGEPROBE_H
#define YVK_PAGEPROBE_H

#include "page/webpage.h"
#include "page/webpagehbbtv.h"

#include <QPointer>
#include <QStringList>
#include <QWebPage>

// What a probe saw; the page kind underneath does the real work.
struct ProbeRecord {
    virtual ~ProbeRecord() = default;
    virtual QWebPage* asPage() = 0;
    virtual void consoleMessage(const QString& message, int lineNumber, const QString& sourceID) = 0;

    QList<QPointer<QObject>> plugins;
    QList<QObject*> pluginParents; // when created
    QStringList pluginClassIds;
    int fileChoosers = 0;
    QList<QWebPage::WebWindowType> windowRequests;
    QWebPage* nextWindow = nullptr;
};

template <typename Page>
class PageProbe : public Page, public ProbeRecord {
public:
    using Page::Page;

    QWebPage* asPage() override { return this; }
    void consoleMessage(const QString& message, int lineNumber, const QString& sourceID) override
    {
        Page::javaScriptConsoleMessage(message, lineNumber, sourceID);
    }

protected:
    QObject* createPlugin(const QString& classId, const QUrl& url, const QStringList& names,
                          const QStringList& values) override
    {
        QObject* plugin = Page::createPlugin(classId, url, names, values);
        pluginClassIds.append(classId);
        plugins.append(plugin);
        pluginParents.append(plugin ? plugin->parent() : nullptr);
        return plugin;
    }
    QString chooseFile(QWebFrame* frame, const QString& oldFile) override
    {
        ++fileChoosers;
        return Page::chooseFile(frame, oldFile);
    }
    QWebPage* createWindow(QWebPage::WebWindowType type) override
    {
        windowRequests.append(type);
        return nextWindow;
    }
};

// A probe of the page kind hbbtv names.
inline ProbeRecord* makeProbe(bool hbbtv, QObject* parent = nullptr)
{
    if (hbbtv)
        return new PageProbe<WebPageHbbtv>(parent);
    return new PageProbe<WebPage>(parent);
}

// Collects the debug log while alive.
class MessageCapture {
public:
    MessageCapture();
    ~MessageCapture();
    const QStringList& lines() const;
    bool contains(const QString& text) const;

private:
    QtMessageHandler m_previous;
};

// Loads url (or html) into page and waits for the load to end; false on timeout.
bool loadAndWait(QWebPage* page, const QUrl& url);
bool setHtmlAndWait(QWebPage* page, const QString& html, const QUrl& baseUrl = QUrl());

#endif
