#include "Main.h"

#include "FormScaling.h"
#include "TApplication.h"
#include "TButton.h"
#include "TGauge.h"
#include "TOpenDialog.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFontMetrics>
#include <QMimeData>
#include <QResizeEvent>
#include <QUrl>

#include <vector>

TMainForm *MainForm = nullptr;

TMainForm::TMainForm(QWidget *parent) : TForm(parent)
{
    ui.setupUi(this);
    Button1 = ui.Button1;
    Gauge1 = ui.Gauge1;
    Memo1 = ui.Memo1;
    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));

    // The button face colour follows the style, which a palette in the form file could not.
    setBackgroundRole(QPalette::Button);
    // The maximise button stays, although the frame keeps its size otherwise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    useWholePixelFont();
    scaleToFont();
    setMinimumSize(designedSize_);

    bindEvent(Button1, &QPushButton::clicked, this, &TMainForm::Button1Click);

    // The memo would take a dropped text as an edit: whatever is dropped on it goes to the form.
    Memo1->setAcceptDrops(false);
    setAcceptDrops(true);
}

// The form's font is given in points; like the screen it was designed on, take the nearest
// whole pixel size for it (8 points are 11 pixels at 96 dots per inch).
void TMainForm::useWholePixelFont()
{
    QFont pixels = font();
    pixels.setPixelSize(FormScaling::FontPixelSize(pixels.pointSize(), logicalDpiY()));
    setFont(pixels);
}

// The layout was made for a text height of 13 pixels; on any other font and screen the
// client size and every control grow or shrink with the text.
void TMainForm::scaleToFont()
{
    const int textHeight = QFontMetrics(font()).height();
    designedSize_ = size();
    if (textHeight == FormScaling::kDesignTextHeight)
        return;
    const FormSize client = FormScaling::ToTextHeight(FormSize{width(), height()}, textHeight);
    designedSize_ = QSize(client.width, client.height);
    resize(designedSize_);
    for (QWidget *control : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        const QRect r = control->geometry();
        const FormRect scaled = FormScaling::ToTextHeight(FormRect{r.x(), r.y(), r.width(), r.height()}, textHeight);
        control->setGeometry(scaled.left, scaled.top, scaled.width, scaled.height);
    }
}

// Window managers offer no maximise for a window whose size hints fix its size, so the
// hints only keep the frame from shrinking, and a normal window that was made larger is
// put back to its designed size. Maximised, it may take the whole screen and show the memo.
void TMainForm::resizeEvent(QResizeEvent *event)
{
    TForm::resizeEvent(event);
    if (windowState() != Qt::WindowNoState || size() == designedSize_ || restorePending_)
        return;
    // Later, not now: a window manager may report the new size before the new state.
    restorePending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            restorePending_ = false;
            if (windowState() == Qt::WindowNoState && size() != designedSize_)
                resize(designedSize_);
        },
        Qt::QueuedConnection);
}

// A run is not stopped by closing: the window stays until the run has saved its file, and
// the program then ends.
void TMainForm::closeEvent(QCloseEvent *event)
{
    if (!logic_.CloseQuery()) {
        event->ignore();
        return;
    }
    TForm::closeEvent(event);
}

void TMainForm::Button1Click([[maybe_unused]] QObject *Sender)
{
    logic_.Button1Click();
}

namespace {

// What a drop brings: its files and addresses, else its text.
std::vector<DroppedItem> DroppedItems(const QMimeData &data)
{
    std::vector<DroppedItem> items;
    for (const QUrl &url : data.urls()) {
        if (url.isLocalFile()) {
            const QString path = url.toLocalFile();
            items.push_back({path.toStdString(), QFile::encodeName(path).toStdString()});
        } else {
            items.push_back({url.toDisplayString().toStdString(), {}});
        }
    }
    if (items.empty() && data.hasText())
        items.push_back({data.text().toStdString(), {}});
    return items;
}

} // namespace

// Files, addresses and texts are taken, so that what is no file can be refused in words; a
// drag over the form while it converts or asks is shown as refused.
void TMainForm::dragEnterEvent(QDragEnterEvent *event)
{
    if (logic_.TakesDrops() && (event->mimeData()->hasUrls() || event->mimeData()->hasText()))
        event->acceptProposedAction();
}

// The drop is taken at once and converted once the event loop is back: the program that
// dragged is not kept waiting through the run and its questions.
void TMainForm::dropEvent(QDropEvent *event)
{
    if (!logic_.TakesDrops())
        return;
    std::vector<DroppedItem> items = DroppedItems(*event->mimeData());
    if (items.empty())
        return;
    event->acceptProposedAction();
    QMetaObject::invokeMethod(
        this,
        [this, items = std::move(items)] {
            if (TApplication *application = TApplication::instance())
                application->dispatch([&] { logic_.FilesDropped(items); });
            else
                logic_.FilesDropped(items);
        },
        Qt::QueuedConnection);
}
