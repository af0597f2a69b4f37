#pragma once
// VX_TEST_ASAN is defined when the program is built with the address sanitizer (gcc or clang).

#if defined(__SANITIZE_ADDRESS__)
#define VX_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VX_TEST_ASAN 1
#endif
#endif
