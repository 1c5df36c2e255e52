/*
 * Ties one web page to a main window. Typed text goes through load(QString), which completes it to
 * a URL, then load(QUrl), which updates the address field and starts the main frame; the frame's
 * signals come back to set title, icon and address. The address field exists only with an address
 * bar, so the slots that use it test it first. Page actions are shared between the tool bar and
 * the shortcuts.
 */
#include "window/orlixwindow.h"

#include "page/webpage.h"
#include "page/webpagehbbtv.h"
#include "utilities.h"
#include "window/locationedit.h"

#include <QAction>
#include <QCompleter>
#include <QCoreApplication>
#include <QFileDialog>
#include <QTimer>
#include <QToolBar>
#include <QWebFrame>

#include <memory>

namespace {
QWebPage* createPage(bool hbbtvPage, QObject* owner)
{
    if (hbbtvPage)
        return new WebPageHbbtv(owner);
    return new WebPage(owner);
}
} // namespace

// A page made here has the window as parent and is deleted with it; a page passed in keeps the
// parent it had.
OrlixWindow::OrlixWindow(QWebPage* page, QWidget* parent, bool withAddressBar, bool staysOnTop, bool hbbtvPage)
    : QMainWindow(parent, staysOnTop ? Qt::WindowStaysOnTopHint : Qt::WindowFlags())
    , m_page(page ? page : createPage(hbbtvPage, this))
    , m_navigationToolBar(nullptr)
    , m_addressEdit(nullptr)
    , m_withAddressBar(withAddressBar)
    , m_hbbtvPage(hbbtvPage)
{
    // An accepted close deletes the window, so it must be created with new and not be used by
    // pointer afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    buildUI();
}

QWebPage* OrlixWindow::page() const
{
    return m_page;
}

WebPageExtSettings* OrlixWindow::pageExtSettings() const
{
    return pageExtSettingsOf(m_page);
}

QString OrlixWindow::addressUrl() const
{
    return m_addressEdit ? m_addressEdit->text() : QString();
}

void OrlixWindow::buildUI()
{
    if (m_withAddressBar)
        buildNavigationToolBar();
    connectPage();
    if (m_withAddressBar) {
        assignShortcuts();
        return;
    }
    // The lambda needs its own connection to disconnect it, but the handle exists only once
    // connect returns. Both share it through this pointer, so that later loads don't schedule the
    // shortcuts again.
    auto firstLoad = std::make_shared<QMetaObject::Connection>();
    *firstLoad = connect(m_page->mainFrame(), &QWebFrame::loadFinished, this, [this, firstLoad] {
        QObject::disconnect(*firstLoad);
        // After what the page itself starts at its load event: the actions' icons take a while.
        QTimer::singleShot(0, this, &OrlixWindow::assignShortcuts);
    });
}

void OrlixWindow::buildNavigationToolBar()
{
    // The address field and its completer are children of the tool bar and go with it.
    delete m_navigationToolBar;
    m_navigationToolBar = addToolBar(QStringLiteral("Navigation"));
    // Reload also runs changeLocation, so an address edited in the field is loaded by that button
    // as well as by Return.
    connect(m_page->action(QWebPage::Reload), &QAction::triggered, this, &OrlixWindow::changeLocation);
    for (QWebPage::WebAction action : {QWebPage::Back, QWebPage::Forward, QWebPage::Reload, QWebPage::Stop})
        m_navigationToolBar->addAction(m_page->action(action));

    m_addressEdit = new LocationEdit(m_navigationToolBar);
    m_addressEdit->setSizePolicy(QSizePolicy::Expanding, m_addressEdit->sizePolicy().verticalPolicy());
    connect(m_addressEdit, &LocationEdit::returnPressed, this, &OrlixWindow::changeLocation);
    auto* completer = new QCompleter(m_navigationToolBar);
    // The model is a member of the window and not owned by the completer, so entries added later
    // show up without setting it again.
    completer->setModel(&m_completionModel);
    m_addressEdit->setCompleter(completer);
    m_navigationToolBar->addWidget(m_addressEdit);

    // The QUrl overload strips user name and password from addresses reported by the frame.
    connect(m_page->mainFrame(), &QWebFrame::urlChanged, this, qOverload<const QUrl&>(&OrlixWindow::setAddressUrl));
    connect(m_page, &QWebPage::loadProgress, m_addressEdit, &LocationEdit::setProgress);
}

void OrlixWindow::connectPage()
{
    QWebFrame* frame = m_page->mainFrame();
    connect(frame, &QWebFrame::loadStarted, this, &OrlixWindow::onLoadStarted);
    connect(frame, &QWebFrame::iconChanged, this, &OrlixWindow::onIconChanged);
    connect(frame, &QWebFrame::titleChanged, this, &OrlixWindow::onTitleChanged);
    // A page that asks to be closed takes the whole window with it, by way of closeEvent, which a
    // subclass may override.
    connect(m_page, &QWebPage::windowCloseRequested, this, &OrlixWindow::close);
}

void OrlixWindow::assignShortcuts()
{
    // Menus may have asked for the shortcuts before the first load finished; the delayed call then
    // ends here.
    if (m_shortcutsAssigned)
        return;
    m_shortcutsAssigned = true;
    const struct {
        QWebPage::WebAction action;
        QKeySequence shortcut;
    } shortcuts[] = {
        {QWebPage::Back, QKeySequence::Back},
        {QWebPage::Stop, QKeySequence(Qt::Key_Escape)},
        {QWebPage::Forward, QKeySequence::Forward},
        {QWebPage::Reload, QKeySequence::Refresh},
        {QWebPage::Undo, QKeySequence::Undo},
        {QWebPage::Redo, QKeySequence::Redo},
        {QWebPage::Cut, QKeySequence::Cut},
        {QWebPage::Copy, QKeySequence::Copy},
        {QWebPage::Paste, QKeySequence::Paste},
        {QWebPage::SelectAll, QKeySequence::SelectAll},
        {QWebPage::ToggleBold, QKeySequence(Qt::CTRL | Qt::Key_B)},
        {QWebPage::ToggleItalic, QKeySequence(Qt::CTRL | Qt::Key_I)},
        {QWebPage::ToggleUnderline, QKeySequence(Qt::CTRL | Qt::Key_U)},
    };
    // An action gets one sequence here: where the platform has several bindings for a standard
    // key, QKeySequence takes the first.
    for (const auto& entry : shortcuts)
        m_page->action(entry.action)->setShortcut(entry.shortcut);
}

void OrlixWindow::load(const QString& text)
{
    QUrl url = urlFromUserInput(text);
    if (url.scheme().isEmpty())
        url = QUrl(QStringLiteral("http://") + text + QStringLiteral("/"));
    load(url);
}

void OrlixWindow::load(const QUrl& url)
{
    if (!url.isValid())
        return;
    // Set before the load starts, so the field shows the target without waiting for the frame's
    // urlChanged.
    setAddressUrl(url.toString());
    m_page->mainFrame()->load(url);
}

void OrlixWindow::setAddressUrl(const QString& url)
{
    // Internal pages keep the address the person typed.
    if (m_addressEdit && !url.contains(QLatin1String("about:")))
        m_addressEdit->setText(url);
}

void OrlixWindow::setAddressUrl(const QUrl& url)
{
    setAddressUrl(url.toString(QUrl::RemoveUserInfo));
}

void OrlixWindow::openFile()
{
    QFileDialog dialog(this, tr("Open"));
    dialog.setModal(true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::ReadOnly);
    dialog.setNameFilter(QStringLiteral("HTML Files (*.htm *.html);;Text Files (*.txt);;"
                                        "Image Files (*.gif *.jpg *.png);;All Files (*)"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // value(0) gives an empty string for an empty selection, where indexing would be out of range.
    // The path becomes a file URL directly and skips the completion done for typed text.
    const QString fileName = dialog.selectedFiles().value(0);
    if (!fileName.isEmpty())
        load(QUrl::fromLocalFile(fileName));
}

void OrlixWindow::openLocation()
{
    if (!m_addressEdit)
        return;
    m_addressEdit->selectAll();
    m_addressEdit->setFocus(Qt::OtherFocusReason);
}

// Return in the address field, or the Reload button: the address shown is the page's own, so
// reload it; else load what was typed.
void OrlixWindow::changeLocation()
{
    if (!m_addressEdit)
        return;
    const QUrl current = m_page->mainFrame()->url();
    if (current.isValid() && current.toString() == m_addressEdit->text()) {
        // The Reload action reloads by itself; a second reload would fetch the page twice.
        if (sender() != m_page->action(QWebPage::Reload))
            m_page->triggerAction(QWebPage::Reload);
        return;
    }
    load(m_addressEdit->text());
}

void OrlixWindow::onIconChanged()
{
    if (m_addressEdit)
        m_addressEdit->setPageIcon(m_page->mainFrame()->icon());
}

void OrlixWindow::onLoadStarted()
{
    // Drops the previous page's icon at once; a page that brings none of its own then keeps the
    // default icon.
    if (m_addressEdit)
        m_addressEdit->setPageIcon(QIcon());
}

void OrlixWindow::onTitleChanged(const QString& title)
{
    const QString applicationName = QCoreApplication::applicationName();
    // Both values go into one arg call, so a title that itself contains "%2" is not substituted
    // again. "News" in an application named "App" gives "News - App".
    setWindowTitle(title.isEmpty() ? applicationName : QStringLiteral("%1 - %2").arg(title, applicationName));
}

void OrlixWindow::addCompleterEntry(const QUrl& url)
{
    // "http://host/path/" is offered as "host/path", and "http://host/" as "host".
    QUrl bare(url);
    if (bare.path() == QLatin1String("/"))
        bare.setPath(QString()); // a lone slash survives StripTrailingSlash
    // Removing the scheme leaves "//host/path", and mid(2) cuts the two slashes. As the scheme is
    // gone, the http and https forms of an address count as one entry.
    const QString address = bare.toString(QUrl::RemoveScheme | QUrl::RemoveUserInfo | QUrl::StripTrailingSlash).mid(2);
    if (address.isEmpty() || m_visitedAddresses.contains(address))
        return;
    m_visitedAddresses.append(address);
    // The model holds its own copy of the list, so it has to be given the whole list after each
    // addition.
    m_completionModel.setStringList(m_visitedAddresses);
}
