// The sanitizers' settings, built into every program of the sanitized build (see
// ZarnBuildFlags.cmake), so that a program run by CTest, by the test discovery or by hand
// behaves the same without any environment. Variables set by hand still win. Leak
// detection is on; the tests show no leak of Qt's or of the system libraries', so there
// are no suppressions.

#define ZARN_SANITIZER_SETTING extern "C" __attribute__((visibility("default"), used)) const char*

ZARN_SANITIZER_SETTING __asan_default_options()
{
    return "detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
           ":check_initialization_order=1:abort_on_error=0";
}

ZARN_SANITIZER_SETTING __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}
