#pragma once

#include "Window.h"

#include <functional>

// A push button of the system's own, themed by the manifest.
class TButton : public Window
{
public:
    TButton(HWND parent, const std::wstring &caption, int left, int top, int width, int height, int id);

    std::function<void()> OnClick;

    void Notify(WORD code) override;
};
