#pragma once

// The application's title: the caption of its message and error boxes. UTF-8.
inline constexpr const char *kApplicationTitle = "varnu to brelloc";
