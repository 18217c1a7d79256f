#pragma once

// Marks a function that takes a printf format as its argument number
// `formatIndex` and the values from argument `firstValue` on, so the
// compiler checks each call's values against the format. GCC and Clang
// check; other compilers get nothing. MinGW's C++ library prints with its own printf, which knows C99's
// formats (%zu, %lld), so that is the one its calls are checked against.
#if defined(__MINGW32__)
#define KEYLOOM_PRINTF_FORMAT(formatIndex, firstValue) __attribute__((format(gnu_printf, formatIndex, firstValue)))
#elif defined(__GNUC__)
#define KEYLOOM_PRINTF_FORMAT(formatIndex, firstValue) __attribute__((format(printf, formatIndex, firstValue)))
#else
#define KEYLOOM_PRINTF_FORMAT(formatIndex, firstValue)
#endif
