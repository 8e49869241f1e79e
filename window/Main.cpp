#include "Main.h"

#include "ConvertFile.h"
#include "Dialogs.h"
#include "MessagePump.h"
#include "TApplication.h"
#include "TGauge.h"
#include "TMemo.h"
#include "TOpenDialog.h"

#include <QCloseEvent>
#include <QFile>
#include <QFontMetrics>
#include <QResizeEvent>

#include <functional>

TMainForm *MainForm = nullptr;

namespace {

// The text height the form was laid out for.
constexpr int kDesignTextHeight = 13;

int scaled(int value, int numerator, int denominator)
{
    return static_cast<int>((static_cast<long long>(value) * numerator + denominator / 2) / denominator);
}

} // namespace

// What a run changes on the form, undone however the run ends.
class TMainForm::RunState
{
public:
    explicit RunState(TMainForm &form)
        : form_(form), buttonHadFocus_(form.focusWidget() == form.Button1)
    {
        form_.Memo1->beginRun();
        form_.Button1->setEnabled(false);
        form_.running_ = true;
    }
    ~RunState()
    {
        form_.Memo1->endRun();
        form_.Button1->setEnabled(true);
        // Disabling the button passed the focus on to the memo; it comes back with the button.
        if (buttonHadFocus_ && form_.focusWidget() == form_.Memo1)
            form_.Button1->setFocus();
        form_.running_ = false;
    }
    RunState(const RunState &) = delete;
    RunState &operator=(const RunState &) = delete;

private:
    TMainForm &form_;
    bool buttonHadFocus_;
};

TMainForm::TMainForm(QWidget *parent) : QWidget(parent)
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
    pixels.setPixelSize(scaled(pixels.pointSize(), logicalDpiY(), 72));
    setFont(pixels);
}

// The layout was made for a text height of 13 pixels; on any other font and screen the
// client size and every control grow or shrink with the text.
void TMainForm::scaleToFont()
{
    const int textHeight = QFontMetrics(font()).height();
    designedSize_ = size();
    if (textHeight == kDesignTextHeight)
        return;
    designedSize_ = QSize(scaled(width(), textHeight, kDesignTextHeight),
                          scaled(height(), textHeight, kDesignTextHeight));
    resize(designedSize_);
    for (QWidget *control : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        const QRect r = control->geometry();
        control->setGeometry(scaled(r.x(), textHeight, kDesignTextHeight),
                             scaled(r.y(), textHeight, kDesignTextHeight),
                             scaled(r.width(), textHeight, kDesignTextHeight),
                             scaled(r.height(), textHeight, kDesignTextHeight));
    }
}

// Window managers offer no maximise for a window whose size hints fix its size, so the
// hints only keep the frame from shrinking, and a normal window that was made larger is
// put back to its designed size. Maximised, it may take the whole screen and show the memo.
void TMainForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (windowState() != Qt::WindowNoState || size() == designedSize_ || restorePending_)
        return;
    // Later, not now: a window manager may report the new size before the new state.
    restorePending_ = true;
    QMetaObject::invokeMethod(this, [this] {
        restorePending_ = false;
        if (windowState() == Qt::WindowNoState && size() != designedSize_)
            resize(designedSize_);
    }, Qt::QueuedConnection);
}

// A run is not stopped by closing: the window stays until the run has saved its file, and
// the program then ends.
void TMainForm::closeEvent(QCloseEvent *event)
{
    if (running_) {
        event->ignore();
        TApplication::instance()->terminate();
        return;
    }
    QWidget::closeEvent(event);
}

void TMainForm::Button1Click([[maybe_unused]] QObject *Sender)
{
    if (!OpenDialog1->execute()) {
        showMessage(QStringLiteral("File Not Loaded!"));
        return;
    }
    const RunState run(*this);
    MessagePump pump;
    ConvertFile(QFile::encodeName(OpenDialog1->fileName()).toStdString(), Memo1->lines(), *Gauge1,
                std::ref(pump));
}
