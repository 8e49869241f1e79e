#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

class TForm;

// The application object: its title, its forms, its message loop and its default error
// display. An exception that leaves an event handler is shown in an error box and the
// program goes on.
class TApplication
{
public:
    // Initialises the common controls, for the themed controls of the manifest, and COM in a
    // single-threaded apartment, which hands the gauge's accessible object to screen readers.
    TApplication();
    ~TApplication();
    TApplication(const TApplication &) = delete;
    TApplication &operator=(const TApplication &) = delete;

    // Null when there is none.
    static TApplication *instance() { return instance_; }

    // Captions the message and error boxes. UTF-8.
    const std::string &title() const { return title_; }
    void setTitle(const std::string &title) { title_ = title; }

    // On: the main form carries the taskbar button itself. Off: it is made a tool window,
    // which the taskbar leaves out.
    bool MainFormOnTaskBar = false;

    // Creates a form owned by the application; the first one becomes the main form.
    template <class Form>
    void createForm(Form *&reference)
    {
        auto form = std::make_unique<Form>();
        reference = form.get();
        adoptForm(std::move(form));
    }
    TForm *mainForm() const { return mainForm_; }

    // Shows the main form as the program was asked to show its window (normal, maximised or
    // minimised), then processes messages until the program is to end.
    int run();

    // Processes the pending messages and returns; the pump of a run.
    void pumpMessages();

    // Ends the message loop once the event handler now running has returned.
    void terminate();

    // Shows the exception being handled in the error box.
    void handleException();
    // The same wherever no application object is at hand.
    static void ShowCurrentException();

    // A box captioned with the title, with an OK button, over the active form. flags adds the
    // icon, or other buttons in its place.
    int messageBox(const std::string &text, UINT flags);

private:
    void adoptForm(std::unique_ptr<TForm> form);
    // Keyboard navigation between a form's controls, or the usual translation and dispatch.
    void dispatch(MSG &message);

    static TApplication *instance_;

    std::vector<std::unique_ptr<TForm>> forms_;
    TForm *mainForm_ = nullptr;
    bool com_ = false;
    std::string title_;
    bool terminated_ = false;
};
