#pragma once

#include <span>
#include <string_view>

// A form as its form file describes it, for a toolkit that builds the form itself. Texts
// are UTF-8; places and sizes are in pixels at the text height the form was laid out for.
struct FormRect
{
    int left;
    int top;
    int width;
    int height;

    bool operator==(const FormRect &) const = default;
};

struct FormSize
{
    int width;
    int height;

    bool operator==(const FormSize &) const = default;
};

struct ControlDescription
{
    std::string_view className;
    std::string_view name;
    FormRect bounds;
    // A button's caption, or a text control's first lines.
    std::string_view text;
    // The place in the tab order, from 0; -1 for a control the Tab key does not stop at.
    int tabOrder;
};

struct FormDescription
{
    std::string_view className;
    std::string_view name;
    std::string_view caption;
    FormSize clientSize;
    std::string_view fontFamily;
    int fontPointSize;
    // In the order they are created.
    std::span<const ControlDescription> controls;
};
