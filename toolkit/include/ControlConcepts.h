#pragma once

#include "LineList.h"
#include "ProgressGauge.h"

#include <concepts>
#include <string>

// What the form asks of each toolkit's controls, the same on every toolkit: a control that
// drifts from it fails to build where the form uses it. Texts are UTF-8, a memo's lines
// UTF-16; each toolkit converts at its native edge.

template <class T>
concept GaugeControl = std::derived_from<T, ProgressGauge>;

template <class T>
concept MemoControl = requires(T &memo) {
    { memo.lines() } -> std::same_as<LineList &>;
    memo.beginRun();
    memo.endRun();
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
    { seen.encodedFileName() } -> std::same_as<std::string>;
    dialog.setFileName(name);
};

template <class T>
concept ApplicationObject = requires(T &application, const std::string &title) {
    { T::instance() } -> std::same_as<T *>;
    application.setTitle(title);
    application.terminate();
    T::ShowCurrentException();
};
