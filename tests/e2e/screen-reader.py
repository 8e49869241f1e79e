"""Uses the program as a blind user would: by keys alone, hearing what a screen reader reads
of it through AT-SPI. Prints the tree before, during and after a run, and checks its roles,
names and the gauge's value, the value changes announced during a run (one per percentage at
most), the Open dialog cancelled with Esc, the box closed with Enter, the question asked
before a file already converted is converted again (read, answered No by Esc and by Enter,
and by a held Enter key), the question before a file whose first record starts with no date
is converted (read, answered No by Esc and by a held Enter key), and Alt+F4.
Runs on a display with a window manager and on a session bus of its own (with-xvfb --wm,
dbus-run-session).

Usage: screen-reader.py PROGRAM WORK_FOLDER
"""

import os
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

TITLE = "varnu to brelloc csv"
LINES = 400000

program, work = sys.argv[1], sys.argv[2]
process = None


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    try:
        app = application()
        if app is not None:
            print("\n".join(tree(app)), file=sys.stderr)
    except Exception:  # noqa: BLE001 - the tree is only a help in reading the failure
        pass
    if process and process.poll() is None:
        process.kill()
    sys.exit(1)


def pump():
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def wait_for(what, condition, seconds=60, required=True):
    """Polls the condition, letting AT-SPI's events in between; after the time, fails, or
    returns None when the condition is not required."""
    end = time.monotonic() + seconds
    while True:
        pump()
        result = condition()
        if result:
            return result
        if process.poll() is not None:
            fail("the program ended while waiting for " + what)
        if time.monotonic() > end:
            if not required:
                return None
            fail("timed out waiting for " + what)
        time.sleep(0.02)


def key(*names):
    subprocess.run(["xdotool", "key", "--clearmodifiers", *names], check=True)


def children(node):
    # A window that closes between the count and the reading leaves a None: the next reading
    # settles it.
    found = (node.get_child_at_index(i) for i in range(node.get_child_count()))
    return [child for child in found if child is not None]


def value_of(node):
    """(current, minimum, maximum) of a node with a value, else None."""
    if "Value" not in node.get_interfaces():
        return None
    return (node.get_current_value(), node.get_minimum_value(), node.get_maximum_value())


def describe(node):
    line = '%s "%s"' % (node.get_role_name(), node.get_name())
    value = value_of(node)
    if value is not None:
        line += " value %g (%g to %g)" % value
    states = node.get_state_set()
    if states.contains(Atspi.StateType.FOCUSED):
        line += " focused"
    if node.get_role() in (Atspi.Role.PUSH_BUTTON, Atspi.Role.FRAME, Atspi.Role.DIALOG) and not states.contains(Atspi.StateType.ENABLED):
        line += " disabled"
    if node.get_role() in (Atspi.Role.FRAME, Atspi.Role.DIALOG, Atspi.Role.ALERT) and states.contains(Atspi.StateType.ACTIVE):
        line += " active"
    return line


def tree(node, depth=0):
    lines = ["  " * depth + describe(node)]
    for child in children(node):
        lines += tree(child, depth + 1)
    return lines


def application():
    desktop = Atspi.get_desktop(0)
    for app in children(desktop):
        if app is not None and app.get_name() == os.path.basename(program):
            return app
    return None


def frame():
    app = application()
    if app is None:
        return None
    frames = [child for child in children(app) if child.get_role() == Atspi.Role.FRAME]
    return frames[0] if frames and frames[0].get_child_count() >= 3 else None


def by_role(parent, role):
    found = [child for child in children(parent) if child.get_role() == role]
    return found[0] if len(found) == 1 else None


def has_text(node, text, depth=0):
    if node.get_name() == text:
        return True
    return depth < 6 and any(has_text(child, text, depth + 1) for child in children(node))


def modal(role_names, text=None):
    """A window of the program, other than the form, that is on screen."""
    app = application()
    for child in children(app) if app else []:
        try:
            if (child.get_role_name() in role_names
                    and child.get_state_set().contains(Atspi.StateType.SHOWING)
                    and (text is None or has_text(child, text))):
                return child
        except GLib.Error:
            # A window that closed while it was being read: the next reading settles it.
            continue
    return None


def focused(node):
    # Read afresh: a state kept from an earlier reading may be out of date.
    node.clear_cache()
    return node.get_state_set().contains(Atspi.StateType.FOCUSED)


def holds_focus(node, depth=0):
    """Whether the node or one of its descendants has the focus: a key sent before a new
    dialog has it would go to the form, which the dialog blocks."""
    try:
        if focused(node):
            return True
        return depth < 8 and any(holds_focus(child, depth + 1) for child in children(node))
    except GLib.Error:
        return False  # closed while it was being read


def active_window_name():
    done = subprocess.run(["xdotool", "getactivewindow", "getwindowname"], capture_output=True, text=True)
    return done.stdout.strip() if done.returncode == 0 else None


def takes_keys(window):
    """Whether a key sent now reaches the window: it holds the focus within the program, and
    the window manager has made it the active window of the X server, which a new window
    becomes some time after the program shows it."""
    try:
        name = window.get_name()
    except GLib.Error:
        return False
    return holds_focus(window) and active_window_name() == name


def open_dialog(what):
    dialog = wait_for(what, lambda: modal({"dialog", "file chooser"}))
    wait_for("the focus in " + what, lambda: takes_keys(dialog))
    return dialog


def show(heading, node):
    print(heading)
    for line in tree(node, 1):
        print(line)
    sys.stdout.flush()


os.makedirs(work, exist_ok=True)
path = os.path.join(work, "prices.csv")
with open(path, "wb") as out:
    out.write(b"Date,Open,High,Low,Close,Volume\r\n")
    out.write(b"2020-01-10,10.5,11,10.1,10.9,12345\r\n" * LINES)
expected = b"2020.01.10,00:00,10.5,11,10.1,10.9\r\n" * LINES

# The value changes the gauge announces, with the value it had when each was heard. The
# listener is there before the program starts: the program asks which events are listened to
# when it joins the bus, and one registered meanwhile could go unheard.
heard = []


def on_value(event):
    if event.source.get_role() == Atspi.Role.PROGRESS_BAR:
        heard.append(event.source.get_current_value())


listener = Atspi.EventListener.new(on_value)
listener.register("object:property-change:accessible-value")

environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
environment.pop("QT_QPA_PLATFORM", None)
process = subprocess.Popen([program], env=environment)

window = wait_for("the window in the accessibility tree", frame)
if window.get_name() != TITLE:
    fail("the frame is named %r" % window.get_name())
gauge = by_role(window, Atspi.Role.PROGRESS_BAR)
button = by_role(window, Atspi.Role.PUSH_BUTTON)
if gauge is None or button is None:
    fail("no single progress bar and push button in the frame:\n" + "\n".join(tree(window)))
if gauge.get_name() != "Progress" or button.get_name() != "Open":
    fail("names: gauge %r, button %r" % (gauge.get_name(), button.get_name()))
if value_of(gauge) != (0, 0, 100):
    fail("the gauge before a run: " + describe(gauge))

window_id = wait_for("the X window", lambda: subprocess.run(
    ["xdotool", "search", "--onlyvisible", "--name", "^%s$" % TITLE],
    capture_output=True, text=True).stdout.split())[0]
subprocess.run(["xdotool", "windowactivate", "--sync", window_id], check=True)
wait_for("the focus on Open", lambda: focused(button))
show("before a run:", application())

# Space opens the dialog, Esc cancels it, and Enter closes the box that says so.
key("space")
open_dialog("the Open dialog")
key("Escape")
box = wait_for("the box saying File Not Loaded!", lambda: modal({"alert", "dialog"}, "File Not Loaded!"))
wait_for("the focus in the box", lambda: takes_keys(box))
show("the box:", box)
key("Return")
wait_for("the box to close", lambda: modal({"alert", "dialog"}) is None)
wait_for("the focus back on Open", lambda: focused(button))
if heard:
    fail("value changes announced without a run: %r" % heard)

# Enter on Open, the file's path typed into the dialog, Enter: a run.
key("Return")
open_dialog("the Open dialog")
subprocess.run(["xdotool", "type", "--delay", "10", path], check=True)
key("Return")
wait_for("an announcement during the run", lambda: heard)
if heard[0] < 100:
    show("during the run:", application())
else:
    print("during the run: over before the first announcement was read")


def converted():
    with open(path, "rb") as done:
        return done.read() == expected


wait_for("the converted file", converted)
wait_for("the gauge at 100", lambda: gauge.get_current_value() == 100)
# The form is active again, with the focus on Open, as a screen reader is told, once the
# dialog has closed and the run is over.
wait_for("the focus back on Open", lambda: focused(button))
# Announcements still on their way come in while the tree is read.
show("after the run:", application())
pump()
print("value changes announced: %d, values read %s ... %s" % (len(heard), heard[:3], heard[-3:]))
if not 0 < len(heard) <= 101:
    fail("%d value changes announced in one run" % len(heard))
if heard != sorted(heard) or heard[-1] != 100:
    fail("the values read do not rise to 100: %r" % heard)

# The keys still reach Open after a run: Space, Esc, Enter.
subprocess.run(["xdotool", "windowactivate", "--sync", window_id], check=True)
key("space")
open_dialog("the Open dialog after the run")
key("Escape")
box = wait_for("the box after the run", lambda: modal({"alert", "dialog"}, "File Not Loaded!"))
wait_for("the focus in the box after the run", lambda: takes_keys(box))
key("Return")
wait_for("the box to close", lambda: modal({"alert", "dialog"}) is None)
wait_for("the focus back on Open after the box", lambda: focused(button))

# Open and Enter again: the dialog offers the file's name once more, and the form asks before
# converting a file already in the brelloc layout. The screen reader reads the question; Esc
# and Enter (No is the default) both leave the file as it is.
QUESTION = ("The file \"%s\" is already in the brelloc layout. Converting it again drops its first "
            "record. Convert it again?" % os.path.abspath(path))


def question():
    return modal({"alert", "dialog"}, QUESTION)


for answer in ("Escape", "Return"):
    subprocess.run(["xdotool", "windowactivate", "--sync", window_id], check=True)
    key("Return")
    open_dialog("the Open dialog offering the name again")
    key("Return")
    box = wait_for("the question", question)
    wait_for("the focus in the question", lambda: takes_keys(box))
    if answer == "Escape":
        show("the question:", box)
    key(answer)
    wait_for("the question to close", lambda: modal({"alert", "dialog"}) is None)
    if not converted():
        fail("the file changed after %s on the question" % answer)


def settle():
    """Answers what a held key left open: No to the question, Esc in the dialog, Enter on the
    box that says the file was not loaded; then waits for the form alone."""
    def over_form():
        return modal({"alert", "dialog", "file chooser"})

    for _ in range(20):
        # Keys still queued may open another window a moment later.
        box = wait_for("a window over the form, or none", over_form, seconds=3, required=False)
        if box is None:
            return
        key("Return" if has_text(box, "File Not Loaded!") else "Escape")
        wait_for("the window to close", lambda: over_form() is None, seconds=10, required=False)
    fail("windows kept opening over the form")


# A held Enter key: Open, Enter in the dialog, Enter on the question, over and over.
subprocess.run(["xdotool", "windowactivate", "--sync", window_id], check=True)
key("--repeat", "40", "--delay", "25", "Return")
settle()
if not converted():
    fail("a held Enter key converted the file again")

# A file whose first record starts with no date, as R's write.csv writes it: the form asks
# before the rewrite by position would break every record, and the screen reader reads the
# question. Esc leaves the file as it is, and so does a held Enter key (No is the default).
no_date_path = os.path.join(work, "r.csv")
NO_DATE = b'"Date","Open"\r\n"1985-01-02",3.18,3.2,3.1,3.15\r\n'
with open(no_date_path, "wb") as out:
    out.write(NO_DATE)
NO_DATE_QUESTION = ('The first record of "%s" does not start with a date (it starts with '
                    '""1985-01-02",3.18,3."). Converting it overwrites the 5th and 8th character of '
                    'every record. Convert it anyway?' % os.path.abspath(no_date_path))


def left_alone():
    with open(no_date_path, "rb") as done:
        return done.read() == NO_DATE


subprocess.run(["xdotool", "windowactivate", "--sync", window_id], check=True)
key("Return")
open_dialog("the Open dialog for the file without a date")
key("ctrl+a")
subprocess.run(["xdotool", "type", "--delay", "10", no_date_path], check=True)
key("Return")
box = wait_for("the question about the date", lambda: modal({"alert", "dialog"}, NO_DATE_QUESTION))
wait_for("the focus in the question about the date", lambda: takes_keys(box))
show("the question about the date:", box)
key("Escape")
wait_for("the question to close", lambda: modal({"alert", "dialog"}) is None)
if not left_alone():
    fail("the file without a date changed after Esc on the question")

subprocess.run(["xdotool", "windowactivate", "--sync", window_id], check=True)
key("--repeat", "40", "--delay", "25", "Return")
settle()
if not left_alone():
    fail("a held Enter key converted the file without a date")

# Alt+F4 closes the window and ends the program.
subprocess.run(["xdotool", "windowactivate", "--sync", window_id], check=True)
key("alt+F4")
try:
    status = process.wait(timeout=60)
except subprocess.TimeoutExpired:
    fail("the program did not end after Alt+F4")
if status != 0:
    fail("the program ended with status %d" % status)
print("ok")
