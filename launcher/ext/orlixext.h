// The native object application pages reach from script as "orlixExt": it lets a page log,
// launch another application, message its window, show, hide, move and resize its own window,
// load a page into its frame, free memory caches, stop media, name the browser and read its
// application's stored credential.
#ifndef YVK_ORLIXEXT_H
#define YVK_ORLIXEXT_H

#include "browserservice/orlixextbase.h"

#include <QHash>
#include <QString>
#include <QWebElement>

class orlixExt : public OrlixExtBase {
    Q_OBJECT

public:
    orlixExt(QObject* parent, QWebPage* page);

    // Set by the window once it knows which application it runs; nothing is handed out before.
    void setAppName(const QString& appName);

signals:
    void loadURL(QString url);
    void closeSoftwareKeyboard();
    // A command from the launcher to the page's script.
    void Cmd(QString cmd);
    void whispering(QString message);
    void launchAppFromExt(QString appName, QString url);

public slots:
    void print(QString message);
    void whisper(QString message);
    void show();
    void hide();
    bool isShown();
    void loadPage(QString url);
    void unloadPage();
    void setAttrInMap(QWebElement element);
    void setAttrOnElement(QWebElement element);
    // Held to the UI resolution; an empty or negative size is refused.
    void setGeometry(int x, int y, int width, int height);
    void forceGC();
    QString getCredential();
    QString whoami();
    void forceStopAllMediaPlayers();
    void launchApp(QString name, QString url);

private:
    void setHostWindowVisible(bool visible);

    QHash<QString, QString> m_attrMap;
    QString m_appName;
};

#endif
