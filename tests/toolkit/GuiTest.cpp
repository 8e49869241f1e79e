#include "GuiTest.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

ModalAnswerer::ModalAnswerer(std::initializer_list<Answer> answers) : answers_(answers)
{
    connect(&timer_, &QTimer::timeout, this, &ModalAnswerer::poll);
    timer_.start(10);
}

void ModalAnswerer::poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    if (answers_.empty()) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        unexpected_ << modal->metaObject()->className() + QStringLiteral(": ")
                           + (box ? box->text() : modal->windowTitle());
        modal->close();
        return;
    }
    const Answer answer = std::move(answers_.front());
    answers_.pop_front();
    answer(modal);
}

ModalAnswerer::Answer typeFileName(const QString &path)
{
    return [path](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QVERIFY2(dialog, "expected the open-file dialog");
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit);
        edit->setText(path);
        QTest::keyClick(edit, Qt::Key_Return);
    };
}

ModalAnswerer::Answer cancelDialog()
{
    return [](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QVERIFY2(dialog, "expected the open-file dialog");
        dialog->reject();
    };
}

ModalAnswerer::Answer pressOk(BoxSeen &seen)
{
    return [&seen](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY2(box, "expected a message box");
        seen.shown = true;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.buttons = box->standardButtons();
        QAbstractButton *ok = box->button(QMessageBox::Ok);
        QVERIFY(ok);
        ok->click();
    };
}
