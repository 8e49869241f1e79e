#pragma once

#include "LineList.h"
#include "ProgressGauge.h"

#include <concepts>
#include <string>
#include <string_view>

// The interface each toolkit's controls give the form, the same on every toolkit: a control
// that drifts from it fails to build where the form uses it. Texts are UTF-8, a memo's lines
// UTF-16; each toolkit converts at its native edge.

template <class T>
concept GaugeControl = std::derived_from<T, ProgressGauge> && requires(const T &gauge) {
    { gauge.MinValue() } -> std::same_as<int>;
    { gauge.MaxValue() } -> std::same_as<int>;
    { gauge.PercentDone() } -> std::same_as<int>;
    { gauge.repaints() } -> std::same_as<long>;
    { gauge.announcements() } -> std::same_as<long>;
};

template <class T>
concept MemoControl = requires(T &memo, const T &seen, std::u16string_view text) {
    { memo.lines() } -> std::same_as<LineList &>;
    { seen.linesText() } -> std::same_as<std::u16string>;
    memo.setLinesText(text);
    memo.beginRun();
    memo.endRun();
    { seen.inView() } -> std::same_as<bool>;
};

template <class T>
concept ButtonControl = requires(T &button, const T &seen, bool enabled) {
    button.setEnabled(enabled);
    { seen.holdsFocus() } -> std::same_as<bool>;
    button.regainFocus();
};

template <class T>
concept OpenDialogControl = requires(T &dialog, const T &seen, const std::string &name) {
    { dialog.execute() } -> std::same_as<bool>;
    { seen.fileName() } -> std::same_as<std::string>;
    { seen.encodedFileName() } -> std::same_as<std::string>;
    dialog.setFileName(name);
};

template <class T>
concept ApplicationObject = requires(T &application, const T &seen, const std::string &title) {
    { T::instance() } -> std::same_as<T *>;
    { seen.title() } -> std::same_as<const std::string &>;
    application.setTitle(title);
    application.terminate();
    T::ShowCurrentException();
};

