#pragma once

// The number of the code page the program reads and writes files in, as Windows names it
// (1252, 1251, 932, ...): the tests pick their fixtures by it.
unsigned SystemCodePage();
