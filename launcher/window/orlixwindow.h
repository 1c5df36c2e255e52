// The main window every browser window derives from: it owns the page, keeps the title in step
// with it and, on a developer window, shows a navigation tool bar with an address field.
#ifndef YVK_ORLIXWINDOW_H
#define YVK_ORLIXWINDOW_H

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QStringListModel>

class LocationEdit;
class QToolBar;
class QUrl;
class QWebPage;
class WebPageExtSettings;

class OrlixWindow : public QMainWindow {
    Q_OBJECT

public:
    // Without a page the window makes its own: a WebPageHbbtv when hbbtvPage, else a WebPage.
    OrlixWindow(QWebPage* page = nullptr, QWidget* parent = nullptr, bool withAddressBar = false,
                bool staysOnTop = false, bool hbbtvPage = false);

    QWebPage* page() const;
    WebPageExtSettings* pageExtSettings() const;
    // Empty on a window without address bar.
    QString addressUrl() const;

    // Invalid URLs are ignored.
    void load(const QUrl& url);

    // Offers the address for completion in the address field.
    void addCompleterEntry(const QUrl& url);

    // The shortcuts of the page's actions. Making the actions loads their icons, which can wait:
    // a window without address bar gets them once its first page has loaded, or when menus that
    // show them are built. Once only.
    void assignShortcuts();

public slots:
    // Text typed or configured by a person: a bare name becomes an http address.
    void load(const QString& text);

protected slots:
    void setAddressUrl(const QString& url);
    void setAddressUrl(const QUrl& url);
    void openFile();
    void openLocation();
    void changeLocation();
    void onIconChanged();
    void onLoadStarted();
    void onTitleChanged(const QString& title);

private:
    void buildUI();
    void buildNavigationToolBar();
    void connectPage();

    QPointer<QWebPage> m_page; // a page handed in from outside may go before the window
    QToolBar* m_navigationToolBar;
    QStringListModel m_completionModel;
    QStringList m_visitedAddresses;
    LocationEdit* m_addressEdit;
    bool m_withAddressBar;
    bool m_hbbtvPage;
    bool m_shortcutsAssigned = false;
};

#endif
