#pragma once

// Makes sure the standard streams are open before the program opens any file of its own.
// A descriptor 0, 1 or 2 that the program was started without (`2>&-`, a careless script or
// service) would be the number its first open file gets, and a line meant for standard error
// would be written into that file. Each one missing is opened on the null device, for the
// direction it is not used in: reading standard input or writing standard output then fails
// and is reported, rather than an empty input or a lost output passing for a success, and a
// message for a closed standard error is lost. On Windows the same for the standard handles:
// one that is missing or no longer names an open file or console is replaced by a handle on
// NUL. Returns false when one could not be opened; the program must then open no file.
bool OpenStandardStreams();
