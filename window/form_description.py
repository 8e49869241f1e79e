#!/usr/bin/env python3
"""Writes a form file (.ui) as a C++ header of constant data, for the builds that have no
user-interface compiler: the form's caption, client size and font, and each control's
class, name, place, size, text and tab order, in the order the file lists them.

Usage: form_description.py FORM.ui OUTPUT.h
"""

import sys
import xml.etree.ElementTree as ElementTree


def cpp_string(text):
    """A UTF-8 string literal; every byte outside printable ASCII as an escape."""
    out = []
    for byte in text.encode("utf-8"):
        char = chr(byte)
        if char in '"\\':
            out.append("\\" + char)
        elif 0x20 <= byte < 0x7F:
            out.append(char)
        else:
            out.append("\\%03o" % byte)
    return '"' + "".join(out) + '"'


def find_property(widget, name):
    for prop in widget.findall("property"):
        if prop.get("name") == name:
            return prop
    return None


def geometry(widget):
    rect = find_property(widget, "geometry").find("rect")
    return [int(rect.find(part).text) for part in ("x", "y", "width", "height")]


def text(widget):
    # A button's caption, or the first lines of a text control.
    for name in ("text", "Lines", "plainText"):
        prop = find_property(widget, name)
        if prop is not None:
            return prop.find("string").text or ""
    return ""


def main(source, target):
    root = ElementTree.parse(source).getroot()
    form = root.find("widget")
    tab_stops = [stop.text for stop in root.findall("tabstops/tabstop")]
    font = find_property(form, "font").find("font")
    x, y, width, height = geometry(form)

    lines = [
        "#pragma once",
        "// Generated from %s at build time; edit the form file instead." % source.split("/")[-1],
        "",
        '#include "FormDescription.h"',
        "",
        "inline constexpr ControlDescription k%sControls[] = {" % form.get("name"),
    ]
    for widget in form.findall("widget"):
        name = widget.get("name")
        tab_order = tab_stops.index(name) if name in tab_stops else -1
        lines.append(
            "    {%s, %s, {%s}, %s, %d},"
            % (cpp_string(widget.get("class")), cpp_string(name),
               ", ".join(str(v) for v in geometry(widget)), cpp_string(text(widget)), tab_order))
    lines += [
        "};",
        "",
        "inline constexpr FormDescription k%sDescription = {" % form.get("name"),
        "    %s," % cpp_string(root.find("class").text),
        "    %s," % cpp_string(form.get("name")),
        "    %s," % cpp_string(find_property(form, "windowTitle").find("string").text or ""),
        "    {%d, %d}," % (width, height),
        "    %s," % cpp_string(font.find("family").text),
        "    %d," % int(font.find("pointsize").text),
        "    k%sControls," % form.get("name"),
        "};",
        "",
    ]
    with open(target, "w", encoding="utf-8", newline="\n") as out:
        out.write("\n".join(lines))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
