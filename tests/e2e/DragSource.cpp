// A window that drags the files named on its command line, as a file manager does: a press
// of the left button on it and a move start the drag of their addresses (text/uri-list), which ends
// where the button is let go. Prints "accepted" each time the window under the pointer
// says it would take the drop, and "dropped" or "refused" when the drag is over. It stays
// until it is ended: the window that took the drop asks it for the addresses afterwards.
// Usage: vb_drag_source FILE...

#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

#include <cstdio>

namespace {

class DragSource : public QLabel
{
public:
    explicit DragSource(QList<QUrl> urls) : QLabel(QStringLiteral("drag me")), urls_(std::move(urls))
    {
        setWindowTitle(QStringLiteral("vb drag source"));
        setAlignment(Qt::AlignCenter);
        resize(160, 80);
    }

protected:
    // As a file manager does: the drag starts once the pointer has moved with the button down.
    void mousePressEvent(QMouseEvent *event) override { pressed_ = event->button() == Qt::LeftButton; }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!pressed_ || !(event->buttons() & Qt::LeftButton))
            return;
        pressed_ = false;
        auto *files = new QMimeData;
        files->setUrls(urls_);
        auto *drag = new QDrag(this);
        drag->setMimeData(files);
        connect(drag, &QDrag::actionChanged, this, [](Qt::DropAction action) {
            if (action != Qt::IgnoreAction) {
                std::puts("accepted");
                std::fflush(stdout);
            }
        });
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::LinkAction, Qt::CopyAction);
        std::puts(action == Qt::IgnoreAction ? "refused" : "dropped");
        std::fflush(stdout);
    }

private:
    QList<QUrl> urls_;
    bool pressed_ = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QList<QUrl> urls;
    for (const QString &argument : QApplication::arguments().mid(1))
        urls << QUrl::fromLocalFile(argument);
    DragSource source(urls);
    source.move(600, 400);
    source.show();
    return application.exec();
}
