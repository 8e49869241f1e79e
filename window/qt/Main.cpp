#include "Main.h"

#include "FormScaling.h"
#include "TApplication.h"
#include "TButton.h"
#include "TGauge.h"
#include "TOpenDialog.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QResizeEvent>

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
