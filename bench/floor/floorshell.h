// The floor of the benchmark: what the engine costs on its own. One plain QtWebKit view, driven
// line by line from standard input so that the same process can load again, or close its view
// and open a new one, as the launcher does for each launch.
//   load URL    load URL in the view (opening one when there is none)
//   close       delete the view
//   quit        end the program
#ifndef YVK_BENCH_FLOORSHELL_H
#define YVK_BENCH_FLOORSHELL_H

#include <QObject>
#include <QSize>
#include <QSocketNotifier>

class QWebView;

class FloorShell : public QObject
{
    Q_OBJECT

public:
    explicit FloorShell(const QSize& windowSize);
    void load(const QString& url);

private slots:
    void readCommand();

private:
    void closeView();

    QSize m_windowSize;
    QWebView* m_view = nullptr;
    QSocketNotifier m_input;
};

#endif
